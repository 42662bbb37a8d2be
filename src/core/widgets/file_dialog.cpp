#include "core/widgets/file_dialog.h"

#include "core/widgets/dialog_fit.h"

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

QString chosen(QFileDialog& dialog)
{
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().first();
}

} // namespace

namespace file_dialog {

std::unique_ptr<QFileDialog> make(QWidget* parent, QFileDialog::AcceptMode mode, const QString& caption,
                                  const QString& path, const QString& filter)
{
    auto dialog = std::make_unique<QFileDialog>(parent, caption, QString(), filter);
    dialog->setAcceptMode(mode);
    dialog->setFileMode(mode == QFileDialog::AcceptSave ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    dialog->setIconProvider(nameOnlyIcons());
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
