/*
 * Shows the products as a paged list with filters, row menus and a selection that lasts across
 * pages, on top of ListShell. The filter boxes hold the state: readPage and buildExport read them
 * afresh, and a user's change restarts the list, which calls readPage again. Changes from
 * elsewhere, such as language, permissions, theme, connection or written products, arrive through
 * listeners that rebuild columns, refill boxes or reload the page. selected_ holds the ticked ids,
 * and selectionChanged must follow each change to it, since it brings the header, row boxes and
 * title into line. Commands are coroutines started through calls_.
 */
#include "features/products/views/product_list_screen_desktop.h"

#include "core/l10n/interface_locale.h"

#include "core/connectivity/connectivity_service.h"
#include "core/l10n/retranslate.h"
#include "core/theme/theme_provider.h"
#include "core/utils/formatters.h"
#include "core/widgets/widget_icons.h"
#include "features/brands/providers/brand_providers.h"
#include "features/business_details/models/money_format.h"
#include "features/business_details/providers/business_details_provider.h"
#include "features/business_locations/providers/business_location_providers.h"
#include "features/categories/providers/category_providers.h"
#include "core/catalogue/views/master_data_list_screen.h"
#include "features/permissions_profile/providers/user_auth_profile_provider.h"
#include "features/products/providers/product_form_provider.h"
#include "features/products/providers/product_list_export.h"
#include "features/products/providers/product_list_provider.h"
#include "features/products/views/product_screen_marks.h"
#include "features/products/views/product_page_parts.h"
#include "features/products/views/product_picture.h"
#include "core/pictures/product_image_cache.h"
#include "features/units/providers/unit_providers.h"
#include "generated/l10n/s.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QComboBox>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>

namespace {

using product_marks::kHistoryGlyph;
using product_marks::kLocationGlyph;
using product_marks::kRed;

constexpr char16_t kDetailsGlyph = 0xe8f4;  // visibility
constexpr char16_t kActivateGlyph = 0xe86c; // check_circle
constexpr char16_t kBlockGlyph = 0xe14b;    // block
constexpr char16_t kSyncGlyph = 0xe627;     // sync
// Glyph colours: green for activating, orange for deactivating, in the row menu and, for orange,
// on the selection's button too.
const QColor kGreen(0x10, 0x7c, 0x10);
const QColor kOrange(0xca, 0x50, 0x10);

// Refills a choice box, keeping the chosen value when it is still offered.
void refill(QComboBox* box, const QString& allText, const QList<std::pair<QVariant, QString>>& items)
{
    // Must be read before clear(), which drops the entries and their data.
    const QVariant chosen = box->currentData();
    // Keeps the clearing and refilling from sending index changes while the box is half filled.
    const QSignalBlocker block(box);
    box->clear();
    box->addItem(allText, QVariant());
    for (const auto& [value, text] : items)
        box->addItem(text, value);
    // The first entry carries an invalid QVariant and stands for no filter. If unit 7 was chosen
    // and is gone from the new items, findData gives -1 and the box falls back to entry 0; an
    // invalid choice goes there directly.
    const int at = chosen.isValid() ? box->findData(chosen) : 0;
    box->setCurrentIndex(at < 0 ? 0 : at);
}

// Joins the names in the order of productLocations. A product without locations gives an empty
// text, which the locations column replaces with its not-available text.
QString locationNames(const Product& p)
{
    QStringList names;
    for (const BusinessLocation& l : p.productLocations)
        names << l.name.value_or(QString());
    return names.join(QStringLiteral(", "));
}

// The stock as the list shows it: whole when it is whole, else with its
// decimals (at most two: 8.5 kg). A fraction is kept whatever the unit says
// (a stock of 51.5 pieces booked elsewhere): rounding it would show stock
// that is not there.
QString listedStockText(const Product& p) { return Formatters::formatQuantityText(p.totalQuantity(), QLocale::c()); }

} // namespace

// The order matters: the filter boxes must exist before relabel() fills them, and the header
// widgets before selectionChanged() shows or hides them. start() comes last, once the page source,
// columns and listeners are in place.
ProductListScreenDesktop::ProductListScreenDesktop(ProviderContainer& container, QWidget* parent)
    : ListShell<Product>(QStringLiteral("Products"), {QStringLiteral("products"), QStringLiteral("products_hidden_cols")},
                         parent),
      container_(container)
{
    setObjectName(QStringLiteral("ProductListScreen"));
    setSearchDelay(400);
    // Has to be the same kPageSize that readPage asks the repository for and divides by, or the
    // page numbers would not match the rows.
    setFixedPageSize(kPageSize);
    buildFilters();
    buildColumns();
    setPageSource([this](ListRequest r) { return readPage(std::move(r)); });
    setRowActions([this](const Product& p) { return rowActions(p); }, 104);
    setOnRowDoubleTap([this](const Product& p) { openDetails(p.id); });

    const S& s = S::of(this);
    selectAll_ = new QCheckBox(this);
    selectAll_->setObjectName(QStringLiteral("productSelectAll"));
    selectAll_->setTristate(true);
    // Uses clicked, which only a user's click sends, so the setCheckState in selectionChanged does
    // not come back here.
    connect(selectAll_, &QCheckBox::clicked, this, [this] {
        // A click while some of the products on show are not ticked ticks them
        // all; a click while all are ticked clears them. (The box's own cycle
        // would go from clear to half-ticked.)
        bool all = false;
        // all ends up true when at least one row is not ticked. With 3 rows and 1 ticked, the
        // click ticks all 3; with 3 ticked, it clears them.
        for (const Product& p : rows())
            all = all || !selected_.contains(p.id);
        for (const Product& p : rows()) {
            // Removing first keeps an id from standing in selected_ twice. Only ids of the rows on
            // show are touched, so ticks on other pages stay.
            selected_.removeAll(p.id);
            if (all)
                selected_.append(p.id);
        }
        selectionChanged();
    });
    addHeaderWidget(selectAll_);
    bulkEdit_ = new QPushButton(WidgetIcons::glyph(glyphs::kEdit), s.bulkEdit_title(), this);
    connect(bulkEdit_, &QPushButton::clicked, this, [this] { calls_.start(showBulkEditDialog()); });
    addHeaderWidget(bulkEdit_);
    updateLocations_ = new QPushButton(WidgetIcons::glyph(kLocationGlyph), s.bulkEdit_updateLocations(), this);
    connect(updateLocations_, &QPushButton::clicked, this, [this] { calls_.start(showBulkLocationUpdateDialog()); });
    addHeaderWidget(updateLocations_);
    deactivate_ = new QPushButton(WidgetIcons::glyph(kBlockGlyph, kOrange), s.product_deactivate(), this);
    connect(deactivate_, &QPushButton::clicked, this, [this] { calls_.start(massDeactivate()); });
    addHeaderWidget(deactivate_);
    add_ = new QPushButton(this);
    add_->setProperty("accent", true);
    connect(add_, &QPushButton::clicked, this, [this] { calls_.start(openForm(std::nullopt)); });
    addHeaderWidget(add_);
    // The refresh downloads the catalogue first while the server can be reached.
    refreshButton()->disconnect(SIGNAL(clicked(bool)));
    // With the button's earlier click connections dropped just above, a press runs refreshList
    // alone, which reloads the page itself.
    connect(refreshButton(), &QPushButton::clicked, this, [this] { calls_.start(refreshList()); });

    // Sets the texts that depend on the language, once now and again on each language change.
    // Column captions are fixed when the columns are built, so the columns have to be built anew
    // as well.
    auto relabel = [this] {
        const S& t = S::of(this);
        selectAll_->setText(t.productList_selectAll());
        bulkEdit_->setText(t.bulkEdit_title());
        updateLocations_->setText(t.bulkEdit_updateLocations());
        deactivate_->setText(t.product_deactivate());
        add_->setText(t.productList_addButton());
        setSearchPlaceholder(t.productList_searchPlaceholder());
        searchBox()->setToolTip(t.productList_searchPlaceholder());
        fillFilterChoices();
        buildColumns();
        setTitle(QStringLiteral("Products"));
    };
    relabel();
    l10n::onLanguageChange(this, relabel);

    // A generic lambda, because the four providers below pass different notifier types. Their
    // lists may arrive after the screen opens; refill keeps a choice that is still offered.
    auto redrawFilters = [this](auto&) { fillFilterChoices(); };
    container_.listen<CategoryListNotifier>(flatProductCategoryListProvider, this, redrawFilters);
    container_.listen<FetchNotifier<QList<Unit>>>(unitsProvider, this, redrawFilters);
    container_.listen<FetchNotifier<QList<Brand>>>(brandListProvider, this, redrawFilters);
    container_.listen<BusinessLocationsNotifier>(businessLocationsProvider, this, redrawFilters);
    // A changed profile can grant or take away the purchase price column and the buttons, so both
    // are worked out again.
    master_data::onProfileChange(container_, this, [this] {
        buildColumns();
        selectionChanged();
    });
    // A product saved anywhere (this list's dialog, the dashboard) shows here.
    container_.listen<ProductCatalogueEditsNotifier>(productCatalogueEditsProvider, this,
                                                     [this](ProductCatalogueEditsNotifier&) { reload(); });
    // So do products written by the sync (an add sent later gets its SKU and
    // locations from the server), a download or a sale: the page is read
    // again, with its filters, once the writes pause.
    auto* written = new QTimer(this);
    // Each start() begins the 300 ms anew, so a burst of writes gives one reload: writes at 0, 100
    // and 250 ms lead to a single timeout at 550 ms.
    written->setSingleShot(true);
    written->setInterval(300);
    // If a page is being read when the time is up, the timer waits another round, so the reload
    // comes after that read. Before the first page has loaded, and with none being read, nothing
    // is done.
    connect(written, &QTimer::timeout, this, [this, written] {
        if (isLoading())
            written->start();
        else if (hasLoaded())
            reload();
    });
    container_.listen<ProductTablesWrittenNotifier>(productTablesWrittenProvider, this,
                                                    [written](ProductTablesWrittenNotifier&) { written->start(); });
    // The connection coming or going reads the page again with its filters,
    // so the offline notice and the row commands follow it.
    auto connectedBefore = std::make_shared<std::optional<bool>>();
    // The first value is only noted, as there is nothing to compare it with. After that a reload
    // needs a real change: true, true, false reloads once, at the false. The shared pointer lets
    // the lambda keep the last value between calls.
    container_.listen<IsConnectedNotifier>(isConnectedProvider, this, [this, connectedBefore](IsConnectedNotifier& n) {
        const bool now = n.value();
        if (*connectedBefore && **connectedBefore != now && hasLoaded())
            reload();
        *connectedBefore = now;
    });
    // The selling price colour is looked up while the columns are built and copied into the cell
    // function, so a new theme needs new columns.
    container_.listen<ThemeNotifier>(themeProvider, this, [this](ThemeNotifier&) { buildColumns(); });
    // The header's box depends on the rows on show, so it is worked out again once a new page is
    // there.
    connect(this, &ListShellBase::loaded, this, [this] { selectionChanged(); });
    selectionChanged();
    start();
}

// The plain title while nothing is ticked, else the number of ticked products, including those on
// other pages.
QString ProductListScreenDesktop::titleText() const
{
    const S& s = S::of(this);
    return selected_.isEmpty() ? s.productList_title() : s.products_selectedCount(int(selected_.size()));
}

bool ProductListScreenDesktop::may(const QString& permission) const { return master_data::allowed(container_, permission); }

bool ProductListScreenDesktop::canSeePurchasePrice() const { return may(QStringLiteral("view_purchase_price")); }

bool ProductListScreenDesktop::connected() const
{
    return IsConnectedNotifier::connectedFor(container_.read(connectivityProvider).state());
}

// Compares module names without regard to case. While no profile is loaded the answer is false, so
// the WooCommerce command stays off until the modules are known.
bool ProductListScreenDesktop::wooCommerceActive() const
{
    const UserAuthProfile* profile = container_.read(userAuthProfileProvider).state().valueOrNull();
    if (!profile)
        return false;
    for (const QString& m : user_auth_profile::texts(*profile, user_auth_profile::kActiveModules))
        if (m.toLower() == QLatin1String("woocommerce"))
            return true;
    return false;
}

// Creates the boxes empty; fillFilterChoices puts the entries in later. The captions are functions
// that look the text up when called, so they can follow the language.
void ProductListScreenDesktop::buildFilters()
{
    auto box = [this](const char* name) {
        auto* b = new QComboBox(this);
        b->setObjectName(QLatin1String(name));
        // activated comes only from the user's choice, not from setCurrentIndex, so refilling a
        // box does not restart the list.
        connect(b, &QComboBox::activated, this, [this] { restart(); });
        return b;
    };
    type_ = box("productTypeFilter");
    category_ = box("productCategoryFilter");
    unit_ = box("productUnitFilter");
    tax_ = box("productTaxFilter");
    brand_ = box("productBrandFilter");
    location_ = box("productLocationFilter");
    status_ = box("productStatusFilter");
    order_ = box("productOrderFilter");
    direction_ = box("productDirectionFilter");
    notForSelling_ = new QCheckBox(this);
    connect(notForSelling_, &QCheckBox::clicked, this, [this] { restart(); });
    addFilter([this] { return S::of(this).productForm_label_productType(); }, type_);
    addFilter([this] { return S::of(this).productScreens_category(); }, category_);
    addFilter([this] { return S::of(this).product_unit(); }, unit_);
    addFilter([this] { return S::of(this).productList_filter_tax(); }, tax_);
    addFilter([this] { return S::of(this).products_gridHeader_brand(); }, brand_);
    addFilter([this] { return S::of(this).productList_location(); }, location_);
    addFilter([this] { return S::of(this).productList_filter_status(); }, status_);
    addFilter([this] { return S::of(this).productList_filter_orderBy(); }, order_);
    addFilter([this] { return S::of(this).productList_filter_orderDirection(); }, direction_);
    // In line with the boxes, under an empty caption.
    addFilter([] { return QString(); }, notForSelling_);
}

// Fills the boxes from whatever the providers hold now and may be called as often as needed. A
// list that is not there yet leaves its box with the "all" entry only.
void ProductListScreenDesktop::fillFilterChoices()
{
    const S& s = S::of(this);
    const QString all = s.common_all();
    // The data values are what extraFilters sends as the type; the texts are only for show.
    refill(type_, all,
           {{QStringLiteral("single"), s.productList_filter_single()},
            {QStringLiteral("variable"), s.productList_filter_variable()},
            {QStringLiteral("combo"), s.productList_filter_combo()}});
    QList<std::pair<QVariant, QString>> items;
    if (const auto* list = container_.read(flatProductCategoryListProvider).state().valueOrNull())
        for (const Category& c : *list)
            items.append({c.id, c.name.value_or(QString())});
    refill(category_, all, items);
    items.clear();
    // Units without an id cannot be filtered by and are left out. The text falls back step by
    // step: a unit with id 4, an empty actualName and no shortName is listed as "4".
    if (const auto* list = container_.read(unitsProvider).state().valueOrNull())
        for (const Unit& u : *list)
            if (u.id)
                items.append({*u.id, u.actualName && !u.actualName->isEmpty()
                                         ? *u.actualName
                                         : u.shortName.value_or(QString::number(*u.id))});
    refill(unit_, all, items);
    items.clear();
    // The tax rates are raw JSON objects, so a rate whose id is missing or not a number is
    // skipped.
    if (const BusinessDetails* business = container_.read(businessDetailsProvider).current())
        for (const QJsonObject& t : business->taxRates)
            if (t.value(QStringLiteral("id")).isDouble())
                items.append({t.value(QStringLiteral("id")).toInt(), t.value(QStringLiteral("name")).toString()});
    refill(tax_, all, items);
    items.clear();
    if (const auto* list = container_.read(brandListProvider).state().valueOrNull())
        for (const Brand& b : *list)
            if (b.id)
                items.append({*b.id, b.name});
    refill(brand_, all, items);
    items.clear();
    if (const auto* list = container_.read(businessLocationsProvider).state().valueOrNull())
        for (const BusinessLocation& l : *list)
            items.append({l.id, l.name.value_or(QString::number(l.id))});
    refill(location_, all, items);
    // The data are real booleans, so inactive (false) is still a valid QVariant and differs from
    // the "all" entry, which has none.
    refill(status_, all, {{true, s.productList_filter_active()}, {false, s.productList_filter_inactive()}});
    {
        // refill is not used for the last two boxes, as they have no "all" entry. When the former
        // choice is not found, findData gives -1 and max makes it 0, so newest and descending are
        // the starting values.
        const QVariant chosen = order_->currentData();
        const QSignalBlocker block(order_);
        order_->clear();
        order_->addItem(s.productList_filter_newest(), QStringLiteral("newest"));
        order_->addItem(s.productScreens_name(), QStringLiteral("product_name"));
        order_->setCurrentIndex(std::max(0, order_->findData(chosen)));
    }
    {
        const QVariant chosen = direction_->currentData();
        const QSignalBlocker block(direction_);
        direction_->clear();
        direction_->addItem(s.productList_filter_descending(), QStringLiteral("desc"));
        direction_->addItem(s.productList_filter_ascending(), QStringLiteral("asc"));
        direction_->setCurrentIndex(std::max(0, direction_->findData(chosen)));
    }
    notForSelling_->setText(s.productList_filter_notForSelling());
}

// Collects the filters that are set; a box on "all" adds no key. Brand and category are missing
// here because readPage and buildExport pass them to the repository as arguments of their own.
QJsonObject ProductListScreenDesktop::extraFilters() const
{
    QJsonObject f;
    if (const QVariant v = type_->currentData(); v.isValid())
        f.insert(QStringLiteral("type"), v.toString());
    // Shared by the filters whose data is a number; validity is tested, not the value, so an id of
    // 0 would be kept.
    auto id = [&f](const char* key, QComboBox* box) {
        if (const QVariant v = box->currentData(); v.isValid())
            f.insert(QLatin1String(key), v.toInt());
    };
    id("unit_id", unit_);
    id("tax_id", tax_);
    id("location_id", location_);
    // Active gives true and inactive gives false; with "all" the key is left out, so both kinds
    // are listed.
    if (const QVariant v = status_->currentData(); v.isValid())
        f.insert(QStringLiteral("active"), v.toBool());
    // A cleared box never asks for products that are for selling.
    if (notForSelling_->isChecked())
        f.insert(QStringLiteral("not_for_selling"), true);
    return f;
}

// Builds the whole column set anew each time. Texts, money format and colours are copied into the
// cell functions, so a change in any of them shows only after another call.
void ProductListScreenDesktop::buildColumns()
{
    const S& s = S::of(this);
    const QString notAvailable = s.common_notAvailable();
    // The boxes belong to cells of the former columns; the cell function below enters the new ones
    // as they are drawn.
    rowBoxes_.clear();
    std::vector<ListColumn<Product>> columns;

    ListColumn<Product> select;
    select.key = QStringLiteral("select");
    select.width = 36;
    select.hideable = false;
    // The tick is set before toggled is connected, so drawing a ticked row does not count as a
    // user's change. A row drawn again replaces the map's entry for its id, so selectionChanged
    // works on the newest box.
    select.cell = [this](const Product& p, QWidget* parent) -> QWidget* {
        auto* box = new QCheckBox(parent);
        box->setChecked(selected_.contains(p.id));
        const int id = p.id;
        connect(box, &QCheckBox::toggled, this, [this, id](bool on) { setSelected(id, on); });
        rowBoxes_.insert(id, box);
        return box;
    };
    columns.push_back(select);

    // The value function gives the plain name, while the cell below draws picture, name and SKU.
    // The column cannot be hidden.
    ListColumn<Product> product = listColumn<Product>(QStringLiteral("name"), s.productScreens_product(), 260,
                                                      [](const Product& p) { return p.name; });
    product.hideable = false;
    product.cell = [this](const Product& p, QWidget* parent) -> QWidget* {
        auto* w = new QWidget(parent);
        auto* line = new QHBoxLayout(w);
        line->setContentsMargins(4, 2, 4, 2);
        line->setSpacing(8);
        // The picture opens the picture dialog; the rest of the row the details.
        // Its box keeps the 6 : 5 of the product pictures within the compact row.
        auto* picture = new ProductPictureBox(ProductImageCache::shared(), QSize(38, 32), w);
        picture->setUrl(p.imageUrl);
        // This test also guards the *p.imageUrl below, which needs a value. Name and address are
        // copied because the click comes long after p is gone.
        if (productHasPicture(p.imageUrl)) {
            picture->setClickable(true);
            const QString name = p.name;
            const QString url = *p.imageUrl;
            connect(picture, &ProductPictureBox::clicked, this, [this, name, url] { showPicture(name, url); });
        }
        line->addWidget(picture);
        auto* v = new QVBoxLayout;
        v->setContentsMargins(0, 0, 0, 0);
        v->setSpacing(0);
        line->addLayout(v, 1);
        auto* name = new QLabel(p.name, w);
        QFont bold = name->font();
        bold.setBold(true);
        name->setFont(bold);
        auto* sku = new QLabel(S::of(this).product_skuLabel(p.sku), w);
        sku->setProperty("role", "caption");
        v->addWidget(name);
        v->addWidget(sku);
        // Inactive and not-for-selling products are drawn faded.
        if (p.isInactive || p.notForSelling)
            for (QLabel* l : {name, sku})
                l->setEnabled(false);
        return w;
    };
    columns.push_back(product);
    columns.push_back(listColumn<Product>(QStringLiteral("brand"), s.products_gridHeader_brand(), 110,
                                          [notAvailable](const Product& p) {
                                              return p.brand && !p.brand->name.isEmpty() ? p.brand->name : notAvailable;
                                          }));
    // Three cases end in the not-available text: no category, a category without a name, and one
    // with an empty name.
    columns.push_back(listColumn<Product>(QStringLiteral("category"), s.productScreens_category(), 110,
                                          [notAvailable](const Product& p) {
                                              return p.category && p.category->name && !p.category->name->isEmpty()
                                                         ? *p.category->name
                                                         : notAvailable;
                                          }));
    columns.push_back(listColumn<Product>(QStringLiteral("unit"), s.product_unit(), 70, [notAvailable](const Product& p) {
        return p.unit && p.unit->shortName ? *p.unit->shortName : notAvailable;
    }));
    columns.push_back(listColumn<Product>(QStringLiteral("locations"), s.productList_location(), 160,
                                          [notAvailable](const Product& p) {
                                              const QString names = locationNames(p);
                                              return names.isEmpty() ? notAvailable : names;
                                          }));
    // The text function and the cell below follow the same rule: a product that does not track
    // stock shows "not applicable" instead of a quantity.
    ListColumn<Product> stock = listColumn<Product>(
        QStringLiteral("stock"), s.productScreens_stock(), 80,
        [na = s.common_notApplicable()](const Product& p) {
            return p.enableStock ? listedStockText(p) : na;
        },
        std::nullopt, true);
    stock.cell = [na = s.common_notApplicable()](const Product& p, QWidget* parent) -> QWidget* {
        auto* label = new QLabel(parent);
        label->setAlignment(Qt::AlignCenter);
        if (!p.enableStock) {
            label->setText(na);
            return label;
        }
        const double total = p.totalQuantity();
        bool ok = false;
        // The alert level is stored as text. When it is missing or not a number, ok is false and 0
        // is the limit. With an alert of "5" a stock of 5 is red and 5.5 is not; without one, 0
        // and below are red.
        const double alert = p.alertQuantity.value_or(QString()).toDouble(&ok);
        label->setText(listedStockText(p));
        if (total <= (ok ? alert : 0.0))
            label->setStyleSheet(QStringLiteral("color: #d13438; font-weight: bold;"));
        return label;
    };
    columns.push_back(stock);
    // One format for both price columns, made here and copied into their functions, so drawing a
    // cell does not read the provider again.
    const MoneyFormat money = MoneyFormat::of(container_.read(businessDetailsProvider).current(), QLocale());
    // The grid and the export leave purchase prices out without the right.
    if (canSeePurchasePrice())
        columns.push_back(listColumn<Product>(
            QStringLiteral("purchase_price"), s.products_gridHeader_purchasePrice(), 110,
            [money](const Product& p) { return money.format(p.effectivePurchasePrice()); }, std::nullopt, true));
    ListColumn<Product> sell = listColumn<Product>(
        QStringLiteral("selling_price"), s.products_gridHeader_sellPrice(), 110,
        [money](const Product& p) { return money.format(p.effectiveSellPrice()); }, std::nullopt, true);
    // Draws the same text as the value function, only coloured and aligned to the trailing edge,
    // which also suits right-to-left layouts.
    sell.cell = [money, green = product_page::toneColour(product_page::ChipTone::Success, this).name()](const Product& p, QWidget* parent) -> QWidget* {
        auto* label = new QLabel(money.format(p.effectiveSellPrice()), parent);
        label->setAlignment(Qt::AlignVCenter | Qt::AlignTrailing);
        label->setStyleSheet(QStringLiteral("color: %1;").arg(green));
        return label;
    };
    columns.push_back(sell);
    setColumns(std::move(columns));
}

// Builds the menu for one product, since labels and commands depend on its state. Permission and
// connection are read once here and captured as plain booleans, so a menu keeps the state it was
// built with.
std::vector<ListRowAction<Product>> ProductListScreenDesktop::rowActions(const Product& product)
{
    const S& s = S::of(this);
    const bool online = connected();
    // Edit and delete are stored here and sent when the server can be
    // reached; the other commands change the product on the server at once.
    const bool edit = may(QStringLiteral("product.update"));
    const bool update = online && edit;
    // The callbacks receive p by reference, so they copy it into the function passed here, which
    // runs after they have returned. With this as the context object, the queued call is dropped
    // if the screen is destroyed first.
    auto later = [this](std::function<void()> fn) {
        // After the menu has closed, as a task of its own.
        QMetaObject::invokeMethod(this, std::move(fn), Qt::QueuedConnection);
    };
    std::vector<ListRowAction<Product>> out;
    out.push_back({s.common_viewDetails(), kDetailsGlyph, {}, [this](const Product& p) { openDetails(p.id); }});
    out.push_back({s.common_edit(), glyphs::kEdit, [edit] { return edit; },
                   [this, later](const Product& p) { later([this, p] { calls_.start(openForm(p)); }); }});
    // Exactly one of the two is offered, depending on isInactive. Both need the connection as well
    // as the update right.
    if (product.isInactive)
        out.push_back({s.product_activate(), kActivateGlyph, [update] { return update; },
                       [this, later](const Product& p) { later([this, p] { calls_.start(activateProduct(p)); }); }, false, kGreen});
    else
        out.push_back({s.product_deactivate(), kBlockGlyph, [update] { return update; },
                       [this, later](const Product& p) { later([this, p] { calls_.start(deactivateProduct(p)); }); }, false, kOrange});
    // Opening the history needs the connection but no right of its own here.
    out.push_back({s.productStockHistory_title(), kHistoryGlyph, [online] { return online; },
                   [this](const Product& p) { openStockHistory(p); }});
    out.push_back(ListRowAction<Product>::separator());
    const bool woo = update && wooCommerceActive();
    // The label names the change the click will make, and the callback passes the opposite of the
    // present flag: for a product with the sync disabled it passes false, which enables it.
    out.push_back({product.woocommerceDisableSync ? s.product_enableWooCommerceSync() : s.product_disableWooCommerceSync(),
                   kSyncGlyph, [woo] { return woo; },
                   [this, later](const Product& p) {
                       later([this, p] { calls_.start(toggleWooCommerceSync(p, !p.woocommerceDisableSync)); });
                   }});
    out.push_back(ListRowAction<Product>::separator());
    // Tied to its own right and not to the connection, unlike the activate and WooCommerce
    // commands above.
    const bool remove = may(QStringLiteral("product.delete"));
    out.push_back({s.common_delete(), glyphs::kDelete, [remove] { return remove; },
                   [this, later](const Product& p) { later([this, p] { calls_.start(deleteProduct(p)); }); }, true});
    return out;
}

// Gives null for a product that has no box, and also for one whose box has been destroyed, as the
// map holds guarded pointers.
QCheckBox* ProductListScreenDesktop::selectionBox(int productId) const { return rowBoxes_.value(productId).data(); }

// Returning when nothing changes keeps an id from being added twice and saves a needless pass
// through selectionChanged.
void ProductListScreenDesktop::setSelected(int productId, bool selected)
{
    if (selected == selected_.contains(productId))
        return;
    if (selected)
        selected_.append(productId);
    else
        selected_.removeAll(productId);
    selectionChanged();
}

// Brings everything that depends on selected_ into line, so it has to be called after each change
// to it. It changes no selection itself and may be called again at any time.
void ProductListScreenDesktop::selectionChanged()
{
    const bool any = !selected_.isEmpty();
    const bool update = may(QStringLiteral("product.update"));
    // With a selection the bulk buttons take the place of add, search and refresh. Without the
    // update right the bulk buttons stay hidden even then.
    for (QPushButton* b : {bulkEdit_, updateLocations_, deactivate_})
        b->setVisible(any && update);
    add_->setVisible(!any && may(QStringLiteral("product.create")));
    searchBox()->setVisible(!any);
    refreshButton()->setVisible(!any);
    // Guarded pointers tell which boxes still exist; those of a former page may be gone. The
    // blocker keeps setChecked from sending toggled, which would call setSelected and lead back
    // here.
    for (auto it = rowBoxes_.begin(); it != rowBoxes_.end(); ++it)
        if (it.value()) {
            const QSignalBlocker block(it.value().data());
            it.value()->setChecked(selected_.contains(it.key()));
        }
    // Counts only the rows on show. With 10 products ticked on another page and none here, the box
    // is clear although selected_ is not empty; 3 of 20 rows ticked here give the half-ticked
    // state.
    int ticked = 0;
    for (const Product& p : rows())
        ticked += selected_.contains(p.id) ? 1 : 0;
    const QSignalBlocker block(selectAll_);
    selectAll_->setCheckState(ticked == 0 || rows().empty() ? Qt::Unchecked
                              : ticked == int(rows().size()) ? Qt::Checked
                                                             : Qt::PartiallyChecked);
    setTitle(QStringLiteral("Products"));
}

// Reads one page and the total behind it. The filter boxes are read before the first wait, so rows
// and total are asked with the same filters even if the user changes a box meanwhile.
QCoro::Task<ListPage<Product>> ProductListScreenDesktop::readPage(ListRequest request)
{
    const QJsonObject filters = extraFilters();
    const QString order = order_->currentData().toString();
    const bool ascending = direction_->currentData().toString() == QLatin1String("asc");
    // An empty search box becomes std::nullopt, so the repository gets no search at all instead of
    // an empty one.
    const std::optional<QString> search = request.search.isEmpty() ? std::nullopt : std::optional<QString>(request.search);
    const auto brand = brand_->currentData().isValid() ? std::optional<qint64>(brand_->currentData().toInt()) : std::nullopt;
    const auto category =
        category_->currentData().isValid() ? std::optional<qint64>(category_->currentData().toInt()) : std::nullopt;
    // The screen may be closed while the page is read: after the first wait
    // only the container, which outlives it, is used.
    ProviderContainer& container = container_;
    ProductRepository& repository = container.read(productRepositoryProvider);
    // Noted before the wait, so the page carries the connection state it was requested under.
    const bool offline = !repository.online();
    const QList<Product> products = co_await container.read(productRepositoryProvider)
                                        .getAllProductsForListView(brand, category, filters, request.page, kPageSize,
                                                                   search, order, ascending);
    // Takes the same brand, category, filters and search as the rows. Page, order and direction
    // are left out, as they do not change the count.
    const qint64 total =
        co_await container.read(productRepositoryProvider).countProductsForListView(brand, category, filters, search);
    ListPage<Product> out;
    out.rows.assign(products.begin(), products.end());
    out.total = int(total);
    // Rounds up: with a page size of 20, a total of 41 gives (41 + 19) / 20 = 3 pages and 40 gives
    // 2. An empty list gives 0, which max raises to 1, so there is always a first page.
    out.lastPage = std::max(1, int((total + kPageSize - 1) / kPageSize));
    out.offline = offline;
    co_return out;
}

QCoro::Task<TableExportData> ProductListScreenDesktop::buildExport()
{
    // Every product the filters and the search keep, in the list's order.
    const ListRequest r = request();
    // Filters, order, right and money format are all gathered before the wait; after it only
    // locals are used, so closing the screen meanwhile does not matter to the rest.
    const QJsonObject filters = extraFilters();
    const std::optional<QString> search = r.search.isEmpty() ? std::nullopt : std::optional<QString>(r.search);
    const auto brand = brand_->currentData().isValid() ? std::optional<qint64>(brand_->currentData().toInt()) : std::nullopt;
    const auto category =
        category_->currentData().isValid() ? std::optional<qint64>(category_->currentData().toInt()) : std::nullopt;
    const QString order = order_->currentData().toString();
    const bool ascending = direction_->currentData().toString() == QLatin1String("asc");
    // Passed on to the table, so the export follows the same right as the grid's purchase price
    // column.
    const bool purchase = canSeePurchasePrice();
    const MoneyFormat money = MoneyFormat::of(container_.read(businessDetailsProvider).current(), QLocale());
    // Asks for page 1 with a size of 1000000 instead of going through the pages, so up to that
    // many products come in a single read.
    const QList<Product> all = co_await container_.read(productRepositoryProvider)
                                   .getAllProductsForListView(brand, category, filters, 1, 1000000, search, order, ascending);
    co_return productExportTable(all, purchase, money);
}

// open() returns at once and does not block, so the dialog must live on the heap. It deletes
// itself on closing, and as a child of the screen it goes with the screen if that closes first.
void ProductListScreenDesktop::showPicture(const QString& name, const QString& url)
{
    auto* dialog = new ProductPictureDialog(ProductImageCache::shared(), name, url, this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->open();
}

#include "moc_product_list_screen_desktop.cpp"
