// Human resources: leave types and leave requests.
//
//   GET  "/leave-types" -> {"data": [leave type...]}, the business's in id order
//   POST "/leave-types", PUT "/leave-types/{id}" (essentials.crud_leave_type)
//        {"leave_type", "max_leave_count"?, "leave_count_interval"?: year|month|none}
//        -> 200 {"success", "msg", "data": leave type}
//   GET  "/leaves" ?page, per_page (25), status, user_id, essentials_leave_type_id,
//        start_date, end_date (requests that overlap the range) -> a page of requests,
//        newest first; everyone's with essentials.crud_all_leave or .approve_leave, the
//        user's own with essentials.crud_own_leave, else 403
//   POST "/leaves" (crud_all_leave or crud_own_leave) {"essentials_leave_type_id",
//        "start_date", "end_date", "reason"?, "user_id"? (others' only with crud_all_leave)}
//        -> 200 {"success", "msg", "data": request}, filed "pending"
//   POST "/leaves/{id}/change-status" (essentials.approve_leave) {"status":
//        pending|approved|cancelled, "status_note"?} -> 200 {"success", "msg"}
//
// The demo's "Cashier" role holds essentials.crud_own_leave from the start.

#include "sandbox_server/resource.h"
#include "sandbox_server/routes/module_lists.h"
#include "sandbox_server/routes/presenters.h"
#include "sandbox_server/routes/route_values.h"

#include <SQLiteCpp/Statement.h>

namespace sandbox {

namespace {

// Finds a leave type by id within the caller's business. The list, the replies to writes and the
// check before an update all go through it, so a leave type has the same fields everywhere.
QJsonObject leaveTypeOf(Call& call, long long id)
{
    QJsonObject row = found(call.ctx.db().row("SELECT id, business_id, leave_type, max_leave_count, leave_count_interval, "
                                              "created_at, updated_at FROM essentials_leave_types WHERE id = ? AND business_id = ?",
                                              {id, call.me().businessId}),
                            "Leave type");
    presentStamps(row);
    return row;
}

void listLeaveTypes(Call& call)
{
    QJsonArray all;
    // Only the ids are selected here, in the order of the reply; each row is then read through
    // leaveTypeOf. That costs one more query per type but keeps the field list in one place.
    for (const QJsonValue& v : call.ctx.db().rows("SELECT id FROM essentials_leave_types WHERE business_id = ? ORDER BY id",
                                                  {call.me().businessId}))
        all.append(leaveTypeOf(call, intOf(v.toObject().value(QStringLiteral("id")))));
    call.json(200, QJsonObject{{QStringLiteral("data"), all}});
}

// Both optional values begin as SQL NULL. An interval of "none" is stored as that word and is
// therefore distinct from NULL, which means that no interval was given.
struct LeaveTypeInput
{
    std::string name;
    SqlValue maxCount = sqlNull();
    SqlValue interval = sqlNull();
};

// Used by create and update, so an update that omits the count or the interval sets it to NULL.
LeaveTypeInput readLeaveType(const QJsonObject& body)
{
    LeaveTypeInput in;
    in.name = requiredText(body, "leave_type");
    if (const auto max = optionalNumber(body, "max_leave_count")) {
        // Numbers arrive as doubles, and the round trip through an integer detects fractions: 2.5
        // becomes 2 and is refused, while 12 comes back unchanged. Zero is allowed.
        if (*max < 0 || *max != static_cast<double>(static_cast<long long>(*max)))
            throw HttpError::validation("max_leave_count", "The max leave count must be a whole number of at least 0.");
        in.maxCount = static_cast<long long>(*max);
    }
    // Testing for text first makes the field optional. Once something is given, it must be one of
    // the three words.
    if (trimmedText(body, QStringLiteral("leave_count_interval")))
        in.interval = requiredChoice(body, "leave_count_interval", {"year", "month", "none"});
    return in;
}

// Checks the right, then the body, and only then writes. The reply is read back from the table, so
// it shows the stored values and the new id.
void storeLeaveType(Call& call)
{
    call.requirePermission("essentials.crud_leave_type");
    const LeaveTypeInput in = readLeaveType(call.input());
    const std::string now = nowStored();
    const long long id = call.ctx.db().insert(
        "INSERT INTO essentials_leave_types (business_id, leave_type, max_leave_count, leave_count_interval, created_at, "
        "updated_at) VALUES (?, ?, ?, ?, ?, ?)",
        {call.me().businessId, in.name, in.maxCount, in.interval, now, now});
    call.json(200, saved(QStringLiteral("Leave type added successfully"), leaveTypeOf(call, id)));
}

void updateLeaveType(Call& call)
{
    call.requirePermission("essentials.crud_leave_type");
    const long long id = call.pathId(1);
    // The result is not needed. The call ends the request when the id is not one of this
    // business's types, which the UPDATE, matching on id alone, would not notice.
    leaveTypeOf(call, id);
    const LeaveTypeInput in = readLeaveType(call.input());
    call.ctx.db().exec("UPDATE essentials_leave_types SET leave_type = ?, max_leave_count = ?, leave_count_interval = ?, "
                       "updated_at = ? WHERE id = ?",
                       {in.name, in.maxCount, in.interval, nowStored(), id});
    call.json(200, saved(QStringLiteral("Leave type updated successfully"), leaveTypeOf(call, id)));
}

// The common query for the list and for single requests, ending in a space so that a WHERE clause
// can follow. The duration counts both end days: 5 to 7 January is a difference of 2 plus 1, so 3
// days, and a single day gives 1. A request whose type no longer exists is still returned, with a
// null type name.
const std::string& leaveSelect()
{
    static const std::string sql =
        "SELECT l.id, l.business_id, l.essentials_leave_type_id, l.user_id, l.start_date, l.end_date, l.ref_no, l.status, "
        "l.reason, l.status_note, l.created_at, l.updated_at, " + fullNameSql("u") + " AS user_full_name, "
        "t.leave_type AS leave_type_name, CAST(julianday(l.end_date) - julianday(l.start_date) + 1 AS INTEGER) AS duration_days "
        "FROM essentials_leaves l JOIN users u ON u.id = l.user_id "
        "LEFT JOIN essentials_leave_types t ON t.id = l.essentials_leave_type_id ";
    return sql;
}

QJsonObject presentLeave(QJsonObject row)
{
    presentStamps(row);
    const QString status = row.value(QStringLiteral("status")).toString();
    // Capitalises the first letter for display, "pending" becoming "Pending". The empty case is
    // handled apart because at(0) must not be called on an empty string.
    row.insert(QStringLiteral("status_name"), status.isEmpty() ? status : status.at(0).toUpper() + status.mid(1));
    return row;
}

// Reads one request within the caller's business, in the same form as the list gives.
// changeLeaveStatus relies on it as its ownership check.
QJsonObject leaveOf(Call& call, long long id)
{
    return presentLeave(found(call.ctx.db().row(leaveSelect() + "WHERE l.id = ? AND l.business_id = ?", {id, call.me().businessId}),
                              "Leave"));
}

void listLeaves(Call& call)
{
    // Approvers see everyone's requests even without the right to edit them. Anyone else needs the
    // own-leave right and is then held to their own rows.
    const bool all = holds(call, "essentials.crud_all_leave") || holds(call, "essentials.approve_leave");
    if (!all)
        requireAny(call, {"essentials.crud_own_leave"});
    const PageRequest page = pageRequest(call, 25);
    std::string sql = leaveSelect() + "WHERE l.business_id = ?";
    SqlArgs args{call.me().businessId};
    if (!all) {
        // Added before the optional filters and independent of them, so a user_id in the request
        // can narrow the result but not reach another person's requests. Each condition's value
        // must be pushed in the order its placeholder appears.
        sql += " AND l.user_id = ?";
        args.push_back(call.me().id);
    }
    narrowToText(call, sql, args, "status", "l.status");
    narrowToId(call, sql, args, "user_id", "l.user_id");
    narrowToId(call, sql, args, "essentials_leave_type_id", "l.essentials_leave_type_id");
    narrowToDays(call, sql, args, "l.start_date", "l.end_date");
    QJsonArray rows;
    // Newest here means the latest start date, not the latest filing. The id settles ties, so
    // requests starting on the same day keep a fixed order between pages.
    for (const QJsonValue& v : call.ctx.db().rows(sql + " ORDER BY l.start_date DESC, l.id DESC", args))
        rows.append(presentLeave(v.toObject()));
    call.json(200, serverPage(call, rows, page, "/leaves"));
}

// Files a request for the caller or, with the wider right, for somebody else. Everything is
// validated before the transaction opens, so a refused request neither takes a reference number
// nor leaves a row.
void applyLeave(Call& call)
{
    requireAny(call, {"essentials.crud_all_leave", "essentials.crud_own_leave"});
    const QJsonObject body = call.input();
    const long long business = call.me().businessId;
    const long long type = requiredId(body, "essentials_leave_type_id");
    // The type must belong to the same business; one from elsewhere gets the same answer as an id
    // that does not exist.
    if (!call.ctx.db().row("SELECT 1 FROM essentials_leave_types WHERE id = ? AND business_id = ?", {type, business}))
        throw HttpError::validation("essentials_leave_type_id", "The selected essentials leave type id is invalid.");
    const QDate start = requiredDateField(body, "start_date");
    const QDate end = requiredDateField(body, "end_date");
    if (end < start)
        throw HttpError::validation("end_date", "The end date must be a date after or equal to start date.");
    long long user = call.me().id;
    // Sending one's own id counts as filing for oneself and needs no extra right. Only a different
    // id leads to the permission check, which comes before the lookup so that an unauthorised
    // caller learns nothing about which users exist.
    if (const auto other = optionalNumber(body, "user_id"); other && static_cast<long long>(*other) != user) {
        if (!holds(call, "essentials.crud_all_leave"))
            throw HttpError(403, "This action is unauthorized.");
        user = checkedUser(call, static_cast<long long>(*other), "user_id");
    }
    const std::string now = nowStored();
    // Counting and inserting share one transaction, since the reference number is derived from the
    // count and must belong to the row stored with it. The lambda returns the new row's id.
    const long long id = call.ctx.db().transaction([&](SQLite::Database&) {
        const auto count = call.ctx.db().row("SELECT COUNT(*) AS n FROM essentials_leaves WHERE business_id = ?", {business});
        // The year comes from the first day of leave, but the number counts all the business's
        // requests and does not restart each year. With 40 requests stored, one starting in 2026
        // becomes LEAVE2026/0041. COUNT(*) returns a row even for an empty table, so the first
        // request gets 0001.
        const std::string refNo = QStringLiteral("LEAVE%1/%2")
                                      .arg(start.year())
                                      .arg(intOf(count->value(QStringLiteral("n"))) + 1, 4, 10, QLatin1Char('0'))
                                      .toStdString();
        return call.ctx.db().insert(
            "INSERT INTO essentials_leaves (business_id, essentials_leave_type_id, user_id, start_date, end_date, ref_no, "
            "status, reason, created_at, updated_at) VALUES (?, ?, ?, ?, ?, ?, 'pending', ?, ?, ?)",
            {business, type, user, start.toString(Qt::ISODate).toStdString(), end.toString(Qt::ISODate).toStdString(), refNo,
             trimmedTextOrNull(body, QStringLiteral("reason")), now, now});
    });
    call.json(200, saved(QStringLiteral("Leave applied successfully"), leaveOf(call, id)));
}

// Sets the status from any earlier one, so an approved request can go back to pending. The note is
// replaced each time: a change sent without one clears the previous note.
void changeLeaveStatus(Call& call)
{
    call.requirePermission("essentials.approve_leave");
    const long long id = call.pathId(1);
    // Must come before the UPDATE, which has no business condition of its own.
    leaveOf(call, id);
    const QJsonObject body = call.input();
    const std::string status = requiredChoice(body, "status", {"pending", "approved", "cancelled"});
    call.ctx.db().exec("UPDATE essentials_leaves SET status = ?, status_note = ?, updated_at = ? WHERE id = ?",
                       {status, trimmedTextOrNull(body, QStringLiteral("status_note")), nowStored(), id});
    call.json(200, saved(QStringLiteral("Status changed successfully")));
}

// The status column accepts any text; the permitted words are enforced by the handlers alone.
// Start and end dates are ISO text, which the date functions in leaveSelect can read directly.
constexpr const char* kLeaveTables = R"SQL(
CREATE TABLE IF NOT EXISTS essentials_leave_types (
  id INTEGER PRIMARY KEY AUTOINCREMENT, business_id INTEGER NOT NULL, leave_type TEXT NOT NULL,
  max_leave_count INTEGER, leave_count_interval TEXT, created_at TEXT, updated_at TEXT);
CREATE TABLE IF NOT EXISTS essentials_leaves (
  id INTEGER PRIMARY KEY AUTOINCREMENT, business_id INTEGER NOT NULL, essentials_leave_type_id INTEGER NOT NULL,
  user_id INTEGER NOT NULL, start_date TEXT NOT NULL, end_date TEXT NOT NULL, ref_no TEXT, status TEXT NOT NULL,
  reason TEXT, status_note TEXT, created_at TEXT, updated_at TEXT);
)SQL";

// Forty requests of business 1 (more than a page of 25), spread over its staff
// and the three statuses, and two of business 2.
void seedLeaves(SQLite::Database& db)
{
    // The type ids are fixed because the requests generated below use them: 1 to 3 for business 1,
    // and 4 for business 2.
    db.exec(R"SQL(
INSERT INTO essentials_leave_types (id, business_id, leave_type, max_leave_count, leave_count_interval, created_at, updated_at) VALUES
  (1, 1, 'Annual leave', 24, 'year', '2026-01-02 08:00:00', '2026-01-02 08:00:00'),
  (2, 1, 'Sick leave', 10, 'month', '2026-01-02 08:00:00', '2026-01-02 08:00:00'),
  (3, 1, 'Unpaid leave', NULL, NULL, '2026-01-02 08:00:00', '2026-01-02 08:00:00'),
  (4, 2, 'Holiday', 20, 'year', '2026-02-01 08:00:00', '2026-02-01 08:00:00');
)SQL");
    // The two dates are bound as day offsets and worked out by SQLite: "16" is joined into '16
    // days' and gives 2026-01-21.
    SQLite::Statement insert(db, R"SQL(
INSERT INTO essentials_leaves (business_id, essentials_leave_type_id, user_id, start_date, end_date, ref_no, status,
  reason, status_note, created_at, updated_at)
VALUES (?, ?, ?, date('2026-01-05', ? || ' days'), date('2026-01-05', ? || ' days'), ?, ?, ?, NULL, ?, ?))SQL");
    const long long staff[] = {1, 2, 5, 6};
    const char* statuses[] = {"pending", "approved", "cancelled"};
    const char* reasons[] = {"Family visit", "Doctor's appointment", nullptr, "Moving house", "Short break"};
    for (int i = 0; i < 42; ++i) {
        // The first 40 rounds belong to business 1; rounds 40 and 41 go to business 2.
        const bool other = i >= 40;
        // Requests start eight days apart and last at most four days, so no two of them overlap.
        // Round 2 starts at offset 16 and ends at 18, a leave of three days.
        const int startDay = i * 8;
        // Counted from 1 January while leave is counted from 5 January, so each request appears to
        // be filed four days before it begins.
        const std::string stamp = QDate(2026, 1, 1).addDays(startDay).toString(Qt::ISODate).toStdString() + " 08:00:00";
        insert.reset();
        insert.clearBindings();
        const char* reason = reasons[i % 5];
        // Type and status both follow i % 3, so in business 1 every annual leave is pending, every
        // sick leave approved and every unpaid leave cancelled. References restart for business 2,
        // where round 40 gives 0001. Business 1 ends at 0040, the count from which applyLeave
        // continues.
        bindAll(insert, {other ? 2LL : 1LL, other ? 4LL : static_cast<long long>(1 + i % 3),
                         other ? 4LL : staff[i % 4], std::to_string(startDay), std::to_string(startDay + i % 4),
                         QStringLiteral("LEAVE2026/%1").arg(other ? i - 39 : i + 1, 4, 10, QLatin1Char('0')).toStdString(),
                         std::string(statuses[i % 3]), reason ? SqlValue(std::string(reason)) : sqlNull(), stamp, stamp});
        insert.exec();
    }
}

} // namespace

// Prepares the leave tables and rights at start-up and ties each path to its handler.
void declareHrLeave(Resource& r)
{
    r.onStart([](SandboxContext& ctx) {
        ensureModuleTables(ctx.db(), "hr_leave", kLeaveTables, seedLeaves);
        grantModulePermissions(ctx.db(), {"essentials.crud_leave_type", "essentials.crud_all_leave", "essentials.crud_own_leave",
                                          "essentials.approve_leave"});
        // The demo's cashier applies for their own leave. Granted once per data
        // folder, so that an owner who takes the right away keeps it taken.
        ensureModuleTables(ctx.db(), "hr_leave_cashier_rights", "SELECT 1", [](SQLite::Database& d) {
            // The role and the permission are found by name, so if either is absent the SELECT is
            // empty and nothing is inserted, without an error. NOT EXISTS avoids a second copy of
            // a grant the role already has. The "SELECT 1" passed above stands where a table
            // script would go, as this step creates no table.
            d.exec(R"SQL(
INSERT INTO role_has_permissions (role_id, permission_id)
  SELECT r.id, p.id FROM roles r, permissions p WHERE r.business_id = 1 AND r.name = 'Cashier'
  AND p.name = 'essentials.crud_own_leave'
  AND NOT EXISTS (SELECT 1 FROM role_has_permissions x WHERE x.role_id = r.id AND x.permission_id = p.id))SQL");
        });
    });
    // A signed-in user is enough to reach these routes. Listing leave types needs no further
    // right; the other handlers check theirs before doing anything else.
    r.get("/leave-types", Access::User, listLeaveTypes);
    r.post("/leave-types", Access::User, storeLeaveType);
    r.put(R"(/leave-types/(\d+))", Access::User, updateLeaveType);
    r.get("/leaves", Access::User, listLeaves);
    r.post("/leaves", Access::User, applyLeave);
    r.post(R"(/leaves/(\d+)/change-status)", Access::User, changeLeaveStatus);
}

} // namespace sandbox
