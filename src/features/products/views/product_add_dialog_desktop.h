#pragma once

#include "core/providers/provider_container.h"
#include "core/providers/task_scope.h"
#include "features/products/models/product.h"
#include "features/products/providers/product_form_provider.h"

#include <QDialog>
#include <QList>

#include <optional>
#include <utility>
#include <vector>

class ProductPictureBox;
class QCheckBox;
class QComboBox;
class QFormLayout;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QToolButton;
class QVBoxLayout;
class FormFieldGrid;
class FormFooter;
class QJsonValue;

// Adds a product, or edits one, offline as well as online: everything typed
// lives in the form's notifier; Save hands it to the product repository and
// the dialog closes with true once the save succeeded.
class ProductFormDialogDesktop : public QDialog
{
    Q_OBJECT
public:
    ProductFormDialogDesktop(ProviderContainer& container, std::optional<Product> product, QWidget* parent = nullptr);
    ~ProductFormDialogDesktop() override;

    ProductFormNotifier& notifier() const { return *notifier_; }
    QTabWidget* tabs() const { return tabs_; }
    ProductPictureBox* imagePreview() const { return imagePreview_; }
    QLabel* titleLabel() const { return title_; }
    QLabel* errorLabel() const { return errorText_; }
    QWidget* errorBar() const { return errorBar_; }
    QPushButton* saveButton() const { return save_; }
    QPushButton* cancelButton() const { return cancel_; }
    QLineEdit* nameBox() const { return name_; }
    QLineEdit* purchasePriceBox() const { return purchase_; }
    QLineEdit* sellPriceBox() const { return sell_; }
    QLineEdit* profitBox() const { return profit_; }
    QComboBox* productTypeBox() const { return type_; }
    QComboBox* unitBox() const { return unit_; }
    QLabel* imageNote() const { return imageNote_; }
    QLabel* locationHint() const { return locationHint_; }
    QList<QCheckBox*> locationBoxes() const { return locationBoxes_; }
    QPushButton* addVariationButton() const { return addVariation_; }
    // The boxes of one manual variation row: group, value, sub-SKU, purchase,
    // selling. Rows are made once the variations tab has been shown.
    QList<QLineEdit*> variationRowBoxes(int index) const;
    int variationRowCount() const { return int(rows_.size()); }

    // Keeps only the longest beginning of `text` that a price box accepts.
    static QString filteredPrice(const QString& text, int decimals);

    // The save the Save button runs.
    QCoro::Task<void> save();
    // Takes a picture as if the user had picked it.
    void pickImage(const QString& path);
    // The button beside the template choice, and the templates page it opens.
    QToolButton* manageTemplatesButton() const { return manageTemplates_; }
    QCoro::Task<void> openTemplates();

private:
    struct VariationRow {
        QWidget* widget = nullptr;
        QList<QLineEdit*> boxes;
        std::optional<int> id;
    };

    QWidget* buildBasicTab();
    QWidget* buildStockTab();
    QWidget* buildVariationsTab();
    QWidget* card(const QString& title, QVBoxLayout** body, QLabel** titleLabel);
    QLineEdit* boundBox(TextController& controller, int priceDecimals = -1);
    // Two-way: each key's text and its controller; the grid's choices go to the notifier.
    void bindTexts(FormFieldGrid* grid, std::vector<std::pair<QString, TextController*>> texts);
    void formFieldChanged(const QString& key, const QJsonValue& value);
    // The notifier's choices into the grids.
    void showChosen();
    void listenToLists();
    void watchSubCategories();
    void render();
    void renderTabs();
    void renderLists();
    void renderVariationRows();
    void renderCombinations();
    void retranslate();
    void chooseImage();

    ProviderContainer& container_;
    std::optional<Product> product_;
    ProviderSubscription subscription_;
    ProductFormNotifier* notifier_ = nullptr;
    bool closing_ = false;

    QLabel* title_ = nullptr;
    QWidget* errorBar_ = nullptr;
    QLabel* errorTitle_ = nullptr;
    QLabel* errorText_ = nullptr;
    QTabWidget* tabs_ = nullptr;
    QWidget* basicTab_ = nullptr;
    QWidget* stockTab_ = nullptr;
    QWidget* variationsTab_ = nullptr;
    QPushButton* cancel_ = nullptr;
    QPushButton* save_ = nullptr;
    FormFooter* footer_ = nullptr;

    // Basic info.
    FormFieldGrid* basicGrid_ = nullptr;
    QFormLayout* basicForm_ = nullptr; // the picture and the lists' problems
    QLineEdit* name_ = nullptr;
    QComboBox* type_ = nullptr;
    QComboBox* unit_ = nullptr;
    ProductPictureBox* imagePreview_ = nullptr;
    QString shownPicture_; // the file or address the preview shows
    QPushButton* selectImage_ = nullptr;
    QPushButton* removeImage_ = nullptr;
    QLabel* imageNote_ = nullptr;
    QObject* subCategoryWatch_ = nullptr;
    std::optional<int> watchedCategory_;
    bool showingState_ = false; // the grids are given the notifier's values

    // Stock and pricing.
    QLabel* stockTitle_ = nullptr;
    FormFieldGrid* stockGrid_ = nullptr;
    QLabel* locationsLabel_ = nullptr;
    QVBoxLayout* locationsColumn_ = nullptr;
    QList<QCheckBox*> locationBoxes_;
    QWidget* locationsLoading_ = nullptr;
    QLabel* locationsProblem_ = nullptr;
    QLabel* locationHint_ = nullptr;
    QWidget* pricingCard_ = nullptr;
    QLabel* pricingTitle_ = nullptr;
    FormFieldGrid* pricingGrid_ = nullptr;
    QFormLayout* pricingForm_ = nullptr;
    QLineEdit* purchase_ = nullptr;
    QLineEdit* purchaseInc_ = nullptr;
    QLineEdit* sell_ = nullptr;
    QLineEdit* profit_ = nullptr;

    // Variations.
    QLabel* variationsTitle_ = nullptr;
    QLabel* methodLabel_ = nullptr;
    QRadioButton* manual_ = nullptr;
    QRadioButton* combinations_ = nullptr;
    QWidget* manualSection_ = nullptr;
    QLabel* noVariations_ = nullptr;
    QVBoxLayout* rowsColumn_ = nullptr;
    std::vector<VariationRow> rows_;
    bool rowsShown_ = false;
    QPushButton* addVariation_ = nullptr;
    QLabel* variationHint_ = nullptr;
    QWidget* combinationsSection_ = nullptr;
    QLabel* combinationsTitle_ = nullptr;
    QFormLayout* combinationsForm_ = nullptr;
    QLineEdit* variablePurchase_ = nullptr;
    QLineEdit* variableSell_ = nullptr;
    QLineEdit* variableProfit_ = nullptr;
    QLabel* optionsTitle_ = nullptr;
    QLabel* noOptions_ = nullptr;
    QVBoxLayout* optionCards_ = nullptr;
    QComboBox* newGroup_ = nullptr;
    QLabel* templatesProblem_ = nullptr;
    QToolButton* manageTemplates_ = nullptr;
    // The reads and calls this object starts and does not await; they end with it.
    TaskScope calls_;
};
