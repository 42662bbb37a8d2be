// The sales workflow: the back-office sales list with its filter options, the
// offline pack of list rows, riders, shipping, quotation copy, proforma
// conversion, replayed offline steps and the retrieve-order queue. Rows are
// snake_case, as the list screens read them.
//
//   GET  "/sells-list" ?list (sell|pos|draft|quotation), page, per_page (<= 500), sort_by, sort_dir,
//        search, only_shipments, location_id, customer_id, payment_status, payment_method,
//        shipping_status, created_by, start_date, end_date ("YYYY-MM-DD")
//        -> {"data": [row...], "meta": {"current_page", "last_page", "per_page", "total"}}
//   GET  "/sells-list/options" -> {"users", "routes", "payment_methods", "shipping_statuses", "is_admin", "is_superadmin"}
//   GET  "/sells-offline" ?list, page, per_page, since ("YYYY-MM-DD HH:MM:SS", changed since), with_ids=1
//        -> {"data": [row with "lines"...], "meta": {"current_page", "last_page", "total"}, "server_time", "ids"?}
//   GET  "/riders" -> {"data": [{"id", "name", "rider_code", "contact_number"}]}
//   POST "/sells-workflow/{id}/shipping" {"shipping_details", "shipping_address", "shipping_status", "delivered_to", "shipping_note"}
//   POST "/sells-workflow/{id}/copy-quotation", "/convert-to-proforma"
//   POST "/sells-workflow/{id}/offline-action" {"action": packed|verified|assign_rider|delivered, ...} -> {"applied", "msg"}
//   POST "/retrieve-order/{id}/queue" {"product_lines" (JSON text), "priority", "queue_note"}
//   POST "/__sandbox/workflow-sales" {"count"} adds demo sales (once).
//
// The workflow facts of a sale (sub status, direct sale, rider, verification,
// queue), the delivery riders, the print log and the retrieve-order queue are
// tables of their own, made at every open of the store; the bulk of demo sales
// for the sales lists is added on request (seedWorkflowSales).

#include "sandbox_server/routes/sells_workflow.h"

#include "sandbox_server/resource.h"
#include "sandbox_server/routes/presenters.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>

#include <SQLiteCpp/Statement.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <set>

namespace sandbox {

namespace {

// The text has no WHERE, so each caller appends its own and may name the aliases t, w and c.
// Payments and lines are summed in subqueries, because joining them would repeat a sale once per
// payment and line. The LEFT JOINs keep a sale with no workflow row, whose flags COALESCE turns
// into 0. A set is_quotation hides any stored sub_status, and total_paid leaves out return
// payments.
constexpr const char* kRowSelect = R"SQL(
SELECT t.id, t.invoice_no, w.invoice_token, t.transaction_date, t.location_id, bl.name AS location, t.contact_id,
  c.name AS customer, c.supplier_business_name, c.mobile, c.contact_id AS contact_code, t.created_by,
  TRIM(COALESCE(u.first_name, '') || ' ' || COALESCE(u.last_name, '')) AS added_by, t.payment_status, t.final_total,
  (SELECT COALESCE(SUM(CASE WHEN p.is_return = 0 THEN p.amount ELSE 0 END), 0) FROM transaction_payments p WHERE p.transaction_id = t.id) AS total_paid,
  (SELECT p.method FROM transaction_payments p WHERE p.transaction_id = t.id ORDER BY p.id LIMIT 1) AS payment_method,
  (SELECT COUNT(*) FROM transaction_sell_lines l WHERE l.transaction_id = t.id) AS total_items,
  (SELECT COALESCE(SUM(l.quantity), 0) FROM transaction_sell_lines l WHERE l.transaction_id = t.id) AS total_quantity,
  t.shipping_status, t.shipping_details, t.shipping_address, t.delivered_to, t.staff_note, w.sell_note, t.status,
  CASE WHEN t.is_quotation = 1 THEN 'quotation' ELSE w.sub_status END AS sub_status,
  COALESCE(w.is_direct_sale, 0) AS is_direct_sale, COALESCE(w.is_export, 0) AS is_export, w.rider_id, r.name AS rider,
  w.route, COALESCE(w.is_verified, 0) AS is_verified, w.queue_status, t.updated_at
FROM transactions t
LEFT JOIN sale_workflow w ON w.transaction_id = t.id
LEFT JOIN contacts c ON c.id = t.contact_id
LEFT JOIN business_locations bl ON bl.id = t.location_id
LEFT JOIN users u ON u.id = t.created_by
LEFT JOIN riders r ON r.id = w.rider_id
)SQL";

// Sort names end up inside the SQL text, since a column can't be bound as a parameter, so only
// names in this set may pass. They are columns or aliases that kRowSelect yields, and a new one
// must exist there too.
const std::set<std::string>& sortColumns()
{
    static const std::set<std::string> columns{"transaction_date", "invoice_no", "customer", "mobile", "location",
                                               "route", "rider", "payment_status", "final_total", "total_paid",
                                               "shipping_status", "total_items", "added_by"};
    return columns;
}

// One of the three permissions is enough. A refusal of the first or second is swallowed and the
// next is tried, and the 403 comes only after all three have failed. Exceptions other than
// HttpError still pass through.
void requireSales(Call& call)
{
    for (const char* name : {"sell.view", "direct_sell.access", "sell.create"}) {
        try {
            call.requirePermission(name);
            return;
        } catch (const HttpError&) {
        }
    }
    throw HttpError(403, "This action is unauthorized.");
}

// A packed sale splits on its rider: with none it waits to be picked, with one it waits for
// delivery. So assigning a rider changes this answer though the shipping status stays the same.
// The row must carry the rider_id key, because a missing key reads as undefined, for which
// isNull() is false.
std::string workflowOf(const QJsonObject& row)
{
    const QString shipping = row.value("shipping_status").toString();
    if (shipping == "delivered")
        return "delivered";
    if (shipping == "packed")
        return row.value("rider_id").isNull() ? "ready_to_be_picked" : "delivery_pending";
    return "awaiting_packing";
}

// Takes a row of kRowSelect by value and returns it with the computed keys added, so the online
// list and the offline pack show the same figures.
QJsonObject present(Call& call, QJsonObject row)
{
    const double total = row.value("final_total").toDouble();
    const double paid = row.value("total_paid").toDouble();
    // Rounding to four decimals removes the noise of binary fractions: 0.3 - 0.1 gives
    // 0.19999999999999998, which becomes 2000 / 10000 = 0.2. An overpaid sale gets a negative due.
    const double due = std::round((total - paid) * 10000) / 10000;
    row.insert("sell_due", due);
    row.insert("total_due_net", due);
    row.insert("sell_return_due", 0);
    row.insert("return_exists", false);
    row.insert("partially_returned", false);
    row.insert("fully_returned", false);
    // What counts as having a workflow is a shipping status on the sale, not a row in
    // sale_workflow. Without one, workflow_status is null.
    const bool workflow = !row.value("shipping_status").isNull();
    row.insert("has_workflow", workflow);
    row.insert("workflow_status", workflow ? QJsonValue(QString::fromStdString(workflowOf(row))) : QJsonValue());
    // A sale with no workflow row, such as a fresh copy of a quotation, has no token. It then gets
    // a null URL instead of a link that ends in nothing.
    const QString token = row.value("invoice_token").toString();
    row.insert("invoice_url", token.isEmpty() ? QJsonValue()
                                              : QJsonValue(QString::fromStdString(call.ctx.baseUrl()) + "/invoice/" + token));
    return row;
}

// The WHERE text and its bound values grow side by side: whoever appends a question mark must push
// its value at the same moment, in the same order. The first mark is the business id, so a caller
// pushes that before anything else.
struct ListWhere {
    std::string sql = " WHERE t.business_id = ? AND t.type = 'sell' AND t.deleted_at IS NULL";
    SqlArgs args;
};

// Adds fixed text without parameters, so args stays as it is. The pos case reads w, so the query
// must join sale_workflow, and a sale with no row there counts as a POS sale. An unknown list name
// falls through to the sell list, which holds all final sales, direct or not.
void addListCondition(ListWhere& w, const std::string& list)
{
    if (list == "draft")
        w.sql += " AND t.status = 'draft' AND t.is_quotation = 0";
    else if (list == "quotation")
        w.sql += " AND t.is_quotation = 1";
    else if (list == "pos")
        w.sql += " AND t.status = 'final' AND COALESCE(w.is_direct_sale, 0) = 0";
    else
        w.sql += " AND t.status = 'final'";
}

// Treats a parameter sent empty like one not sent. Without this, "customer_id=" would filter on
// customer 0 and empty the list.
std::optional<std::string> nonEmpty(Call& call, const std::string& name)
{
    auto v = call.param(name);
    if (!v || v->empty())
        return std::nullopt;
    return v;
}

void sellsList(Call& call)
{
    requireSales(call);
    const int page = static_cast<int>(std::max(1LL, call.intParam("page", 1)));
    // The lower bound of 1 keeps the last-page division away from zero and keeps out a negative
    // LIMIT, which SQLite reads as no limit at all.
    const int perPage = static_cast<int>(std::clamp(call.intParam("per_page", 25), 1LL, 500LL));
    ListWhere w;
    w.args.push_back(call.me().businessId);
    addListCondition(w, call.param("list").value_or("sell"));
    if (call.param("only_shipments").value_or("") == "true")
        w.sql += " AND t.shipping_status IS NOT NULL";
    // The column names come from this fixed table and may be joined into the SQL, while the value
    // sent is bound as a number.
    for (const auto& [param, column] : {std::pair{"location_id", "t.location_id"}, std::pair{"customer_id", "t.contact_id"},
                                        std::pair{"created_by", "t.created_by"}}) {
        if (nonEmpty(call, param)) {
            w.sql += std::string(" AND ") + column + " = ?";
            w.args.push_back(call.intParam(param, 0));
        }
    }
    if (const auto status = nonEmpty(call, "payment_status")) {
        // Asking for overdue also brings the partly paid overdue sales. Every other status is
        // matched exactly as sent.
        if (*status == "overdue") {
            w.sql += " AND t.payment_status IN ('overdue', 'partial-overdue')";
        } else {
            w.sql += " AND t.payment_status = ?";
            w.args.push_back(*status);
        }
    }
    if (const auto method = nonEmpty(call, "payment_method")) {
        // One payment by this method is enough for a match, while the row's payment_method shows
        // the first payment only. A sale paid first in cash and then by card is found under card
        // but displays cash.
        w.sql += " AND EXISTS (SELECT 1 FROM transaction_payments p WHERE p.transaction_id = t.id AND p.method = ?)";
        w.args.push_back(*method);
    }
    if (const auto shipping = nonEmpty(call, "shipping_status")) {
        w.sql += " AND t.shipping_status = ?";
        w.args.push_back(*shipping);
    }
    if (const auto start = nonEmpty(call, "start_date")) {
        // date() cuts off the time on both sides, so the bounds are whole days and a sale at 18:20
        // on the end day still belongs to the range. Text that SQLite can't read as a date gives
        // NULL, and then no row matches.
        w.sql += " AND date(t.transaction_date) >= date(?)";
        w.args.push_back(*start);
    }
    if (const auto end = nonEmpty(call, "end_date")) {
        w.sql += " AND date(t.transaction_date) <= date(?)";
        w.args.push_back(*end);
    }
    if (const auto search = nonEmpty(call, "search")) {
        // The pattern is the same four times, but each mark needs its own value, hence the loop of
        // four. An OR over a missing customer's NULL columns still lets the invoice number match.
        w.sql += " AND (t.invoice_no LIKE ? OR c.name LIKE ? OR c.mobile LIKE ? OR c.supplier_business_name LIKE ?)";
        for (int i = 0; i < 4; ++i)
            w.args.push_back("%" + *search + "%");
    }
    const std::string sortBy = call.param("sort_by").value_or("transaction_date");
    // A sort name outside the set falls back to the date without an error. Likewise, any direction
    // but "asc" means descending.
    const std::string column = sortColumns().count(sortBy) ? sortBy : "transaction_date";
    const std::string direction = call.param("sort_dir").value_or("desc") == "asc" ? "ASC" : "DESC";

    // The count joins only the tables that the filters above can name. A filter on a location,
    // user or rider column would need its join here as well as in kRowSelect.
    const std::string from = " FROM transactions t LEFT JOIN sale_workflow w ON w.transaction_id = t.id "
                             "LEFT JOIN contacts c ON c.id = t.contact_id ";
    const int total = static_cast<int>(intOf(call.ctx.db().row("SELECT COUNT(*) AS n" + from + w.sql, w.args)->value("n")));
    // LIMIT and OFFSET stand last in the SQL, so their values go last, on a copy made after the
    // count. Page 3 at 25 per page skips 25 * 2 = 50 rows. Widening before the multiplication
    // keeps a large page number from overflowing int.
    SqlArgs pageArgs = w.args;
    pageArgs.push_back(static_cast<long long>(perPage));
    pageArgs.push_back(static_cast<long long>(perPage) * (page - 1));
    QJsonArray data;
    // The id as second sort key gives rows of equal value a fixed order. Without it, sales of the
    // same status could appear on two pages or on none.
    for (const QJsonValue& row : call.ctx.db().rows(std::string(kRowSelect) + w.sql + " ORDER BY " + column + " " + direction
                                                        + ", t.id DESC LIMIT ? OFFSET ?",
                                                    pageArgs))
        data.append(present(call, row.toObject()));
    // Integer division rounded up: 51 sales at 25 per page give (51 + 24) / 25 = 3. An empty list
    // still reports one page.
    const int lastPage = std::max(1, (total + perPage - 1) / perPage);
    call.json(200, QJsonObject{{"data", data},
                               {"meta", QJsonObject{{"current_page", page}, {"last_page", lastPage}, {"per_page", perPage},
                                                    {"total", total}}}});
}

void listOptions(Call& call)
{
    requireSales(call);
    QJsonArray users;
    for (const QJsonValue& u : call.ctx.db().rows(
             "SELECT id, TRIM(COALESCE(first_name, '') || ' ' || COALESCE(last_name, '')) AS name FROM users "
             "WHERE business_id = ? ORDER BY id",
             {call.me().businessId}))
        users.append(u);
    QJsonArray methods;
    for (const auto& [key, label] : paymentMethods(call.ctx, call.me().businessId))
        methods.append(QJsonObject{{"key", key}, {"label", label}});
    QJsonArray statuses;
    // These keys must match the set that shipping() accepts, or the screen would offer a status
    // that the update refuses. The label is the key with its first letter raised, "packed"
    // becoming "Packed".
    for (const char* s : {"ordered", "packed", "shipped", "delivered", "cancelled"}) {
        QString label = QString::fromLatin1(s);
        label[0] = label[0].toUpper();
        statuses.append(QJsonObject{{"key", QString::fromLatin1(s)}, {"label", label}});
    }
    // The inner join yields no row for a user without a role, which the check below then reads as
    // not admin.
    const auto role = call.ctx.db().row("SELECT r.name FROM users u JOIN roles r ON r.id = u.role_id WHERE u.id = ?",
                                        {call.me().id});
    const bool admin = role && role->value("name").toString() == "Admin";
    // The routes are constants here, and their names equal those that seedWorkflowSales writes
    // into the route column. Sales store the name, not this id.
    call.json(200, QJsonObject{{"users", users},
                               {"routes", QJsonArray{QJsonObject{{"id", 1}, {"name", "Harbour Route"}},
                                                     QJsonObject{{"id", 2}, {"name", "Airport Route"}},
                                                     QJsonObject{{"id", 3}, {"name", "City Route"}}}},
                               {"payment_methods", methods},
                               {"shipping_statuses", statuses},
                               {"is_admin", admin},
                               {"is_superadmin", false}});
}

// Builds one page of full rows with their lines. The since filter narrows both the data and the
// total in meta, whereas the optional id list ignores it.
void offlinePack(Call& call)
{
    requireSales(call);
    const int page = static_cast<int>(std::max(1LL, call.intParam("page", 1)));
    const int perPage = static_cast<int>(std::clamp(call.intParam("per_page", 500), 1LL, 500LL));
    const std::string list = call.param("list").value_or("sell");
    ListWhere w;
    w.args.push_back(call.me().businessId);
    // The draft pack carries quotations too; the client tells them apart by sub status.
    if (list == "draft")
        w.sql += " AND t.status = 'draft'";
    else
        addListCondition(w, list);
    // Copied before the since condition is added, so that the ids below cover the whole list and
    // not just the changed sales.
    ListWhere all = w;
    if (const auto since = nonEmpty(call, "since")) {
        // The stamp is stored in UTC and turned into the server's local time here, the clock that
        // server_time also uses. Both texts have the same fixed width, so comparing them as text
        // orders them by time. A sale stamped in the very second of since is included.
        w.sql += " AND strftime('%Y-%m-%d %H:%M:%S', t.updated_at, 'localtime') >= ?";
        w.args.push_back(*since);
    }
    const std::string from = " FROM transactions t LEFT JOIN sale_workflow w ON w.transaction_id = t.id ";
    const int total = static_cast<int>(intOf(call.ctx.db().row("SELECT COUNT(*) AS n" + from + w.sql, w.args)->value("n")));
    SqlArgs pageArgs = w.args;
    pageArgs.push_back(static_cast<long long>(perPage));
    pageArgs.push_back(static_cast<long long>(perPage) * (page - 1));
    QJsonArray data;
    // Ordering by id puts new sales on the last pages, so they don't shift the earlier ones. Each
    // row then costs one more query for its lines, up to 500 a page.
    for (const QJsonValue& v : call.ctx.db().rows(std::string(kRowSelect) + w.sql + " ORDER BY t.id LIMIT ? OFFSET ?", pageArgs)) {
        QJsonObject row = present(call, v.toObject());
        QJsonArray lines;
        // The LEFT JOIN keeps a line whose product no longer exists; its product_name is then
        // null.
        for (const QJsonValue& l : call.ctx.db().rows(
                 "SELECT l.id, l.product_id, l.variation_id, p.name AS product_name, l.quantity, l.unit_price_inc_tax "
                 "FROM transaction_sell_lines l LEFT JOIN products p ON p.id = l.product_id WHERE l.transaction_id = ? ORDER BY l.id",
                 {intOf(row.value("id"))}))
            lines.append(l);
        row.insert("lines", lines);
        data.append(row);
    }
    QJsonObject answer{{"data", data},
                       {"meta", QJsonObject{{"current_page", page}, {"last_page", std::max(1, (total + perPage - 1) / perPage)},
                                            {"total", total}}},
                       {"server_time", QDateTime::currentDateTime().toString("yyyy-MM-dd HH:mm:ss")}};
    // The ids are not paged: each request with with_ids=1 gets all of them, whatever page it asks
    // for. A client needs them only once per run through the pages.
    if (call.param("with_ids").value_or("") == "1") {
        QJsonArray ids;
        for (const QJsonValue& v : call.ctx.db().rows("SELECT t.id" + from + all.sql + " ORDER BY t.id", all.args))
            ids.append(v.toObject().value("id"));
        answer.insert("ids", ids);
    }
    call.json(200, answer);
}

// Limited to the user's business, as is the rider check in offlineAction: rider 3 belongs to
// business 2, so users of business 1 neither see nor can assign him.
void riders(Call& call)
{
    requireSales(call);
    call.json(200, QJsonObject{{"data", call.ctx.db().rows("SELECT id, name, rider_code, contact_number FROM riders "
                                                           "WHERE business_id = ? ORDER BY id",
                                                           {call.me().businessId})}});
}

// The id of the path's sale of the user's business, its workflow row made if it had none.
long long workflowSaleId(Call& call)
{
    const long long id = call.pathId(1);
    // A deleted sale, or one of another business, gets the same 404 as an id that doesn't exist.
    if (!call.ctx.db().row("SELECT id FROM transactions WHERE id = ? AND business_id = ? AND deleted_at IS NULL",
                           {id, call.me().businessId}))
        throw HttpError(404, "Sale not found.");
    // The callers change sale_workflow with UPDATE, which would silently touch nothing if the row
    // were missing. OR IGNORE leaves an existing row as it is. Since this writes, callers check
    // permissions first.
    call.ctx.db().exec("INSERT OR IGNORE INTO sale_workflow (transaction_id) VALUES (?)", {id});
    return id;
}

// Call this after a change to the sale or its workflow row. sale_workflow has no stamp of its own,
// so without it the since filter of offlinePack would not see the change.
void touch(Call& call, long long id)
{
    call.ctx.db().exec("UPDATE transactions SET updated_at = strftime('%Y-%m-%dT%H:%M:%S.000000Z', 'now') WHERE id = ?", {id});
}

// A sent value as text to store: a number as its text, NULL for null or nothing.
SqlValue valueTextOrNull(const QJsonValue& v)
{
    // A missing key gives an undefined value, not a null one, so both are tested.
    if (v.isUndefined() || v.isNull())
        return sqlNull();
    // toString() on a JSON number would return an empty string, so 42 is formatted to "42" here.
    // At the end of the method, a boolean, list or object does become the empty string.
    if (v.isDouble())
        return QString::number(v.toDouble()).toStdString();
    return v.toString().toStdString();
}

// Changes only the fields that the body contains. A detail, address or receiver sent as null is
// cleared, while one left out keeps its value.
void shipping(Call& call)
{
    call.requirePermission("sell.update");
    const long long id = workflowSaleId(call);
    const QJsonObject body = call.input();
    static const std::set<std::string> statuses{"ordered", "packed", "shipped", "delivered", "cancelled"};
    for (const char* key : {"shipping_details", "shipping_address", "shipping_status", "delivered_to"}) {
        if (!body.contains(key))
            continue;
        // A null status reads as an empty string, which is not in the set, so a status can be
        // changed but not cleared through this route.
        if (std::string(key) == "shipping_status" && !statuses.count(body.value(key).toString().toStdString()))
            throw HttpError::validation("shipping_status", "The selected shipping status is invalid.");
        call.ctx.db().exec(std::string("UPDATE transactions SET ") + key + " = ? WHERE id = ?", {valueTextOrNull(body.value(key)), id});
    }
    // The note is kept in the workflow row and comes back in the lists as sell_note; staff_note is
    // a separate column that this route leaves alone.
    if (body.contains("shipping_note"))
        call.ctx.db().exec("UPDATE sale_workflow SET sell_note = ? WHERE transaction_id = ?", {valueTextOrNull(body.value("shipping_note")), id});
    touch(call, id);
    call.json(200, QJsonObject{{"success", true}, {"msg", "Shipping updated."}});
}

void copyQuotation(Call& call)
{
    call.requirePermission("sell.create");
    const long long id = workflowSaleId(call);
    // The copy begins anew as an unpaid draft quotation, dated now and owned by the current user,
    // whatever the state of the source. "WF00041" becomes "WF00041-C". Payments, shipping fields
    // and workflow facts are not carried over. The first mark is the creator, the second the
    // source sale.
    const long long copy = call.ctx.db().insert(
        "INSERT INTO transactions (business_id, location_id, type, status, is_quotation, payment_status, contact_id, invoice_no, "
        "transaction_date, total_before_tax, tax_amount, final_total, created_by, created_at, updated_at) "
        "SELECT business_id, location_id, 'sell', 'draft', 1, 'due', contact_id, invoice_no || '-C', datetime('now', 'localtime'), "
        "total_before_tax, tax_amount, final_total, ?, strftime('%Y-%m-%dT%H:%M:%S.000000Z', 'now'), "
        "strftime('%Y-%m-%dT%H:%M:%S.000000Z', 'now') FROM transactions WHERE id = ?",
        {call.me().id, id});
    // Needs the new id from the insert above. The lines are duplicated, so later edits to the copy
    // don't reach the source.
    call.ctx.db().exec("INSERT INTO transaction_sell_lines (transaction_id, product_id, variation_id, quantity, "
                       "unit_price_before_discount, unit_price, unit_price_inc_tax) SELECT ?, product_id, variation_id, quantity, "
                       "unit_price_before_discount, unit_price, unit_price_inc_tax FROM transaction_sell_lines WHERE transaction_id = ?",
                       {copy, id});
    call.json(200, QJsonObject{{"success", true}, {"msg", "Quotation copied."}, {"id", copy}});
}

void convertToProforma(Call& call)
{
    call.requirePermission("sell.create");
    const long long id = workflowSaleId(call);
    // Both updates are needed: while is_quotation is 1, kRowSelect reports "quotation" and hides
    // the stored "proforma". The status is left alone, so a draft moves from the quotation list to
    // the draft list.
    call.ctx.db().exec("UPDATE sale_workflow SET sub_status = 'proforma' WHERE transaction_id = ?", {id});
    call.ctx.db().exec("UPDATE transactions SET is_quotation = 0 WHERE id = ?", {id});
    touch(call, id);
    call.json(200, QJsonObject{{"success", true}, {"msg", "Converted to proforma."}});
}

// An action that can't be carried out is answered with 200 and applied false, so a replaying
// client can tell it from a failed request. A missing sale still gives 404. The actions set fixed
// values, so sending one twice leaves the same state apart from the change stamp.
void offlineAction(Call& call)
{
    requireSales(call);
    const long long id = workflowSaleId(call);
    const QJsonObject body = call.input();
    const QString action = body.value("action").toString();
    auto& db = call.ctx.db();
    if (action == "packed") {
        db.exec("UPDATE transactions SET shipping_status = 'packed' WHERE id = ?", {id});
    } else if (action == "verified") {
        db.exec("UPDATE sale_workflow SET is_verified = 1 WHERE transaction_id = ?", {id});
    } else if (action == "assign_rider") {
        const long long rider = intOf(body.value("rider_id"));
        // The rider must exist within the user's business. The early return leaves the sale and
        // its stamp unchanged.
        if (!db.row("SELECT id FROM riders WHERE id = ? AND business_id = ?", {rider, call.me().businessId})) {
            call.json(200, QJsonObject{{"success", true}, {"applied", false}, {"msg", "Rider not found."}});
            return;
        }
        db.exec("UPDATE sale_workflow SET rider_id = ? WHERE transaction_id = ?", {rider, id});
    } else if (action == "delivered") {
        db.exec("UPDATE transactions SET shipping_status = 'delivered' WHERE id = ?", {id});
    } else {
        call.json(200, QJsonObject{{"success", true}, {"applied", false}, {"msg", "Unknown action."}});
        return;
    }
    // Reached only when an action was applied; the refusals above have already returned.
    touch(call, id);
    call.json(200, QJsonObject{{"success", true}, {"applied", true}, {"msg", "Done."}});
}

void queueOrder(Call& call)
{
    requireSales(call);
    const long long id = workflowSaleId(call);
    const QJsonObject body = call.input();
    // The lines arrive as a string that itself holds JSON. A real list in the body reads as an
    // empty string, fails to parse and is refused, as is a JSON object. "[]" passes.
    const QJsonDocument lines = QJsonDocument::fromJson(body.value("product_lines").toString().toUtf8());
    if (!lines.isArray())
        throw HttpError::validation("product_lines", "The product lines must be a JSON list.");
    // The text is stored as it was sent, not rewritten from the parsed document. The defaults
    // "normal" and "" matter because both columns are NOT NULL. Queueing an order again adds a
    // second entry.
    call.ctx.db().insert("INSERT INTO retrieve_queue (transaction_id, product_lines, priority, queue_note, queued_at) "
                         "VALUES (?, ?, ?, ?, datetime('now', 'localtime'))",
                         {id, body.value("product_lines").toString().toStdString(),
                          body.value("priority").toString("normal").toStdString(), body.value("queue_note").toString().toStdString()});
    call.ctx.db().exec("UPDATE sale_workflow SET queue_status = 'queued' WHERE transaction_id = ?", {id});
    touch(call, id);
    call.json(200, QJsonObject{{"success", true}, {"msg", "Order queued."}});
}

void seedSales(Call& call)
{
    // The ceiling also guards the int arithmetic in seedWorkflowSales, where i * 7919 would
    // overflow from i = 271182.
    const int count = static_cast<int>(std::clamp(intOf(call.jsonBody().value("count")), 0LL, 200000LL));
    // One transaction spans the whole batch; committing each of the many inserts on its own would
    // be far slower in SQLite.
    const int added = call.ctx.db().transaction([count](SQLite::Database& db) { return seedWorkflowSales(db, count); });
    call.json(200, QJsonObject{{"added", added}});
}

} // namespace

// Adds up to count sales with their workflow row, one line and perhaps a payment, and returns how
// many. Everything but the times derives from remainders of the index i, so a given count produces
// the same mix on each fresh store. It presumes that business 1, product 1 and the users, contacts
// and locations used below exist.
int seedWorkflowSales(SQLite::Database& db, int count)
{
    // One invoice number starting with WF is enough to stop the seeding, so a second call returns
    // 0 even if it asks for more.
    SQLite::Statement already(db, "SELECT COUNT(*) FROM transactions WHERE invoice_no LIKE 'WF%'");
    already.executeStep();
    if (already.getColumn(0).getInt() > 0 || count <= 0)
        return 0;
    SQLite::Statement sale(db, R"SQL(
INSERT INTO transactions (business_id, location_id, type, status, is_quotation, payment_status, contact_id, invoice_no,
  transaction_date, total_before_tax, tax_amount, final_total, shipping_details, shipping_address, shipping_status,
  staff_note, created_by, created_at, updated_at)
VALUES (1, ?, 'sell', ?, ?, ?, ?, ?, ?, ?, 0, ?, ?, ?, ?, ?, ?, ?, ?))SQL");
    SQLite::Statement extra(db, R"SQL(
INSERT INTO sale_workflow (transaction_id, sub_status, is_direct_sale, rider_id, is_verified, queue_status, sell_note,
  is_export, invoice_token, route) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?))SQL");
    SQLite::Statement line(db, R"SQL(
INSERT INTO transaction_sell_lines (transaction_id, product_id, variation_id, quantity, unit_price_before_discount,
  unit_price, unit_price_inc_tax) VALUES (?, 1, 1, ?, ?, ?, ?))SQL");
    SQLite::Statement payment(db, R"SQL(
INSERT INTO transaction_payments (transaction_id, business_id, amount, method, paid_on, created_by)
VALUES (?, 1, ?, ?, ?, 1))SQL");

    static const char* const shipping[] = {"ordered", "packed", "shipped", "delivered", "cancelled"};
    static const char* const routes[] = {"Harbour Route", "Airport Route", "City Route"};
    static const char* const notes[] = {"Leave at the back door", "Call before delivery", "Gift wrap"};
    const long long contacts[] = {1, 2, 3, 6};
    const QDateTime now = QDateTime::currentDateTime();
    for (int i = 0; i < count; ++i) {
        // Indexes 0, 20, 40 and so on are drafts, and every other one of them (0, 40, 80) is a
        // quotation.
        const bool draft = i % 20 == 0;
        const bool quotation = draft && i % 40 == 0;
        // Spreads the totals from 5.00 to 504.99 without a random source: i = 1 gives 5 + 7919 /
        // 100 = 84.19.
        const double total = 5.0 + double((i * 7919) % 50000) / 100.0;
        const int kind = i % 7; // 0-3 paid, 4-5 due, 6 partial
        // A draft is due whatever its kind. For the rest, i = 4 is due, and i = 11 is overdue,
        // having kind 4 and being divisible by 11.
        const char* paymentStatus = draft ? "due" : kind <= 3 ? "paid" : kind <= 5 ? (i % 11 == 0 ? "overdue" : "due") : "partial";
        // A partial payment is half the total cut down to whole cents: i = 13 has a total of
        // 34.47, half is 17.235, and 17.23 is paid.
        const double paid = draft ? 0.0 : kind <= 3 ? total : kind == 6 ? double(int(total / 2 * 100)) / 100 : 0.0;
        const bool ships = i % 4 == 0;
        // The status moves on with each shipped sale: i = 0 ordered, 4 packed, 8 shipped, 12
        // delivered, 16 cancelled, 20 ordered again. The other sales keep a null status and so
        // show no workflow.
        const char* shipStatus = ships ? shipping[(i / 4) % 5] : nullptr;
        // Sales lie 37 minutes apart going back in time, the newest ten minutes old.
        const QDateTime at = now.addSecs(-qint64(i) * 2220 - 600);
        const std::string date = at.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toStdString();
        // The same UTC format that touch() writes, so the since filter handles seeded and edited
        // sales alike. The transaction date above stays in local time.
        const std::string stamp = at.toUTC().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.000000Z")).toStdString();
        char invoice[16];
        std::snprintf(invoice, sizeof invoice, "WF%05d", i + 1);
        // SQLite refuses new bindings on a statement that has run and not been reset, so each
        // reuse starts with a reset.
        sale.reset();
        sale.clearBindings();
        // The values follow the order of the question marks in the INSERT. The total is passed
        // twice, before tax and final, because the tax is fixed at 0.
        bindAll(sale, {static_cast<long long>(1 + i % 2), std::string(draft ? "draft" : "final"),
                       static_cast<long long>(quotation ? 1 : 0), std::string(paymentStatus), contacts[i % 4],
                       std::string(invoice), date, total, total,
                       ships ? SqlValue(std::string("Parcel, ") + std::to_string(1 + i % 3) + " box(es)") : sqlNull(),
                       ships ? SqlValue(std::string("Hafenstrasse ") + std::to_string(1 + i % 90) + ", Hamburg") : sqlNull(),
                       shipStatus ? SqlValue(std::string(shipStatus)) : sqlNull(),
                       i % 9 == 0 ? SqlValue(std::string(notes[i % 3])) : sqlNull(), static_cast<long long>(1 + (i % 5 == 0)),
                       stamp, stamp});
        sale.exec();
        // Must be read before the other inserts, since the line and payment rows would replace the
        // last row id.
        const long long id = db.getLastInsertRowid();
        char token[24];
        std::snprintf(token, sizeof token, "tok%08llx", static_cast<unsigned long long>(id * 2654435761ULL % 0xffffffffULL));
        // The null test comes first, because building a std::string from a null pointer is
        // undefined behaviour.
        const bool packed = shipStatus && std::string(shipStatus) == "packed";
        extra.reset();
        extra.clearBindings();
        // Proforma falls on i = 20, 140, 260; i = 80 also fits the remainder but is a quotation.
        // Of the packed sales, i = 4 gets a rider and i = 24 does not, so both delivery_pending
        // and ready_to_be_picked occur in the lists.
        bindAll(extra, {id, draft && !quotation && i % 60 == 20 ? SqlValue(std::string("proforma")) : sqlNull(),
                        static_cast<long long>(i % 3 == 0 ? 1 : 0),
                        packed && i % 8 == 4 ? SqlValue(static_cast<long long>(1 + i % 2)) : sqlNull(),
                        static_cast<long long>(packed && i % 3 == 1 ? 1 : 0),
                        i % 50 == 7 ? SqlValue(std::string("queued")) : sqlNull(),
                        i % 13 == 0 ? SqlValue(std::string(notes[(i + 1) % 3])) : sqlNull(),
                        static_cast<long long>(i % 97 == 0 ? 1 : 0), std::string(token),
                        ships ? SqlValue(std::string(routes[i % 3])) : sqlNull()});
        extra.exec();
        const int qty = 1 + i % 3;
        line.reset();
        line.clearBindings();
        // The unit price is the total divided by the quantity, so the single line adds up to the
        // sale: i = 1 has two pieces at 42.095 for 84.19.
        bindAll(line, {id, static_cast<long long>(qty), total / qty, total / qty, total / qty});
        line.exec();
        // Drafts and unpaid sales get no payment row, so their payment_method is null in the
        // lists.
        if (paid > 0) {
            payment.reset();
            payment.clearBindings();
            bindAll(payment, {id, paid, std::string(i % 2 ? "card" : "cash"), date});
            payment.exec();
        }
    }
    return count;
}

void declareSellsWorkflow(Resource& r)
{
    // Made at every open, for a folder made before the workflow's tables.
    r.onOpen([](SQLite::Database& db) {
        // This runs on stores that already have data, so each statement must be repeatable. An
        // edited rider keeps the edits, and a deleted one returns at the next open. A column added
        // to a CREATE here would not reach a table that already exists.
        db.exec(R"SQL(
CREATE TABLE IF NOT EXISTS sale_workflow (
  transaction_id INTEGER PRIMARY KEY, sub_status TEXT, is_direct_sale INTEGER NOT NULL DEFAULT 0,
  rider_id INTEGER, is_verified INTEGER NOT NULL DEFAULT 0, queue_status TEXT, sell_note TEXT,
  is_export INTEGER NOT NULL DEFAULT 0, invoice_token TEXT, route TEXT);
CREATE TABLE IF NOT EXISTS riders (
  id INTEGER PRIMARY KEY, business_id INTEGER NOT NULL, name TEXT NOT NULL, rider_code TEXT, contact_number TEXT);
CREATE TABLE IF NOT EXISTS sale_print_log (
  id INTEGER PRIMARY KEY AUTOINCREMENT, transaction_id INTEGER NOT NULL, document_type TEXT NOT NULL, printed_at TEXT NOT NULL);
CREATE TABLE IF NOT EXISTS retrieve_queue (
  id INTEGER PRIMARY KEY AUTOINCREMENT, transaction_id INTEGER NOT NULL, product_lines TEXT NOT NULL,
  priority TEXT NOT NULL, queue_note TEXT NOT NULL, queued_at TEXT NOT NULL);
INSERT OR IGNORE INTO riders (id, business_id, name, rider_code, contact_number) VALUES
  (1, 1, 'Rafael Costa', 'RD01', '+49 151 5550 9001'),
  (2, 1, 'Mira Jensen', 'RD02', '+49 151 5550 9002'),
  (3, 2, 'Tom Weller', 'RD03', '+49 151 5550 9003');
)SQL");
    });
    r.get("/sells-list", Access::User, sellsList);
    r.get("/sells-list/options", Access::User, listOptions);
    r.get("/sells-offline", Access::User, offlinePack);
    r.get("/riders", Access::User, riders);
    // The group (\d+) is the id that workflowSaleId reads with pathId(1), so a further group
    // placed before it would shift the number.
    r.post(R"(/sells-workflow/(\d+)/shipping)", Access::User, shipping);
    r.post(R"(/sells-workflow/(\d+)/copy-quotation)", Access::User, copyQuotation);
    r.post(R"(/sells-workflow/(\d+)/convert-to-proforma)", Access::User, convertToProforma);
    r.post(R"(/sells-workflow/(\d+)/offline-action)", Access::User, offlineAction);
    r.post(R"(/retrieve-order/(\d+)/queue)", Access::User, queueOrder);
    // seedSales never asks for the current user, so the route works without one; the rows go to
    // business 1.
    r.post("/__sandbox/workflow-sales", Access::Public, seedSales);
}

} // namespace sandbox
