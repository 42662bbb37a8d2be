/*
 * Shows the products in a paged table with filters, an export and row actions, on top of the
 * generic ListShell. The constructor hands the shell its columns, page sources and actions, then
 * starts it; from there the shell asks readPage() for rows and this class turns the filter boxes
 * into a repository query. Adding, editing and deleting run as coroutines that wait for a dialog
 * or the repository and then reload the list. Since the screen can be destroyed during such a
 * wait, they hold it through a QPointer and test that before touching it again.
 */
#include "features/products/views/desktop/screens/product_list_screen_desktop.h"

#include "core/widgets/app_utils.h"
#include "core/widgets/page_size_box.h"
#include "core/widgets/confirm_dialog.h"
#include "core/widgets/dialog_run.h"
#include "features/master_data/views/master_data_list_screen.h"
#include "features/products/providers/product_form_provider.h"
#include "features/products/providers/product_list_provider.h"
#include "features/products/views/desktop/screens/product_add_dialog_desktop.h"
#include "generated/l10n/s.h"

#include <QComboBox>
#include <QPointer>
#include <QPushButton>

namespace {

// Formats a price kept as text with two decimals: "12.5" becomes "12.50". Missing, empty or
// non-numeric text fails the conversion and gives an empty cell rather than 0.00.
QString money(const std::optional<QString>& text)
{
    bool ok = false;
    const double v = text.value_or(QString()).toDouble(&ok);
    return ok ? QString::number(v, 'f', 2) : QString();
}

} // namespace

ProductListScreenDesktop::ProductListScreenDesktop(ProviderContainer& container, QWidget* parent)
    : ListShell<Product>(QStringLiteral("Products"), {QStringLiteral("products"), QStringLiteral("products_hidden_cols")},
                         parent),
      container_(container)
{
    setObjectName(QStringLiteral("ProductListScreen"));
    setSearchDelay(400);
    type_ = new QComboBox(this);
    type_->addItem(QStringLiteral("All"), QString());
    type_->addItem(QStringLiteral("Single"), QStringLiteral("single"));
    type_->addItem(QStringLiteral("Variable"), QStringLiteral("variable"));
    type_->addItem(QStringLiteral("Combo"), QStringLiteral("combo"));
    // The activated signal comes from a choice by the user, not from setting the box in code, so
    // only the user's choice restarts the list.
    connect(type_, &QComboBox::activated, this, [this] { restart(); });
    addFilter(QStringLiteral("Product Type"), type_);
    order_ = new QComboBox(this);
    order_->addItem(QStringLiteral("Newest"), QStringLiteral("newest"));
    order_->addItem(QStringLiteral("Product Name"), QStringLiteral("product_name"));
    connect(order_, &QComboBox::activated, this, [this] { restart(); });
    addFilter(QStringLiteral("Order By"), order_);

    buildColumns();
    // The grid reads the store 20 products a page; the export reads every
    // matching product in the shell's larger export pages.
    setPageSource([this](ListRequest r) { return readPage(std::move(r), kPageSize); });
    setExportSource([this](ListRequest r) {
        // Copied out before r is moved, because the order in which the two arguments are
        // initialised is not fixed.
        const int perPage = r.perPage;
        return readPage(std::move(r), perPage);
    });
    pageSizeBox()->hide();
    setRowActions([this](const Product&) {
        // Each action carries a callback for its permission, evaluated whenever the shell calls
        // it. The Add button below differs: its permission is read once, when the screen is built.
        return std::vector<ListRowAction<Product>>{
            {QStringLiteral("Edit"), 0xE70F, [this] { return may(QStringLiteral("product.update")); },
             [this](const Product& p) { openForm(p); }},
            ListRowAction<Product>::separator(),
            {QStringLiteral("Delete"), 0xE74D, [this] { return may(QStringLiteral("product.delete")); },
             [this](const Product& p) { remove(p); }, true}};
    });
    add_ = new QPushButton(this);
    add_->setProperty("primary", true);
    add_->setText(S::of(this).productList_addButton());
    add_->setVisible(may(QStringLiteral("product.create")));
    connect(add_, &QPushButton::clicked, this, [this] { openForm(std::nullopt); });
    addHeaderWidget(add_);
    // A product saved anywhere (this list's dialog, the dashboard) shows here.
    container_.listen<ProductCatalogueEditsNotifier>(productCatalogueEditsProvider, this,
                                                     [this](ProductCatalogueEditsNotifier&) { reload(); });
    // Comes last, since the filters, columns, page sources and row actions must be in place before
    // the shell starts.
    start();
}

QString ProductListScreenDesktop::titleText() const { return S::of(this).productList_title(); }

bool ProductListScreenDesktop::may(const QString& permission) const
{
    return master_data::allowed(container_, permission);
}

bool ProductListScreenDesktop::canSeePurchasePrice() const { return may(QStringLiteral("view_purchase_price")); }

void ProductListScreenDesktop::buildColumns()
{
    std::vector<ListColumn<Product>> columns{
        listColumn<Product>(QStringLiteral("sku"), QStringLiteral("SKU"), 120, [](const Product& p) { return p.sku; }),
        listColumn<Product>(QStringLiteral("name"), QStringLiteral("Product"), 240, [](const Product& p) { return p.name; }),
        listColumn<Product>(QStringLiteral("type"), QStringLiteral("Product Type"), 110, [](const Product& p) { return p.type; }),
        listColumn<Product>(QStringLiteral("category"), QStringLiteral("Category"), 140,
                            [](const Product& p) { return p.category ? p.category->name.value_or(QString()) : QString(); }),
        listColumn<Product>(QStringLiteral("brand"), QStringLiteral("Brand"), 120,
                            [](const Product& p) { return p.brand ? p.brand->name : QString(); }),
    };
    // The grid and the export leave purchase prices out without the right.
    if (canSeePurchasePrice())
        columns.push_back(listColumn<Product>(
            QStringLiteral("purchase_price"), QStringLiteral("Unit Purchase Price"), 130,
            [](const Product& p) { return money(p.firstVariation() ? p.firstVariation()->defaultPurchasePrice : std::nullopt); },
            std::nullopt, true));
    // Prices come from the product's first variation; a product without variations gets an empty
    // cell.
    columns.push_back(listColumn<Product>(
        QStringLiteral("selling_price"), QStringLiteral("Selling Price"), 130,
        [](const Product& p) { return money(p.firstVariation() ? p.firstVariation()->sellPriceIncTax : std::nullopt); },
        std::nullopt, true));
    setColumns(std::move(columns));
}

QCoro::Task<ListPage<Product>> ProductListScreenDesktop::readPage(ListRequest request, int perPage)
{
    QJsonObject filters;
    if (const QString type = type_->currentData().toString(); !type.isEmpty())
        filters.insert(QStringLiteral("type"), type);
    const QString order = order_->currentData().toString();
    const std::optional<QString> search = request.search.isEmpty() ? std::nullopt : std::optional<QString>(request.search);
    ProductRepository& repository = container_.read(productRepositoryProvider);
    const QList<Product> products = co_await repository.getAllProductsForListView(
        std::nullopt, std::nullopt, filters, request.page, perPage, search, order,
        order == QLatin1String("product_name"));
    ListPage<Product> out;
    out.rows.assign(products.begin(), products.end());
    // The local store is read page by page: a full page says there may be more.
    const bool full = products.size() >= perPage;
    // Both figures are estimates made from this page alone. Page 2 with 20 rows of 20 gives last
    // page 3 and total 41, the extra one standing for rows that may follow; with 7 rows it gives
    // last page 2 and total 27. If the store ends exactly at a full page, the next page comes back
    // empty and brings the total to 40.
    out.lastPage = request.page + (full ? 1 : 0);
    out.total = (request.page - 1) * perPage + int(products.size()) + (full ? 1 : 0);
    out.offline = !repository.online();
    co_return out;
}

// Opens the form for a new product when none is given, else for editing. The product is taken by
// value because the coroutine goes on after its caller has returned.
QCoro::Task<void> ProductListScreenDesktop::openForm(std::optional<Product> product)
{
    QPointer<ProductListScreenDesktop> self(this);
    // Noted before the product is moved into the dialog, as the message after the save still
    // depends on it.
    const bool editing = product.has_value();
    QPointer<ProductFormDialogDesktop> dialog = new ProductFormDialogDesktop(container_, std::move(product), this);
    const int result = co_await awaitDialog(dialog.data());
    // The dialog is a child of this screen, so it may have been destroyed together with it; the
    // QPointer is then null and there is nothing left to delete.
    if (dialog)
        dialog->deleteLater();
    if (!self || result != QDialog::Accepted)
        co_return;
    const S& s = S::of(this);
    AppUtils::showInfoBar(this, editing ? s.productForm_success_updated() : s.productForm_success_created(),
                          InfoBarSeverity::success);
    reload();
}

// Takes its own copy of the product, which must last through both the confirmation and the
// repository call.
QCoro::Task<void> ProductListScreenDesktop::remove(Product product)
{
    QPointer<ProductListScreenDesktop> self(this);
    const S& s = S::of(this);
    const bool sure = co_await showConfirmDialog(this, s.productScreens_confirmDeletion(), product.name,
                                                 s.common_delete(), true, s.common_cancel());
    if (!self || !sure)
        co_return;
    try {
        co_await container_.read(productRepositoryProvider).deleteProduct(product);
    } catch (const std::exception& e) {
        // The screen may have gone while the deletion ran, in which case there is no place to show
        // the error.
        if (self)
            AppUtils::showInfoBar(this, QString::fromUtf8(e.what()), InfoBarSeverity::error);
        co_return;
    }
    if (self)
        reload();
}
