#pragma once

#include "core/printing/models/invoice_template.h"
#include "features/receipts/views/color_setting.h"
#include "features/receipts/views/designer_model.h"

#include <QPointer>
#include <QWidget>

#include <array>
#include <functional>
#include <optional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QStackedWidget;
class QToolButton;

namespace invoice_designer {

class ReorderList;
class SectionEditor;
class Swatch;
class TextStyleEditorCard;

// The left column of the designer: one template in three tabs (General,
// Layout, Table). Every control edits a working copy; the panel hands the
// whole new template on 300 ms after the last change (text boxes first wait
// 500 ms after the last keystroke). It stores nothing itself.
class ControlsPanel : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kWriteDelayMs = 300;
    static constexpr int kTextDelayMs = 500;
    enum Tab { General = 0, Layout = 1, Table = 2 };
    enum LabelField { ProductLabel, QuantityLabel, PriceLabel, DiscountLabel, SubtotalLabel };

    ControlsPanel(SingleInvoiceTemplate invoiceTemplate, std::function<void(const SingleInvoiceTemplate&)> changed,
                  QWidget* parent = nullptr);
    // What still waits is handed on: closing the designer or switching the
    // page type right after an edit keeps the edit.
    ~ControlsPanel() override;

    // The template as the store holds it now. One with the id of the working
    // copy is normally this panel's own write coming back, and the working
    // copy may already be newer: it stays. Another id replaces it.
    void setTemplate(const SingleInvoiceTemplate& invoiceTemplate);
    // After a reset: the working copy becomes `invoiceTemplate` and nothing
    // that waited is handed on.
    void resetTo(const SingleInvoiceTemplate& invoiceTemplate);
    // The single write path.
    void updateTemplate(const SingleInvoiceTemplate& invoiceTemplate);
    const SingleInvoiceTemplate& localTemplate() const { return local_; }
    bool hasPendingWrite() const;

    int currentTab() const;
    QToolButton* tabButton(int tab) const { return tabs_[tab]; }
    void selectTab(int tab);

    // General tab.
    QLabel* logoBox() const { return logoBox_; }
    bool logoShown() const;
    // Why the logo cannot be shown (and is not printed); empty when it can.
    QString logoNotice() const;
    QPushButton* chooseImageButton() const { return chooseImage_; }
    QPushButton* removeLogoButton() const { return removeLogo_; }
    QLineEdit* invoiceHeadingBox() const { return heading_; }
    QPlainTextEdit* footerBox() const { return footer_; }
    // Tests: what the open-file dialog answers (empty: cancelled).
    static void setImagePickerForTests(std::function<QString()> picker);

    // Layout tab.
    ReorderList* sectionList() const { return sections_; }
    int sectionCount() const;
    SectionEditor* sectionEditor(int index) const;
    QPushButton* addSectionButton() const { return addSection_; }
    void moveSection(int from, int gap);

    // Table tab.
    QLineEdit* labelBox(LabelField field) const { return labels_[field]; }
    QCheckBox* showSkuSwitch() const { return showSku_; }
    QCheckBox* showBrandSwitch() const { return showBrand_; }
    TextStyleEditorCard* tableHeaderStyleCard() const { return headerStyle_; }
    QPushButton* headerBackgroundButton() const { return headerBackground_; }
    QPushButton* headerTextButton() const { return headerText_; }
    SelectColorDialog* colorDialog() const { return colorDialog_; }

protected:
    void changeEvent(QEvent* event) override;

private:
    using Setter = std::function<void(SingleInvoiceTemplate&)>;

    QWidget* buildGeneralTab();
    QWidget* buildLayoutTab();
    QWidget* buildTableTab();
    QWidget* card(QWidget* parent, char16_t icon, QLabel** title, const QList<QWidget*>& controls, int spacing = 12);
    QWidget* fieldRow(QWidget* parent, char16_t icon, QLabel** label, QWidget* box);
    void textEdited(Setter setter);
    void applyPendingText();
    void edit(const Setter& setter);
    void pickImage();
    void openColorDialog(std::function<void(SingleInvoiceTemplate&, const QString&)> field);
    void render();
    void renderSections();
    void renderLogo();
    void retranslate();
    void applyLook();
    bool styling_ = false;

    SingleInvoiceTemplate local_;
    std::function<void(const SingleInvoiceTemplate&)> changed_;
    PendingWrite write_;
    PendingWrite text_;
    Setter pendingText_;
    bool filling_ = false;

    std::array<QToolButton*, 3> tabs_{};
    QStackedWidget* pages_ = nullptr;

    QLabel* logoTitle_ = nullptr;
    QLabel* logoBox_ = nullptr;
    QLabel* logoNotice_ = nullptr;
    QPushButton* chooseImage_ = nullptr;
    QPushButton* removeLogo_ = nullptr;
    std::optional<QString> shownLogoPath_;
    bool logoReadable_ = false;
    QLabel* headerFooterTitle_ = nullptr;
    QLabel* headingLabel_ = nullptr;
    QLineEdit* heading_ = nullptr;
    QLabel* footerLabel_ = nullptr;
    QPlainTextEdit* footer_ = nullptr;

    ReorderList* sections_ = nullptr;
    QPushButton* addSection_ = nullptr;

    QLabel* columnLabelsTitle_ = nullptr;
    std::array<QLabel*, 5> labelNames_{};
    std::array<QLineEdit*, 5> labels_{};
    QLabel* displayTitle_ = nullptr;
    QCheckBox* showSku_ = nullptr;
    QCheckBox* showBrand_ = nullptr;
    QLabel* colorsTitle_ = nullptr;
    QLabel* headerBackgroundLabel_ = nullptr;
    QLabel* headerTextLabel_ = nullptr;
    TextStyleEditorCard* headerStyle_ = nullptr;
    QPushButton* headerBackground_ = nullptr;
    QPushButton* headerText_ = nullptr;
    Swatch* headerBackgroundSwatch_ = nullptr;
    Swatch* headerTextSwatch_ = nullptr;
    QPointer<SelectColorDialog> colorDialog_;
};

} // namespace invoice_designer
