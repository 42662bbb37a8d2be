// The described reports per product (see routes/web_reports.cpp for the
// protocol): the items report (each sold line beside the purchase it most
// likely came from), the product purchase report, the product sell report
// (detailed and grouped tables) and purchase & sale per product.

#include "sandbox_server/routes/module_lists.h"
#include "sandbox_server/routes/web_reports_kit.h"

#include <map>

namespace sandbox {

namespace {

using namespace web_reports;

// The sold lines of the counted sales of the range, with their product, sale and customer.
const char* const kSoldLinesSql =
    "SELECT sl.id AS line_id, sl.variation_id, t.id AS sell_id, t.location_id, t.transaction_date AS sell_date, t.invoice_no, "
    "c.name AS customer, l.name AS location, p.name AS product, v.sub_sku AS sku, sl.quantity - sl.quantity_returned AS quantity, "
    "sl.unit_price, sl.unit_price_inc_tax, (sl.unit_price_before_discount - sl.unit_price) * sl.quantity AS discount, "
    "sl.item_tax * sl.quantity AS tax, (sl.quantity - sl.quantity_returned) * sl.unit_price_inc_tax AS subtotal "
    "FROM transaction_sell_lines sl JOIN transactions t ON t.id = sl.transaction_id JOIN products p ON p.id = sl.product_id "
    "JOIN variations v ON v.id = sl.variation_id LEFT JOIN contacts c ON c.id = t.contact_id "
    "LEFT JOIN business_locations l ON l.id = t.location_id WHERE ";

// Shared by the items report and soldLines, so both count the same sales. The conditions use the
// aliases t, p and v and are valid only after kSoldLinesSql. A report that does not send
// customer_id or product simply gets no condition for it.
Where soldLinesWhere(const Call& call)
{
    // The product text is searched in name and SKU joined by a space, so for "Blue shirt" with SKU
    // "BS-1" the texts "shirt", "BS-1" and "shirt BS" all match.
    Where where = Where::countedSales(rangeOf(call), "t");
    where.id(call, "customer_id", "t.contact_id").contains(call, "product", "(p.name || ' ' || v.sub_sku)");
    return where;
}


// ---- items

const TableSpec kItemsTable{
    "items", "Items", "/reports/items-report/items",
    {{"product", "Product"}, {"sku", "SKU"}, {"purchase_date", "Purchase Date", CellKind::DateTime}, {"purchase_ref", "Purchase"},
     {"supplier", "Supplier"}, {"purchase_price", "Purchase Price", CellKind::Amount}, {"sell_date", "Sell Date", CellKind::DateTime},
     {"invoice_no", "Sale"}, {"customer", "Customer"}, {"location", "Location"}, {"quantity", "Sell Quantity", CellKind::Quantity},
     {"selling_price", "Selling Price", CellKind::Amount}, {"subtotal", "Subtotal", CellKind::Amount}},
    6, false};

// The supplier choice narrows by the purchase matched to a sold line, the customer choice by the
// sale itself; itemsRows therefore applies them at different levels of its query.
QJsonObject itemsDescription(Call& call)
{
    return QJsonObject{
        {"title", "Items Report"},
        {"filters", QJsonArray{dateRangeFilter(), locationFilter(call),
                               choiceFilter("supplier_id", "Supplier", contactOptions(call, "All suppliers", {"supplier", "both"})),
                               choiceFilter("customer_id", "Customer", contactOptions(call, "All customers", {"customer", "both"}))}},
        {"tables", QJsonArray{describeTable(kItemsTable, paramsWith(rangeParams(), {param("supplier_id", "supplier_id"),
                                                                                    param("customer_id", "customer_id")}))}},
    };
}

// Each sold line of the range beside the latest purchase of its variation at its
// location made before the sale (none when there is none).
void itemsRows(Call& call)
{
    SandboxDatabase& db = call.ctx.db();
    Where where = soldLinesWhere(call);
    // Kept as text because it is used in two ways: nested inside the larger query when purchases
    // can be matched, and run alone when they cannot.
    const std::string sold = std::string(kSoldLinesSql) + where.sql();
    QJsonArray rows;
    if (tableMade(db, "purchase_lines")) {
        // For each sold line the inner SELECT picks one purchase line id, and the joins then fetch
        // its details. With purchases on 1 and 10 March, a sale on 8 March gets the one of 1
        // March; purchases of the same moment are settled by the higher line id. Quantities are
        // not used up, so several sales can show the same purchase. A line with no match keeps a
        // NULL id and, through the left joins, blank purchase columns.
        std::string sql = "WITH sold AS (SELECT x.*, (SELECT pl.id FROM purchase_lines pl JOIN purchases pu ON pu.id = pl.transaction_id "
                          "WHERE pl.variation_id = x.variation_id AND pu.location_id = x.location_id AND pu.transaction_date <= "
                          "x.sell_date ORDER BY pu.transaction_date DESC, pl.id DESC LIMIT 1) AS purchase_line FROM (" + sold +
                          ") x) SELECT sold.*, sold.unit_price_inc_tax AS selling_price, pu.transaction_date AS purchase_date, "
                          "pu.ref_no AS purchase_ref, " + contactNameSql("s") + " AS supplier, pl.purchase_price_inc_tax AS "
                          "purchase_price FROM sold LEFT JOIN purchase_lines pl ON pl.id = sold.purchase_line LEFT JOIN purchases pu "
                          "ON pu.id = pl.transaction_id LEFT JOIN contacts s ON s.id = pu.contact_id WHERE ";
        // The sold lines' conditions come first in the text, then the supplier's.
        Where outer("1 = 1", where.args());
        // Tested after the purchase was picked, so it keeps lines whose latest purchase came from
        // this supplier and does not go back to an older one. Lines with no purchase drop out when
        // a supplier is chosen, because their contact_id is NULL.
        outer.id(call, "supplier_id", "pu.contact_id");
        // The alias sl is not visible outside the nested query, so the order uses line_id, which
        // is the same value as the sl.id the other branch sorts by.
        rows = db.rows(sql + outer.sql() + " ORDER BY sold.line_id", outer.args());
    } else if (!idParam(call, "supplier_id")) {
        // Runs only when no supplier is asked for: without purchase lines no sold line can belong
        // to one, and rows then stays empty. Otherwise the sales are still listed, without
        // purchase columns.
        for (const QJsonValue& v : db.rows(sold + " ORDER BY sl.id", where.args())) {
            QJsonObject row = v.toObject();
            // The larger query gives this column by an alias; here it has to be copied, or the
            // "Selling Price" cell would have no value.
            row.insert("selling_price", row.value("unit_price_inc_tax"));
            rows.append(row);
        }
    }
    answerTable(call, kItemsTable, rows);
}

// ---- product purchases

const TableSpec kProductPurchaseTable{
    "purchases", "Product purchases", "/reports/product-purchase-report/lines",
    {{"product", "Product"}, {"sku", "SKU"}, {"supplier", "Supplier"}, {"ref_no", "Reference No"},
     {"transaction_date", "Date", CellKind::DateTime}, {"quantity", "Quantity", CellKind::Quantity},
     {"unit_price", "Unit Purchase Price", CellKind::Amount}, {"subtotal", "Subtotal", CellKind::Amount},
     {"action", "Action", CellKind::Action}},
    4, false};

// The product filter is free text, so its parameter needs the kind "text" in place of the default
// "select". The names must match those purchasedLines reads.
QJsonObject productPurchaseDescription(Call& call)
{
    return QJsonObject{
        {"title", "Product Purchase Report"},
        {"filters", QJsonArray{dateRangeFilter(), locationFilter(call),
                               choiceFilter("supplier_id", "Supplier", contactOptions(call, "All suppliers", {"supplier", "both"})),
                               textFilter("product", "Product")}},
        {"tables", QJsonArray{describeTable(kProductPurchaseTable, paramsWith(rangeParams(), {param("supplier_id", "supplier_id"),
                                                                                              param("product", "product", "text")}))}},
    };
}

// The purchased lines of the range that the filters keep.
QJsonArray purchasedLines(Call& call)
{
    SandboxDatabase& db = call.ctx.db();
    // An empty array is a normal answer for both callers: the purchase report shows no rows, and
    // purchase & sale per product goes on with its sales alone.
    if (!tableMade(db, "purchase_lines"))
        return {};
    const FigureRange range = rangeOf(call);
    // Days are tested on the purchase's date. The product text is matched by the same expression
    // as in soldLinesWhere, which lets purchase & sale per product filter both sides alike.
    Where where("pu.business_id = ?", {range.businessId});
    where.days(range, "pu.transaction_date").location(range, "pu.location_id").id(call, "supplier_id", "pu.contact_id");
    where.contains(call, "product", "(p.name || ' ' || v.sub_sku)");
    // Here unit_price includes tax, and the subtotal is built from it: 3 pieces at 4.50 give
    // 13.50. No table column shows variation_id; purchaseSaleProductRows needs it to group the
    // lines. Lines whose purchase has no contact stay, with a blank supplier.
    return db.rows("SELECT pl.variation_id, p.name AS product, v.sub_sku AS sku, " + contactNameSql("s") + " AS supplier, "
                   "pu.ref_no, pu.transaction_date, pl.quantity, pl.purchase_price_inc_tax AS unit_price, "
                   "pl.quantity * pl.purchase_price_inc_tax AS subtotal, '/purchases/' || pu.id AS action FROM purchase_lines pl "
                   "JOIN purchases pu ON pu.id = pl.transaction_id JOIN products p ON p.id = pl.product_id JOIN variations v ON "
                   "v.id = pl.variation_id LEFT JOIN contacts s ON s.id = pu.contact_id WHERE " + where.sql() + " ORDER BY pl.id",
                   where.args());
}

void productPurchaseRows(Call& call)
{
    answerTable(call, kProductPurchaseTable, purchasedLines(call));
}

// ---- product sales

const TableSpec kProductSellDetailed{
    "detailed", "Detailed", "/reports/product-sell-report/lines",
    {{"product", "Product"}, {"sku", "SKU"}, {"customer", "Customer"}, {"invoice_no", "Invoice No."},
     {"sell_date", "Date", CellKind::DateTime}, {"quantity", "Quantity", CellKind::Quantity},
     {"unit_price", "Unit Price", CellKind::Amount}, {"discount", "Discount", CellKind::Amount}, {"tax", "Tax", CellKind::Amount},
     {"unit_price_inc_tax", "Price inc. tax", CellKind::Amount}, {"subtotal", "Total", CellKind::Amount},
     {"action", "Action", CellKind::Action}},
    4, false};

// One row per variation, while the detailed table has one per sold line. Its keys must match those
// productSellGroupedRows inserts.
const TableSpec kProductSellGrouped{"grouped", "Grouped", "/reports/product-sell-report/grouped",
                                    {{"product", "Product"}, {"sku", "SKU"}, {"current_stock", "Current stock", CellKind::Quantity},
                                     {"quantity", "Total unit sold", CellKind::Quantity}, {"subtotal", "Total", CellKind::Amount}},
                                    4, false};

QJsonObject productSellDescription(Call& call)
{
    // Both tables get the same parameters, so the grouped totals cover exactly the lines the
    // detailed table lists.
    const QJsonArray params =
        paramsWith(rangeParams(), {param("customer_id", "customer_id"), param("product", "product", "text")});
    return QJsonObject{
        {"title", "Product Sell Report"},
        {"filters", QJsonArray{dateRangeFilter(), locationFilter(call),
                               choiceFilter("customer_id", "Customer", contactOptions(call, "All customers", {"customer", "both"})),
                               textFilter("product", "Product")}},
        {"tables", QJsonArray{describeTable(kProductSellDetailed, params), describeTable(kProductSellGrouped, params)}},
    };
}

// Gives the sold lines to three tables: the detailed one as they are, the grouped one and purchase
// & sale per product to be summed.
QJsonArray soldLines(Call& call)
{
    const Where where = soldLinesWhere(call);
    QJsonArray rows;
    // Quantity and subtotal are net of returns: 5 sold, 2 returned at 11.00 with tax give 3 and
    // 33.00. A line returned in full remains, with quantity 0.
    for (const QJsonValue& v : call.ctx.db().rows(kSoldLinesSql + where.sql() + " ORDER BY sl.id", where.args())) {
        QJsonObject row = v.toObject();
        // The shared SQL has no action column, so the link to the sale is added here; sell 15
        // gives "/sells/15".
        row.insert("action", QStringLiteral("/sells/%1").arg(row.value("sell_id").toInteger()));
        rows.append(row);
    }
    return rows;
}

void productSellRows(Call& call)
{
    answerTable(call, kProductSellDetailed, soldLines(call));
}

// Sums in memory the lines soldLines returns, so the filters work as in the detailed table, then
// adds the stock of each variation found. A variation with no sale in the range has no row, even
// if it is in stock.
void productSellGroupedRows(Call& call)
{
    const FigureRange range = rangeOf(call);
    std::map<long long, QJsonObject> byVariation;
    for (const QJsonValue& v : soldLines(call)) {
        const QJsonObject line = v.toObject();
        // The first line of a variation creates an empty row, whose missing values read as 0, so
        // adding needs no special start. Two lines of 2 for 20.00 and 3 for 30.00 end as 5 and
        // 50.00.
        QJsonObject& row = byVariation[line.value("variation_id").toInteger()];
        row.insert("product", line.value("product"));
        row.insert("sku", line.value("sku"));
        row.insert("quantity", row.value("quantity").toDouble() + line.value("quantity").toDouble());
        row.insert("subtotal", row.value("subtotal").toDouble() + line.value("subtotal").toDouble());
    }
    QJsonArray rows;
    for (auto& [variation, row] : byVariation) {
        // Only the location is taken from the range, not the days: the figure is the stock now,
        // not at the end date. With 4 in one location and 6 in another it is 10 when no location
        // is chosen, and 4 for the first.
        Where where("variation_id = ?", {variation});
        where.location(range, "location_id");
        // SUM over no rows is NULL, which COALESCE turns into 0. An aggregate without GROUP BY
        // gives one row even then, which is why the result is used without a test for a missing
        // row.
        row.insert("current_stock", call.ctx.db()
                                        .row("SELECT COALESCE(SUM(qty_available), 0) AS s FROM variation_location_details WHERE " +
                                                 where.sql(),
                                             where.args())
                                        ->value("s")
                                        .toDouble());
        rows.append(row);
    }
    answerTable(call, kProductSellGrouped, rows);
}

// ---- purchase & sale per product

const TableSpec kPurchaseSaleProductTable{
    "products", "Products", "/reports/purchase-sale-product/products",
    {{"product", "Product"}, {"sku", "SKU"}, {"purchased", "Quantity purchased", CellKind::Quantity},
     {"purchase_amount", "Purchase amount", CellKind::Amount}, {"sold", "Quantity sold", CellKind::Quantity},
     {"sale_amount", "Sale amount", CellKind::Amount}, {"difference", "Sale less purchase", CellKind::Amount}},
    0, true};

// Offers no supplier or customer choice, as either would narrow only one of the two sides being
// compared.
QJsonObject purchaseSaleProductDescription(Call& call)
{
    return QJsonObject{
        {"title", "Purchase & Sale Product"},
        {"filters", QJsonArray{dateRangeFilter(), locationFilter(call), textFilter("product", "Product")}},
        {"tables", QJsonArray{describeTable(kPurchaseSaleProductTable,
                                            paramsWith(rangeParams(), {param("product", "product", "text")}))}},
    };
}

// Per variation, what the range bought and sold of it.
void purchaseSaleProductRows(Call& call)
{
    std::map<long long, QJsonObject> byVariation;
    // Both sides go through this one step under different keys, so purchases and sales of a
    // variation land in the same row whichever comes first.
    const auto add = [&byVariation](const QJsonObject& line, const char* quantityKey, const char* amountKey) {
        QJsonObject& row = byVariation[line.value("variation_id").toInteger()];
        row.insert("product", line.value("product"));
        row.insert("sku", line.value("sku"));
        row.insert(quantityKey, row.value(quantityKey).toDouble() + line.value("quantity").toDouble());
        row.insert(amountKey, row.value(amountKey).toDouble() + line.value("subtotal").toDouble());
    };
    // Both calls read the same request, so the dates, the location and the product text limit
    // purchases and sales alike.
    for (const QJsonValue& v : purchasedLines(call))
        add(v.toObject(), "purchased", "purchase_amount");
    for (const QJsonValue& v : soldLines(call))
        add(v.toObject(), "sold", "sale_amount");
    QJsonArray rows;
    for (auto& [variation, row] : byVariation) {
        // A variation that was only bought or only sold lacks the other side's two keys. Writing
        // each value back as a number turns a missing one into 0, so the cells and the sort have a
        // figure to work with.
        for (const char* key : {"purchased", "purchase_amount", "sold", "sale_amount"})
            row.insert(key, row.value(key).toDouble());
        // Compares the money of the range and is not a profit on the goods sold: 10 bought for
        // 50.00 and 4 sold for 32.00 give -18.00, though 6 may still be in stock. Both amounts
        // include tax.
        row.insert("difference", row.value("sale_amount").toDouble() - row.value("purchase_amount").toDouble());
        rows.append(row);
    }
    answerTable(call, kPurchaseSaleProductTable, rows);
}

} // namespace

namespace web_reports {

std::vector<DescribedReport> productReports()
{
    // The product sell report registers two data paths, one for each table it describes; a table
    // described without its path here would have nothing to answer its request.
    return {
        {"/reports/items-report", "Items Report", {"purchase_n_sell_report.view"}, itemsDescription, {{kItemsTable.path, itemsRows}}},
        {"/reports/product-purchase-report", "Product Purchase Report", {"purchase_n_sell_report.view"}, productPurchaseDescription,
         {{kProductPurchaseTable.path, productPurchaseRows}}},
        {"/reports/product-sell-report", "Product Sell Report", {"purchase_n_sell_report.view"}, productSellDescription,
         {{kProductSellDetailed.path, productSellRows}, {kProductSellGrouped.path, productSellGroupedRows}}},
        {"/reports/purchase-sale-product", "Purchase & Sale Product", {"purchase_n_sell_report.view"}, purchaseSaleProductDescription,
         {{kPurchaseSaleProductTable.path, purchaseSaleProductRows}}},
    };
}

} // namespace web_reports

} // namespace sandbox
