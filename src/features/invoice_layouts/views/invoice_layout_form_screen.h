#pragma once

#include "core/providers/provider_container.h"
#include "core/providers/task_scope.h"
#include "features/invoice_layouts/models/invoice_layout.h"
#include "features/invoice_layouts/providers/invoice_layout_form_data.h"

#include <QCoroTask>
#include <QDialog>
#include <QHash>
#include <QList>

#include <functional>
#include <optional>

class CustomColorPicker;
class CustomTextFormBox;
class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QStackedWidget;
class QToolButton;
class InvoiceLayoutImageField;
class InvoiceLayoutLabelGrid;

// Adds or edits an invoice layout: five collapsible sections (basic
// information, header, footer and images, what to show, product fields,
// labels and headings) saved as one multipart form. Closes with Accepted
// after a save; a failed save keeps everything entered.
class InvoiceLayoutFormScreen : public QDialog
{
    Q_OBJECT
public:
    InvoiceLayoutFormScreen(ProviderContainer& container, std::optional<InvoiceLayout> layout, QWidget* parent = nullptr);
    ~InvoiceLayoutFormScreen() override;

    // Chooses one image file; an empty text when the user cancels. The
    // system's file dialog unless a test replaces it.
    using PickImage = std::function<QString(QWidget* parent)>;
    void setPickImage(PickImage pick) { pickImage_ = std::move(pick); }

    QCoro::Task<void> submit();

    const InvoiceLayoutFormData& data() const { return data_; }
    bool isSubmitting() const { return submitting_; }
    const std::optional<InvoiceLayout>& savedLayout() const { return saved_; }
    // The text of the last failure shown in an info bar.
    QString lastError() const { return lastError_; }

    CustomTextFormBox* nameBox() const { return name_; }
    QComboBox* designBox() const { return design_; }
    QString designStateText() const; // "loading", "error: ..." or "ready"
    QCheckBox* defaultBox() const { return isDefault_; }
    CustomColorPicker* colourField() const { return colour_; }
    CustomTextFormBox* headerBox() const { return header_; }
    CustomTextFormBox* footerBox() const { return footer_; }
    QCheckBox* flagBox(const QString& key) const { return flagBoxes_.value(key); }
    CustomTextFormBox* labelBox(const QString& key) const { return labelBoxes_.value(key); }
    InvoiceLayoutImageField* logoField() const { return logoField_; }
    InvoiceLayoutImageField* letterHeadField() const { return letterHeadField_; }
    InvoiceLayoutLabelGrid* labelGrid() const { return labelGrid_; }
    // The section headers, in order; a click folds or unfolds a section.
    const QList<QToolButton*>& sectionHeaders() const { return sectionHeaders_; }
    QPushButton* saveButton() const { return save_; }
    QPushButton* cancelButton() const { return cancel_; }

private:
    void retranslate();
    void renderDesigns();
    void setSubmitting(bool on);
    QWidget* section(const QString& key, QWidget* content, bool expanded);
    QCheckBox* makeFlagBox(const QString& key, QWidget* parent);

    ProviderContainer& container_;
    std::optional<InvoiceLayout> layout_;
    InvoiceLayoutFormData data_;
    QList<InvoiceDesignOption> options_;
    bool designChosen_ = false;
    bool submitting_ = false;
    std::optional<InvoiceLayout> saved_;
    QString lastError_;
    PickImage pickImage_;

    QLabel* title_ = nullptr;
    CustomTextFormBox* name_ = nullptr;
    QLabel* designCaption_ = nullptr;
    QStackedWidget* designStack_ = nullptr;
    QComboBox* design_ = nullptr;
    QLabel* designError_ = nullptr;
    QCheckBox* isDefault_ = nullptr;
    CustomColorPicker* colour_ = nullptr;
    CustomTextFormBox* header_ = nullptr;
    CustomTextFormBox* footer_ = nullptr;
    InvoiceLayoutImageField* letterHeadField_ = nullptr;
    InvoiceLayoutImageField* logoField_ = nullptr;
    InvoiceLayoutLabelGrid* labelGrid_ = nullptr;
    QHash<QString, QCheckBox*> flagBoxes_;
    QHash<QString, CustomTextFormBox*> labelBoxes_;
    QList<QToolButton*> sectionHeaders_;
    QList<QString> sectionKeys_;
    QPushButton* save_ = nullptr;
    QPushButton* cancel_ = nullptr;
    QWidget* saveRing_ = nullptr;
    // The reads and calls this object starts and does not await; they end with it.
    TaskScope calls_;
};

// One image of the layout: "Browse...", the file's name and, when there is
// something to remove, a red delete button.
class InvoiceLayoutImageField : public QWidget
{
    Q_OBJECT
public:
    InvoiceLayoutImageField(InvoiceLayoutImage& image, std::function<QString()> pick, QWidget* parent = nullptr);

    void setCaption(const QString& caption);
    void setBrowseText(const QString& text);
    void render();
    QString shownName() const;
    QPushButton* browseButton() const { return browse_; }
    QPushButton* deleteButton() const { return delete_; }

private:
    InvoiceLayoutImage& image_;
    std::function<QString()> pick_;
    QLabel* caption_ = nullptr;
    QPushButton* browse_ = nullptr;
    QLabel* name_ = nullptr;
    QPushButton* delete_ = nullptr;
};

// The label fields as a grid: three columns when wider than 800, else two.
class InvoiceLayoutLabelGrid : public QWidget
{
    Q_OBJECT
public:
    explicit InvoiceLayoutLabelGrid(QList<QWidget*> fields, QWidget* parent = nullptr);
    int columnCount() const { return columns_; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void arrange(int columns);

    QList<QWidget*> fields_;
    int columns_ = 0;
};
