#include "core/widgets/file_dialog.h"

#include "core/widgets/bidi_text.h"
#include "core/widgets/dialog_fit.h"

#include <QComboBox>
#include <QTreeView>

#include <QFileIconProvider>
#include <QFileInfo>
#include <QIcon>
#include <QMimeDatabase>

namespace {

// Icons and type names from the file name alone (directories as Qt has them).
class NameOnlyIconProvider : public QFileIconProvider
{
public:
    using QFileIconProvider::icon;

    QIcon icon(const QFileInfo& info) const override
    {
        if (!info.isFile())
            return QFileIconProvider::icon(info);
        const QIcon themed = QIcon::fromTheme(mimeTypeOf(info).iconName());
        return themed.isNull() ? QFileIconProvider::icon(QAbstractFileIconProvider::File) : themed;
    }

    QString type(const QFileInfo& info) const override
    {
        if (!info.isFile())
            return QFileIconProvider::type(info);
        const QMimeType mime = mimeTypeOf(info);
        return mime.comment().isEmpty() ? mime.name() : mime.comment();
    }

private:
    QMimeType mimeTypeOf(const QFileInfo& info) const
    {
        return mimes_.mimeTypeForFile(info, QMimeDatabase::MatchExtension);
    }

    QMimeDatabase mimes_;
};

QFileIconProvider* nameOnlyIcons()
{
    static NameOnlyIconProvider* provider = new NameOnlyIconProvider;
    return provider;
}

// A path reads left to right in every language: the folder box of a
// right-to-left dialog put its first slash at the wrong end. The sizes of
// the detail view keep their own order.
void keepPathsInTheirOrder(QFileDialog& dialog)
{
    if (auto* folders = dialog.findChild<QComboBox*>(QStringLiteral("lookInCombo")))
        folders->setLayoutDirection(Qt::LeftToRight);
    if (auto* details = dialog.findChild<QTreeView*>(QStringLiteral("treeView")))
        details->setItemDelegateForColumn(1, new file_dialog::OwnDirectionDelegate(details));
}

QString chosen(QFileDialog& dialog)
{
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().first();
}

} // namespace

namespace file_dialog {

void OwnDirectionDelegate::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    const Qt::LayoutDirection own = bidi::ownDirection(option->text);
    if (own == option->direction)
        return;
    option->displayAlignment = QStyle::visualAlignment(option->direction, option->displayAlignment) | Qt::AlignAbsolute;
    option->direction = own;
}

std::unique_ptr<QFileDialog> make(QWidget* parent, QFileDialog::AcceptMode mode, const QString& caption,
                                  const QString& path, const QString& filter)
{
    auto dialog = std::make_unique<QFileDialog>(parent, caption, QString(), filter);
    dialog->setAcceptMode(mode);
    dialog->setFileMode(mode == QFileDialog::AcceptSave ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    dialog->setIconProvider(nameOnlyIcons());
    keepPathsInTheirOrder(*dialog);
    if (mode == QFileDialog::AcceptSave && !path.isEmpty()) {
        const QFileInfo suggested(path);
        dialog->setDirectory(suggested.absolutePath());
        dialog->selectFile(suggested.fileName());
    } else if (!path.isEmpty()) {
        dialog->setDirectory(path);
    }
    fitToScreen(dialog.get());
    return dialog;
}

QString saveFileName(QWidget* parent, const QString& caption, const QString& suggested, const QString& filter)
{
    const auto dialog = make(parent, QFileDialog::AcceptSave, caption, suggested, filter);
    return chosen(*dialog);
}

QString openFileName(QWidget* parent, const QString& caption, const QString& folder, const QString& filter)
{
    const auto dialog = make(parent, QFileDialog::AcceptOpen, caption, folder, filter);
    return chosen(*dialog);
}

} // namespace file_dialog
