// Human resources: the message board, sales targets with their achievement, and
// to-dos with their comments.
//
//   GET    "/messages" (essentials.view_message or .create_message) -> {"data": [message...]},
//          oldest first, each with "sender_name"
//   POST   "/messages" (essentials.create_message) {"message", "location_id"?}
//          -> 200 {"success", "msg", "data": message}
//   GET    "/sales-targets/{user}" (essentials.access_sales_target) -> {"user_id",
//          "sales_targets": [range...]}, by start
//   POST   "/sales-targets/{user}" (access_sales_target) {"sales_targets": [{"target_start",
//          "target_end", "commission_percent"}]} -> 200 {"success", "msg"}; replaces the ranges
//   GET    "/sales-targets/achievement/{user}" (access_sales_target) -> {"user_id", "user_name",
//          "month", "total_sales", "achieved_target", "next_target",
//          "achievement_percentage_vs_next_target", "potential_commission", "all_targets"},
//          from the user's final sales of this month
//   GET    "/todos" ?page, per_page (15), status, priority, user_id, start_date, end_date
//          -> a page of tasks, by date; every task of the business with essentials.assign_todos,
//          else the user's own (assigned or made)
//   GET    "/todos/{id}" -> {"data": [task]} with its users and comments
//   DELETE "/todos/{id}/comments/{comment}" (the comment's author, or essentials.edit_todos)
//          -> 200 {"success", "msg"}

#include "sandbox_server/resource.h"
#include "sandbox_server/routes/module_lists.h"
#include "sandbox_server/routes/presenters.h"
#include "sandbox_server/routes/route_values.h"

#include <QDateTime>
#include <QLocale>

#include <SQLiteCpp/Statement.h>

namespace sandbox {

namespace {

// None of these tables declares a foreign key, so deleting a row cascades to nothing. Sales
// targets carry no business_id: a range belongs to a business through its user. The text task_id
// of a to-do is its printed reference, while task_id in the comments table holds the integer id of
// the to-do.
constexpr const char* kBoardTables = R"SQL(
CREATE TABLE IF NOT EXISTS essentials_messages (
  id INTEGER PRIMARY KEY AUTOINCREMENT, business_id INTEGER NOT NULL, user_id INTEGER NOT NULL, message TEXT NOT NULL,
  location_id INTEGER, created_at TEXT, updated_at TEXT);
CREATE TABLE IF NOT EXISTS essentials_user_sales_targets (
  id INTEGER PRIMARY KEY AUTOINCREMENT, user_id INTEGER NOT NULL, target_start REAL NOT NULL, target_end REAL NOT NULL,
  commission_percent REAL NOT NULL, created_at TEXT, updated_at TEXT);
CREATE TABLE IF NOT EXISTS essentials_todos (
  id INTEGER PRIMARY KEY AUTOINCREMENT, business_id INTEGER NOT NULL, task TEXT NOT NULL, task_id TEXT, date TEXT NOT NULL,
  end_date TEXT, description TEXT, estimated_hours REAL, priority TEXT NOT NULL DEFAULT 'low',
  status TEXT NOT NULL DEFAULT 'new', created_by INTEGER, created_at TEXT, updated_at TEXT);
CREATE TABLE IF NOT EXISTS essentials_todo_users (
  todo_id INTEGER NOT NULL, user_id INTEGER NOT NULL, PRIMARY KEY (todo_id, user_id));
CREATE TABLE IF NOT EXISTS essentials_todo_comments (
  id INTEGER PRIMARY KEY AUTOINCREMENT, task_id INTEGER NOT NULL, comment_by INTEGER NOT NULL, comment TEXT NOT NULL,
  created_at TEXT, updated_at TEXT);
)SQL";

// "in_progress" -> "In progress".
QString wordedCode(const QString& code)
{
    QString words = code;
    words.replace(QLatin1Char('_'), QLatin1Char(' '));
    // An empty code is returned as it is, because at(0) needs at least one character.
    return words.isEmpty() ? words : words.at(0).toUpper() + words.mid(1);
}

// ---- messages

QJsonObject messageOf(Call& call, long long id)
{
    // Matching on the caller's business as well as the id makes a message of another business
    // count as missing. The inner join supplies the sender's name and needs the author's row in
    // users.
    QJsonObject row = found(call.ctx.db().row("SELECT m.*, " + fullNameSql("u") +
                                                  " AS sender_name FROM essentials_messages m JOIN users u ON u.id = m.user_id "
                                                  "WHERE m.id = ? AND m.business_id = ?",
                                              {id, call.me().businessId}),
                            "Message");
    presentStamps(row);
    return row;
}

// Selects the ids first and builds each entry through messageOf, so the list and the reply to a
// new message have the same shape, at the price of one more query per message. The id breaks ties
// between messages stored in the same second.
void listMessages(Call& call)
{
    requireAny(call, {"essentials.view_message", "essentials.create_message"});
    QJsonArray all;
    for (const QJsonValue& v : call.ctx.db().rows("SELECT id FROM essentials_messages WHERE business_id = ? ORDER BY created_at, id",
                                                  {call.me().businessId}))
        all.append(messageOf(call, v.toObject().value(QStringLiteral("id")).toInteger()));
    call.json(200, QJsonObject{{QStringLiteral("data"), all}});
}

// Permission and input are checked before the insert, so a refused request stores nothing. Author
// and business come from the signed-in user, not from the body.
void storeMessage(Call& call)
{
    call.requirePermission("essentials.create_message");
    const QJsonObject body = call.input();
    const std::string text = requiredText(body, "message");
    // Stays SQL NULL when the body names no location; a given id goes through checkedLocation
    // before it is stored.
    SqlValue location = sqlNull();
    if (const auto id = optionalNumber(body, "location_id"))
        location = checkedLocation(call, static_cast<long long>(*id), "location_id");
    const std::string now = nowStored();
    const long long id = call.ctx.db().insert(
        "INSERT INTO essentials_messages (business_id, user_id, message, location_id, created_at, updated_at) VALUES (?, ?, ?, ?, ?, ?)",
        {call.me().businessId, call.me().id, text, location, now, now});
    // The row is read back through messageOf, so the reply carries the sender's name and the
    // presented stamps rather than the raw input.
    call.json(200, saved(QStringLiteral("Message sent successfully"), messageOf(call, id)));
}

// ---- sales targets

long long targetUser(Call& call)
{
    // Shared entry check of the three sales target handlers. The permission comes before the
    // lookup, so a caller without it gets the same refusal whether or not the user exists.
    call.requirePermission("essentials.access_sales_target");
    const long long user = call.pathId(1);
    // Called for its check, the row itself is not needed. As the targets table has no business
    // column, this lookup is what keeps a caller within the users of their own business.
    found(call.ctx.db().row("SELECT id FROM users WHERE id = ? AND business_id = ?", {user, call.me().businessId}), "User");
    return user;
}

// Returns the ranges by ascending start, an order the loop in getSalesTargetAchievement depends
// on. It does not look at the business itself, so callers pass an id that went through targetUser.
// A user without ranges gives an empty array.
QJsonArray targetsOf(Call& call, long long user)
{
    QJsonArray ranges;
    for (const QJsonValue& v : call.ctx.db().rows(
             "SELECT id, user_id, target_start, target_end, commission_percent FROM essentials_user_sales_targets "
             "WHERE user_id = ? ORDER BY target_start, id",
             {user}))
        ranges.append(v);
    return ranges;
}

void getSalesTarget(Call& call)
{
    const long long user = targetUser(call);
    call.json(200, QJsonObject{{QStringLiteral("user_id"), user}, {QStringLiteral("sales_targets"), targetsOf(call, user)}});
}

// Reads and checks the whole list first, then swaps the stored ranges for it. An empty array is
// valid and clears the user's targets; a missing field is not an array and is refused.
void saveSalesTarget(Call& call)
{
    const long long user = targetUser(call);
    const QJsonValue list = call.input().value(QStringLiteral("sales_targets"));
    if (!list.isArray())
        throw HttpError::validation("sales_targets", "The sales targets field must be an array.");
    struct Range
    {
        double start, end, commission;
    };
    // Filled completely before the database is touched, so an error in the last entry leaves the
    // stored ranges as they were.
    std::vector<Range> ranges;
    int index = 0;
    for (const QJsonValue& v : list.toArray()) {
        // Gives errors the position of the entry, counted from 0: a bad start in the second entry
        // is reported as "sales_targets.1.target_start".
        const std::string field = "sales_targets." + std::to_string(index++);
        // An entry that is not an object becomes an empty object here, so it fails below as a
        // missing target_start.
        const QJsonObject o = v.toObject();
        const auto number = [&](const char* key) {
            const std::optional<double> n = numberOf(o.value(QLatin1String(key)));
            if (!n)
                throw HttpError::validation(field + "." + key, "The " + field + "." + key + " field is required.");
            return *n;
        };
        // Braced initialisers are evaluated from left to right, so with several fields missing the
        // error names the first of them in this order.
        const Range r{number("target_start"), number("target_end"), number("commission_percent")};
        if (r.start < 0)
            throw HttpError::validation(field + ".target_start", "The " + field + ".target_start must be at least 0.");
        // Equal bounds are refused too, as a range must have some width. Written as a negation,
        // the test also refuses a NaN on either side.
        if (!(r.end > r.start))
            throw HttpError::validation(field + ".target_end", "The " + field + ".target_end must be greater than the start.");
        if (r.commission < 0)
            throw HttpError::validation(field + ".commission_percent",
                                        "The " + field + ".commission_percent must be at least 0.");
        ranges.push_back(r);
    }
    const std::string now = nowStored();
    // Delete and inserts share one transaction, so a failing insert does not leave the user with
    // half a list. The ranges get new ids and a new created_at on each save, even when their
    // values are unchanged.
    call.ctx.db().transaction([&](SQLite::Database&) {
        call.ctx.db().exec("DELETE FROM essentials_user_sales_targets WHERE user_id = ?", {user});
        for (const Range& r : ranges)
            call.ctx.db().insert("INSERT INTO essentials_user_sales_targets (user_id, target_start, target_end, "
                                 "commission_percent, created_at, updated_at) VALUES (?, ?, ?, ?, ?, ?)",
                                 {user, r.start, r.end, r.commission, now, now});
    });
    call.json(200, saved(QStringLiteral("Sales targets saved successfully")));
}

void getSalesTargetAchievement(Call& call)
{
    const long long user = targetUser(call);
    const QDate today = QDate::currentDate();
    // Has the form "2026-03", to equal the first seven characters of transaction_date, which is
    // stored as text starting with year and month.
    const std::string month = today.toString(QStringLiteral("yyyy-MM")).toStdString();
    // An aggregate without GROUP BY yields one row even when no sale matches, and COALESCE turns
    // its NULL sum into 0, so the result can be dereferenced below without a test.
    const auto sales = call.ctx.db().row(
        "SELECT COALESCE(SUM(final_total), 0) AS total FROM transactions WHERE business_id = ? AND created_by = ? AND "
        "type = 'sell' AND status = 'final' AND is_quotation = 0 AND deleted_at IS NULL AND substr(transaction_date, 1, 7) = ?",
        {call.me().businessId, user, month});
    // targetUser has already found this user, which is why the name row is used without a test.
    const auto name = call.ctx.db().row("SELECT " + fullNameSql("u") + " AS name FROM users u WHERE u.id = ?", {user});
    const double total = sales->value(QStringLiteral("total")).toDouble();
    const QJsonArray ranges = targetsOf(call, user);
    // Each stays null in the reply when there is nothing to report: no range reached yet, or no
    // range above the total.
    QJsonValue achieved(QJsonValue::Null), next(QJsonValue::Null), percent(QJsonValue::Null);
    // Relies on ascending starts. achieved is overwritten until the last start that the total
    // reaches, while next keeps the first start above the total.
    for (const QJsonValue& v : ranges) {
        const double start = v.toObject().value(QStringLiteral("target_start")).toDouble();
        // Without sales even a range starting at 0 is not achieved. Its start is not above the
        // total either, so next becomes the first range with a positive start.
        if (total > 0 && start <= total)
            achieved = v;
        else if (start > total && next.isNull())
            next = v;
    }
    if (next.isObject()) {
        const double goal = next.toObject().value(QStringLiteral("target_start")).toDouble();
        // Guards the division. A next start of 0 can come up when the month's total is negative,
        // and then counts as fully met.
        percent = goal > 0 ? total / goal * 100 : 100.0;
    }
    // The whole total earns the percentage of the achieved range; it is not split over the ranges
    // below it.
    const double commission =
        achieved.isObject() ? total * achieved.toObject().value(QStringLiteral("commission_percent")).toDouble() / 100 : 0;
    // The fixed English locale keeps the month name, such as "March 2026", independent of the
    // server's own language.
    call.json(200, QJsonObject{{QStringLiteral("user_id"), user},
                               {QStringLiteral("user_name"), name->value(QStringLiteral("name"))},
                               {QStringLiteral("month"), QLocale(QLocale::English).toString(today, QStringLiteral("MMMM yyyy"))},
                               {QStringLiteral("total_sales"), total},
                               {QStringLiteral("achieved_target"), achieved},
                               {QStringLiteral("next_target"), next},
                               {QStringLiteral("achievement_percentage_vs_next_target"), percent},
                               {QStringLiteral("potential_commission"), commission},
                               {QStringLiteral("all_targets"), ranges}});
}

// ---- to-dos

QJsonObject todoJson(Call& call, QJsonObject row, bool details)
{
    // Works on its own copy of the row and adds the derived fields to it; the raw status and
    // priority codes stay next to their worded names.
    SandboxDatabase& db = call.ctx.db();
    const long long id = row.value(QStringLiteral("id")).toInteger();
    presentStamps(row);
    // A null end_date is not a string and so stays null instead of being turned into a stamp.
    for (const char* key : {"date", "end_date"})
        if (row.value(QLatin1String(key)).isString())
            row.insert(QLatin1String(key), isoStamp(row.value(QLatin1String(key)).toString()));
    QJsonArray users;
    QStringList names;
    for (const QJsonValue& v : db.rows("SELECT user_id FROM essentials_todo_users WHERE todo_id = ? ORDER BY user_id", {id})) {
        const QJsonValue user = embeddedUser(db, v.toObject().value(QStringLiteral("user_id")).toInteger());
        users.append(user);
        const QJsonObject u = user.toObject();
        // Trimming removes the space that join leaves when the first or last name is empty.
        names << QStringList{u.value(QStringLiteral("first_name")).toString(), u.value(QStringLiteral("last_name")).toString()}
                     .join(QLatin1Char(' '))
                     .trimmed();
    }
    // created_by may be NULL, which reads as 0 here. When no user matches, assigned_by_name
    // becomes null.
    const auto by = db.row("SELECT " + fullNameSql("u") + " AS name FROM users u WHERE u.id = ?",
                           {row.value(QStringLiteral("created_by")).toInteger()});
    row.insert(QStringLiteral("users"), users);
    row.insert(QStringLiteral("assigned_user_names"), names.join(QStringLiteral(", ")));
    row.insert(QStringLiteral("assigned_by_name"), by ? by->value(QStringLiteral("name")) : QJsonValue());
    row.insert(QStringLiteral("status_name"), wordedCode(row.value(QStringLiteral("status")).toString()));
    row.insert(QStringLiteral("priority_name"), wordedCode(row.value(QStringLiteral("priority")).toString()));
    row.insert(QStringLiteral("media"), QJsonArray());
    // The key is present in both uses: the list passes details as false, which spares a query per
    // task and gives an empty array.
    QJsonArray comments;
    // The left join keeps a comment whose author has no row in users; its comment_by_name is then
    // null.
    if (details)
        for (const QJsonValue& v : db.rows("SELECT c.*, " + fullNameSql("u") +
                                               " AS comment_by_name FROM essentials_todo_comments c LEFT JOIN users u ON "
                                               "u.id = c.comment_by WHERE c.task_id = ? ORDER BY c.id",
                                           {id})) {
            QJsonObject c = v.toObject();
            presentStamps(c);
            comments.append(c);
        }
    row.insert(QStringLiteral("comments"), comments);
    return row;
}

// The visibility rule of the list and the details, as SQL on the task "t".
std::string visibleTodos(Call& call, SqlArgs& args)
{
    // Values are pushed in the order of the placeholders in the returned text, so the clause must
    // come first among the conditions and args must hold nothing for a later one. The OR is in
    // parentheses, so callers can append further AND conditions without widening the result.
    args.push_back(call.me().businessId);
    if (holds(call, "essentials.assign_todos"))
        return "t.business_id = ?";
    args.push_back(call.me().id);
    args.push_back(call.me().id);
    return "t.business_id = ? AND (t.created_by = ? OR EXISTS (SELECT 1 FROM essentials_todo_users x "
           "WHERE x.todo_id = t.id AND x.user_id = ?))";
}

// Starts from the visibility clause and only adds AND conditions, each with its values appended to
// args in step with the SQL.
void listTodos(Call& call)
{
    const PageRequest page = pageRequest(call, 15);
    SqlArgs args;
    std::string sql = "SELECT t.* FROM essentials_todos t WHERE " + visibleTodos(call, args);
    narrowToText(call, sql, args, "status", "t.status");
    narrowToText(call, sql, args, "priority", "t.priority");
    // Matches assigned users, not the creator. It narrows what the caller may see: without
    // essentials.assign_todos, asking for a colleague gives just the caller's own tasks that the
    // colleague is assigned to.
    if (const auto user = idParam(call, "user_id")) {
        sql += " AND EXISTS (SELECT 1 FROM essentials_todo_users x WHERE x.todo_id = t.id AND x.user_id = ?)";
        args.push_back(*user);
    }
    // Both bounds test the day the task starts; end_date is not considered. date() cuts off the
    // time of day, which the seeded values carry.
    narrowToDays(call, sql, args, "date(t.date)", "date(t.date)");
    QJsonArray rows;
    // All matching tasks are built before serverPage receives them with the requested page. The id
    // settles the order of tasks with the same date, so they do not move between pages.
    for (const QJsonValue& v : call.ctx.db().rows(sql + " ORDER BY t.date DESC, t.id DESC", args))
        rows.append(todoJson(call, v.toObject(), false));
    call.json(200, serverPage(call, rows, page, "/todos"));
}

// Applies the same visibility as the list, so a task the caller may not see is reported exactly
// like one that does not exist.
QJsonObject todoRow(Call& call, long long id)
{
    SqlArgs args;
    const std::string where = visibleTodos(call, args);
    // Pushed after visibleTodos has added its own values, because the placeholder for the id is
    // the last in the statement.
    args.push_back(id);
    return found(call.ctx.db().row("SELECT t.* FROM essentials_todos t WHERE " + where + " AND t.id = ?", args), "To-do");
}

void showTodo(Call& call)
{
    // The single task is wrapped in an array, so "data" is a list here as it is in the task list.
    call.json(200, QJsonObject{{QStringLiteral("data"), QJsonArray{todoJson(call, todoRow(call, call.pathId(1)), true)}}});
}

void deleteTodoComment(Call& call)
{
    const long long todo = call.pathId(1);
    // The row is not used; the call ends the request when the task is not visible to the caller,
    // before anything is said about its comments.
    todoRow(call, todo);
    // Requires the comment to belong to the task in the path. Otherwise the visibility check on
    // one task could be used to reach a comment of another.
    const QJsonObject comment = found(call.ctx.db().row("SELECT * FROM essentials_todo_comments WHERE id = ? AND task_id = ?",
                                                        {call.pathId(2), todo}),
                                      "Comment");
    // Authors may delete their own comment without a permission; for anyone else this call refuses
    // the request unless they hold it.
    if (comment.value(QStringLiteral("comment_by")).toInteger() != call.me().id)
        call.requirePermission("essentials.edit_todos");
    call.ctx.db().exec("DELETE FROM essentials_todo_comments WHERE id = ?", {call.pathId(2)});
    call.json(200, saved(QStringLiteral("Comment deleted successfully")));
}

// A board of messages from four of business 1's staff and one of business 2;
// sales targets for the administrator and the cashier (measured against their
// sales of the month: steps that a whole month of the demo's sales, some
// 250,000 by the one and 47,000 by the other, climbs without passing the last,
// so that every day of a month has a next target); 45 tasks of business 1 (30 of them new, more than a page
// of 25) with comments, and two of business 2.
void seedBoard(SQLite::Database& db)
{
    // The ids are fixed, so users 1, 2, 4, 5 and 6 and locations 1 to 3 are expected to be those
    // of the demo data.
    db.exec(R"SQL(
INSERT INTO essentials_messages (business_id, user_id, message, location_id, created_at, updated_at) VALUES
  (1, 1, 'Good morning all, the spring stock arrives on Thursday.', NULL, '2026-03-02 07:45:00', '2026-03-02 07:45:00'),
  (1, 2, 'Thanks! I will clear the back shelves tomorrow.', 1, '2026-03-02 08:10:00', '2026-03-02 08:10:00'),
  (1, 5, 'The kiosk card reader is slow again.', 2, '2026-03-02 09:30:00', '2026-03-02 09:30:00'),
  (1, 1, 'A technician comes at 2 pm, please keep the receipts.', 2, '2026-03-02 09:42:00', '2026-03-02 09:42:00'),
  (1, 6, 'Can someone swap the Saturday evening shift with me?', NULL, '2026-03-03 12:05:00', '2026-03-03 12:05:00'),
  (1, 2, 'I can take it.', NULL, '2026-03-03 12:20:00', '2026-03-03 12:20:00'),
  (1, 1, '<b>Reminder:</b> stocktaking on 30 March, all hands.', NULL, '2026-03-10 07:30:00', '2026-03-10 07:30:00'),
  (1, 5, 'Kiosk float counted, all fine.', 2, '2026-03-10 18:02:00', '2026-03-10 18:02:00'),
  (2, 4, 'Second Street opens at ten on Monday.', 3, '2026-03-01 08:00:00', '2026-03-01 08:00:00');
INSERT INTO essentials_user_sales_targets (user_id, target_start, target_end, commission_percent, created_at, updated_at) VALUES
  (1, 0, 50000, 1, '2026-01-02 08:00:00', '2026-01-02 08:00:00'),
  (1, 50000, 120000, 2, '2026-01-02 08:00:00', '2026-01-02 08:00:00'),
  (1, 120000, 200000, 3, '2026-01-02 08:00:00', '2026-01-02 08:00:00'),
  (1, 200000, 300000, 3.5, '2026-01-02 08:00:00', '2026-01-02 08:00:00'),
  (1, 300000, 450000, 4, '2026-01-02 08:00:00', '2026-01-02 08:00:00'),
  (2, 0, 10000, 1, '2026-01-02 08:00:00', '2026-01-02 08:00:00'),
  (2, 10000, 25000, 1.5, '2026-01-02 08:00:00', '2026-01-02 08:00:00'),
  (2, 25000, 40000, 2, '2026-01-02 08:00:00', '2026-01-02 08:00:00'),
  (2, 40000, 60000, 2.5, '2026-01-02 08:00:00', '2026-01-02 08:00:00'),
  (2, 60000, 90000, 3, '2026-01-02 08:00:00', '2026-01-02 08:00:00');
)SQL");
    // The three statements are prepared once and rerun in the loop. Each must be reset before its
    // next binding, as SQLite refuses to bind to a statement that has been stepped and not reset.
    SQLite::Statement todo(db, R"SQL(
INSERT INTO essentials_todos (business_id, task, task_id, date, end_date, description, estimated_hours, priority, status,
  created_by, created_at, updated_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?))SQL");
    SQLite::Statement assign(db, "INSERT INTO essentials_todo_users (todo_id, user_id) VALUES (?, ?)");
    SQLite::Statement comment(db, R"SQL(
INSERT INTO essentials_todo_comments (task_id, comment_by, comment, created_at, updated_at) VALUES (?, ?, ?, ?, ?))SQL");
    const char* tasks[] = {"Reorder coffee beans", "Clean the espresso machine", "Update shelf labels", "Count the till float",
                           "Check expiry dates", "Prepare the window display", "Call the bakery supplier",
                           "Train the new starter", "Fix the kiosk printer", "Send the monthly report"};
    const char* priorities[] = {"low", "medium", "high", "urgent"};
    const char* later[] = {"in_progress", "on_hold", "completed"};
    const long long staff[] = {2, 5, 6, 1};
    // The fields vary by remainders of i, so every run gives the same tasks. For i = 1: "Clean the
    // espresso machine", reference "2026/0002", dated 10 January, ending 13 January at 17:00, no
    // description, 3 hours, priority medium, status new.
    for (int i = 0; i < 47; ++i) {
        // The last two rounds, 45 and 46, make the tasks of business 2, created by and assigned to
        // its user 4.
        const bool other = i >= 45;
        // Tasks lie five days apart, from 5 January to 23 August 2026, which gives the date
        // filters something to separate.
        const QDate date = QDate(2026, 1, 5).addDays(i * 5);
        const std::string when = date.toString(Qt::ISODate).toStdString() + " 09:00:00";
        todo.reset();
        todo.clearBindings();
        bindAll(todo, {other ? 2LL : 1LL, std::string(tasks[i % 10]),
                       QStringLiteral("%1/%2").arg(date.year()).arg(i + 1, 4, 10, QLatin1Char('0')).toStdString(), when,
                       i % 3 == 0 ? sqlNull() : SqlValue(date.addDays(2 + i % 4).toString(Qt::ISODate).toStdString() + " 17:00:00"),
                       i % 2 == 0 ? SqlValue(std::string("See the notes on the board.")) : sqlNull(),
                       i % 4 == 3 ? sqlNull() : SqlValue(1.5 * (1 + i % 6)), std::string(priorities[i % 4]),
                       std::string(i < 30 || other ? "new" : later[i % 3]), other ? 4LL : 1LL, when, when});
        todo.exec();
        // Read right after the task is inserted, since the inserts into the other tables below
        // change the last row id.
        const long long id = db.getLastInsertRowid();
        assign.reset();
        bindAll(assign, {id, other ? 4LL : staff[i % 4]});
        assign.exec();
        // Every fifth task of business 1 gets a second user, the next in staff. The four ids
        // differ, so the pair cannot clash with the first one under the primary key.
        if (!other && i % 5 == 0) {
            assign.reset();
            bindAll(assign, {id, staff[(i + 1) % 4]});
            assign.exec();
        }
        if (!other && i % 2 == 0) {
            const char* texts[] = {"Started on it this morning.", "Waiting for the delivery note.", "Done, please check."};
            // Gives one to three comments, never more than texts holds. For i = 2 there are three:
            // the first and last by the assigned user 6, the middle one by user 1.
            for (int c = 0; c < 1 + i % 3; ++c) {
                comment.reset();
                bindAll(comment, {id, c == 1 ? 1LL : staff[i % 4], std::string(texts[c]), when, when});
                comment.exec();
            }
        }
    }
}

} // namespace

// Registers the start-up work and the routes. Access::User is the same for all of them; the finer
// rules, permissions and task visibility, are applied inside the handlers.
void declareHrBoard(Resource& r)
{
    r.onStart([](SandboxContext& ctx) {
        // The tables are set up before the permissions are granted; seedBoard is handed over as
        // the step that fills them.
        ensureModuleTables(ctx.db(), "hr_board", kBoardTables, seedBoard);
        grantModulePermissions(ctx.db(), {"essentials.view_message", "essentials.create_message",
                                          "essentials.access_sales_target", "essentials.add_todos", "essentials.edit_todos",
                                          "essentials.delete_todos", "essentials.assign_todos"});
    });
    r.get("/messages", Access::User, listMessages);
    r.post("/messages", Access::User, storeMessage);
    // Does not clash with the next route, whose \d+ cannot match the word "achievement". The
    // captured groups are what the handlers read: pathId(1) is the first, pathId(2) the second.
    r.get(R"(/sales-targets/achievement/(\d+))", Access::User, getSalesTargetAchievement);
    r.get(R"(/sales-targets/(\d+))", Access::User, getSalesTarget);
    r.post(R"(/sales-targets/(\d+))", Access::User, saveSalesTarget);
    r.get("/todos", Access::User, listTodos);
    r.get(R"(/todos/(\d+))", Access::User, showTodo);
    r.del(R"(/todos/(\d+)/comments/(\d+))", Access::User, deleteTodoComment);
}

} // namespace sandbox
