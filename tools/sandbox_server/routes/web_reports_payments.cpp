// The described reports of payments and of who did what (see
// routes/web_reports.cpp for the protocol): the purchase payment report, the
// sell payment report and the activity log, which the sandbox reads from the
// records its users made (sales, returns, purchases, expenses, stock
// adjustments and transfers, contacts and their payments).

#include "sandbox_server/routes/module_lists.h"
#include "sandbox_server/routes/route_values.h"
#include "sandbox_server/routes/web_reports_kit.h"

#include <map>

namespace sandbox {

namespace {

using namespace web_reports;

// ---- purchase payments

const TableSpec kPurchasePaymentTable{
    "payments", "Purchase payments", "/reports/purchase-payment-report/payments",
    {{"payment_ref_no", "Reference No"}, {"paid_on", "Paid on", CellKind::DateTime}, {"amount", "Amount", CellKind::Amount},
     {"supplier", "Supplier"}, {"method", "Payment Method"}, {"purchase_ref", "Purchase"}, {"action", "Action", CellKind::Action}},
    1, false};

// Ties the page to purchasePaymentRows by plain strings: the "supplier_id" filter element feeds
// the "supplier_id" parameter, which the rows function reads back under the same name. Rename one
// of them alone and the filter silently stops narrowing, because Where::id adds a condition only
// for a parameter that is there. Contacts of type "both" are offered too, since they can supply as
// well as buy.
QJsonObject purchasePaymentDescription(Call& call)
{
    return QJsonObject{
        {"title", "Purchase Payment Report"},
        {"filters", QJsonArray{choiceFilter("supplier_id", "Supplier", contactOptions(call, "All suppliers", {"supplier", "both"})),
                               locationFilter(call), dateRangeFilter()}},
        {"tables", QJsonArray{describeTable(kPurchasePaymentTable, paramsWith(rangeParams(), {param("supplier_id", "supplier_id")}))}},
    };
}

// Picks payments by the day they were paid, not by the date of the purchase: a January purchase
// paid in March shows in a March range. Business, location and supplier are tested on the
// purchase, which is why it is an inner join.
void purchasePaymentRows(Call& call)
{
    SandboxDatabase& db = call.ctx.db();
    QJsonArray rows;
    // Without the table, selecting from it would fail, so the query is skipped and the report is
    // answered with no rows.
    if (tableMade(db, "purchase_payments")) {
        const FigureRange range = rangeOf(call);
        Where where("pu.business_id = ?", {range.businessId});
        where.days(range, "p.paid_on").location(range, "pu.location_id").id(call, "supplier_id", "pu.contact_id");
        // The contact and the payment method are left joins, so a payment stays listed when its
        // purchase has no contact or the business has no label for the method; the raw method key
        // is then shown. The aliases pu and p must match those named in the conditions above. The
        // action column carries the path its link needs, for example "/purchases/42" for purchase
        // 42.
        rows = db.rows("SELECT p.payment_ref_no, p.paid_on, p.amount, " + contactNameSql("s") + " AS "
                       "supplier, COALESCE(m.label, p.method) AS method, pu.ref_no AS purchase_ref, '/purchases/' || pu.id AS action "
                       "FROM purchase_payments p JOIN purchases pu ON pu.id = p.transaction_id LEFT JOIN contacts s ON s.id = "
                       "pu.contact_id LEFT JOIN payment_methods m ON m.business_id = pu.business_id AND m.method_key = p.method "
                       "WHERE " + where.sql() + " ORDER BY p.id",
                       where.args());
    }
    // Reached with or without the table, so the page gets a reply in the table protocol either
    // way.
    answerTable(call, kPurchasePaymentTable, rows);
}

// ---- sell payments

const TableSpec kSellPaymentTable{
    "payments", "Sell payments", "/reports/sell-payment-report/payments",
    {{"payment_ref_no", "Reference No"}, {"paid_on", "Paid on", CellKind::DateTime}, {"amount", "Amount", CellKind::Amount},
     {"customer", "Customer"}, {"customer_group", "Customer Group"}, {"method", "Payment Method"}, {"invoice_no", "Sell"},
     {"action", "Action", CellKind::Action}},
    1, false};

// All three choices below start with an entry whose value is "", which the rows function takes as
// no condition. The payment method travels as its text key, the other two as integer ids.
QJsonObject sellPaymentDescription(Call& call)
{
    return QJsonObject{
        {"title", "Sell Payment Report"},
        {"filters", QJsonArray{choiceFilter("customer_id", "Customer", contactOptions(call, "All customers", {"customer", "both"})),
                               choiceFilter("customer_group_id", "Customer Group", customerGroupOptions(call)),
                               choiceFilter("payment_method", "Payment Method", paymentMethodOptions(call)), locationFilter(call),
                               dateRangeFilter()}},
        {"tables", QJsonArray{describeTable(kSellPaymentTable,
                                            paramsWith(rangeParams(), {param("customer_id", "customer_id"),
                                                                       param("customer_group_id", "customer_group_id"),
                                                                       param("payment_method", "payment_method")}))}},
    };
}

// Works like purchasePaymentRows on the selling side: days are tested on the payment, location and
// customer on the sale, and the customer group on the customer's contact.
void sellPaymentRows(Call& call)
{
    const FigureRange range = rangeOf(call);
    // The type test keeps out payments of other transactions in the same table, such as sell
    // returns, and is_return = 0 keeps out payments flagged as returns. Choosing a customer group
    // also drops sales without a contact: the left join gives them a NULL group, which equals no
    // id.
    Where where("t.business_id = ? AND t.type = 'sell' AND t.deleted_at IS NULL AND p.is_return = 0", {range.businessId});
    where.days(range, "p.paid_on").location(range, "t.location_id").id(call, "customer_id", "t.contact_id");
    where.id(call, "customer_group_id", "c.customer_group_id");
    // The method is a text key, so Where::id, made for integers, does not fit. It is compared with
    // the stored key and not with the label shown, and is bound as an argument rather than put
    // into the SQL text. An empty value means every method.
    if (const std::string method = call.param("payment_method").value_or(""); !method.empty())
        where.also("p.method = ?", method);
    const QJsonArray rows = call.ctx.db().rows(
        "SELECT p.payment_ref_no, p.paid_on, p.amount, c.name AS customer, COALESCE(g.name, '') AS customer_group, "
        "COALESCE(m.label, p.method) AS method, t.invoice_no, '/sells/' || t.id AS action FROM transaction_payments p JOIN "
        "transactions t ON t.id = p.transaction_id LEFT JOIN contacts c ON c.id = t.contact_id LEFT JOIN customer_groups g ON "
        "g.id = c.customer_group_id LEFT JOIN payment_methods m ON m.business_id = t.business_id AND m.method_key = p.method "
        "WHERE " + where.sql() + " ORDER BY p.id",
        where.args());
    answerTable(call, kSellPaymentTable, rows);
}

// ---- activity log

const TableSpec kActivityTable{"activities", "Activities", "/reports/activity-log/activities",
                               {{"date", "Date", CellKind::DateTime}, {"subject_type", "Subject Type"}, {"event", "Action"},
                                {"description", "Description"}, {"by", "By"}},
                               0, false};

// The kinds of record the log reads: what it calls them, and for each the rows of
// the range as (date, description, created_by). `table` is made at first use by
// some resources: a log without it has none of that kind.
struct ActivitySource
{
    // Doubles as the value and label of the "Subject Type" choice and as the text activityRows
    // compares with the request, so it must differ between the entries.
    const char* subject;
    const char* table;
    // Must give columns named date, description and created_by, and hold no placeholders of its
    // own, since only the arguments of the appended conditions are bound. The '?' in some entries
    // is a quoted literal, not a placeholder.
    const char* sql; // ends in a WHERE that the range and business conditions continue
    // Qualified with the alias used in sql, as businessColumn is, because both are pasted into the
    // conditions that follow it.
    const char* dateColumn;
    const char* businessColumn;
};

// Sales and sell returns share one table and are told apart by type. Entries with no condition of
// their own end in WHERE 1 = 1 so that " AND " can follow. Joining text with NULL in SQL gives
// NULL, so a COALESCE around an optional part keeps the rest of the description. A sale might read
// "Sale 0007 to Ann: 12.50 (final)"; with no contact it reads "Sale 0007 to ?: 12.50 (final)".
const ActivitySource kActivitySources[] = {
    {"Sale", "transactions",
     "SELECT t.transaction_date AS date, 'Sale ' || t.invoice_no || ' to ' || COALESCE(c.name, '?') || ': ' || printf('%.2f', "
     "t.final_total) || ' (' || t.status || ')' AS description, t.created_by FROM transactions t LEFT JOIN contacts c ON c.id = "
     "t.contact_id WHERE t.type = 'sell' AND t.deleted_at IS NULL",
     "t.transaction_date", "t.business_id"},
    {"Sell return", "transactions",
     "SELECT t.transaction_date AS date, 'Return ' || t.invoice_no || ': ' || printf('%.2f', t.final_total) AS description, "
     "t.created_by FROM transactions t WHERE t.type = 'sell_return' AND t.deleted_at IS NULL",
     "t.transaction_date", "t.business_id"},
    {"Purchase", "purchases",
     "SELECT pu.transaction_date AS date, 'Purchase ' || COALESCE(pu.ref_no, '') || ' from ' || COALESCE(NULLIF("
     "s.supplier_business_name, ''), s.name, '?') || ': ' || printf('%.2f', pu.final_total) || ' (' || pu.status || ')' AS "
     "description, pu.created_by FROM purchases pu LEFT JOIN contacts s ON s.id = pu.contact_id WHERE 1 = 1",
     "pu.transaction_date", "pu.business_id"},
    {"Expense", "expenses",
     "SELECT e.transaction_date AS date, 'Expense ' || COALESCE(e.ref_no, '') || ': ' || printf('%.2f', e.final_total) AS "
     "description, e.created_by FROM expenses e WHERE 1 = 1",
     "e.transaction_date", "e.business_id"},
    {"Stock adjustment", "stock_adjustments",
     "SELECT a.transaction_date AS date, 'Stock adjustment ' || COALESCE(a.ref_no, '') || ': ' || printf('%.2f', a.final_total) AS "
     "description, a.created_by FROM stock_adjustments a WHERE 1 = 1",
     "a.transaction_date", "a.business_id"},
    {"Stock transfer", "stock_transfers",
     "SELECT st.transaction_date AS date, 'Stock transfer ' || COALESCE(st.ref_no, '') || ' (' || st.status || ')' AS description, "
     "st.created_by FROM stock_transfers st WHERE 1 = 1",
     "st.transaction_date", "st.business_id"},
    {"Contact", "contacts",
     "SELECT c.created_at AS date, 'Contact ' || c.name || ' (' || c.type || ')' AS description, c.created_by FROM contacts c "
     "WHERE c.deleted_at IS NULL",
     "c.created_at", "c.business_id"},
    {"Payment", "contact_payments",
     "SELECT cp.paid_on AS date, 'Payment ' || COALESCE(cp.payment_ref_no, '') || ' from ' || COALESCE(c.name, '?') || ': ' || "
     "printf('%.2f', cp.amount) AS description, cp.created_by FROM contact_payments cp LEFT JOIN contacts c ON c.id = cp.contact_id "
     "WHERE 1 = 1",
     "cp.paid_on", "cp.business_id"},
};

QJsonObject activityDescription(Call& call)
{
    QJsonArray subjects{option("", "All")};
    // Built from the same array the rows are read from, so a kind added there appears in the
    // filter without a change here.
    for (const ActivitySource& s : kActivitySources)
        subjects.append(option(QString::fromLatin1(s.subject), QString::fromLatin1(s.subject)));
    // Takes only the first two range parameters, start_date and end_date, and leaves out
    // location_id, as this report has no location filter. It relies on the order in which
    // rangeParams lists them.
    return QJsonObject{
        {"title", "Activity Log"},
        {"filters", QJsonArray{choiceFilter("user_id", "By", userOptions(call)),
                               choiceFilter("subject_type", "Subject Type", subjects), dateRangeFilter()}},
        {"tables", QJsonArray{describeTable(kActivityTable, QJsonArray{rangeParams().at(0), rangeParams().at(1),
                                                                        param("user_id", "user_id"),
                                                                        param("subject_type", "subject_type")})}},
    };
}

// Runs one query for each kind of record and gathers the results in a single array. The range and
// business are tested in SQL, the chosen user in the loop.
void activityRows(Call& call)
{
    SandboxDatabase& db = call.ctx.db();
    const FigureRange range = rangeOf(call);
    const std::string subject = call.param("subject_type").value_or("");
    const std::optional<long long> user = idParam(call, "user_id");
    std::map<long long, QString> names;
    for (const QJsonValue& v : db.rows(std::string("SELECT u.id, ") + kUserNameSql + " AS name FROM users u")) // every user, deleted ones too
        names[v.toObject().value("id").toInteger()] = v.toObject().value("name").toString();
    QJsonArray rows;
    for (const ActivitySource& s : kActivitySources) {
        // An empty subject keeps all kinds; a subject that matches no entry skips them all and
        // gives an empty table.
        if ((!subject.empty() && subject != s.subject) || !tableMade(db, s.table))
            continue;
        // The business condition opens the Where and the days follow, so the two sets of arguments
        // stay in the order of their placeholders.
        Where where(std::string(s.businessColumn) + " = ?", {range.businessId});
        where.days(range, s.dateColumn);
        for (const QJsonValue& v : db.rows(std::string(s.sql) + " AND " + where.sql(), where.args())) {
            const QJsonObject r = v.toObject();
            // A NULL created_by reads as 0. Such a record is listed with its kind, but drops out
            // as soon as a user with another id is chosen.
            const long long by = r.value("created_by").toInteger();
            if (user && by != *user)
                continue;
            // Each record gives one row, dated by its own date column, and the event is the same
            // for all of them. Looking the id up with count first leaves the name blank for an
            // unknown user and avoids adding an empty entry to the map.
            rows.append(QJsonObject{{"date", r.value("date")}, {"subject_type", s.subject}, {"event", "Added"},
                                    {"description", r.value("description")}, {"by", names.count(by) ? names[by] : QString()}});
        }
    }
    // The rows arrive grouped by kind, not by time; the sort in answerTable is what mixes the
    // kinds into one timeline.
    answerTable(call, kActivityTable, rows);
}

} // namespace

namespace web_reports {

std::vector<DescribedReport> paymentReports()
{
    // Each data path is taken from the table's own spec, so the address given to the page and the
    // one registered cannot drift apart. The empty permission list of the activity log opens it to
    // holders of any report right.
    return {
        {"/reports/purchase-payment-report", "Purchase Payment Report", {"purchase_n_sell_report.view"}, purchasePaymentDescription,
         {{kPurchasePaymentTable.path, purchasePaymentRows}}},
        {"/reports/sell-payment-report", "Sell Payment Report", {"purchase_n_sell_report.view"}, sellPaymentDescription,
         {{kSellPaymentTable.path, sellPaymentRows}}},
        {"/reports/activity-log", "Activity Log", {}, activityDescription, {{kActivityTable.path, activityRows}}},
    };
}

} // namespace web_reports

} // namespace sandbox
