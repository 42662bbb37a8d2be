/*
 * Builds the modal form that creates or edits a product and keeps it in step with a
 * ProductFormNotifier, which holds the values. Edits go to the notifier through updateField(), its
 * other setters or its text controllers; its notifications come back to render(), which writes the
 * state into the widgets. Writes made by the form itself are kept from returning as edits by
 * showingState_, by signal blockers or by comparing first. Lists from the providers arrive
 * separately, through renderLists() and renderCombinations(). The constructor must set the
 * notifier and build the tabs and footer before retranslate() makes the first full drawing.
 */
#include "features/products/views/product_add_dialog_desktop.h"

#include "core/connectivity/connectivity_service.h"
#include "core/forms/form_field_grid.h"
#include "core/widgets/progress_ring.h"
#include "core/forms/form_footer.h"
#include "core/keyboard/force_virtual_keyboard_provider.h"
#include "core/keyboard/virtual_keyboard_util.h"
#include "core/l10n/retranslate.h"
#include "core/widgets/dialog_fit.h"
#include "core/widgets/file_dialog.h"
#include "core/widgets/virtual_keyboard_focus.h"
#include "core/widgets/dialog_run.h"
#include "core/widgets/widget_icons.h"
#include "features/products/views/variation_templates_screen_desktop.h"
#include "features/brands/providers/brand_providers.h"
#include "features/business_locations/providers/business_location_providers.h"
#include "features/categories/providers/category_providers.h"
#include "features/products/providers/variation_template_provider.h"
#include "features/tax_rates/providers/tax_rate_providers.h"
#include "features/units/providers/unit_providers.h"
#include "core/pictures/product_image_cache.h"
#include "features/products/views/product_picture.h"
#include "generated/l10n/s.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Wraps a tab's page in a frameless scroll area, which takes ownership of the page. With the
// widget resizable, the page follows the width of the area and scrolls only when it does not fit.
QScrollArea* scrolling(QWidget* content, QWidget* parent)
{
    auto* area = new QScrollArea(parent);
    area->setWidgetResizable(true);
    area->setFrameShape(QFrame::NoFrame);
    area->setWidget(content);
    return area;
}

// Names a unit, with its conversion if it is built on another one: a unit "Dozen" (dz) of 12 "pcs"
// reads "Dozen (1 dz = 12.0 pcs)". If the base unit's id, its multiplier or its record is missing,
// the plain name is used.
QString unitLabel(const Unit& u)
{
    const QString actual = u.actualName.value_or(QString());
    if (u.baseUnitId && u.baseUnitMultiplier && u.baseUnit) {
        QString multiplier = QString::number(*u.baseUnitMultiplier, 'g', 12);
        // A whole multiplier gets ".0", so 12 reads "12.0" while 0.5 stays as it is. Text in
        // exponent form, such as "1e+15", is left alone because a suffix would make it unreadable
        // as a number.
        if (!multiplier.contains(QLatin1Char('.')) && !multiplier.contains(QLatin1Char('e')))
            multiplier += QStringLiteral(".0");
        return QStringLiteral("%1 (1 %2 = %3 %4)")
            .arg(actual, u.shortName.value_or(QString()), multiplier, u.baseUnit->shortName.value_or(QString()));
    }
    return actual;
}

// The window of a page opened over the modal form. Enter belongs to the
// page's boxes (adding a template or a value), never to a default button
// that would close the window.
class PageWindow : public QDialog
{
public:
    using QDialog::QDialog;

protected:
    // A QLineEdit reports Enter and still lets the key travel up to the dialog, so it has to be
    // stopped here. Other keys, Escape among them, keep the usual handling of QDialog.
    void keyPressEvent(QKeyEvent* event) override
    {
        if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
            return;
        QDialog::keyPressEvent(event);
    }
};

// Only Save answers Enter: the other buttons of the form never become the
// dialog's default (nor are drawn as its main button) when they have focus.
void quietButtons(QWidget* root, QPushButton* main)
{
    // This reaches only the buttons that exist at the time of the call. Rows and cards made later
    // must be passed in again, with a null main button to quiet all of theirs.
    for (QPushButton* b : root->findChildren<QPushButton*>())
        if (b != main)
            b->setAutoDefault(false);
}

// The basic tab's fields. The lists (units, categories, brands) are read by
// the form as they change; a choice that may stay empty offers "None" first.
std::vector<FormField> productBasicFields()
{
    using Kind = FormField::Kind;
    std::vector<FormChoice> barcodes;
    for (const auto& [value, text] : {std::pair{"C128", "Code 128 (C128)"}, {"C39", "Code 39 (C39)"}, {"EAN13", "EAN-13"},
                                      {"EAN8", "EAN-8"}, {"UPCA", "UPC-A"}, {"UPCE", "UPC-E"}})
        barcodes.push_back({QString::fromLatin1(value), nullptr, QString::fromLatin1(text)});
    // Describes a drop-down whose entries are not known yet; renderLists() fills it by key. The
    // same key strings are used in showChosen() and formFieldChanged(), so a key renamed here has
    // to be renamed there too.
    const auto list = [](const char* key, QString (S::*label)() const) {
        return FormField{.kind = Kind::choice, .key = QString::fromLatin1(key), .label = label,
                         .placeholder = &S::productScreens_select};
    };
    std::vector<FormField> fields{
        {.kind = Kind::text, .key = QStringLiteral("product_name"), .label = &S::productForm_label_productName,
         .placeholder = &S::productForm_label_productName, .starred = true},
        {.kind = Kind::text, .key = QStringLiteral("sku"), .label = &S::productForm_label_sku,
         .placeholder = &S::productForm_placeholder_sku},
        {.kind = Kind::choice, .key = QStringLiteral("barcode_type"), .label = &S::productForm_label_barcodeType,
         .choices = barcodes},
        {.kind = Kind::choice, .key = QStringLiteral("type"), .label = &S::productForm_label_productType,
         .choices = {{QStringLiteral("single"), &S::productForm_type_single},
                     {QStringLiteral("variable"), &S::productForm_type_variable}}},
        list("unit_id", &S::productForm_label_unit),
        list("category_id", &S::productForm_label_category),
        list("sub_category_id", &S::productForm_label_subCategory),
        list("brand_id", &S::productScreens_brand),
        {.kind = Kind::multiline, .key = QStringLiteral("product_description"), .label = &S::productForm_label_description,
         .placeholder = &S::productForm_placeholder_description, .lines = 3},
    };
    return fields;
}

// The alert quantity depends on the toggle above it through the key "enable_stock", which
// shownWhen looks up in the values of the grid.
std::vector<FormField> productStockFields()
{
    return {
        {.kind = FormField::Kind::toggle, .key = QStringLiteral("enable_stock"), .label = &S::productForm_label_enableStock},
        {.kind = FormField::Kind::text, .key = QStringLiteral("alert_quantity"), .label = &S::productForm_label_alertQuantity,
         .shownWhen = [](const QJsonObject& v) { return v.value(QStringLiteral("enable_stock")).toBool(); },
         .placeholderText = QStringLiteral("0")},
    };
}

// The tax choice starts without entries and gets them from renderLists(), while the tax type has
// its two fixed values from the start.
std::vector<FormField> productPricingFields()
{
    return {
        {.kind = FormField::Kind::choice, .key = QStringLiteral("tax_id"), .label = &S::productForm_label_tax,
         .placeholder = &S::productScreens_select},
        {.kind = FormField::Kind::choice, .key = QStringLiteral("tax_type"), .label = &S::productForm_label_taxType,
         .choices = {{QStringLiteral("inclusive"), &S::taxType_inclusive}, {QStringLiteral("exclusive"), &S::taxType_exclusive}}},
    };
}

// A list's records as choices: those with an id, after "None" when the
// choice may stay empty.
FormChoiceItems productChoiceItems(const QList<std::pair<std::optional<int>, QString>>& records, const QString& none)
{
    FormChoiceItems items;
    // "None" carries a JSON null, the same value productChoiceValue() gives for a missing id, so
    // an unset choice in the state matches this entry. An empty text for it means that the list
    // offers no such entry.
    if (!none.isEmpty())
        items.emplace_back(QJsonValue(), none);
    // A record without an id is left out: as a null value it could not be told from "None".
    for (const auto& [id, label] : records)
        if (id)
            items.emplace_back(*id, label);
    return items;
}

QJsonValue productChoiceValue(std::optional<int> id) { return id ? QJsonValue(*id) : QJsonValue(); }

// The reverse of productChoiceValue(): 7 goes into the grid as a JSON number and comes back as 7,
// while null comes back as no id. An id of 0 would still be a number and so differs from no
// choice. Strings, such as a barcode type, also give no id.
std::optional<int> productChosenId(const QJsonValue& value)
{
    return value.isDouble() ? std::optional<int>(value.toInt()) : std::nullopt;
}

// Gives the error of a list only when there is no earlier value to show. A refresh that fails
// while an older list is at hand therefore gives an empty string, which the callers take as no
// problem, and the older list stays in use.
template <class Notifier>
QString problemOf(const Notifier& n)
{
    return n.state().hasError() && !n.state().valueOrNull() ? n.state().error() : QString();
}

} // namespace

ProductFormDialogDesktop::ProductFormDialogDesktop(ProviderContainer& container, std::optional<Product> product,
                                                   QWidget* parent)
    : QDialog(parent), container_(container), product_(std::move(product))
{
    setObjectName(QStringLiteral("ProductFormDialog"));
    setModal(true);
    // The parameter was moved into product_, so the member is what counts from here on. An empty
    // one stands for a new product, which is also how render() picks the title.
    const Provider<ProductFormNotifier>& formProvider = productFormProvider(ProductFormArg{product_});
    subscription_ = container_.listen<ProductFormNotifier>(formProvider, [this](ProductFormNotifier& n) {
        // A successful save arrives as a state, not as a result of save(). The flag is raised
        // before accept(), so later notifications neither accept a second time nor redraw a form
        // that is closing.
        if (n.state().isSaveSuccess && !closing_) {
            closing_ = true;
            accept();
            return;
        }
        render();
    });
    notifier_ = &container_.read(formProvider);

    auto* column = new QVBoxLayout(this);
    title_ = new QLabel(this);
    title_->setProperty("role", "title");
    column->addWidget(title_);

    errorBar_ = new QFrame(this);
    errorBar_->setObjectName(QStringLiteral("ProductFormErrorBar"));
    errorBar_->setProperty("severity", "error");
    auto* errorRow = new QHBoxLayout(errorBar_);
    auto* errorTexts = new QVBoxLayout;
    errorTitle_ = new QLabel(errorBar_);
    errorTitle_->setProperty("role", "strong");
    errorText_ = new QLabel(errorBar_);
    errorText_->setWordWrap(true);
    errorTexts->addWidget(errorTitle_);
    errorTexts->addWidget(errorText_);
    errorRow->addLayout(errorTexts, 1);
    auto* closeError = new QToolButton(errorBar_);
    closeError->setText(QStringLiteral("\u2715"));
    errorRow->addWidget(closeError, 0, Qt::AlignTop);
    connect(closeError, &QToolButton::clicked, this, [this] {
        ProductFormFields f;
        // Assigning an empty optional asks for the message to be cleared, whereas fields left
        // unassigned in f take no part in the update. The bar itself disappears when render() sees
        // the new state.
        f.errorMessage = std::optional<QString>();
        notifier_->updateField(f);
    });
    column->addWidget(errorBar_);

    tabs_ = new QTabWidget(this);
    tabs_->setObjectName(QStringLiteral("ProductFormTabs"));
    basicTab_ = scrolling(buildBasicTab(), tabs_);
    stockTab_ = scrolling(buildStockTab(), tabs_);
    // Built with the others but not added to the tabs here: renderTabs() puts it in while the
    // product type is "variable". Its widgets must exist all the same, since retranslate() and
    // render() write to them whatever the type.
    variationsTab_ = scrolling(buildVariationsTab(), tabs_);
    tabs_->addTab(basicTab_, QString());
    tabs_->addTab(stockTab_, QString());
    column->addWidget(tabs_, 1);
    // The variation rows are made when their tab is first shown, so the form
    // of a product with many variations opens at once.
    connect(tabs_, &QTabWidget::currentChanged, this, [this] {
        if (tabs_->currentWidget() == variationsTab_ && !rowsShown_) {
            // Set before the call, because renderVariationRows() makes no rows until then. It
            // stays set afterwards, so later drawings keep the rows up to date even when another
            // tab is in front.
            rowsShown_ = true;
            renderVariationRows();
        }
    });

    footer_ = new FormFooter(this, column, {.ring = 20, .submitMinWidth = 0});
    cancel_ = footer_->cancelButton();
    save_ = footer_->submitButton();
    connect(footer_, &FormFooter::submitPressed, this, [this] { calls_.start(save()); });

    ProviderContainer* c = &container_;
    // The check captures the container rather than the dialog and reads both settings anew each
    // time it is asked, so switching touch mode or the forced keyboard takes effect while the form
    // is open.
    new VirtualKeyboardFocus(this, [c] {
        return keyboardWanted(c->read(isTouchModeProvider).state(), c->read(forceVirtualKeyboardProvider).state());
    });

    listenToLists();
    // Also serves as the first drawing: after setting the texts it calls render(), renderLists()
    // and renderCombinations(). For that reason it comes after the tabs and the footer are built.
    retranslate();
    l10n::onLanguageChange(this, [this] { retranslate(); });
    // Runs after the first drawing so that the buttons made by it are covered too.
    quietButtons(this, save_);
    setMaximumSize(1000, 800);
    resize(900, 720);
    fitToScreen(this);
    // The second initialisation, once the dialog is on screen: it finds the
    // boxes already matching and leaves the form clean.
    QPointer<ProductFormDialogDesktop> self(this);
    QMetaObject::invokeMethod(this, [self] {
        if (self)
            self->notifier_->initializeState();
    }, Qt::QueuedConnection);
}

ProductFormDialogDesktop::~ProductFormDialogDesktop() = default;

// Keeps the longest leading part that reads as a price. With 2 decimals "12.345" becomes "12.34"
// and "12a3" becomes "12"; "3,5" stays, since a comma is accepted as well as a point. As each part
// of the pattern is optional, "abc" and "-5" match an empty string and are emptied.
QString ProductFormDialogDesktop::filteredPrice(const QString& text, int decimals)
{
    const QRegularExpression pattern(QStringLiteral("^\\d*[\\.,]?\\d{0,%1}").arg(decimals));
    return pattern.match(text).captured(0);
}

// Ties a line edit to a text controller in both directions. The controller is captured by
// reference, so it must outlive the box; those passed in here belong to the notifier. A negative
// priceDecimals turns off the price filter, the input hint and the placeholder.
QLineEdit* ProductFormDialogDesktop::boundBox(TextController& controller, int priceDecimals)
{
    auto* box = new QLineEdit(this);
    box->setText(controller.text());
    if (priceDecimals >= 0) {
        box->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
        box->setPlaceholderText(QStringLiteral("0.00"));
    }
    // The textEdited signal comes from typing and not from setText(), so correcting the box does
    // not run this handler again. The box is corrected before the controller is told, which lets
    // the handler below find equal texts and do nothing.
    connect(box, &QLineEdit::textEdited, this, [box, &controller, priceDecimals](const QString& typed) {
        QString text = typed;
        if (priceDecimals >= 0) {
            text = filteredPrice(typed, priceDecimals);
            if (text != typed)
                box->setText(text);
        }
        controller.setText(text);
    });
    connect(&controller, &TextController::textChanged, box, [box](const QString& text) {
        // Setting a text moves the cursor to its end. The comparison spares the box being typed
        // in, whose own text comes back from the controller after each key.
        if (box->text() != text)
            box->setText(text);
    });
    return box;
}

// Hands back two pointers through its parameters: the column for the caller to fill, and the title
// label. The label starts empty and gets its text in retranslate(), so a change of language
// reaches it. The returned frame still has to be added to a layout by the caller.
QWidget* ProductFormDialogDesktop::card(const QString&, QVBoxLayout** body, QLabel** titleLabel)
{
    auto* frame = new QFrame(this);
    frame->setProperty("card", true);
    frame->setFrameShape(QFrame::StyledPanel);
    auto* column = new QVBoxLayout(frame);
    *titleLabel = new QLabel(frame);
    (*titleLabel)->setProperty("role", "subtitle");
    column->addWidget(*titleLabel);
    auto* divider = new QFrame(frame);
    divider->setFrameShape(QFrame::HLine);
    column->addWidget(divider);
    *body = column;
    return frame;
}

QWidget* ProductFormDialogDesktop::buildBasicTab()
{
    auto* page = new QWidget(this);
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(0);
    basicGrid_ = new FormFieldGrid(container_, productBasicFields(), page, FormGridSpacing{.row = 6, .underCell = 0});
    column->addWidget(basicGrid_);
    auto* rest = new QWidget(page);
    basicForm_ = new QFormLayout(rest);
    basicForm_->setRowWrapPolicy(QFormLayout::WrapAllRows);
    basicForm_->setContentsMargins(0, 12, 0, 0);
    column->addWidget(rest);
    column->addStretch(1);
    // The widgets are looked up by key and cast to the class their field kind is expected to make;
    // with another kind or key the pointer would be null.
    name_ = qobject_cast<QLineEdit*>(basicGrid_->input(QStringLiteral("product_name")));
    type_ = qobject_cast<QComboBox*>(basicGrid_->input(QStringLiteral("type")));
    unit_ = qobject_cast<QComboBox*>(basicGrid_->input(QStringLiteral("unit_id")));
    bindTexts(basicGrid_, {{QStringLiteral("product_name"), &notifier_->productNameController},
                           {QStringLiteral("sku"), &notifier_->skuController},
                           {QStringLiteral("product_description"), &notifier_->descriptionController}});

    auto* imageRow = new QWidget(rest);
    auto* imageLine = new QHBoxLayout(imageRow);
    imageLine->setContentsMargins(0, 0, 0, 0);
    imagePreview_ = new ProductPictureBox(ProductImageCache::shared(), QSize(60, 60), imageRow);
    selectImage_ = new QPushButton(imageRow);
    removeImage_ = new QPushButton(QStringLiteral("\u2715"), imageRow);
    removeImage_->setProperty("danger", true);
    imageLine->addWidget(imagePreview_);
    imageLine->addWidget(selectImage_);
    imageLine->addWidget(removeImage_);
    imageLine->addStretch(1);
    imageNote_ = new QLabel(rest);
    imageNote_->setWordWrap(true);
    imageNote_->setProperty("role", "caption");
    connect(selectImage_, &QPushButton::clicked, this, [this] { chooseImage(); });
    // Both sources of the picture are cleared together. If only the picked file were dropped,
    // render() would fall back to the address of the picture on the server and show that one.
    connect(removeImage_, &QPushButton::clicked, this, [this] {
        ProductFormFields f;
        f.imageFile = PickedImage();
        f.imageUrl = std::optional<QString>();
        notifier_->updateField(f);
    });

    // The dash stands in for the label's text. It makes the row create a label, which
    // retranslate() later finds through the row's field and fills in.
    basicForm_->addRow(QStringLiteral("-"), imageRow);
    basicForm_->addRow(imageNote_);
    return page;
}

void ProductFormDialogDesktop::bindTexts(FormFieldGrid* grid, std::vector<std::pair<QString, TextController*>> texts)
{
    // The texts live in the notifier's controllers, which the prices and the
    // edit's first reading also write.
    for (const auto& [key, controller] : texts) {
        // The controller's text is copied in before the connections exist, so filling the grid at
        // the start does not count as an edit.
        grid->setValue(key, controller->text());
        const QString k = key;
        // From controller to grid. The comparison ends the round trip: a text typed in the grid
        // reaches the controller, comes back here and is found to be equal already.
        connect(controller, &TextController::textChanged, grid, [grid, k](const QString& text) {
            if (grid->value(k).toString() != text)
                grid->setValue(k, text);
        });
        // From grid to controller. The grid reports changes of all its fields through one signal,
        // so each connection picks out its own key. The controller is the context object, which
        // ends the connection if either side is destroyed.
        connect(grid, &FormFieldGrid::valueChanged, controller, [grid, k, controller](const QString& changed) {
            if (changed == k)
                controller->setText(grid->value(k).toString());
        });
    }
    // Made once per grid and not once per text: it passes every change on to formFieldChanged(),
    // which drops the keys of the text fields. Calling bindTexts() twice for the same grid would
    // therefore report each change twice.
    connect(grid, &FormFieldGrid::valueChanged, this, [this, grid](const QString& key) { formFieldChanged(key, grid->value(key)); });
}

// Turns a change in a grid into an update of one field in the notifier. A value equal to the one
// in the state is dropped, so picking the unit already chosen causes no update and no redraw.
// Drop-downs that hold text values also need a string, so their empty state is ignored, whereas a
// null id is a real choice, namely "None".
void ProductFormDialogDesktop::formFieldChanged(const QString& key, const QJsonValue& value)
{
    if (showingState_)
        return; // the notifier's own values coming in
    const ProductFormState& st = notifier_->state();
    const std::optional<int> id = productChosenId(value);
    ProductFormFields f;
    if (key == QLatin1String("barcode_type") && value.isString() && value.toString() != st.barcodeType)
        f.barcodeType = std::optional<QString>(value.toString());
    else if (key == QLatin1String("type") && value.isString() && value.toString() != st.productType)
        f.productType = value.toString();
    else if (key == QLatin1String("unit_id") && id != st.unitId)
        f.unitId = id;
    else if (key == QLatin1String("category_id") && id != st.categoryId) {
        // A sub-category belongs to its category, so both change in one update. Going from
        // category 4 with sub-category 12 to category 7 leaves no sub-category, and no state in
        // between pairs 7 with 12.
        f.categoryId = id;
        f.subCategoryId = std::optional<int>();
    } else if (key == QLatin1String("sub_category_id") && id != st.subCategoryId)
        f.subCategoryId = id;
    else if (key == QLatin1String("brand_id") && id != st.brandId)
        f.brandId = id;
    else if (key == QLatin1String("tax_id") && id != st.taxId)
        f.taxId = id;
    else if (key == QLatin1String("tax_type") && value.isString() && value.toString() != st.taxType)
        f.taxType = value.toString();
    else if (key == QLatin1String("enable_stock") && value.toBool() != st.enableStock)
        f.enableStock = value.toBool();
    else
        return;
    notifier_->updateField(f);
}

void ProductFormDialogDesktop::showChosen()
{
    const ProductFormState& st = notifier_->state();
    // Writing to a grid can report a change just as typing does. While this flag is up,
    // formFieldChanged() ignores those reports; it has to enclose all the writes below, or values
    // of the state would come back as edits by the user.
    showingState_ = true;
    // A product without a barcode type shows C128. As the flag is up, this remains a matter of
    // display and is not written into the state.
    basicGrid_->setValue(QStringLiteral("barcode_type"), st.barcodeType.value_or(QStringLiteral("C128")));
    basicGrid_->setValue(QStringLiteral("type"), st.productType);
    basicGrid_->setValue(QStringLiteral("unit_id"), productChoiceValue(st.unitId));
    basicGrid_->setValue(QStringLiteral("category_id"), productChoiceValue(st.categoryId));
    basicGrid_->setValue(QStringLiteral("sub_category_id"), productChoiceValue(st.subCategoryId));
    basicGrid_->setValue(QStringLiteral("brand_id"), productChoiceValue(st.brandId));
    stockGrid_->setValue(QStringLiteral("enable_stock"), st.enableStock);
    pricingGrid_->setValue(QStringLiteral("tax_id"), productChoiceValue(st.taxId));
    pricingGrid_->setValue(QStringLiteral("tax_type"), st.taxType);
    showingState_ = false;
}

QWidget* ProductFormDialogDesktop::buildStockTab()
{
    auto* page = new QWidget(this);
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(12);
    QVBoxLayout* stock = nullptr;
    column->addWidget(card(QString(), &stock, &stockTitle_));
    stockGrid_ = new FormFieldGrid(container_, productStockFields(), page, FormGridSpacing{.row = 6, .underCell = 0});
    stock->addWidget(stockGrid_);
    bindTexts(stockGrid_, {{QStringLiteral("alert_quantity"), &notifier_->alertQuantityController}});
    locationsLabel_ = new QLabel(page);
    stock->addWidget(locationsLabel_);
    locationsColumn_ = new QVBoxLayout;
    stock->addLayout(locationsColumn_);
    // While the locations load a ring stands in their place; when they fail, their failure.
    locationsLoading_ = new ProgressRing(page, 16);
    locationsLoading_->setObjectName(QStringLiteral("locationsLoading"));
    stock->addWidget(locationsLoading_);
    locationsProblem_ = new QLabel(page);
    locationsProblem_->setObjectName(QStringLiteral("locationsProblem"));
    locationsProblem_->setProperty("role", "error");
    locationsProblem_->setWordWrap(true);
    stock->addWidget(locationsProblem_);
    locationHint_ = new QLabel(page);
    locationHint_->setProperty("role", "error");
    stock->addWidget(locationHint_);

    QVBoxLayout* pricing = nullptr;
    pricingCard_ = card(QString(), &pricing, &pricingTitle_);
    column->addWidget(pricingCard_);
    auto* form = new QWidget(pricingCard_);
    pricingForm_ = new QFormLayout(form);
    pricingForm_->setRowWrapPolicy(QFormLayout::WrapAllRows);
    pricingForm_->setContentsMargins(0, 0, 0, 0);
    pricingGrid_ = new FormFieldGrid(container_, productPricingFields(), pricingCard_,
                                     FormGridSpacing{.row = 6, .underCell = 0});
    pricing->addWidget(pricingGrid_);
    // There are no texts to bind, but the call is still needed: it also connects the grid to
    // formFieldChanged(), without which a chosen tax or tax type would not reach the notifier.
    bindTexts(pricingGrid_, {});
    // Purchase prices keep four decimals and the sell price two. The boxes of the variation rows
    // follow the same split, so a change here belongs there as well.
    purchase_ = boundBox(notifier_->singlePurchasePriceExTaxController, 4);
    purchaseInc_ = boundBox(notifier_->singlePurchasePriceIncTaxController, 4);
    sell_ = boundBox(notifier_->singleSellPriceIncTaxController, 2);
    // Bound like the prices so that it follows its controller, but read-only and kept out of the
    // focus order: the user sees the percentage and cannot type it.
    profit_ = boundBox(notifier_->singleProfitPercentController);
    profit_->setReadOnly(true);
    profit_->setFocusPolicy(Qt::NoFocus);
    profit_->setPlaceholderText(QStringLiteral("0.00 %"));
    for (QWidget* w : std::initializer_list<QWidget*>{purchase_, purchaseInc_, sell_, profit_})
        pricingForm_->addRow(QStringLiteral("-"), w);
    pricing->addWidget(form);
    column->addStretch(1);
    return page;
}

QWidget* ProductFormDialogDesktop::buildVariationsTab()
{
    auto* page = new QWidget(this);
    auto* outer = new QVBoxLayout(page);
    outer->setContentsMargins(16, 16, 16, 16);
    QVBoxLayout* body = nullptr;
    outer->addWidget(card(QString(), &body, &variationsTitle_));
    outer->addStretch(1);
    methodLabel_ = new QLabel(page);
    body->addWidget(methodLabel_);
    auto* radios = new QHBoxLayout;
    radios->setSpacing(20);
    manual_ = new QRadioButton(page);
    combinations_ = new QRadioButton(page);
    radios->addWidget(manual_);
    radios->addWidget(combinations_);
    radios->addStretch(1);
    body->addLayout(radios);
    // Switching the method makes both radio buttons emit toggled, one going off and one coming on.
    // Only the one coming on acts, so a switch sets the mode once.
    connect(manual_, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            notifier_->setVariationMode(QStringLiteral("manual"));
    });
    connect(combinations_, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            notifier_->setVariationMode(QStringLiteral("combinations"));
    });
    auto* divider = new QFrame(page);
    divider->setFrameShape(QFrame::HLine);
    body->addWidget(divider);

    manualSection_ = new QWidget(page);
    auto* manual = new QVBoxLayout(manualSection_);
    manual->setContentsMargins(0, 0, 0, 0);
    noVariations_ = new QLabel(manualSection_);
    noVariations_->setProperty("role", "caption");
    manual->addWidget(noVariations_);
    rowsColumn_ = new QVBoxLayout;
    manual->addLayout(rowsColumn_);
    addVariation_ = new QPushButton(manualSection_);
    connect(addVariation_, &QPushButton::clicked, this, [this] {
        const S& s = S::of(this);
        // The number handed to the default name is one more than the rows present: with two rows
        // the new one is given 3.
        notifier_->addVariationTemplate(
            s.productForm_newVariationGroupDefaultName(QString::number(notifier_->state().variationsData.size() + 1)),
            s.defaultVariationGroupName());
    });
    manual->addSpacing(12);
    manual->addWidget(addVariation_, 0, Qt::AlignLeft);
    variationHint_ = new QLabel(manualSection_);
    variationHint_->setProperty("role", "error");
    manual->addWidget(variationHint_);
    body->addWidget(manualSection_);

    combinationsSection_ = new QWidget(page);
    auto* combos = new QVBoxLayout(combinationsSection_);
    combos->setContentsMargins(0, 0, 0, 0);
    combinationsTitle_ = new QLabel(combinationsSection_);
    combinationsTitle_->setProperty("role", "strong");
    combos->addWidget(combinationsTitle_);
    auto* prices = new QWidget(combinationsSection_);
    combinationsForm_ = new QFormLayout(prices);
    combinationsForm_->setRowWrapPolicy(QFormLayout::WrapAllRows);
    combinationsForm_->setContentsMargins(0, 0, 0, 0);
    variablePurchase_ = boundBox(notifier_->variablePurchasePriceController);
    variableSell_ = boundBox(notifier_->variableSellPriceController);
    for (QLineEdit* box : {variablePurchase_, variableSell_}) {
        box->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
        box->setPlaceholderText(QStringLiteral("0.00"));
    }
    // Unlike the profit box for a single product, this one has no controller. Its text is written
    // by render() from variableProfitPercent, with "0.00" when there is none.
    variableProfit_ = new QLineEdit(prices);
    variableProfit_->setReadOnly(true);
    variableProfit_->setFocusPolicy(Qt::NoFocus);
    variableProfit_->setPlaceholderText(QStringLiteral("0.00 %"));
    for (QWidget* w : std::initializer_list<QWidget*>{variablePurchase_, variableSell_, variableProfit_})
        combinationsForm_->addRow(QStringLiteral("-"), w);
    combos->addWidget(prices);
    optionsTitle_ = new QLabel(combinationsSection_);
    optionsTitle_->setProperty("role", "strong");
    combos->addSpacing(20);
    combos->addWidget(optionsTitle_);
    noOptions_ = new QLabel(combinationsSection_);
    noOptions_->setProperty("role", "caption");
    combos->addWidget(noOptions_);
    optionCards_ = new QVBoxLayout;
    combos->addLayout(optionCards_);
    newGroup_ = new QComboBox(combinationsSection_);
    // The name is read at once, but the notifier is called only when control is back in the event
    // loop. Adding a group makes renderCombinations() clear and refill this very box, which must
    // not happen while the box is still emitting its signal; the index would no longer fit by then
    // either.
    connect(newGroup_, &QComboBox::activated, this, [this](int i) {
        const QString name = newGroup_->itemText(i);
        QMetaObject::invokeMethod(this, [this, name] { notifier_->addVariationOptionGroup(name); }, Qt::QueuedConnection);
    });
    combos->addSpacing(16);
    auto* groupRow = new QHBoxLayout;
    groupRow->addWidget(newGroup_, 1);
    manageTemplates_ = new QToolButton(combinationsSection_);
    manageTemplates_->setObjectName(QStringLiteral("manageTemplates"));
    manageTemplates_->setIcon(WidgetIcons::glyph(0xe8b8)); // settings
    manageTemplates_->setToolTip(S::of(this).variationTemplates_manageTemplatesTooltip());
    connect(manageTemplates_, &QToolButton::clicked, this, [this] { calls_.start(openTemplates()); });
    groupRow->addWidget(manageTemplates_);
    combos->addLayout(groupRow);
    templatesProblem_ = new QLabel(combinationsSection_);
    templatesProblem_->setProperty("role", "error");
    templatesProblem_->setWordWrap(true);
    combos->addWidget(templatesProblem_);
    body->addWidget(combinationsSection_);
    return page;
}

void ProductFormDialogDesktop::listenToLists()
{
    // Any of the five lists below redraws all of them, so renderLists() must cope with lists that
    // have not arrived yet. The parameter is generic because the notifiers differ in type.
    auto redraw = [this](auto&) { renderLists(); };
    container_.listen<FetchNotifier<QList<Unit>>>(unitsProvider, this, redraw);
    container_.listen<CategoryListNotifier>(productCategoryListProvider, this, redraw);
    container_.listen<FetchNotifier<QList<Brand>>>(brandListProvider, this, redraw);
    container_.listen<FetchNotifier<QList<TaxRate>>>(taxListProvider, this, redraw);
    container_.listen<BusinessLocationsNotifier>(businessLocationsProvider, this, redraw);
    // Templates concern the combinations only and so redraw just that part. Sub-categories are
    // missing here because their provider depends on the chosen category; watchSubCategories()
    // takes care of them.
    container_.listen<VariationTemplatesNotifier>(variationTemplatesProvider, this,
                                                  [this](VariationTemplatesNotifier&) { renderCombinations(); });
}

void ProductFormDialogDesktop::watchSubCategories()
{
    const std::optional<int> category = notifier_->state().categoryId;
    // This runs at each render(), so it returns early as long as the category is the same. The
    // test for the watcher object lets the first call through even when no category is chosen and
    // both sides are empty.
    if (category == watchedCategory_ && subCategoryWatch_)
        return;
    watchedCategory_ = category;
    // The listener is tied to an object of its own instead of the dialog, and that object is
    // replaced when the category changes. Moving from category 4 to 7 drops the object that
    // carried the listener for 4. Without a category the new object carries no listener and merely
    // marks the empty choice as handled.
    delete subCategoryWatch_;
    subCategoryWatch_ = new QObject(this);
    if (category)
        container_.listen<CategoryListNotifier>(subCategoryListProvider(qint64(*category)), subCategoryWatch_,
                                                [this](CategoryListNotifier&) { renderLists(); });
}

void ProductFormDialogDesktop::chooseImage()
{
    const QString path = file_dialog::openFileName(
        this, S::of(this).productForm_button_selectImage(), QString(),
        S::of(this).productForm_imageFiles() + QStringLiteral(" (*.jpg *.jpeg *.png *.bmp *.webp *.gif *.tif *.tiff *.apng)"));
    // Cancelling the file dialog gives an empty path, which leaves the present picture as it is.
    if (!path.isEmpty())
        pickImage(path);
}

void ProductFormDialogDesktop::pickImage(const QString& path)
{
    ProductFormFields f;
    // Only the path is put into the state at this point; the preview is loaded from it when
    // render() sees a file that is not shown yet.
    f.imageFile = std::make_shared<const PickedImageFile>(PickedImageFile{path});
    notifier_->updateField(f);
}

// Says nothing about the outcome to its caller. Success arrives as isSaveSuccess in the listener
// set up by the constructor, which closes the dialog; a message set in the state appears in the
// error bar through render(). The translated texts are collected before the wait, so the
// translations are not needed after it.
QCoro::Task<void> ProductFormDialogDesktop::save()
{
    const S& s = S::of(this);
    ProductFormTexts texts;
    texts.nameRequired = s.productForm_validation_nameRequired();
    texts.locationRequired = s.productForm_validation_locationRequired_v2();
    texts.unitRequired = s.productForm_validation_unitRequired();
    texts.defaultVariationGroupName = s.defaultVariationGroupName();
    // The notifier outlives this call even when the dialog closes meanwhile.
    co_await notifier_->saveProduct(texts);
}

// The boxes come in a fixed order: template name, value name, sub SKU, purchase price, sell price.
// The list is empty for an index out of range, and also before the variations tab was first shown,
// since no rows exist until then.
QList<QLineEdit*> ProductFormDialogDesktop::variationRowBoxes(int index) const
{
    return index >= 0 && index < int(rows_.size()) ? rows_[size_t(index)].boxes : QList<QLineEdit*>{};
}

void ProductFormDialogDesktop::retranslate()
{
    const S& s = S::of(this);
    errorTitle_->setText(s.common_error());
    footer_->setTexts(s.common_cancel(), s.common_save());
    tabs_->setTabText(0, s.productScreens_basicInfo());
    // A tab's text takes a single "&" as the mark of a shortcut key and would swallow it; doubled,
    // it is shown as a plain character.
    tabs_->setTabText(1, QString(s.productForm_tab_stockPricing()).replace(QLatin1Char('&'), QStringLiteral("&&")));
    // Form labels are reached through their field. Rows without a QLabel are passed over.
    auto label = [](QFormLayout* form, QWidget* field, const QString& text) {
        if (auto* l = qobject_cast<QLabel*>(form->labelForField(field)))
            l->setText(text);
    };
    // The field of this row is the widget around the picture and its buttons, not the button
    // itself, hence the step to its parent.
    if (auto* l = qobject_cast<QLabel*>(basicForm_->labelForField(selectImage_->parentWidget())))
        l->setText(s.productForm_label_productImage());
    selectImage_->setText(s.productForm_button_selectImage());
    imageNote_->setText(s.productForm_imageStaysLocal());
    stockTitle_->setText(s.productForm_section_stockAndLocations());
    locationsLabel_->setText(s.productForm_label_availableLocations());
    locationHint_->setText(s.productForm_validation_locationRequired());
    pricingTitle_->setText(s.productForm_section_pricing_single());
    label(pricingForm_, purchase_, s.productForm_label_purchasePriceExTax() + QStringLiteral("*"));
    label(pricingForm_, purchaseInc_, s.productForm_label_purchasePriceIncTax() + QStringLiteral("*"));
    label(pricingForm_, sell_, s.productForm_label_sellPriceIncTax() + QStringLiteral("*"));
    label(pricingForm_, profit_, s.productForm_label_profitPercentDefault());
    variationsTitle_->setText(s.productForm_section_variations());
    methodLabel_->setText(s.productForm_variation_creationMethod());
    manual_->setText(s.productForm_variation_method_manual());
    combinations_->setText(s.productForm_variation_method_combinations());
    noVariations_->setText(s.productForm_noVariationsAdded());
    addVariation_->setText(QStringLiteral("+ ") + s.productForm_button_addVariationGroup());
    variationHint_->setText(s.productForm_validation_atLeastOneVariation());
    combinationsTitle_->setText(s.productForm_combinations_pricingTitle());
    label(combinationsForm_, variablePurchase_, s.productForm_label_purchasePriceExTax());
    label(combinationsForm_, variableSell_, s.productForm_label_sellPriceIncTax());
    label(combinationsForm_, variableProfit_, s.productForm_label_profitPercent());
    optionsTitle_->setText(s.productForm_combinations_optionsTitle());
    noOptions_->setText(s.productForm_combinations_noOptionsAdded());
    newGroup_->setPlaceholderText(s.productForm_combinations_newOptionGroupPlaceholder());
    // Variation rows get their labels and placeholders when they are made, so they are dropped
    // here and render() makes them anew in the new language. What was typed is not lost, because
    // it is kept in the notifier. Deleting the widget takes its boxes with it, so the entries must
    // go before anything reads them.
    for (VariationRow& row : rows_)
        delete row.widget;
    rows_.clear();
    render();
    renderLists();
    renderCombinations();
}

void ProductFormDialogDesktop::render()
{
    // Nothing is drawn before the notifier is known or once the dialog is closing.
    if (!notifier_ || closing_)
        return;
    const S& s = S::of(this);
    const ProductFormState& st = notifier_->state();
    title_->setText(product_ ? s.productForm_title_edit(st.productName) : s.productForm_title_create());
    setWindowTitle(title_->text());
    errorBar_->setVisible(st.errorMessage.has_value());
    errorText_->setText(st.errorMessage.value_or(QString()));
    footer_->setBusy(st.isLoading);
    {
        // Without the blockers, showing the mode would call setVariationMode() in the notifier
        // from inside a drawing that it caused.
        const QSignalBlocker b5(manual_), b6(combinations_);
        manual_->setChecked(st.variationMode == QLatin1String("manual"));
        combinations_->setChecked(st.variationMode == QLatin1String("combinations"));
    }
    const bool hasPicture = st.imageFile || (st.imageUrl && !st.imageUrl->isEmpty());
    imagePreview_->setVisible(hasPicture);
    removeImage_->setVisible(hasPicture);
    imageNote_->setVisible(st.imageFile != nullptr);
    // The picked file, else the product's picture on the server (loaded
    // once per address: a drawing of the same one keeps what is shown).
    if (st.imageFile) {
        // Each keystroke in a bound field can lead to a drawing, so the path or address last shown
        // is remembered and the preview is loaded only when it differs.
        if (shownPicture_ != st.imageFile->path) {
            shownPicture_ = st.imageFile->path;
            imagePreview_->setLocalFile(st.imageFile->path);
        }
    } else if (hasPicture && shownPicture_ != *st.imageUrl) {
        shownPicture_ = *st.imageUrl;
        imagePreview_->setUrl(st.imageUrl);
    } else if (!hasPicture) {
        // Forgotten once the picture is removed. Otherwise picking the same file again would look
        // like one already shown and would not be loaded.
        shownPicture_.clear();
    }
    locationHint_->setVisible(st.selectedLocations.isEmpty() && st.productType != QLatin1String("service"));
    for (QCheckBox* box : locationBoxes_) {
        // A box's handler toggles its location in the notifier, so an unblocked write here would
        // flip the choice being shown.
        const QSignalBlocker b(box);
        box->setChecked(st.selectedLocations.contains(box->property("locationId").toInt()));
    }
    pricingCard_->setVisible(st.productType == QLatin1String("single"));
    // Any mode other than "combinations" shows the manual rows, so exactly one of the two sections
    // is visible.
    manualSection_->setVisible(st.variationMode != QLatin1String("combinations"));
    combinationsSection_->setVisible(st.variationMode == QLatin1String("combinations"));
    variableProfit_->setText(st.variableProfitPercent.value_or(QStringLiteral("0.00")) + QStringLiteral(" %"));
    showChosen();
    renderTabs();
    renderVariationRows();
    watchSubCategories();
    renderCombinations();
}

void ProductFormDialogDesktop::renderTabs()
{
    const bool variable = notifier_->state().productType == QLatin1String("variable");
    // The index is -1 while the page is not among the tabs. Testing it keeps repeated drawings
    // from adding the page twice; taking a tab out does not delete its page, so the same one can
    // be put back later.
    const int at = tabs_->indexOf(variationsTab_);
    if (variable && at < 0) {
        tabs_->addTab(variationsTab_, S::of(this).productForm_tab_variations());
    } else if (!variable) {
        if (at >= 0)
            tabs_->removeTab(at); // the tab view shows "Stock & Pricing" in its place
        // Out of the tabs it is still a child of the tab view: hidden, or it
        // would be drawn over the form.
        variationsTab_->hide();
    }
}

void ProductFormDialogDesktop::renderVariationRows()
{
    const ProductFormState& st = notifier_->state();
    const auto& data = st.variationsData;
    // The two notes are kept current even before the rows exist, as they depend on the data alone.
    noVariations_->setVisible(data.isEmpty());
    variationHint_->setVisible(data.isEmpty());
    if (!rowsShown_)
        return;
    // Rows keep their boxes (and focus) while their position and id stay.
    while (rows_.size() > size_t(data.size())) {
        // Surplus rows go from the end. With two entries left in the data and three rows, the
        // third is removed and the first two are compared by id below.
        delete rows_.back().widget;
        rows_.pop_back();
    }
    const S& s = S::of(this);
    for (int i = 0; i < data.size(); ++i) {
        const VariationFormData& row = data[i];
        if (size_t(i) < rows_.size() && rows_[size_t(i)].id != row.id) {
            delete rows_[size_t(i)].widget;
            rows_.erase(rows_.begin() + i, rows_.end());
        }
        if (size_t(i) >= rows_.size()) {
            VariationRow r;
            r.id = row.id;
            r.widget = new QWidget(manualSection_);
            auto* grid = new QGridLayout(r.widget);
            grid->setContentsMargins(0, 6, 0, 6);
            grid->setHorizontalSpacing(8);
            const QStringList labels{s.productForm_variationRow_templateName(), s.productForm_variationRow_valueName(),
                                     s.productForm_variationRow_subSku(), s.productForm_variationRow_purchasePrice(),
                                     s.productForm_variationRow_sellPrice()};
            const QStringList placeholders{s.productForm_variationRow_templateName_placeholder(),
                                           s.productForm_variationRow_valueName_placeholder(),
                                           s.productForm_variation_skuPlaceholder(), QStringLiteral("0.00"),
                                           QStringLiteral("0.00")};
            for (int b = 0; b < 5; ++b) {
                auto* box = new QLineEdit(r.widget);
                box->setPlaceholderText(placeholders[b]);
                const int line = b < 3 ? 0 : 2;
                const int col = b < 3 ? b : b - 3;
                grid->addWidget(new QLabel(labels[b], r.widget), line, col);
                grid->addWidget(box, line + 1, col);
                r.boxes.append(box);
            }
            auto* remove = new QToolButton(r.widget);
            remove->setText(QStringLiteral("\u2715"));
            remove->setProperty("danger", true);
            grid->addWidget(remove, 1, 3);
            rowsColumn_->addWidget(r.widget);
            quietButtons(r.widget, nullptr);
            // Captured by value, as the loop goes on to other rows. The handlers use it to address
            // the entry in variationsData.
            const int index = i;
            connect(remove, &QToolButton::clicked, this, [this, index] { notifier_->removeVariation(index); });
            const QList<QLineEdit*> boxes = r.boxes;
            for (int b = 0; b < 5; ++b)
                connect(boxes[b], &QLineEdit::textEdited, this, [this, index, boxes, b](const QString& typed) {
                    if (b >= 3) {
                        // With "3.14159" typed, the purchase price keeps "3.1415" and the sell
                        // price "3.14". Correcting the box with setText() does not set off
                        // textEdited, so the handler is not entered again.
                        const QString kept = filteredPrice(typed, b == 3 ? 4 : 2);
                        if (kept != typed)
                            boxes[b]->setText(kept);
                    }
                    // For the sub SKU and the two prices an empty box is passed on as no value;
                    // the two names are passed as they are, even when empty.
                    auto opt = [](const QLineEdit* e) {
                        return e->text().isEmpty() ? std::nullopt : std::optional<QString>(e->text());
                    };
                    const auto& current = notifier_->state().variationsData;
                    // The data is read again at each keystroke, and an edit in a row whose entry
                    // no longer exists is dropped rather than read past the end.
                    if (index >= current.size())
                        return;
                    // One edit passes on all five boxes of the row, so the entry is updated as a
                    // whole whichever box was typed in.
                    notifier_->updateVariation(index, current[index].copyWith(boxes[0]->text(), boxes[1]->text(),
                                                                              opt(boxes[2]), opt(boxes[3]), opt(boxes[4])));
                });
            rows_.push_back(r);
        }
        const VariationRow& r = rows_[size_t(i)];
        const QStringList texts{row.templateName, row.valueName, row.subSku.value_or(QString()),
                                row.purchasePrice.value_or(QString()), row.sellPrice.value_or(QString())};
        // Only texts that differ are written. The box being typed in already holds its text and so
        // keeps its cursor, and as setText() does not set off textEdited, nothing is sent back to
        // the notifier.
        for (int b = 0; b < 5; ++b)
            if (r.boxes[b]->text() != texts[b])
                r.boxes[b]->setText(texts[b]);
    }
}

void ProductFormDialogDesktop::renderCombinations()
{
    if (!notifier_ || !optionCards_)
        return;
    const auto& templates = container_.read(variationTemplatesProvider);
    const QList<TemplateWithValues>* list = templates.state().valueOrNull();
    const S& s = S::of(this);
    templatesProblem_->setVisible(templates.state().hasError());
    if (templates.state().hasError())
        templatesProblem_->setText(s.error_loading_variation_templates(templates.state().error()));
    const auto& options = notifier_->state().variationOptions;
    noOptions_->setVisible(options.empty());
    // The cards are made from scratch at each drawing. Taking an item out of a layout passes it to
    // the caller, so both the card and its item are deleted here. This is why the handlers on the
    // cards put off their calls to the notifier.
    while (QLayoutItem* item = optionCards_->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    {
        // Offers only the templates that are not groups already: with templates Size and Colour
        // and a group Size, just Colour is listed. Groups and templates are matched by display
        // name.
        const QSignalBlocker block(newGroup_);
        newGroup_->clear();
        if (list)
            for (const TemplateWithValues& t : *list)
                if (std::none_of(options.begin(), options.end(),
                                 [&](const auto& g) { return g.first == t.templateRow.displayName; }))
                    newGroup_->addItem(t.templateRow.displayName);
        // No entry is current, so the placeholder shows and each pick is a fresh choice.
        newGroup_->setCurrentIndex(-1);
    }
    for (const auto& [group, values] : options) {
        auto* cardFrame = new QFrame(combinationsSection_);
        cardFrame->setProperty("card", true);
        cardFrame->setFrameShape(QFrame::StyledPanel);
        auto* column = new QVBoxLayout(cardFrame);
        column->setContentsMargins(12, 12, 12, 12);
        auto* header = new QHBoxLayout;
        auto* name = new QLabel(group, cardFrame);
        name->setProperty("role", "strong");
        header->addWidget(name, 1);
        auto* remove = new QToolButton(cardFrame);
        remove->setText(QStringLiteral("\u2715"));
        remove->setProperty("danger", true);
        header->addWidget(remove);
        column->addLayout(header);
        // A copy for the handlers below, because the options belong to the state and may have
        // changed by the time a button is pressed.
        const QString g = group;
        // Removing the group leads to a drawing that deletes this card and the button with it. The
        // queued call lets the button finish its signal first; the chips below do the same.
        connect(remove, &QToolButton::clicked, this, [this, g] {
            QMetaObject::invokeMethod(this, [this, g] { notifier_->removeVariationOptionGroup(g); }, Qt::QueuedConnection);
        });
        auto* chips = new QHBoxLayout;
        for (const QString& v : values) {
            auto* chip = new QPushButton(v + QStringLiteral("  \u2715"), cardFrame);
            chip->setProperty("chip", true);
            connect(chip, &QPushButton::clicked, this, [this, g, v] {
                QMetaObject::invokeMethod(this, [this, g, v] { notifier_->removeVariationOptionValue(g, v); },
                                          Qt::QueuedConnection);
            });
            chips->addWidget(chip);
        }
        chips->addStretch(1);
        column->addLayout(chips);
        auto* add = new QComboBox(cardFrame);
        add->setPlaceholderText(s.productForm_combinations_addValuePlaceholder(group));
        // The first template with the name of the group supplies its values, less those already
        // chosen: S, M and L with S and M taken leaves L. If no such template is at hand, as while
        // the list loads, the card keeps its chips and the box has no entries.
        if (list)
            for (const TemplateWithValues& t : *list)
                if (t.templateRow.displayName == group) {
                    for (const auto& value : t.values)
                        if (!values.contains(value.value))
                            add->addItem(value.value);
                    break;
                }
        add->setCurrentIndex(-1);
        connect(add, &QComboBox::activated, this, [this, g, add](int i) {
            // The text is fetched now, since the box will be deleted by the drawing that follows
            // the queued call. Only copies of the two strings go into that call.
            const QString v = add->itemText(i);
            QMetaObject::invokeMethod(this, [this, g, v] { notifier_->addVariationOptionValue(g, v); },
                                      Qt::QueuedConnection);
        });
        column->addWidget(add);
        // The call in the constructor cannot reach cards made later, so the chips of each new card
        // are quieted here.
        quietButtons(cardFrame, nullptr);
        optionCards_->addWidget(cardFrame);
    }
}

void ProductFormDialogDesktop::renderLists()
{
    if (!notifier_)
        return;
    const S& s = S::of(this);
    const ProductFormState& st = notifier_->state();
    // Each list shows its own state in its place: a ring while it loads, its
    // failure in red, else its drop-down; the rest of the form stays usable.
    const auto showStatus = [](FormFieldGrid* grid, const QString& key, const auto& list, const QString& problem) {
        // The ring appears only while there is nothing to show yet. When a list is read again with
        // an older one at hand, the drop-down stays usable.
        grid->setChoiceStatus(key, list.state().isLoading() && !list.state().valueOrNull(), problem);
    };

    const auto& units = container_.read(unitsProvider);
    QList<std::pair<std::optional<int>, QString>> records;
    if (const auto* list = units.state().valueOrNull())
        for (const Unit& u : *list)
            records.append({u.id, unitLabel(u)});
    // Units and categories are listed without a "None" entry, hence the empty text;
    // sub-categories, brands and taxes are given one.
    basicGrid_->setChoices(QStringLiteral("unit_id"), productChoiceItems(records, QString()));
    const QString unitsProblem = problemOf(units);
    showStatus(basicGrid_, QStringLiteral("unit_id"), units, unitsProblem.isEmpty() ? QString() : s.error_loading_units(unitsProblem));

    records.clear();
    const auto& categories = container_.read(productCategoryListProvider);
    if (const auto* list = categories.state().valueOrNull())
        for (const Category& c : *list)
            records.append({c.id, c.name.value_or(QString())});
    basicGrid_->setChoices(QStringLiteral("category_id"), productChoiceItems(records, QString()));
    const QString categoriesProblem = problemOf(categories);
    showStatus(basicGrid_, QStringLiteral("category_id"), categories,
               categoriesProblem.isEmpty() ? QString() : s.error_loading_categories(categoriesProblem));

    records.clear();
    bool subShown = false;
    if (st.categoryId) {
        // This is the same provider, for the same category, that watchSubCategories() listens to,
        // so a list that arrives later brings the form back here.
        const auto& subs = container_.read(subCategoryListProvider(qint64(*st.categoryId)));
        if (const auto* list = subs.state().valueOrNull()) {
            for (const Category& c : *list)
                records.append({c.id, c.name.value_or(QString())});
            subShown = !list->isEmpty();
        }
        const QString subsProblem = problemOf(subs);
        // Loading or failed, the sub-categories' place shows it; a category without any shows nothing.
        subShown = subShown || !subsProblem.isEmpty() || (subs.state().isLoading() && !subs.state().valueOrNull());
        showStatus(basicGrid_, QStringLiteral("sub_category_id"), subs,
                   subsProblem.isEmpty() ? QString() : S::of(this).productForm_errorDetail(subsProblem));
    }
    // The entries are set even when the cell is about to be hidden. Without a category only "None"
    // is left, so no entry of an earlier category remains in the box.
    basicGrid_->setChoices(QStringLiteral("sub_category_id"), productChoiceItems(records, s.common_none()));
    basicGrid_->cell(QStringLiteral("sub_category_id"))->setVisible(subShown);

    records.clear();
    const auto& brands = container_.read(brandListProvider);
    if (const auto* list = brands.state().valueOrNull())
        for (const Brand& b : *list)
            records.append({b.id, b.name});
    basicGrid_->setChoices(QStringLiteral("brand_id"), productChoiceItems(records, s.common_none()));
    const QString brandsProblem = problemOf(brands);
    showStatus(basicGrid_, QStringLiteral("brand_id"), brands, brandsProblem.isEmpty() ? QString() : s.error_loading_brands(brandsProblem));

    records.clear();
    const auto& taxes = container_.read(taxListProvider);
    if (const auto* list = taxes.state().valueOrNull())
        for (const TaxRate& t : *list)
            records.append({t.id, t.name});
    pricingGrid_->setChoices(QStringLiteral("tax_id"), productChoiceItems(records, s.common_none()));
    const QString taxesProblem = problemOf(taxes);
    showStatus(pricingGrid_, QStringLiteral("tax_id"), taxes,
               taxesProblem.isEmpty() ? QString() : S::of(this).productForm_errorLoadingTaxes(taxesProblem));

    const auto& locations = container_.read(businessLocationsProvider);
    const QString locationsProblem = problemOf(locations);
    // The boxes are rebuilt only when a list is at hand. Otherwise those from an earlier list
    // stay, along with their ticks.
    if (const auto* list = locations.state().valueOrNull()) {
        qDeleteAll(locationBoxes_);
        locationBoxes_.clear();
        for (const BusinessLocation& l : *list) {
            auto* box = new QCheckBox(l.name.value_or(s.common_unknownLocation()), stockTab_);
            // The id travels with the box as a property, by which render() later finds out which
            // location to tick.
            box->setProperty("locationId", l.id);
            // Set before the connection is made, since the handler toggles the location and would
            // undo a tick that merely shows the state.
            box->setChecked(st.selectedLocations.contains(l.id));
            const int id = l.id;
            connect(box, &QCheckBox::toggled, this, [this, id] { notifier_->toggleLocation(id); });
            locationsColumn_->addWidget(box);
            locationBoxes_.append(box);
        }
    }
    locationsLoading_->setVisible(locationsProblem.isEmpty() && locations.state().isLoading() && !locations.state().valueOrNull());
    locationsProblem_->setVisible(!locationsProblem.isEmpty());
    locationsProblem_->setText(locationsProblem.isEmpty() ? QString() : S::of(this).common_errorDetail(locationsProblem));
}

QCoro::Task<void> ProductFormDialogDesktop::openTemplates()
{
    // The form is modal: the templates page opens as a window over it, and
    // the form's list of templates follows every change made there.
    auto* window = new PageWindow(this);
    window->setWindowTitle(S::of(this).variationTemplates_title());
    auto* layout = new QVBoxLayout(window);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* page = new VariationTemplatesScreenDesktop(container_, window);
    layout->addWidget(page);
    // The page has no window of its own to close; its closed signal ends the dialog around it and
    // so the wait below.
    connect(page, &VariationTemplatesScreenDesktop::closed, window, &QDialog::accept);
    window->resize(900, 680);
    fitToScreen(window);
    // Waits until the window is closed. The result is not examined, because changes to the
    // templates arrive through the listener set up in listenToLists().
    const DialogRun<PageWindow> run = co_await runDialog(window);
}

#include "moc_product_add_dialog_desktop.cpp"
