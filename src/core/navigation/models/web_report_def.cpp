/*
 * Holds the fixed table of web reports and looks one up by its key. def() turns the literals of a
 * row into a WebReportDef, and the table is built once, on the first call of
 * webReportDefinitions(). Callers of that function share the one list by reference, while
 * findWebReportDef() hands out a copy.
 */
#include "core/navigation/models/web_report_def.h"

namespace {
// Titles are read as UTF-8 and may hold any character; keys and paths are read as Latin-1. Leaving
// out the permissions gives an empty list, as "z_report" and "activity_log" do, which stands for
// "any report permission" and not for "no access".
WebReportDef def(const char* key, const char* title, const char* path, QStringList permissions = {})
{
    return {QString::fromLatin1(key), QString::fromUtf8(title), QString::fromLatin1(path), std::move(permissions)};
}
} // namespace

const QList<WebReportDef>& webReportDefinitions()
{
    // Permissions that several reports share are named once here, so that their rows cannot drift
    // apart in spelling. They must come before the table, which uses them.
    static const QString purchaseSell = QStringLiteral("purchase_n_sell_report.view");
    static const QString stock = QStringLiteral("stock_report.view");
    static const QString contacts = QStringLiteral("contacts_report.view");
    static const QList<WebReportDef> defs{
        def("profit_loss", "Profit / Loss Report", "/reports/profit-loss", {QStringLiteral("profit_loss_report.view")}),
        def("purchase_sell", "Purchase & Sale", "/reports/purchase-sell", {purchaseSell}),
        def("contacts", "Supplier & Customer Report", "/reports/customer-supplier", {contacts}),
        def("sales_rep", "Sales Representative Report", "/reports/sales-representative-report",
            {QStringLiteral("sales_representative.view")}),
        def("z_report", "Z Report", "/reports/z-report"),
        def("tax", "Tax Report", "/reports/tax-report", {QStringLiteral("tax_report.view")}),
        def("customer_group", "Customer Groups Report", "/reports/customer-group", {contacts}),
        def("stock", "Stock Report", "/reports/stock-report", {stock}),
        def("stock_expiry", "Stock Expiry Report", "/reports/stock-expiry", {stock}),
        def("lot", "Lot Report", "/reports/lot-report", {stock}),
        def("items", "Items Report", "/reports/items-report", {purchaseSell}),
        def("product_purchase", "Product Purchase Report", "/reports/product-purchase-report", {purchaseSell}),
        def("product_sell", "Product Sell Report", "/reports/product-sell-report", {purchaseSell}),
        def("purchase_sale_product", "Purchase & Sale Product", "/reports/purchase-sale-product", {purchaseSell}),
        def("purchase_payment", "Purchase Payment Report", "/reports/purchase-payment-report", {purchaseSell}),
        def("sell_payment", "Sell Payment Report", "/reports/sell-payment-report", {purchaseSell}),
        def("payment_by_age", "Payments by Age Report", "/reports/payment-by-age", {contacts}),
        def("monthly", "Monthly Sales Report", "/reports/monthly-report", {purchaseSell}),
        def("activity_log", "Activity Log", "/reports/activity-log"),
    };
    return defs;
}

// The scan compares keys exactly and returns the first match, so a new row needs a key of its own.
// "lot" gives the row with the path "/reports/lot-report", whereas "Lot" gives nothing.
std::optional<WebReportDef> findWebReportDef(const QString& key)
{
    for (const WebReportDef& d : webReportDefinitions()) {
        if (d.key == key)
            return d;
    }
    return std::nullopt;
}
