// Human resources: payroll groups, employees' payrolls and their payments, and the
// catalogue of allowances and deductions.
//
//   GET    "/payrolls" ?group_by=group|individual (group), page, per_page (25), location_id
//          (essentials.view_all_payroll) -> a page of groups, or of payrolls, newest first
//   POST   "/payrolls/group" (essentials.create_payroll) {"payroll_group_name",
//          "payroll_group_status": draft|final, "location_id", "transaction_date",
//          "notify_employee"?, "payrolls": [{"expense_for", "essentials_duration",
//          "essentials_duration_unit", "essentials_amount_per_unit_duration",
//          "essentials_allowances": {"allowance_names", "allowance_amounts", "allowance_types",
//          "allowance_percents"}, "essentials_deductions": {...}, "final_total", "staff_note"}]}
//          -> 200 {"success", "msg", "data": group}
//   GET    "/payrolls/group/{id}" (view_all_payroll) -> the group itself, with "transactions"
//   GET    "/payrolls/individual/{id}" (view_all_payroll, or the employee) -> the payroll itself
//   POST   "/payrolls/group/{id}/add-payment" (create_payroll) {"payments": {employee id:
//          {"transaction_id", "amount", "method", "paid_on", "payment_note"?, "account_id"?}}}
//          -> 200 {"success", "msg"}; only a final group takes payments; each payroll's and
//          the group's payment status follow what was paid
//   GET    "/allowances-deductions" ?page, per_page (15) (essentials.view_allowance_and_deduction
//          or .add_allowance_and_deduction) -> a page
//   POST   "/allowances-deductions", PUT "/allowances-deductions/{id}"
//          (add_allowance_and_deduction) {"description", "type": allowance|deduction,
//          "amount" (> 0), "amount_type": fixed|percent, "applicable_date"?, "employee_ids"
//          or "employees"} -> 200 {"success", "msg", "data"}
//   DELETE "/allowances-deductions/{id}" (add_allowance_and_deduction) -> 200 {"success", "msg"}

#include "sandbox_server/resource.h"
#include "sandbox_server/routes/module_lists.h"
#include "sandbox_server/routes/presenters.h"
#include "sandbox_server/routes/route_values.h"

#include <QDateTime>
#include <QJsonDocument>
#include <QLocale>

#include <SQLiteCpp/Statement.h>

#include <map>

namespace sandbox {

namespace {

// Five tables hold the module's state, and the functions below pass it along in one direction:
// handlers check permission and input first, write inside a transaction, then read the rows back
// through a shared JSON builder for the reply. A group owns payrolls and a payroll owns payments,
// linked by plain integer columns with no foreign keys declared, so the code itself has to keep
// them consistent. Payment status is stored on both payroll and group, and addPayrollPayment
// rederives both from the payment rows. Allowances and deductions form a separate catalogue with a
// link table to users; payrolls keep their own lines as JSON text instead of pointing into it.
constexpr const char* kPayrollTables = R"SQL(
CREATE TABLE IF NOT EXISTS essentials_payroll_groups (
  id INTEGER PRIMARY KEY AUTOINCREMENT, business_id INTEGER NOT NULL, name TEXT NOT NULL, status TEXT NOT NULL,
  payment_status TEXT NOT NULL DEFAULT 'due', location_id INTEGER NOT NULL, payroll_month TEXT NOT NULL,
  notify_employee INTEGER NOT NULL DEFAULT 0, created_by INTEGER, created_at TEXT, updated_at TEXT);
CREATE TABLE IF NOT EXISTS essentials_payrolls (
  id INTEGER PRIMARY KEY AUTOINCREMENT, business_id INTEGER NOT NULL, payroll_group_id INTEGER NOT NULL,
  expense_for INTEGER NOT NULL, ref_no TEXT, transaction_date TEXT NOT NULL, essentials_duration REAL NOT NULL DEFAULT 0,
  essentials_duration_unit TEXT, essentials_amount_per_unit_duration REAL NOT NULL DEFAULT 0,
  allowances TEXT NOT NULL DEFAULT '[]', deductions TEXT NOT NULL DEFAULT '[]', final_total REAL NOT NULL DEFAULT 0,
  staff_note TEXT, payment_status TEXT NOT NULL DEFAULT 'due', created_by INTEGER, created_at TEXT, updated_at TEXT);
CREATE TABLE IF NOT EXISTS essentials_payroll_payments (
  id INTEGER PRIMARY KEY AUTOINCREMENT, payroll_id INTEGER NOT NULL, amount REAL NOT NULL, method TEXT NOT NULL,
  paid_on TEXT NOT NULL, note TEXT, payment_ref_no TEXT, account_id INTEGER, created_by INTEGER, created_at TEXT);
CREATE TABLE IF NOT EXISTS essentials_allowances_and_deductions (
  id INTEGER PRIMARY KEY AUTOINCREMENT, business_id INTEGER NOT NULL, description TEXT NOT NULL, type TEXT NOT NULL,
  amount REAL NOT NULL, amount_type TEXT NOT NULL, applicable_date TEXT, created_by INTEGER, created_at TEXT, updated_at TEXT);
CREATE TABLE IF NOT EXISTS essentials_user_allowances_and_deductions (
  allowance_deduction_id INTEGER NOT NULL, user_id INTEGER NOT NULL, PRIMARY KEY (allowance_deduction_id, user_id));
)SQL";

// The locale is fixed to English so that the name does not depend on the machine's settings;
// 2026-03-01 gives "March".
QString monthName(const QDate& month)
{
    return QLocale(QLocale::English).monthName(month.month());
}

// ---- payrolls

QJsonArray payrollLinesOf(SandboxDatabase& db, long long payrollId)
{
    // Ordering by id returns the payments in the order they were recorded, which can differ from
    // the order of paid_on. A payroll without payments gives an empty array, not null.
    QJsonArray lines;
    for (const QJsonValue& v : db.rows("SELECT id, amount, method, paid_on, note, payment_ref_no, account_id FROM "
                                       "essentials_payroll_payments WHERE payroll_id = ? ORDER BY id",
                                       {payrollId}))
        lines.append(v);
    return lines;
}

// Expects a complete essentials_payrolls row, as both callers select with a star. It runs several
// queries of its own for each row, so a long individual listing costs a multiple of its row count.
QJsonObject payrollJson(Call& call, const QJsonObject& row)
{
    SandboxDatabase& db = call.ctx.db();
    const long long id = intOf(row.value(QStringLiteral("id")));
    const long long user = intOf(row.value(QStringLiteral("expense_for")));
    // storePayrollGroup saves the date with " 00:00:00" appended, and Qt::ISODate for a QDate
    // needs the date alone, so the first ten characters are cut out.
    const QDate month = QDate::fromString(row.value(QStringLiteral("transaction_date")).toString().left(10), Qt::ISODate);
    const QDate first(month.year(), month.month(), 1);
    // Adding a month and stepping back one day finds the last day for every month length:
    // 2026-02-01 goes to 2026-03-01 and then to 2026-02-28.
    const QDate last = first.addMonths(1).addDays(-1);
    // The bounds become ISO text because the queries below compare dates as strings, where
    // year-month-day order equals calendar order.
    const std::string from = first.toString(Qt::ISODate).toStdString();
    const std::string to = last.toString(Qt::ISODate).toStdString();
    // The name and the location are optional lookups: if either row is gone, the payroll is still
    // shown, with null in that field.
    const auto person = db.row("SELECT " + fullNameSql("u") + " AS name FROM users u WHERE u.id = ?", {user});
    const auto place = db.row("SELECT l.name FROM essentials_payroll_groups g JOIN business_locations l ON l.id = g.location_id "
                              "WHERE g.id = ?",
                              {row.value(QStringLiteral("payroll_group_id")).toInteger()});
    // Leave days approved within the month, and attended days and seconds in it.
    const auto leave = db.row(
        "SELECT COALESCE(SUM(julianday(MIN(end_date, ?)) - julianday(MAX(start_date, ?)) + 1), 0) AS days FROM essentials_leaves "
        "WHERE user_id = ? AND status = 'approved' AND start_date <= ? AND end_date >= ?",
        {to, from, user, to, from});
    // Only finished sessions count, since an open one has no end to subtract. Two sessions on one
    // day add up in seconds but make one day present, and a shift over midnight belongs to the day
    // it began. An aggregate without GROUP BY yields exactly one row, so the result is
    // dereferenced below without a check; the leave query relies on the same.
    const auto attended = db.row(
        "SELECT COUNT(DISTINCT date(clock_in_time)) AS days, COALESCE(SUM(strftime('%s', clock_out_time) - "
        "strftime('%s', clock_in_time)), 0) AS seconds FROM essentials_attendances WHERE user_id = ? AND "
        "date(clock_in_time) BETWEEN ? AND ? AND clock_out_time IS NOT NULL",
        {user, from, to});
    // The total is the stored figure and is not recalculated from duration, rate and lines. It is
    // also sent as formatted text with English digit grouping and two decimals, so 2147.3 becomes
    // "2,147.30".
    const double total = row.value(QStringLiteral("final_total")).toDouble();
    // payroll_month_year is the first of the month whatever day the payroll carries. The
    // allowances and deductions are stored as JSON text and parsed back into arrays here, so
    // clients receive structures and not strings; text that does not parse would come out as an
    // empty array.
    QJsonObject o{
        {QStringLiteral("id"), id},
        {QStringLiteral("business_id"), row.value(QStringLiteral("business_id"))},
        {QStringLiteral("payroll_group_id"), row.value(QStringLiteral("payroll_group_id"))},
        {QStringLiteral("expense_for"), user},
        {QStringLiteral("ref_no"), row.value(QStringLiteral("ref_no"))},
        {QStringLiteral("transaction_date"), row.value(QStringLiteral("transaction_date"))},
        {QStringLiteral("payroll_month_year"), first.toString(Qt::ISODate)},
        {QStringLiteral("essentials_duration"), row.value(QStringLiteral("essentials_duration"))},
        {QStringLiteral("essentials_duration_unit"), row.value(QStringLiteral("essentials_duration_unit"))},
        {QStringLiteral("essentials_amount_per_unit_duration"), row.value(QStringLiteral("essentials_amount_per_unit_duration"))},
        {QStringLiteral("allowances_details"),
         QJsonDocument::fromJson(row.value(QStringLiteral("allowances")).toString().toUtf8()).array()},
        {QStringLiteral("deductions_details"),
         QJsonDocument::fromJson(row.value(QStringLiteral("deductions")).toString().toUtf8()).array()},
        {QStringLiteral("final_total"), total},
        {QStringLiteral("final_total_in_words"), QLocale(QLocale::English).toString(total, 'f', 2)},
        {QStringLiteral("staff_note"), row.value(QStringLiteral("staff_note"))},
        {QStringLiteral("payment_status"), row.value(QStringLiteral("payment_status"))},
        {QStringLiteral("transaction_for"), embeddedUser(db, user)},
        {QStringLiteral("employee_name"), person ? person->value(QStringLiteral("name")) : QJsonValue()},
        {QStringLiteral("department"), QJsonValue::Null},
        {QStringLiteral("designation"), QJsonValue::Null},
        {QStringLiteral("work_location"), place ? place->value(QStringLiteral("name")) : QJsonValue()},
        {QStringLiteral("bank_details"), QJsonObject{}},
        {QStringLiteral("days_in_month"), first.daysInMonth()},
        {QStringLiteral("total_leaves_approved"), static_cast<long long>(leave->value(QStringLiteral("days")).toDouble())},
        {QStringLiteral("total_days_present"), attended->value(QStringLiteral("days"))},
        {QStringLiteral("total_work_duration_seconds"), attended->value(QStringLiteral("seconds"))},
        {QStringLiteral("payment_lines"), payrollLinesOf(db, id)},
    };
    return o;
}

// Used for the list, the single group and the reply after creation, so a field added here appears
// in all three.
QJsonObject groupJson(Call& call, const QJsonObject& row)
{
    SandboxDatabase& db = call.ctx.db();
    const long long id = intOf(row.value(QStringLiteral("id")));
    const QDate month = QDate::fromString(row.value(QStringLiteral("payroll_month")).toString(), Qt::ISODate);
    QJsonArray transactions;
    // The gross total is not a column; it is summed from the payrolls on every read and so cannot
    // drift from them. The inner join on users means that a payroll whose user row is missing is
    // left out of both the list and the sum.
    double gross = 0;
    for (const QJsonValue& v : db.rows("SELECT p.id, p.expense_for, " + fullNameSql("u") +
                                           " AS name, p.final_total, p.payment_status, p.ref_no FROM essentials_payrolls p "
                                           "JOIN users u ON u.id = p.expense_for WHERE p.payroll_group_id = ? ORDER BY p.id",
                                       {id})) {
        const QJsonObject p = v.toObject();
        gross += p.value(QStringLiteral("final_total")).toDouble();
        transactions.append(QJsonObject{{QStringLiteral("transaction_id"), p.value(QStringLiteral("id"))},
                                        {QStringLiteral("employee_id"), p.value(QStringLiteral("expense_for"))},
                                        {QStringLiteral("employee_name"), p.value(QStringLiteral("name"))},
                                        {QStringLiteral("final_total"), p.value(QStringLiteral("final_total"))},
                                        {QStringLiteral("payment_status"), p.value(QStringLiteral("payment_status"))},
                                        {QStringLiteral("ref_no"), p.value(QStringLiteral("ref_no"))}});
    }
    // Location and author follow the same rule as in payrollJson: a missing row yields null and
    // does not fail the request.
    const auto location = db.row("SELECT name FROM business_locations WHERE id = ?", {row.value(QStringLiteral("location_id")).toInteger()});
    const auto author = db.row("SELECT " + fullNameSql("u") + " AS name FROM users u WHERE u.id = ?",
                               {row.value(QStringLiteral("created_by")).toInteger()});
    // payroll_month is stored as the first day of the month and split here into an English month
    // name and a year, both as strings: 2026-03-01 gives "March" and "2026".
    return QJsonObject{
        {QStringLiteral("id"), id},
        {QStringLiteral("business_id"), row.value(QStringLiteral("business_id"))},
        {QStringLiteral("name"), row.value(QStringLiteral("name"))},
        {QStringLiteral("status"), row.value(QStringLiteral("status"))},
        {QStringLiteral("payment_status"), row.value(QStringLiteral("payment_status"))},
        {QStringLiteral("gross_total"), gross},
        {QStringLiteral("location_id"), row.value(QStringLiteral("location_id"))},
        {QStringLiteral("location_name"), location ? location->value(QStringLiteral("name")) : QJsonValue()},
        {QStringLiteral("created_by"), row.value(QStringLiteral("created_by"))},
        {QStringLiteral("added_by"), author ? author->value(QStringLiteral("name")) : QJsonValue()},
        {QStringLiteral("created_at"), isoStamp(row.value(QStringLiteral("created_at")).toString())},
        {QStringLiteral("payroll_month"), monthName(month)},
        {QStringLiteral("payroll_year"), QString::number(month.year())},
        {QStringLiteral("transactions"), transactions},
    };
}

// The business is part of the condition, so an id that belongs to another business is treated
// exactly like one that does not exist. Handlers that take a group id from the path go through
// here before touching its payrolls.
QJsonObject groupRow(Call& call, long long id)
{
    return found(call.ctx.db().row("SELECT * FROM essentials_payroll_groups WHERE id = ? AND business_id = ?",
                                   {id, call.me().businessId}),
                 "Payroll group");
}

void listPayrolls(Call& call)
{
    call.requirePermission("essentials.view_all_payroll");
    // Without the parameter the list is by group; any value other than the two known ones is
    // refused, so the else branch further down can only mean individual.
    const std::string groupBy = call.param("group_by").value_or("group");
    if (groupBy != "group" && groupBy != "individual")
        throw HttpError::validation("group_by", "The selected group by is invalid.");
    const PageRequest page = pageRequest(call, 25);
    const std::optional<long long> location = idParam(call, "location_id");
    // The arguments must stay in the order of the question marks in the condition. The business
    // comes first and the location is appended only together with its own clause.
    SqlArgs args{call.me().businessId};
    // The condition speaks only of the alias g. Both queries below define it, the second by
    // joining the group, so one string and one argument list serve either listing.
    std::string where = " WHERE g.business_id = ?";
    if (location) {
        where += " AND g.location_id = ?";
        args.push_back(*location);
    }
    QJsonArray rows;
    if (groupBy == "group") {
        // payroll_month is ISO text, so sorting it as text descending puts the newest month first;
        // the id settles the order among groups of the same month.
        for (const QJsonValue& v : call.ctx.db().rows("SELECT g.* FROM essentials_payroll_groups g" + where +
                                                          " ORDER BY g.payroll_month DESC, g.id DESC",
                                                      args))
            rows.append(groupJson(call, v.toObject()));
    } else {
        // A payroll has no location of its own, so the join to its group is what makes the
        // location filter possible here.
        for (const QJsonValue& v : call.ctx.db().rows("SELECT p.* FROM essentials_payrolls p JOIN essentials_payroll_groups g "
                                                      "ON g.id = p.payroll_group_id" + where +
                                                          " ORDER BY p.transaction_date DESC, p.id DESC",
                                                      args))
            rows.append(payrollJson(call, v.toObject()));
    }
    // The rows array holds every match, not one page: serverPage receives the whole list along
    // with the page request. The cost of building the JSON therefore grows with the table and not
    // with per_page.
    call.json(200, serverPage(call, rows, page, "/payrolls"));
}

void showPayrollGroup(Call& call)
{
    call.requirePermission("essentials.view_all_payroll");
    call.json(200, groupJson(call, groupRow(call, call.pathId(1))));
}

void showPayroll(Call& call)
{
    // The row has to be loaded before the permission check, because whether a permission is needed
    // depends on whose payroll it is. The business filter already applies at this point.
    const QJsonObject row = found(call.ctx.db().row("SELECT * FROM essentials_payrolls WHERE id = ? AND business_id = ?",
                                                    {call.pathId(1), call.me().businessId}),
                                  "Payroll");
    // Employees may open their own payroll without any special permission; everybody else needs
    // the right to view all payrolls.
    if (intOf(row.value(QStringLiteral("expense_for"))) != call.me().id)
        call.requirePermission("essentials.view_all_payroll");
    call.json(200, payrollJson(call, row));
}

// The lines of one kind from the form's parallel lists ("allowance_names", ...).
QJsonArray linesOf(const QJsonObject& payroll, const char* key, const QString& kind, const QString& field)
{
    // The key selects the object in the payroll, while kind is the prefix of the lists inside it:
    // "essentials_allowances" goes with "allowance", giving "allowance_names" and so on. An absent
    // or null object simply means no lines.
    const QJsonValue value = payroll.value(QLatin1String(key));
    if (value.isUndefined() || value.isNull())
        return {};
    if (!value.isObject())
        throw HttpError::validation((field + QLatin1Char('.') + QLatin1String(key)).toStdString(), "The lines must be an object.");
    const QJsonObject lists = value.toObject();
    // toArray gives an empty array for anything that is not one. A missing names list therefore
    // means no lines at all, whereas a missing types list fails the check below as soon as there
    // is a name.
    const QJsonArray names = lists.value(kind + QStringLiteral("_names")).toArray();
    const QJsonArray amounts = lists.value(kind + QStringLiteral("_amounts")).toArray();
    const QJsonArray types = lists.value(kind + QStringLiteral("_types")).toArray();
    const QJsonArray percents = lists.value(kind + QStringLiteral("_percents")).toArray();
    QJsonArray lines;
    // The names decide how many lines there are. Reading past the end of a shorter list yields an
    // undefined value and does not crash, and surplus entries in the other lists are ignored.
    for (qsizetype i = 0; i < names.size(); ++i) {
        const QString type = types.at(i).toString();
        // An undefined type turns into an empty string and is refused here. The error names the
        // exact entry, for example payrolls.0.essentials_allowances.allowance_types.1 for the
        // second allowance of the first payroll.
        if (type != QLatin1String("fixed") && type != QLatin1String("percent"))
            throw HttpError::validation((field + QLatin1Char('.') + QLatin1String(key) + QStringLiteral(".") + kind +
                                         QStringLiteral("_types.") + QString::number(i))
                                            .toStdString(),
                                        "The type must be fixed or percent.");
        // Amount and percent are both optional, and whichever has no readable number is stored as
        // null. Nothing here ties them to the type, so a fixed line may carry a percent as well.
        const std::optional<double> amount = numberOf(amounts.at(i));
        const std::optional<double> percent = numberOf(percents.at(i));
        lines.append(QJsonObject{{QStringLiteral("name"), names.at(i).toString()},
                                 {QStringLiteral("amount"), amount ? QJsonValue(*amount) : QJsonValue()},
                                 {QStringLiteral("type"), type},
                                 {QStringLiteral("percent"), percent ? QJsonValue(*percent) : QJsonValue()}});
    }
    return lines;
}

void storePayrollGroup(Call& call)
{
    call.requirePermission("essentials.create_payroll");
    // Everything from here to the transaction only reads and validates. A bad entry in the last
    // payroll is thus reported before any row has been written.
    const QJsonObject body = call.input();
    const long long business = call.me().businessId;
    const std::string name = requiredText(body, "payroll_group_name");
    const std::string status = requiredChoice(body, "payroll_group_status", {"draft", "final"});
    const long long location = checkedLocation(call, requiredId(body, "location_id"), "location_id");
    const QDate date = requiredDateField(body, "transaction_date");
    const QJsonValue payrolls = body.value(QStringLiteral("payrolls"));
    // A group without payrolls is refused, so each group created here has at least one; an empty
    // array gets the same message as a missing field.
    if (!payrolls.isArray() || payrolls.toArray().isEmpty())
        throw HttpError::validation("payrolls", "The payrolls field is required.");

    // Holds one validated payroll in the form the insert needs, with the lines already serialised,
    // so that the transaction has no parsing left to do.
    struct Line
    {
        long long user;
        double duration, rate, total;
        std::string unit, allowances, deductions;
        SqlValue note;
    };
    std::vector<Line> lines;
    int index = 0;
    for (const QJsonValue& v : payrolls.toArray()) {
        // The index is taken and advanced in one step, so error paths count from zero in the order
        // of the request: the third payroll reports as payrolls.2.
        const QString field = QStringLiteral("payrolls.%1").arg(index++);
        if (!v.isObject())
            throw HttpError::validation(field.toStdString(), "Each payroll must be an object.");
        const QJsonObject p = v.toObject();
        // Both helpers capture by reference the field and payroll of the current pass, so they
        // must not outlive this loop body.
        const auto fieldOf = [&](const char* key) { return (field + QLatin1Char('.') + QLatin1String(key)).toStdString(); };
        const auto number = [&](const char* key) {
            const std::optional<double> n = numberOf(p.value(QLatin1String(key)));
            if (!n)
                throw HttpError::validation(fieldOf(key), "The " + fieldOf(key) + " field is required.");
            return *n;
        };
        Line line;
        // The id is read by hand and not through the number helper because checkedUser then has to
        // confirm it, under the same field path.
        const std::optional<double> user = numberOf(p.value(QStringLiteral("expense_for")));
        if (!user)
            throw HttpError::validation(fieldOf("expense_for"), "The " + fieldOf("expense_for") + " field is required.");
        line.user = checkedUser(call, static_cast<long long>(*user), fieldOf("expense_for").c_str());
        line.duration = number("essentials_duration");
        line.rate = number("essentials_amount_per_unit_duration");
        // The total is taken as sent. It is not compared with duration times rate plus the lines,
        // so the caller is responsible for the arithmetic.
        line.total = number("final_total");
        // A missing unit falls back to "days", the same unit the seeded payrolls use.
        line.unit = trimmedText(p, QStringLiteral("essentials_duration_unit")).value_or("days");
        // The lines are frozen into the payroll as compact JSON text. Later changes to the
        // allowance catalogue therefore leave existing payrolls as they were.
        line.allowances = QJsonDocument(linesOf(p, "essentials_allowances", QStringLiteral("allowance"), field))
                              .toJson(QJsonDocument::Compact)
                              .toStdString();
        line.deductions = QJsonDocument(linesOf(p, "essentials_deductions", QStringLiteral("deduction"), field))
                              .toJson(QJsonDocument::Compact)
                              .toStdString();
        const QJsonValue note = p.value(QStringLiteral("staff_note"));
        // Only a string counts as a note; a missing field, null or any other type is stored as SQL
        // null.
        line.note = note.isString() ? SqlValue(note.toString().toStdString()) : sqlNull();
        lines.push_back(std::move(line));
    }

    // One timestamp is taken for the whole request, so the group and all its payrolls carry
    // identical created_at and updated_at values.
    const std::string now = nowStored();
    const std::string day = date.toString(Qt::ISODate).toStdString();
    // The group and its payrolls are written in one transaction, as a failure midway would
    // otherwise leave a group with part of its staff. The lambda returns the new group id, which
    // the payroll rows need and the reply uses.
    const long long id = call.ctx.db().transaction([&](SQLite::Database&) {
        // The group keeps only the month while each payroll keeps the exact day: a date of
        // 2026-03-17 gives payroll_month 2026-03-01 and transaction_date "2026-03-17 00:00:00".
        const long long group = call.ctx.db().insert(
            "INSERT INTO essentials_payroll_groups (business_id, name, status, payment_status, location_id, payroll_month, "
            "notify_employee, created_by, created_at, updated_at) VALUES (?, ?, ?, 'due', ?, ?, ?, ?, ?, ?)",
            {business, name, status, location, QDate(date.year(), date.month(), 1).toString(Qt::ISODate).toStdString(),
             flagOf(body, "notify_employee", false) ? 1LL : 0LL, call.me().id, now, now});
        for (const Line& line : lines) {
            // The count is taken again for each line because every insert raises it; read once
            // before the loop, it would give all lines the same number. It covers the whole
            // business and does not restart with the year. With 7 payrolls stored, the next two in
            // 2026 become PR2026/0008 and PR2026/0009. Four digits are a minimum width, so number
            // 10000 simply grows longer.
            const auto count = call.ctx.db().row("SELECT COUNT(*) AS n FROM essentials_payrolls WHERE business_id = ?", {business});
            const std::string refNo = QStringLiteral("PR%1/%2")
                                          .arg(date.year())
                                          .arg(intOf(count->value(QStringLiteral("n"))) + 1, 4, 10, QLatin1Char('0'))
                                          .toStdString();
            call.ctx.db().insert(
                "INSERT INTO essentials_payrolls (business_id, payroll_group_id, expense_for, ref_no, transaction_date, "
                "essentials_duration, essentials_duration_unit, essentials_amount_per_unit_duration, allowances, deductions, "
                "final_total, staff_note, payment_status, created_by, created_at, updated_at) "
                "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 'due', ?, ?, ?)",
                {business, group, line.user, refNo, day + " 00:00:00", line.duration, line.unit, line.rate, line.allowances,
                 line.deductions, line.total, line.note, call.me().id, now, now});
        }
        return group;
    });
    // The group is read again after the commit, so the reply shows the stored row, including the
    // column defaults and the summed total.
    call.json(200, saved(QStringLiteral("Payroll added successfully"), groupJson(call, groupRow(call, id))));
}

// "paid" when what was paid covers the total, "partial" when something was, else "due".
std::string statusOfPaid(double paid, double total)
{
    // Half a cent of tolerance absorbs rounding in sums of floating-point amounts. For a total of
    // 100, 99.996 paid counts as "paid" but 99.99 is "partial". The test for more than zero comes
    // first, so a payroll with a total of 0 and no payments stays "due". Paying more than the
    // total still gives "paid".
    if (paid > 0 && paid + 0.005 >= total)
        return "paid";
    return paid > 0 ? "partial" : "due";
}

void addPayrollPayment(Call& call)
{
    call.requirePermission("essentials.create_payroll");
    const long long groupId = call.pathId(1);
    // Loading the group first confirms that it belongs to the caller's business. The checks and
    // updates below can then filter by group id alone.
    const QJsonObject group = groupRow(call, groupId);
    if (group.value(QStringLiteral("status")).toString() != QLatin1String("final"))
        throw HttpError::validation("payments", "Payments can only be added to a final payroll.");
    const QJsonValue value = call.input().value(QStringLiteral("payments"));
    // The payments come as an object and not a list, so each employee key can occur only once and
    // one request adds at most one payment per employee.
    if (!value.isObject() || value.toObject().isEmpty())
        throw HttpError::validation("payments", "The payments field is required.");

    // A validated payment waiting to be written. All entries are collected first, so one invalid
    // entry means that none of the request is stored.
    struct Payment
    {
        long long payroll;
        double amount;
        std::string method, paidOn;
        SqlValue note, account;
    };
    std::vector<Payment> payments;
    const QJsonObject all = value.toObject();
    // QJsonObject iterates in the order of its keys as strings, not in the order sent: "10" comes
    // before "9". The payment references are handed out in that order.
    for (auto it = all.begin(); it != all.end(); ++it) {
        const std::string field = "payments." + it.key().toStdString();
        // An entry that is not an object becomes an empty one here and is then reported as lacking
        // its transaction_id.
        const QJsonObject p = it.value().toObject();
        const auto required = [&](const char* key) {
            return HttpError::validation(field + "." + key, "The " + field + "." + key + " field is required.");
        };
        const std::optional<double> transaction = numberOf(p.value(QStringLiteral("transaction_id")));
        if (!transaction)
            throw required("transaction_id");
        // Each entry is keyed by the employee whose payroll it pays.
        bool employeeKey = false;
        // A key such as "abc" leaves the flag false, and the condition below stops before running
        // the query. The query then requires payroll, group and employee to match together, which
        // prevents paying a payroll from another group or one that belongs to a different
        // employee.
        const long long employee = it.key().toLongLong(&employeeKey);
        if (!employeeKey || !call.ctx.db().row("SELECT 1 FROM essentials_payrolls WHERE id = ? AND payroll_group_id = ? "
                                               "AND expense_for = ?",
                                               {static_cast<long long>(*transaction), groupId, employee}))
            throw HttpError::validation(field + ".transaction_id", "The selected " + field + ".transaction_id is invalid.");
        const std::optional<double> amount = numberOf(p.value(QStringLiteral("amount")));
        if (!amount)
            throw required("amount");
        // Written as a negated comparison so that NaN, for which every comparison is false, would
        // be refused along with zero and negative amounts.
        if (!(*amount > 0))
            throw HttpError::validation(field + ".amount", "The " + field + ".amount must be greater than 0.");
        const std::optional<std::string> method = trimmedText(p, QStringLiteral("method"));
        if (!method)
            throw required("method");
        // The text is parsed only to check its form and is stored unchanged. A missing value
        // becomes an empty string and gets the format message, not the one for required fields.
        const QString paidOn = p.value(QStringLiteral("paid_on")).toString();
        if (!QDateTime::fromString(paidOn, QStringLiteral("yyyy-MM-dd HH:mm:ss")).isValid())
            throw HttpError::validation(field + ".paid_on", "The " + field + ".paid_on does not match the format Y-m-d H:i:s.");
        const std::optional<double> account = numberOf(p.value(QStringLiteral("account_id")));
        payments.push_back({static_cast<long long>(*transaction), *amount, *method, paidOn.toStdString(),
                            trimmedTextOrNull(p, QStringLiteral("payment_note")),
                            account ? SqlValue(static_cast<long long>(*account)) : sqlNull()});
    }

    const std::string now = nowStored();
    // Payments, payroll statuses and group status change together. Each step reads what the
    // previous one wrote, so their order matters: insert the payments, then update the payrolls,
    // then the group.
    call.ctx.db().transaction([&](SQLite::Database&) {
        SandboxDatabase& db = call.ctx.db();
        for (const Payment& p : payments) {
            // This count covers the whole payments table, across all businesses, unlike the
            // payroll numbers, which are counted per business. It is repeated for each payment for
            // the same reason as there: with 12 rows stored, the next two are PP0013 and PP0014.
            const auto count = db.row("SELECT COUNT(*) AS n FROM essentials_payroll_payments");
            db.insert("INSERT INTO essentials_payroll_payments (payroll_id, amount, method, paid_on, note, payment_ref_no, "
                      "account_id, created_by, created_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)",
                      {p.payroll, p.amount, p.method, p.paidOn, p.note,
                       QStringLiteral("PP%1").arg(intOf(count->value(QStringLiteral("n"))) + 1, 4, 10, QLatin1Char('0')).toStdString(),
                       p.account, call.me().id, now});
        }
        // Each payroll is rated on the sum of all its payments, earlier ones included, so two
        // payments of 500 settle a total of 1000. The left join keeps payrolls that have no
        // payment at all, and COALESCE turns their null sum into 0, which rates as "due". Every
        // payroll in the group gets a new updated_at, not only those just paid.
        for (const QJsonValue& v : db.rows("SELECT p.id, p.final_total, COALESCE(SUM(pp.amount), 0) AS paid FROM "
                                           "essentials_payrolls p LEFT JOIN essentials_payroll_payments pp ON pp.payroll_id = p.id "
                                           "WHERE p.payroll_group_id = ? GROUP BY p.id",
                                           {groupId})) {
            const QJsonObject r = v.toObject();
            db.exec("UPDATE essentials_payrolls SET payment_status = ?, updated_at = ? WHERE id = ?",
                    {statusOfPaid(r.value(QStringLiteral("paid")).toDouble(), r.value(QStringLiteral("final_total")).toDouble()),
                     now, r.value(QStringLiteral("id")).toInteger()});
        }
        // A comparison in SQLite yields 1 or 0, so each SUM counts the matching rows. This has to
        // follow the loop above, since it reads the statuses written there.
        const auto states = db.row("SELECT SUM(payment_status = 'paid') AS paid, SUM(payment_status = 'due') AS due, "
                                   "COUNT(*) AS n FROM essentials_payrolls WHERE payroll_group_id = ?",
                                   {groupId});
        const long long n = intOf(states->value(QStringLiteral("n")));
        // All paid gives "paid", all due gives "due", and any mixture gives "partial": with three
        // payrolls, one paid and two due, the counts are 1 and 2 against n = 3. If every payroll
        // is partly paid, both counts are 0 and the result is again "partial". n cannot be 0 here,
        // because at least one payroll of the group was matched during validation.
        const std::string status = intOf(states->value(QStringLiteral("paid"))) == n ? "paid"
                                   : intOf(states->value(QStringLiteral("due"))) == n ? "due"
                                                                                       : "partial";
        db.exec("UPDATE essentials_payroll_groups SET payment_status = ?, updated_at = ? WHERE id = ?", {status, now, groupId});
    });
    call.json(200, saved(QStringLiteral("Payment added successfully")));
}

// ---- allowances and deductions

QJsonObject allowanceOf(Call& call, long long id)
{
    SandboxDatabase& db = call.ctx.db();
    // Besides building the JSON, this lookup serves as the ownership check for updateAllowance and
    // destroyAllowance, which call it and discard the result. Removing the business condition
    // would open both to entries of other businesses.
    QJsonObject row = found(db.row("SELECT * FROM essentials_allowances_and_deductions WHERE id = ? AND business_id = ?",
                                   {id, call.me().businessId}),
                            "Allowance or deduction");
    presentStamps(row);
    // The linked employees are delivered in three parallel forms, as ids, as one comma-separated
    // string and as embedded users, all filled in the same pass and ordered by user id. Links to
    // users that no longer exist drop out through the join.
    QJsonArray ids, employees;
    QStringList names;
    for (const QJsonValue& v : db.rows("SELECT u.id, " + fullNameSql("u") +
                                           " AS name FROM essentials_user_allowances_and_deductions a JOIN users u ON "
                                           "u.id = a.user_id WHERE a.allowance_deduction_id = ? ORDER BY u.id",
                                       {id})) {
        const long long user = v.toObject().value(QStringLiteral("id")).toInteger();
        ids.append(user);
        names << v.toObject().value(QStringLiteral("name")).toString();
        employees.append(embeddedUser(db, user));
    }
    row.insert(QStringLiteral("employee_ids"), ids);
    row.insert(QStringLiteral("employee_names"), names.join(QStringLiteral(", ")));
    row.insert(QStringLiteral("employees"), employees);
    return row;
}

void listAllowances(Call& call)
{
    // Either permission is enough, so someone who may edit the catalogue can also list it without
    // the separate right to view.
    requireAny(call, {"essentials.view_allowance_and_deduction", "essentials.add_allowance_and_deduction"});
    const PageRequest page = pageRequest(call, 15);
    QJsonArray rows;
    // Only the ids are selected here; allowanceOf loads each entry again with its employees, so
    // that list entries look exactly like the replies to create and update.
    for (const QJsonValue& v : call.ctx.db().rows(
             "SELECT id FROM essentials_allowances_and_deductions WHERE business_id = ? ORDER BY id", {call.me().businessId}))
        rows.append(allowanceOf(call, v.toObject().value(QStringLiteral("id")).toInteger()));
    call.json(200, serverPage(call, rows, page, "/allowances-deductions"));
}

// The checked form of a request body, shared by create and update. The date starts as SQL null and
// stays so when the request gives none.
struct AllowanceInput
{
    std::string description, type, amountType;
    double amount = 0;
    SqlValue applicableDate = sqlNull();
    std::vector<long long> employees;
};

// Create and update apply the same rules, so an update must send the full entry. Leaving out
// applicable_date on an update clears the stored date and does not keep it.
AllowanceInput readAllowance(Call& call, const QJsonObject& body)
{
    AllowanceInput in;
    in.description = requiredText(body, "description");
    in.type = requiredChoice(body, "type", {"allowance", "deduction"});
    in.amount = requiredNumber(body, "amount");
    if (!(in.amount > 0))
        throw HttpError::validation("amount", "The amount must be greater than 0.");
    in.amountType = requiredChoice(body, "amount_type", {"fixed", "percent"});
    if (const auto date = optionalDateField(body, "applicable_date"))
        in.applicableDate = date->toString(Qt::ISODate).toStdString();
    // employee_ids wins as soon as it is present, even if it is empty: {"employee_ids": [],
    // "employees": [2]} is refused. The chosen key is also the one named in the error messages, so
    // the client sees the field it sent.
    const char* key = body.contains(QStringLiteral("employee_ids")) ? "employee_ids" : "employees";
    const QJsonArray ids = body.value(QLatin1String(key)).toArray();
    if (ids.isEmpty())
        throw HttpError::validation(key, std::string(key) == "employees" ? "The employees field is required."
                                                                         : "The employee ids field is required.");
    for (const QJsonValue& v : ids) {
        const std::optional<double> id = numberOf(v);
        if (!id)
            throw HttpError::validation(key, std::string("The selected ") + key + " is invalid.");
        // Repeated ids are kept in the vector; writeEmployees drops them when it inserts.
        in.employees.push_back(checkedUser(call, static_cast<long long>(*id), key));
    }
    return in;
}

void writeEmployees(SandboxDatabase& db, long long id, const std::vector<long long>& employees)
{
    // Replaces the whole set instead of working out differences, so an empty vector just removes
    // all links. Between the delete and the last insert the entry has lost employees, which is why
    // the callers run this inside a transaction.
    db.exec("DELETE FROM essentials_user_allowances_and_deductions WHERE allowance_deduction_id = ?", {id});
    // The pair of entry and user is the table's primary key, and OR IGNORE makes a repeated user a
    // no-op instead of an error: {5, 5, 6} stores two links.
    for (long long user : employees)
        db.exec("INSERT OR IGNORE INTO essentials_user_allowances_and_deductions (allowance_deduction_id, user_id) VALUES (?, ?)",
                {id, user});
}

void storeAllowance(Call& call)
{
    call.requirePermission("essentials.add_allowance_and_deduction");
    const AllowanceInput in = readAllowance(call, call.input());
    const std::string now = nowStored();
    // The entry is inserted first because its generated id is needed for the links; the
    // transaction then hands that id out for the reply.
    const long long id = call.ctx.db().transaction([&](SQLite::Database&) {
        const long long created = call.ctx.db().insert(
            "INSERT INTO essentials_allowances_and_deductions (business_id, description, type, amount, amount_type, "
            "applicable_date, created_by, created_at, updated_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)",
            {call.me().businessId, in.description, in.type, in.amount, in.amountType, in.applicableDate, call.me().id, now, now});
        writeEmployees(call.ctx.db(), created, in.employees);
        return created;
    });
    call.json(200, saved(QStringLiteral("Allowance/deduction added successfully"), allowanceOf(call, id)));
}

void updateAllowance(Call& call)
{
    call.requirePermission("essentials.add_allowance_and_deduction");
    const long long id = call.pathId(1);
    // Called for its check alone, and before the body is read, so an unknown id is reported ahead
    // of any validation error. The UPDATE below filters by id only and depends on this call.
    allowanceOf(call, id);
    const AllowanceInput in = readAllowance(call, call.input());
    call.ctx.db().transaction([&](SQLite::Database&) {
        call.ctx.db().exec("UPDATE essentials_allowances_and_deductions SET description = ?, type = ?, amount = ?, "
                           "amount_type = ?, applicable_date = ?, updated_at = ? WHERE id = ?",
                           {in.description, in.type, in.amount, in.amountType, in.applicableDate, nowStored(), id});
        writeEmployees(call.ctx.db(), id, in.employees);
    });
    call.json(200, saved(QStringLiteral("Allowance/deduction updated successfully"), allowanceOf(call, id)));
}

void destroyAllowance(Call& call)
{
    call.requirePermission("essentials.add_allowance_and_deduction");
    const long long id = call.pathId(1);
    allowanceOf(call, id);
    call.ctx.db().transaction([&](SQLite::Database&) {
        // With no foreign key to cascade, the links must be removed explicitly or they would
        // remain behind pointing at a deleted entry. Existing payrolls are unaffected, as they
        // hold copies of their lines.
        writeEmployees(call.ctx.db(), id, {});
        call.ctx.db().exec("DELETE FROM essentials_allowances_and_deductions WHERE id = ?", {id});
    });
    call.json(200, saved(QStringLiteral("Allowance/deduction deleted successfully")));
}

// Fourteen months of payroll groups at both locations of business 1 (more than a
// page of 25 groups, and of payrolls), the older ones final and paid, the newest
// month draft; one group of business 2; and a catalogue of allowances and
// deductions.
void seedPayroll(SQLite::Database& db)
{
    // The ids are written out because the link rows below refer to them, for example (1, 2) gives
    // the transport allowance to user 2. Entry 5 and its user 4 belong to business 2.
    db.exec(R"SQL(
INSERT INTO essentials_allowances_and_deductions (id, business_id, description, type, amount, amount_type, applicable_date,
  created_by, created_at, updated_at) VALUES
  (1, 1, 'Transport allowance', 'allowance', 120, 'fixed', NULL, 1, '2025-01-02 08:00:00', '2025-01-02 08:00:00'),
  (2, 1, 'Night shift bonus', 'allowance', 5, 'percent', '2025-06-01', 1, '2025-01-02 08:00:00', '2025-01-02 08:00:00'),
  (3, 1, 'Pension', 'deduction', 3, 'percent', NULL, 1, '2025-01-02 08:00:00', '2025-01-02 08:00:00'),
  (4, 1, 'Uniform', 'deduction', 25, 'fixed', '2026-01-01', 1, '2025-01-02 08:00:00', '2025-01-02 08:00:00'),
  (5, 2, 'Meal allowance', 'allowance', 60, 'fixed', NULL, 4, '2025-02-01 08:00:00', '2025-02-01 08:00:00');
INSERT INTO essentials_user_allowances_and_deductions (allowance_deduction_id, user_id) VALUES
  (1, 2), (1, 5), (1, 6), (2, 5), (3, 1), (3, 2), (3, 5), (3, 6), (4, 2), (5, 4);
)SQL");
    // The three inserts are prepared once and reused in the loops. Each use therefore starts with
    // reset and clearBindings, since a statement that has been executed cannot take new values
    // until it is reset.
    SQLite::Statement group(db, R"SQL(
INSERT INTO essentials_payroll_groups (business_id, name, status, payment_status, location_id, payroll_month, created_by,
  created_at, updated_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?))SQL");
    SQLite::Statement payroll(db, R"SQL(
INSERT INTO essentials_payrolls (business_id, payroll_group_id, expense_for, ref_no, transaction_date, essentials_duration,
  essentials_duration_unit, essentials_amount_per_unit_duration, allowances, deductions, final_total, staff_note,
  payment_status, created_by, created_at, updated_at) VALUES (?, ?, ?, ?, ?, ?, 'days', ?, ?, ?, ?, ?, ?, ?, ?, ?))SQL");
    SQLite::Statement payment(db, R"SQL(
INSERT INTO essentials_payroll_payments (payroll_id, amount, method, paid_on, note, payment_ref_no, created_by, created_at)
VALUES (?, ?, ?, ?, NULL, ?, 1, ?))SQL");
    // One location with its staff. The order of the staff matters: the first person gets the note
    // and is the one already paid in the partly paid month.
    struct Place
    {
        long long business, location, author;
        const char* name;
        std::vector<std::pair<long long, double>> staff; // user, day rate
    };
    const Place places[] = {{1, 1, 1, "Main Store", {{1, 150}, {2, 95}, {6, 90}}},
                            {1, 2, 1, "Airport Kiosk", {{5, 92}, {6, 90}}},
                            {2, 3, 4, "Second Street", {{4, 140}}}};
    // The months are counted back from the current date, so the data looks recent whenever it is
    // seeded. The exact months and the years in the references therefore vary between databases,
    // and tests should not hard-code them.
    const QDate thisMonth(QDate::currentDate().year(), QDate::currentDate().month(), 1);
    int refs = 0;
    int paymentRefs = 0;
    // Running from the oldest month to the current one makes ids and reference numbers rise with
    // time. Business 1 gets 14 months at 2 locations, 28 groups with 70 payrolls; business 2 adds
    // one of each.
    for (int back = 13; back >= 0; --back) {
        const QDate month = thisMonth.addMonths(-back);
        for (const Place& place : places) {
            if (place.business == 2 && back != 1)
                continue;
            // The current month is a draft with nothing paid. In the month before, the groups of
            // business 1 are partly paid and the one of business 2 is fully paid; all older groups
            // are paid.
            const bool draft = back == 0;
            const bool partlyPaid = back == 1;
            // The last day of the month at 17:00 serves as creation time, update time and payment
            // date alike.
            const std::string stamp = month.addMonths(1).addDays(-1).toString(Qt::ISODate).toStdString() + " 17:00:00";
            group.reset();
            group.clearBindings();
            bindAll(group, {place.business, (QString::fromLatin1(place.name) + QStringLiteral(" ") + monthName(month) +
                                             QStringLiteral(" ") + QString::number(month.year()))
                                                .toStdString(),
                            std::string(draft ? "draft" : "final"),
                            std::string(draft ? "due" : partlyPaid && place.business == 1 ? "partial" : "paid"), place.location,
                            month.toString(Qt::ISODate).toStdString(), place.author, stamp, stamp});
            group.exec();
            // Read straight after the group insert and kept, because the payroll and payment
            // inserts below change the connection's last row id.
            const long long groupId = db.getLastInsertRowid();
            bool first = true;
            for (const auto& [user, rate] : place.staff) {
                const double days = 22;
                // These lines have the same keys as those built by linesOf, so payrollJson
                // presents seeded and submitted payrolls alike.
                const QJsonArray allowances{QJsonObject{{"name", "Transport allowance"}, {"amount", 120}, {"type", "fixed"},
                                                        {"percent", QJsonValue::Null}}};
                const QJsonArray deductions{QJsonObject{{"name", "Pension"}, {"amount", QJsonValue::Null}, {"type", "percent"},
                                                        {"percent", 3}}};
                const double gross = days * rate;
                // The 120 and the 3 percent repeat the two lines above and must change with them.
                // For a day rate of 150: 22 days give 3300, plus 120, minus 99, makes 3321.
                const double total = gross + 120 - gross * 0.03;
                // Has to agree with the group status bound above: in the partly paid month only
                // the first employee of each location in business 1 is paid, which is what
                // "partial" stands for in addPayrollPayment.
                const bool paid = !draft && !(partlyPaid && place.business == 1 && !first);
                payroll.reset();
                payroll.clearBindings();
                bindAll(payroll, {place.business, groupId, user,
                                  QStringLiteral("PR%1/%2").arg(month.year()).arg(++refs, 4, 10, QLatin1Char('0')).toStdString(),
                                  month.toString(Qt::ISODate).toStdString() + " 00:00:00", days, rate,
                                  QJsonDocument(allowances).toJson(QJsonDocument::Compact).toStdString(),
                                  QJsonDocument(deductions).toJson(QJsonDocument::Compact).toStdString(), total,
                                  first ? SqlValue(std::string("Includes the stocktaking days")) : sqlNull(),
                                  std::string(paid ? "paid" : "due"), place.author, stamp, stamp});
                payroll.exec();
                if (paid) {
                    payment.reset();
                    payment.clearBindings();
                    // The last row id is still that of the payroll, as nothing has been inserted
                    // since. Paying exactly the total keeps the payment rows in line with the
                    // "paid" status stored with the payroll.
                    bindAll(payment, {db.getLastInsertRowid(), total, std::string("bank_transfer"), stamp,
                                      QStringLiteral("PP%1").arg(++paymentRefs, 4, 10, QLatin1Char('0')).toStdString(), stamp});
                    payment.exec();
                }
                first = false;
            }
        }
    }
}

} // namespace

void declareHrPayroll(Resource& r)
{
    // The start hook sets up the tables and sample data, then grants the permissions the handlers
    // ask for. The handlers take the tables for granted and create nothing themselves.
    r.onStart([](SandboxContext& ctx) {
        ensureModuleTables(ctx.db(), "hr_payroll", kPayrollTables, seedPayroll);
        grantModulePermissions(ctx.db(), {"essentials.view_all_payroll", "essentials.create_payroll", "essentials.update_payroll",
                                          "essentials.delete_payroll", "essentials.view_allowance_and_deduction",
                                          "essentials.add_allowance_and_deduction"});
    });
    // Access::User is only the outer gate; each handler checks its own permission, so a newly
    // added route needs such a check too.
    r.get("/payrolls", Access::User, listPayrolls);
    r.post("/payrolls/group", Access::User, storePayrollGroup);
    // The bracketed digits are what the handler reads with pathId(1). Raw strings keep the
    // backslash of the pattern intact.
    r.get(R"(/payrolls/group/(\d+))", Access::User, showPayrollGroup);
    r.post(R"(/payrolls/group/(\d+)/add-payment)", Access::User, addPayrollPayment);
    r.get(R"(/payrolls/individual/(\d+))", Access::User, showPayroll);
    r.get("/allowances-deductions", Access::User, listAllowances);
    r.post("/allowances-deductions", Access::User, storeAllowance);
    r.put(R"(/allowances-deductions/(\d+))", Access::User, updateAllowance);
    r.del(R"(/allowances-deductions/(\d+))", Access::User, destroyAllowance);
}

} // namespace sandbox
