#include "features/pos/views/dialogs/form_dialog_frame.h"

#include "core/widgets/dialog_title.h"

#include <QDialog>
#include <QGridLayout>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

FormDialogFrame formDialogFrame(QDialog& dialog, const FormDialogLook& look)
{
    dialog.setObjectName(look.objectName);
    dialog.setWindowTitle(look.title);
    dialog.setMaximumWidth(look.maximumWidth);
    dialog.setMinimumWidth(look.minimumWidth);

    FormDialogFrame frame;
    frame.column = new QVBoxLayout(&dialog);
    frame.column->addWidget(dialogTitleLabel(look.title, &dialog));

    frame.scroll = new QScrollArea(&dialog);
    frame.scroll->setWidgetResizable(true);
    frame.scroll->setFrameShape(QFrame::NoFrame);
    frame.body = new QWidget(frame.scroll);
    frame.grid = new QGridLayout(frame.body);
    frame.grid->setContentsMargins(0, 0, 0, 0);
    frame.grid->setHorizontalSpacing(look.horizontalSpacing);
    frame.grid->setVerticalSpacing(look.verticalSpacing);
    return frame;
}
