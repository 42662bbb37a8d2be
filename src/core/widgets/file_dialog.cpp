/*
 * Builds Qt file dialogs that tell file types by name alone and draw paths left to right, then
 * runs them modally and returns the chosen path. Saving and opening both go through make(), which
 * sets the mode, installs the shared icon provider, adjusts the folder box and the size column,
 * and picks the starting folder. One style option and one text rectangle serve both measuring and
 * painting the folder box, so the two cannot drift apart.
 */
#include "core/widgets/file_dialog.h"

#include "core/widgets/bidi_text.h"
#include "core/widgets/dialog_fit.h"

#include <QComboBox>
#include <QEvent>
#include <QStyleOptionComboBox>
#include <QStylePainter>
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
        // Anything that is not an existing regular file, such as a directory or a missing path, is
        // left to Qt's provider.
        if (!info.isFile())
            return QFileIconProvider::icon(info);
        const QIcon themed = QIcon::fromTheme(mimeTypeOf(info).iconName());
        // The icon theme may lack this type, and the generic file icon then stands in.
        return themed.isNull() ? QFileIconProvider::icon(QAbstractFileIconProvider::File) : themed;
    }

    QString type(const QFileInfo& info) const override
    {
        if (!info.isFile())
            return QFileIconProvider::type(info);
        const QMimeType mime = mimeTypeOf(info);
        // Falls back to the bare type name, such as "application/pdf", when the type has no
        // description.
        return mime.comment().isEmpty() ? mime.name() : mime.comment();
    }

private:
    QMimeType mimeTypeOf(const QFileInfo& info) const
    {
        // MatchExtension looks at the name only. The default mode may open the file to look at its
        // content, which is what these dialogs must not do.
        return mimes_.mimeTypeForFile(info, QMimeDatabase::MatchExtension);
    }

    QMimeDatabase mimes_;
};

QFileIconProvider* nameOnlyIcons()
{
    // One provider shared by the dialogs made here and never deleted, so it outlives each of them.
    static NameOnlyIconProvider* provider = new NameOnlyIconProvider;
    return provider;
}

// Between the folder box's icon and its path.
constexpr int kFolderIconSpacing = 4;

// Filled by hand because QComboBox::initStyleOption is protected. The direction is set after
// initFrom, which would otherwise bring in the widget's own.
QStyleOptionComboBox folderBoxOption(const QComboBox& box)
{
    QStyleOptionComboBox option;
    option.initFrom(&box);
    option.direction = Qt::LeftToRight;
    option.editable = false;
    option.frame = true;
    option.subControls = QStyle::SC_All;
    option.iconSize = box.iconSize();
    option.currentIcon = box.itemIcon(box.currentIndex());
    return option;
}

// Draws the folder box: its frame and arrow by the style, its icon and path
// as folderBoxText has them.
class FolderBoxPainter : public QObject
{
public:
    using QObject::QObject;

protected:
    // Takes over painting only. Returning true for a paint event keeps the box's own paintEvent
    // from running and drawing over this; other events pass through.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::Paint)
            return false;
        auto* box = static_cast<QComboBox*>(watched);
        QStylePainter painter(box);
        const QStyleOptionComboBox option = folderBoxOption(*box);
        painter.drawComplexControl(QStyle::CC_ComboBox, option);
        const file_dialog::FolderBoxText shown = file_dialog::folderBoxText(*box);
        if (!option.currentIcon.isNull()) {
            // The icon goes into the gap folderBoxText left before the path. With an edit field
            // starting at 3 and a 16 pixel icon, the text starts at 3 + 16 + 4 = 23 and the icon
            // at 23 - 16 - 4 = 3.
            const QRect icon(shown.rect.left() - option.iconSize.width() - kFolderIconSpacing,
                             shown.rect.top() + (shown.rect.height() - option.iconSize.height()) / 2,
                             option.iconSize.width(), option.iconSize.height());
            option.currentIcon.paint(&painter, icon);
        }
        // A right-to-left painter would mirror AlignLeft to the right edge.
        painter.setLayoutDirection(Qt::LeftToRight);
        painter.setPen(box->palette().color(QPalette::Text));
        painter.drawText(shown.rect, int(Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine), shown.text);
        return true;
    }
};

// A path reads left to right in every language: the folder box of a
// right-to-left dialog put its first slash at the wrong end, and drawn left
// to right by Qt it lost both its ends; the box draws it itself. The sizes of
// the detail view keep their own order.
void keepPathsInTheirOrder(QFileDialog& dialog)
{
    // Both children are looked up by the object names Qt gives them inside its dialog. If a lookup
    // finds nothing, that part keeps Qt's own drawing.
    if (auto* folders = dialog.findChild<QComboBox*>(QStringLiteral("lookInCombo"))) {
        folders->setLayoutDirection(Qt::LeftToRight);
        // The box is the filter's parent, so the two are deleted together.
        folders->installEventFilter(new FolderBoxPainter(folders));
    }
    if (auto* details = dialog.findChild<QTreeView*>(QStringLiteral("treeView")))
        details->setItemDelegateForColumn(1, new file_dialog::OwnDirectionDelegate(details));
}

QString chosen(QFileDialog& dialog)
{
    // Empty means cancelled. At most one path is expected, as neither file mode set in make()
    // allows several.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().first();
}

} // namespace

namespace file_dialog {

FolderBoxText folderBoxText(const QComboBox& box)
{
    const QStyleOptionComboBox option = folderBoxOption(box);
    QRect rect = box.style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, &box);
    if (!option.currentIcon.isNull())
        rect.setLeft(rect.left() + option.iconSize.width() + kFolderIconSpacing);
    // Cutting the middle keeps both the root and the last folder readable. The clamp covers a box
    // too narrow for its icon, where the width would be negative.
    return {rect, box.fontMetrics().elidedText(box.currentText(), Qt::ElideMiddle, qMax(0, rect.width()))};
}

void OwnDirectionDelegate::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    const Qt::LayoutDirection own = bidi::ownDirection(option->text);
    if (own == option->direction)
        return;
    // The side is fixed with the view's direction before that direction is replaced. In a
    // right-to-left view AlignLeft becomes an absolute AlignRight, so the cell stays on the right
    // while its text runs left to right. In the reverse order the text would jump to the other
    // side.
    option->displayAlignment = QStyle::visualAlignment(option->direction, option->displayAlignment) | Qt::AlignAbsolute;
    option->direction = own;
}

std::unique_ptr<QFileDialog> make(QWidget* parent, QFileDialog::AcceptMode mode, const QString& caption,
                                  const QString& path, const QString& filter)
{
    auto dialog = std::make_unique<QFileDialog>(parent, caption, QString(), filter);
    dialog->setAcceptMode(mode);
    // AnyFile lets the user name a file that does not exist yet.
    dialog->setFileMode(mode == QFileDialog::AcceptSave ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    dialog->setIconProvider(nameOnlyIcons());
    keepPathsInTheirOrder(*dialog);
    // The path means two things: when saving, a folder plus a file name, so "/docs/list.csv" opens
    // "/docs" with "list.csv" filled in; when opening, just the folder. An empty path leaves the
    // start to Qt.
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
    // The dialog is freed on return, even though it has a parent, so closed dialogs do not pile up
    // under a long-lived window.
    const auto dialog = make(parent, QFileDialog::AcceptSave, caption, suggested, filter);
    return chosen(*dialog);
}

QString openFileName(QWidget* parent, const QString& caption, const QString& folder, const QString& filter)
{
    const auto dialog = make(parent, QFileDialog::AcceptOpen, caption, folder, filter);
    return chosen(*dialog);
}

} // namespace file_dialog
