#pragma once

#include "core/printing/models/invoice_template.h"

#include "features/receipts/views/block_settings_flyout.h"

#include <QDialog>
#include <QMenu>
#include <QFrame>
#include <QPointer>
#include <QToolButton>

#include <functional>

class ElidedLabel;
class QComboBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace invoice_designer {

class ReorderList;

// The plus button of a section header: a menu of every block type.
class AddBlockButton : public QToolButton
{
    Q_OBJECT
public:
    explicit AddBlockButton(std::function<void(InvoiceBlockType)> chosen, QWidget* parent = nullptr);
    // The menu while it is open.
    QMenu* menu() const { return menu_; }
    void openMenu();

private:
    std::function<void(InvoiceBlockType)> chosen_;
    QPointer<QMenu> menu_;
};

// The text of a custom-text block, edited in a dialog of its own.
class CustomTextDialog : public QDialog
{
    Q_OBJECT
public:
    CustomTextDialog(const QString& text, QWidget* parent);
    QPlainTextEdit* textBox() const { return box_; }
    QPushButton* saveButton() const { return save_; }
    QPushButton* cancelButton() const { return cancel_; }

private:
    QPlainTextEdit* box_ = nullptr;
    QPushButton* save_ = nullptr;
    QPushButton* cancel_ = nullptr;
};

// One block of a section: its type, width and alignment, and its actions
// (edit text, delete, show or hide, settings). It keeps no copy of the
// template: every edit goes up as a new block at once.
class BlockCard : public QFrame
{
    Q_OBJECT
public:
    BlockCard(InvoiceBlock block, SingleInvoiceTemplate invoiceTemplate,
              std::function<void(const SingleInvoiceTemplate&)> templateChanged,
              std::function<void(const InvoiceBlock&)> blockChanged, std::function<void()> removeBlock,
              QWidget* parent = nullptr);

    void setInputs(const InvoiceBlock& block, const SingleInvoiceTemplate& invoiceTemplate);
    void setCallbacks(std::function<void(const InvoiceBlock&)> blockChanged, std::function<void()> removeBlock);
    const InvoiceBlock& block() const { return block_; }

    QString titleText() const;
    QString detailText() const;
    bool isFaded() const { return !block_.visible; }
    QPushButton* editButton() const { return edit_; } // nullptr unless custom text
    QPushButton* deleteButton() const { return delete_; }
    QPushButton* visibilityButton() const { return visibility_; }
    QPushButton* settingsButton() const { return settings_; }
    BlockSettingsFlyout* flyout() const { return flyout_; }
    CustomTextDialog* customTextDialog() const { return dialog_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void render();
    void openSettings();
    void openCustomText();

    InvoiceBlock block_;
    SingleInvoiceTemplate template_;
    std::function<void(const SingleInvoiceTemplate&)> templateChanged_;
    std::function<void(const InvoiceBlock&)> blockChanged_;
    std::function<void()> removeBlock_;
    QLabel* icon_ = nullptr;
    ElidedLabel* title_ = nullptr;
    QLabel* detail_ = nullptr;
    QPushButton* edit_ = nullptr;
    QPushButton* delete_ = nullptr;
    QPushButton* visibility_ = nullptr;
    QPushButton* settings_ = nullptr;
    QLabel* grip_ = nullptr;
    QPointer<BlockSettingsFlyout> flyout_;
    QPointer<CustomTextDialog> dialog_;
};

// One section of the layout: a header (title, direction, add block, delete)
// over its block cards, which the user reorders by dragging. Stateless: it is
// redrawn from the controls panel's working copy after every edit.
class SectionEditor : public QFrame
{
    Q_OBJECT
public:
    SectionEditor(InvoiceSection section, SingleInvoiceTemplate invoiceTemplate, int index,
                  std::function<void(const SingleInvoiceTemplate&)> templateChanged,
                  std::function<void(const InvoiceSection&)> sectionChanged, std::function<void()> removeSection,
                  QWidget* parent = nullptr);

    // Redraws in place; cards of blocks that kept their place stay (and with
    // them an open settings popup).
    void setInputs(const InvoiceSection& section, const SingleInvoiceTemplate& invoiceTemplate, int index);
    int index() const { return index_; }
    const InvoiceSection& section() const { return section_; }

    QString titleText() const;
    QComboBox* directionBox() const { return direction_; }
    AddBlockButton* addBlockButton() const { return add_; }
    QPushButton* deleteButton() const { return delete_; }
    ReorderList* blockList() const { return list_; }
    int cardCount() const;
    BlockCard* card(int row) const;
    bool showsEmptyMessage() const;

    // The new section of a drag of block `from` into gap `gap`.
    void moveBlock(int from, int gap);

Q_SIGNALS:
    // The section's height may have changed.
    void resized();

protected:
    void changeEvent(QEvent* event) override;

private:
    void rebuildCards();
    void retranslate();

    InvoiceSection section_;
    SingleInvoiceTemplate template_;
    int index_;
    std::function<void(const SingleInvoiceTemplate&)> templateChanged_;
    std::function<void(const InvoiceSection&)> sectionChanged_;
    std::function<void()> removeSection_;
    QLabel* title_ = nullptr;
    QComboBox* direction_ = nullptr;
    AddBlockButton* add_ = nullptr;
    QPushButton* delete_ = nullptr;
    ReorderList* list_ = nullptr;
    QLabel* empty_ = nullptr;
};

} // namespace invoice_designer
