/*
 * Holds a dialog and its screen through guarded pointers, moves the dialog to the screen's window
 * and rejects it when the screen is destroyed.
 */
#include "features/pos/views/widgets/screen_modal.h"

#include <QDialog>

ScreenModal::ScreenModal(QWidget& screen, QDialog* dialog) : screen_(&screen), dialog_(dialog)
{
    QWidget* host = screen.window();
    if (dialog->parentWidget() != host)
        dialog->setParent(host, dialog->windowFlags() | Qt::Dialog);
    QObject::connect(&screen, &QObject::destroyed, dialog, [d = QPointer<QDialog>(dialog)] {
        if (d)
            d->reject();
    });
}

ScreenModal::~ScreenModal() { delete dialog_.data(); }

bool ScreenModal::exec()
{
    if (!dialog_ || !screen_)
        return false;
    const int result = dialog_->exec();
    // The nested event loop may have destroyed either object, so both are tested again.
    return result == QDialog::Accepted && dialog_ && screen_;
}
