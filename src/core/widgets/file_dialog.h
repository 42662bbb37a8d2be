#pragma once

#include <QFileDialog>
#include <QRect>
#include <QString>
#include <QStyledItemDelegate>

#include <memory>

class QComboBox;
class QWidget;

// The file dialogs of the program. Qt's own file dialog names the type of
// each file it lists by reading the file's first bytes, which opens and
// closes it; on Linux closing any handle of a file drops every lock this
// process holds on that file. The local database lives in the documents
// folder the exports open on, and it would lose the locks that keep another
// program (a second copy of this one, a backup tool) from writing into it or
// removing its journal while it is open. These dialogs tell types by the
// file name only and read no file they list.
namespace file_dialog {

// The path chosen to save to, or empty when the dialog was closed.
// `suggested` is the folder and file name it opens on.
QString saveFileName(QWidget* parent, const QString& caption, const QString& suggested, const QString& filter);
// The existing file chosen, or empty.
QString openFileName(QWidget* parent, const QString& caption, const QString& folder, const QString& filter);

// The dialog the two above show (for a test that drives it).
std::unique_ptr<QFileDialog> make(QWidget* parent, QFileDialog::AcceptMode mode, const QString& caption,
                                  const QString& path, const QString& filter);

// A cell laid out in its own text's direction, at the side the view's
// direction gives it: the detail view's sizes ("184 bytes") keep their order
// in an Arabic dialog, where laid out right to left and cut they read "tes…184".
class OwnDirectionDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;
};

// The folder box's path as the dialogs draw it: left to right from after the
// box's icon, whole when it fits, else cut in its middle. Qt's own drawing of
// that box, in a right-to-left program under the theme's style sheet, moved
// the path by the icon's width and cut both its ends ("work/wt/i10…me/Documer").
struct FolderBoxText {
    QRect rect;
    QString text;
};
FolderBoxText folderBoxText(const QComboBox& box);

} // namespace file_dialog
