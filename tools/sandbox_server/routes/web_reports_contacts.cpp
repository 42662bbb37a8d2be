// The described reports about contacts and the people who sell (see
// routes/web_reports.cpp for the protocol): the supplier and customer report,
// the customer groups report, payments by age, and the sales representative
// report (a summary panel and two tables).

#include "sandbox_server/routes/module_lists.h"
#include "sandbox_server/routes/web_reports_kit.h"

#include <array>
#include <map>

namespace sandbox {

namespace {

using namespace web_reports;

// Runs a query whose result column must be aliased "s". No row at all reads as 0, so callers can
// use the result without a test.
double contactSum(SandboxDatabase& db, const std::string& sql, const SqlArgs& args)
{
    const auto row = db.row(sql, args);
    return row ? row->value("s").toDouble() : 0;
}

// What has been paid on one sale, for queries that call the transactions table "t". Payments
// marked is_return are left out. Without the COALESCE an unpaid sale would give NULL, final_total
// minus NULL would be NULL too, and SUM would skip it: an unpaid 100 would add nothing to the due.
const char* const kSalePaidSql =
    "COALESCE((SELECT SUM(amount) FROM transaction_payments p WHERE p.transaction_id = t.id AND p.is_return = 0), 0)";
// The counterpart for one purchase; the enclosing query must call the purchases table "pu".
const char* const kPurchasePaidSql = "COALESCE((SELECT SUM(amount) FROM purchase_payments p WHERE p.transaction_id = pu.id), 0)";

// The values are the ones contactTypeClause accepts. Payments by age leaves out the "All" entry,
// because it reads either sales or purchases and has no combined view.
QJsonArray contactTypeOptions(bool withAll)
{
    QJsonArray options;
    if (withAll)
        options.append(option("", "All contacts"));
    options.append(option("customer", "Customers"));
    options.append(option("supplier", "Suppliers"));
    return options;
}

// " AND <alias>type IN (...)" for the asked contact type ("customer" or "supplier", both of them counting "both").
std::string contactTypeClause(const Call& call, const char* alias)
{
    // A parameter that is not sent and an empty one both mean all contacts. The request's text is
    // only compared, never copied into the SQL; the alias, which the caller passes with its dot
    // ("c." or ""), is what becomes part of the clause.
    const std::string type = call.param("contact_type").value_or("");
    const std::string column = std::string(alias) + "type";
    if (type == "customer")
        return " AND " + column + " IN ('customer', 'both')";
    if (type == "supplier")
        return " AND " + column + " IN ('supplier', 'both')";
    // An unknown type is refused, since falling through to the last clause would answer with all
    // contacts as if the filter had worked.
    if (!type.empty())
        throw HttpError::validation("contact_type", "The contact type is neither customer nor supplier.");
    return " AND " + column + " IN ('customer', 'supplier', 'both')";
}

// ---- supplier & customer

const TableSpec kContactsTable{
    "contacts", "Contacts", "/reports/customer-supplier/contacts",
    {{"contact", "Contact"}, {"contact_code", "Contact ID"}, {"total_purchase", "Total purchase", CellKind::Amount},
     {"total_purchase_return", "Total purchase return", CellKind::Amount}, {"total_sell", "Total sale", CellKind::Amount},
     {"total_sell_return", "Total sell return", CellKind::Amount}, {"opening_balance", "Opening balance due", CellKind::Amount},
     {"sell_due", "Sell due", CellKind::Amount}, {"purchase_due", "Purchase due", CellKind::Amount},
     {"action", "Action", CellKind::Action}},
    0, true};

QJsonArray contactsParams()
{
    return paramsWith(rangeParams(), {param("contact_type", "contact_type"), param("customer_group_id", "customer_group_id")});
}

QJsonObject contactsDescription(Call& call)
{
    return QJsonObject{
        {"title", "Supplier & Customer Report"},
        {"filters", QJsonArray{choiceFilter("contact_type", "Contact type", contactTypeOptions(true)),
                               choiceFilter("customer_group_id", "Customer Group", customerGroupOptions(call)),
                               locationFilter(call), dateRangeFilter()}},
        {"tables", QJsonArray{describeTable(kContactsTable, contactsParams())}},
    };
}

// Builds one row per contact, with several queries for each. Contacts are chosen by type and group
// alone; the date range and location narrow only the sale and purchase figures, so a contact
// without trade in the range still gets a row.
void contactsRows(Call& call)
{
    SandboxDatabase& db = call.ctx.db();
    const FigureRange range = rangeOf(call);
    // The type clause starts with " AND ", so it has to follow a condition. It brings no
    // placeholder, which leaves the business id as the one value bound here.
    Where where("c.business_id = ? AND c.deleted_at IS NULL" + contactTypeClause(call, "c."), {range.businessId});
    where.id(call, "customer_group_id", "c.customer_group_id");
    // SQLite refuses a statement that names a missing table, so both are looked up first. The
    // answer is the same for each contact and is asked once, ahead of the loop.
    const bool purchases = tableMade(db, "purchases");
    const bool purchaseReturns = tableMade(db, "purchase_returns_booked");
    QJsonArray rows;
    for (const QJsonValue& v : db.rows("SELECT c.id, " + contactNameSql("c") + " AS contact, c.contact_id, "
                                       "c.opening_balance FROM contacts c WHERE " + where.sql() + " ORDER BY c.id",
                                       where.args())) {
        const QJsonObject c = v.toObject();
        const long long id = c.value("id").toInteger();
        Where sellWhere = Where::countedSales(range, "t");
        sellWhere.also("t.contact_id = ?", id);
        // An aggregate without GROUP BY returns one row even when no sale matches, so the result
        // is dereferenced straight away. Sales of 100 and 50 with 30 paid on the first give total
        // 150 and due 120. A sale paid beyond its total pulls the due down.
        const QJsonObject sold = *db.row("SELECT COALESCE(SUM(t.final_total), 0) AS total, COALESCE(SUM(t.final_total - " +
                                             std::string(kSalePaidSql) + "), 0) AS due FROM transactions t WHERE " + sellWhere.sql(),
                                         sellWhere.args());
        // Sell returns are rows of the same transactions table under their own type, filtered by
        // their own date: a March sale returned in April shows as a sale in March and a return in
        // April.
        Where returnWhere("business_id = ? AND contact_id = ? AND type = 'sell_return' AND deleted_at IS NULL", {range.businessId, id});
        returnWhere.days(range, "transaction_date").location(range, "location_id");
        const double sellReturn = contactSum(db, "SELECT COALESCE(SUM(final_total), 0) AS s FROM transactions WHERE " + returnWhere.sql(),
                                             returnWhere.args());
        // These stay 0 when the tables behind them do not exist.
        double bought = 0, boughtDue = 0, boughtReturn = 0;
        if (purchases) {
            Where buyWhere("pu.business_id = ? AND pu.contact_id = ?", {range.businessId, id});
            buyWhere.days(range, "pu.transaction_date").location(range, "pu.location_id");
            const QJsonObject row = *db.row("SELECT COALESCE(SUM(pu.final_total), 0) AS total, COALESCE(SUM(pu.final_total - " +
                                                std::string(kPurchasePaidSql) + "), 0) AS due FROM purchases pu WHERE " + buyWhere.sql(),
                                            buyWhere.args());
            bought = row.value("total").toDouble();
            boughtDue = row.value("due").toDouble();
        }
        if (purchaseReturns) {
            // The returns booked here, not the purchase list's seeded rows.
            Where backWhere("business_id = ? AND contact_id = ? AND type = 'purchase_return' AND id IN (SELECT return_row_id FROM "
                            "purchase_returns_booked)",
                            {range.businessId, id});
            backWhere.days(range, "transaction_date").location(range, "location_id");
            boughtReturn = contactSum(db, "SELECT COALESCE(SUM(final_total), 0) AS s FROM purchase_list_rows WHERE " + backWhere.sql(),
                                      backWhere.args());
        }
        // The keys must equal those in kContactsTable: answerTable looks values up by column key,
        // and a missing one shows as an empty or zero cell. The action is a plain path that
        // cellHtml turns into a link.
        rows.append(QJsonObject{{"contact", c.value("contact")}, {"contact_code", c.value("contact_id")},
                                {"total_purchase", bought}, {"total_purchase_return", boughtReturn},
                                {"total_sell", sold.value("total").toDouble()}, {"total_sell_return", sellReturn},
                                {"opening_balance", c.value("opening_balance").toDouble()},
                                {"sell_due", sold.value("due").toDouble()}, {"purchase_due", boughtDue},
                                {"action", QStringLiteral("/contacts/%1/ledger").arg(id)}});
    }
    answerTable(call, kContactsTable, rows);
}

// ---- customer groups

const TableSpec kCustomerGroupsTable{"groups", "Customer groups", "/reports/customer-group/groups",
                                     {{"name", "Customer Group"}, {"customers", "Customers", CellKind::Count},
                                      {"sells", "Number of sales", CellKind::Count}, {"total_sell", "Total sale", CellKind::Amount}},
                                     3, false};

QJsonObject customerGroupsDescription(Call& call)
{
    const QJsonArray params = paramsWith(rangeParams(), {param("customer_group_id", "customer_group_id")});
    // The table's default order is column 3 counted from 0 (name, customers, sells, total_sell),
    // descending, so the groups that bought most come first. The number has to follow when columns
    // are moved.
    return QJsonObject{
        {"title", "Customer Groups Report"},
        {"filters", QJsonArray{choiceFilter("customer_group_id", "Customer Group", customerGroupOptions(call)), locationFilter(call),
                               dateRangeFilter()}},
        {"tables", QJsonArray{describeTable(kCustomerGroupsTable, params)}},
    };
}

// One row per group, including those without customers or sales. The date range and location
// affect sells and total_sell; the customer count is the group's present size.
void customerGroupsRows(Call& call)
{
    SandboxDatabase& db = call.ctx.db();
    const FigureRange range = rangeOf(call);
    Where groupWhere("g.business_id = ?", {range.businessId});
    groupWhere.id(call, "customer_group_id", "g.id");
    QJsonArray rows;
    for (const QJsonValue& v : db.rows("SELECT g.id, g.name, (SELECT COUNT(*) FROM contacts c WHERE c.customer_group_id = g.id AND "
                                       "c.deleted_at IS NULL) AS customers FROM customer_groups g WHERE " + groupWhere.sql() + " ORDER BY g.id",
                                       groupWhere.args())) {
        const QJsonObject g = v.toObject();
        // The group condition names "c", so this Where fits only a query that joins contacts under
        // that alias.
        Where where = Where::countedSales(range, "t");
        where.also("c.customer_group_id = ?", g.value("id").toInteger());
        const QJsonObject sold = *db.row("SELECT COUNT(*) AS n, COALESCE(SUM(t.final_total), 0) AS total FROM transactions t JOIN "
                                         "contacts c ON c.id = t.contact_id WHERE " + where.sql(),
                                         where.args());
        rows.append(QJsonObject{{"name", g.value("name")}, {"customers", g.value("customers")}, {"sells", sold.value("n")},
                                {"total_sell", sold.value("total").toDouble()}});
    }
    answerTable(call, kCustomerGroupsTable, rows);
}

// ---- payments by age

const TableSpec kAgeTable{"ages", "Payments by age", "/reports/payment-by-age/contacts",
                          {{"contact", "Contact"}, {"days_30", "Up to 30 days", CellKind::Amount},
                           {"days_60", "31 to 60 days", CellKind::Amount}, {"days_90", "61 to 90 days", CellKind::Amount},
                           {"days_over", "Over 90 days", CellKind::Amount}, {"total_due", "Total due", CellKind::Amount},
                           {"action", "Action", CellKind::Action}},
                          5, false};

QJsonObject paymentAgeDescription(Call& call)
{
    // Preselects "customer", which paymentAgeRows also assumes when contact_type is not sent. No
    // dates are among the parameters because ages are reckoned from today.
    return QJsonObject{
        {"title", "Payments by Age Report"},
        {"filters", QJsonArray{choiceFilter("contact_type", "Contact type", contactTypeOptions(false), "customer"), locationFilter(call)}},
        {"tables",
         QJsonArray{describeTable(kAgeTable, QJsonArray{param("contact_type", "contact_type"), param("location_id", "location_id")})}},
    };
}

// What each contact still owes (a customer) or is owed (a supplier), by the age of
// the sale or purchase it is due on, as of today.
void paymentAgeRows(Call& call)
{
    // Reads the documents of one kind, puts each due amount into an age bucket of its contact,
    // then makes one row per contact with something due. The contact type chooses the table that
    // is read, not the contacts: one of type "both" shows its sales under "customer" and its
    // purchases under "supplier".
    SandboxDatabase& db = call.ctx.db();
    FigureRange ever = rangeOf(call);
    // Only the business and location of the range are wanted. The dates are opened wide because
    // Where::countedSales takes a range, and an old debt has to count whatever dates the request
    // carries.
    ever.from = QDate(1900, 1, 1);
    ever.to = QDate(9999, 12, 31);
    const bool suppliers = call.param("contact_type").value_or("customer") == "supplier";
    contactTypeClause(call, ""); // refuses a type it does not know
    QJsonArray documents;
    if (suppliers) {
        if (tableMade(db, "purchases")) {
            Where where("pu.business_id = ?", {ever.businessId});
            where.location(ever, "pu.location_id");
            // date() drops the time of day on both sides, so the age is a whole number of days: a
            // purchase made yesterday at 23:00 has age 1 at any hour of today.
            documents = db.rows("SELECT pu.contact_id, julianday(date('now', 'localtime')) - julianday(date(pu.transaction_date)) AS age, "
                                "pu.final_total - " + std::string(kPurchasePaidSql) + " AS due FROM purchases pu WHERE " + where.sql(),
                                where.args());
        }
    } else {
        const Where where = Where::countedSales(ever, "t");
        documents = db.rows("SELECT t.contact_id, julianday(date('now', 'localtime')) - julianday(date(t.transaction_date)) AS age, "
                            "t.final_total - " + std::string(kSalePaidSql) + " AS due FROM transactions t WHERE " + where.sql(),
                            where.args());
    }
    // Keyed by contact id, so rows come out in id order. The first use of a contact's entry
    // creates it with all four sums at 0.
    std::map<long long, std::array<double, 4>> owed;
    for (const QJsonValue& v : documents) {
        const QJsonObject d = v.toObject();
        const double due = d.value("due").toDouble();
        // Skips settled and overpaid documents and floating-point leftovers below half a cent. An
        // overpayment is thus not set against another document: dues of 80 and -20 give 80.
        if (due <= 0.004)
            continue;
        const double age = d.value("age").toDouble();
        // Each upper bound belongs to the younger bucket: age 30 goes to days_30, 31 to days_60,
        // 90 to days_90 and 91 to days_over. A document dated in the future has a negative age and
        // lands in days_30.
        const std::size_t bucket = age <= 30 ? 0 : age <= 60 ? 1 : age <= 90 ? 2 : 3;
        owed[d.value("contact_id").toInteger()][bucket] += due;
    }
    QJsonArray rows;
    for (const auto& [contact, buckets] : owed) {
        // A contact that is not found gets an empty name but keeps its amounts. Deletion is not
        // tested, so a deleted contact with something due is still named.
        const auto c = db.row("SELECT " + contactNameSql("") + " AS name FROM contacts WHERE id = ?", {contact});
        rows.append(QJsonObject{{"contact", c ? c->value("name") : QJsonValue("")}, {"days_30", buckets[0]}, {"days_60", buckets[1]},
                                {"days_90", buckets[2]}, {"days_over", buckets[3]},
                                {"total_due", buckets[0] + buckets[1] + buckets[2] + buckets[3]},
                                {"action", QStringLiteral("/contacts/%1/ledger").arg(contact)}});
    }
    answerTable(call, kAgeTable, rows);
}

// ---- sales representatives

const TableSpec kRepSellsTable{
    "sells", "Sales added", "/reports/sales-representative-report/sells",
    {{"transaction_date", "Date", CellKind::DateTime}, {"invoice_no", "Invoice No."}, {"customer", "Customer"},
     {"location", "Location"}, {"payment_status", "Payment Status", CellKind::Status}, {"final_total", "Total amount", CellKind::Amount},
     {"total_paid", "Total paid", CellKind::Amount}, {"payment_due", "Total remaining", CellKind::Amount},
     {"action", "Action", CellKind::Action}}};

const TableSpec kRepExpensesTable{"expenses", "Expenses", "/reports/sales-representative-report/expenses",
                                  {{"transaction_date", "Date", CellKind::DateTime}, {"ref_no", "Reference No"},
                                   {"category", "Expense Category"}, {"location", "Location"},
                                   {"payment_status", "Payment Status", CellKind::Status},
                                   {"final_total", "Total amount", CellKind::Amount}, {"note", "Expense note"}}};

// Shared by both tables and the summary panel, so a filter acts on all three alike.
QJsonArray repParams()
{
    return paramsWith(rangeParams(), {param("user_id", "user_id")});
}

QJsonObject salesRepDescription(Call& call)
{
    // The panel is fed by repFigures. Each "fill" entry names a path in that answer ("sales.total"
    // is total inside sales), and the section rows refer to the name in double brackets, so a key
    // renamed there must be renamed here.
    return QJsonObject{
        {"title", "Sales Representative Report"},
        {"filters", QJsonArray{choiceFilter("user_id", "User", userOptions(call)), locationFilter(call), dateRangeFilter()}},
        {"tables", QJsonArray{describeTable(kRepSellsTable, repParams()), describeTable(kRepExpensesTable, repParams())}},
        {"panels",
         QJsonArray{QJsonObject{
             {"type", "fill"},
             {"path", "/reports/sales-representative-report/figures"},
             {"params", repParams()},
             {"fill", QJsonObject{{"sell", "sales.total"}, {"sell_return", "sales.returns"}, {"net", "sales.net"},
                                  {"expense", "expenses.total"}}},
             {"sections", QJsonArray{QJsonObject{{"title", "Summary"},
                                                 {"rows", QJsonArray{QJsonArray{"Total sale", "[[sell]]"},
                                                                     QJsonArray{"Total sell return", "[[sell_return]]"},
                                                                     QJsonArray{"Net sale", "[[net]]"},
                                                                     QJsonArray{"Total expense", "[[expense]]"}}}}}}}}},
    };
}

// Read by both the table and repFigures, so the summary's sale total is the sum of the same rows
// the table starts from.
QJsonArray repSells(Call& call)
{
    Where where = Where::countedSales(rangeOf(call), "t");
    where.id(call, "user_id", "t.created_by");
    // The left joins keep a sale whose contact or location is not found; inner joins would drop it
    // from the total too. For a sale of 100 with 30 paid, total_paid is 30 and payment_due 70.
    return call.ctx.db().rows("SELECT t.transaction_date, t.invoice_no, c.name AS customer, l.name AS location, t.payment_status, "
                              "t.final_total, " + std::string(kSalePaidSql) + " AS total_paid, t.final_total - " + kSalePaidSql +
                                  " AS payment_due, '/sells/' || t.id AS action FROM transactions t LEFT JOIN contacts c ON c.id = "
                                  "t.contact_id LEFT JOIN business_locations l ON l.id = t.location_id WHERE " + where.sql() + " ORDER BY t.id",
                              where.args());
}

QJsonArray repExpenses(Call& call)
{
    // No expenses table counts as no expenses, for the table and for the summary.
    if (!tableMade(call.ctx.db(), "expenses"))
        return {};
    const FigureRange range = rangeOf(call);
    // An expense belongs to the user in expense_for, and to the one in created_by only where
    // expense_for is NULL.
    Where where("e.business_id = ?", {range.businessId});
    where.days(range, "e.transaction_date").location(range, "e.location_id").id(call, "user_id", "COALESCE(e.expense_for, e.created_by)");
    // Refunds come out negative and so reduce the sum in repFigures: an expense of 100 and a
    // refund of 30 total 70.
    return call.ctx.db().rows("SELECT e.transaction_date, e.ref_no, ec.name AS category, l.name AS location, e.payment_status, "
                              "CASE WHEN e.type = 'expense_refund' THEN -e.final_total ELSE e.final_total END AS final_total, "
                              "e.additional_notes AS note FROM expenses e LEFT JOIN expense_categories ec ON ec.id = "
                              "e.expense_category_id LEFT JOIN business_locations l ON l.id = e.location_id WHERE " + where.sql() +
                                  " ORDER BY e.id",
                              where.args());
}

void repSellsRows(Call& call)
{
    answerTable(call, kRepSellsTable, repSells(call));
}

void repExpensesRows(Call& call)
{
    answerTable(call, kRepExpensesTable, repExpenses(call));
}

// Sums the whole filtered lists, not the page or search result a table shows. Returns go by the
// user who created the return, who need not be the one who made the sale.
void repFigures(Call& call)
{
    double sold = 0, expensed = 0;
    for (const QJsonValue& v : repSells(call))
        sold += v.toObject().value("final_total").toDouble();
    for (const QJsonValue& v : repExpenses(call))
        expensed += v.toObject().value("final_total").toDouble();
    const FigureRange range = rangeOf(call);
    Where where("business_id = ? AND type = 'sell_return' AND deleted_at IS NULL", {range.businessId});
    where.days(range, "transaction_date").location(range, "location_id").id(call, "user_id", "created_by");
    const double returned =
        contactSum(call.ctx.db(), "SELECT COALESCE(SUM(final_total), 0) AS s FROM transactions WHERE " + where.sql(), where.args());
    // Net is sales less returns, with expenses kept apart: sales of 500, returns of 80 and
    // expenses of 60 give a net of 420.
    call.json(200, QJsonObject{{"sales", QJsonObject{{"total", sold}, {"returns", returned}, {"net", sold - returned}}},
                               {"expenses", QJsonObject{{"total", expensed}}}});
}

} // namespace

namespace web_reports {

// Table paths are taken from the specs, so the path described to the page and the one served stay
// the same. The figures path is written out both here and in salesRepDescription, and the two must
// change together.
std::vector<DescribedReport> contactReports()
{
    return {
        {"/reports/customer-supplier", "Supplier & Customer Report", {"contacts_report.view"}, contactsDescription,
         {{kContactsTable.path, contactsRows}}},
        {"/reports/sales-representative-report", "Sales Representative Report", {"sales_representative.view"}, salesRepDescription,
         {{"/reports/sales-representative-report/figures", repFigures}, {kRepSellsTable.path, repSellsRows},
          {kRepExpensesTable.path, repExpensesRows}}},
        {"/reports/customer-group", "Customer Groups Report", {"contacts_report.view"}, customerGroupsDescription,
         {{kCustomerGroupsTable.path, customerGroupsRows}}},
        {"/reports/payment-by-age", "Payments by Age Report", {"contacts_report.view"}, paymentAgeDescription,
         {{kAgeTable.path, paymentAgeRows}}},
    };
}

} // namespace web_reports

} // namespace sandbox
