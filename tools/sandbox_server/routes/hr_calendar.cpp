// Human resources: holidays, shifts and attendance.
//
//   GET    "/holidays" ?page, per_page (15), location_id (that location's and those of
//          every location), start_date, end_date (holidays overlapping the range)
//          (any user of the business) -> a page, by start date
//   POST   "/holidays", PUT "/holidays/{id}" (essentials.crud_holidays) {"name",
//          "start_date", "end_date", "location_id"?, "note"?} -> 200 {"success", "msg", "data"}
//   DELETE "/holidays/{id}" (essentials.crud_holidays) -> 200 {"success", "msg"}
//   GET    "/shifts" ?page, per_page (15) (essentials.view_shifts or .crud_shifts) -> a page
//   POST   "/shifts", PUT "/shifts/{id}" (essentials.crud_shifts) {"name", "type":
//          fixed_shift|flexible_shift, "start_time" and "end_time" (a fixed shift),
//          "holidays": [mon..sun], "is_allowed_auto_clockout", "auto_clockout_time"
//          (when allowed)} -> 200 {"success", "msg", "data"}
//   DELETE "/shifts/{id}" (essentials.crud_shifts) -> 200 {"success", "msg"}
//   GET    "/attendance" ?page, per_page (15), user_id, start_date, end_date (clock-in
//          days) -> a page, newest first; everyone's with essentials.crud_all_attendance,
//          the user's own with .view_own_attendance, else 403

#include "sandbox_server/resource.h"
#include "sandbox_server/routes/module_lists.h"
#include "sandbox_server/routes/presenters.h"
#include "sandbox_server/routes/route_values.h"

#include <QDateTime>
#include <QJsonDocument>
#include <QLocale>
#include <QTime>
#include <QTimeZone>

#include <SQLiteCpp/Statement.h>

namespace sandbox {

namespace {

// Dates and times are kept as ISO text, so comparing or sorting them as strings gives calendar
// order. A NULL location_id means a holiday for every location, and a NULL clock_out_time means
// the person is still clocked in. The shifts' holidays column holds a JSON array as text, such as
// '["sat","sun"]'. No foreign keys are declared, so a handler that deletes a row has to clear
// references to it itself.
constexpr const char* kCalendarTables = R"SQL(
CREATE TABLE IF NOT EXISTS essentials_holidays (
  id INTEGER PRIMARY KEY AUTOINCREMENT, business_id INTEGER NOT NULL, name TEXT NOT NULL, start_date TEXT NOT NULL,
  end_date TEXT NOT NULL, location_id INTEGER, note TEXT, created_at TEXT, updated_at TEXT);
CREATE TABLE IF NOT EXISTS essentials_shifts (
  id INTEGER PRIMARY KEY AUTOINCREMENT, business_id INTEGER NOT NULL, name TEXT NOT NULL, type TEXT NOT NULL,
  start_time TEXT, end_time TEXT, holidays TEXT NOT NULL DEFAULT '[]', is_allowed_auto_clockout INTEGER NOT NULL DEFAULT 0,
  auto_clockout_time TEXT, created_at TEXT, updated_at TEXT);
CREATE TABLE IF NOT EXISTS essentials_attendances (
  id INTEGER PRIMARY KEY AUTOINCREMENT, business_id INTEGER NOT NULL, user_id INTEGER NOT NULL,
  essentials_shift_id INTEGER, clock_in_time TEXT NOT NULL, clock_out_time TEXT, clock_in_note TEXT,
  clock_out_note TEXT, ip_address TEXT, clock_in_location TEXT, clock_out_location TEXT, created_at TEXT, updated_at TEXT);
)SQL";

// ---- holidays

QJsonObject presentHoliday(QJsonObject row)
{
    // The row came in by value, so the stamps are rewritten in this copy and the caller's object
    // stays as it was.
    presentStamps(row);
    return row;
}

// Shared by the list and the single read, so both return the same fields. The text ends after the
// join with a space, ready for a WHERE clause. The LEFT JOIN keeps holidays without a location,
// whose location_name is then null; an inner join would drop them.
const std::string& holidaySelect()
{
    static const std::string sql = "SELECT h.id, h.business_id, h.name, h.start_date, h.end_date, h.location_id, "
                                   "l.name AS location_name, h.note, h.created_at, h.updated_at FROM essentials_holidays h "
                                   "LEFT JOIN business_locations l ON l.id = h.location_id ";
    return sql;
}

// Matches the id together with the caller's business, so another business's holiday is treated
// exactly like one that does not exist. Writers use it twice: before the change as an ownership
// check, and afterwards to build the reply from what was really stored.
QJsonObject holidayOf(Call& call, long long id)
{
    return presentHoliday(
        found(call.ctx.db().row(holidaySelect() + "WHERE h.id = ? AND h.business_id = ?", {id, call.me().businessId}), "Holiday"));
}

void listHolidays(Call& call)
{
    // The business's holidays are no secret: everyone who sees the module reads them.
    const PageRequest page = pageRequest(call, 15);
    // Conditions are appended to this text while their values are pushed to args. The placeholders
    // are positional, so both must grow in the same order.
    std::string sql = holidaySelect() + "WHERE h.business_id = ?";
    SqlArgs args{call.me().businessId};
    if (const auto location = idParam(call, "location_id")) {
        // The parentheses matter: AND binds tighter than OR, so without them the NULL branch would
        // escape the business condition and bring in other businesses' holidays.
        sql += " AND (h.location_id = ? OR h.location_id IS NULL)";
        args.push_back(*location);
    }
    narrowToDays(call, sql, args, "h.start_date", "h.end_date");
    QJsonArray rows;
    // The id breaks ties between holidays that start on the same day, so their order stays the
    // same from one page request to the next. The query has no LIMIT: all matching rows are
    // presented and handed to serverPage along with the page request.
    for (const QJsonValue& v : call.ctx.db().rows(sql + " ORDER BY h.start_date, h.id", args))
        rows.append(presentHoliday(v.toObject()));
    call.json(200, serverPage(call, rows, page, "/holidays"));
}

// The checked form of a request body, ready for binding. Location and note start as SQL NULL and
// stay so when the body leaves them out.
struct HolidayInput
{
    std::string name;
    std::string start, end;
    SqlValue location = sqlNull();
    SqlValue note = sqlNull();
};

// Serves both create and update, so an update replaces the whole record: leaving out location_id
// or note clears the stored value instead of keeping it. Checks run in order and the first failure
// throws, before anything is written.
HolidayInput readHoliday(Call& call, const QJsonObject& body)
{
    HolidayInput in;
    in.name = requiredText(body, "name");
    const QDate start = requiredDateField(body, "start_date");
    const QDate end = requiredDateField(body, "end_date");
    // Equal dates pass, which is how a one-day holiday is entered: 2026-07-01 to 2026-07-01.
    if (end < start)
        throw HttpError::validation("end_date", "The end date must be a date after or equal to start date.");
    // Writing the dates back from QDate gives the one yyyy-MM-dd form that the text sorting and
    // range filters depend on.
    in.start = start.toString(Qt::ISODate).toStdString();
    in.end = end.toString(Qt::ISODate).toStdString();
    if (const auto location = optionalNumber(body, "location_id"))
        in.location = checkedLocation(call, static_cast<long long>(*location), "location_id");
    in.note = trimmedTextOrNull(body, QStringLiteral("note"));
    return in;
}

// The permission is checked before the body is read, so a user without it gets that refusal and no
// validation messages. One timestamp is used for both created_at and updated_at, which makes them
// equal on a new row.
void storeHoliday(Call& call)
{
    call.requirePermission("essentials.crud_holidays");
    const HolidayInput in = readHoliday(call, call.input());
    const std::string now = nowStored();
    const long long id = call.ctx.db().insert(
        "INSERT INTO essentials_holidays (business_id, name, start_date, end_date, location_id, note, created_at, updated_at) "
        "VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
        {call.me().businessId, in.name, in.start, in.end, in.location, in.note, now, now});
    call.json(200, saved(QStringLiteral("Holiday added successfully"), holidayOf(call, id)));
}

void updateHoliday(Call& call)
{
    call.requirePermission("essentials.crud_holidays");
    const long long id = call.pathId(1);
    // Called for its check alone; the result is dropped. The UPDATE below matches on id only, so
    // this call is what confines the change to the caller's business. Standing before readHoliday,
    // it also reports an unknown id ahead of any fault in the body.
    holidayOf(call, id);
    const HolidayInput in = readHoliday(call, call.input());
    call.ctx.db().exec("UPDATE essentials_holidays SET name = ?, start_date = ?, end_date = ?, location_id = ?, note = ?, "
                       "updated_at = ? WHERE id = ?",
                       {in.name, in.start, in.end, in.location, in.note, nowStored(), id});
    call.json(200, saved(QStringLiteral("Holiday updated successfully"), holidayOf(call, id)));
}

void destroyHoliday(Call& call)
{
    call.requirePermission("essentials.crud_holidays");
    const long long id = call.pathId(1);
    // The DELETE filters by id alone, so this lookup must come first to keep another business's
    // holiday out of reach.
    holidayOf(call, id);
    call.ctx.db().exec("DELETE FROM essentials_holidays WHERE id = ?", {id});
    call.json(200, saved(QStringLiteral("Holiday deleted successfully")));
}

// ---- shifts

// The day codes of weekly holidays, Monday first.
const QStringList& weekDayCodes()
{
    // The order is significant: presentShift turns a position in this list into a weekday number
    // by adding one.
    static const QStringList codes{"mon", "tue", "wed", "thu", "fri", "sat", "sun"};
    return codes;
}

// Turns a stored time into 12-hour text, "16:00:00" becoming "04:00 PM". Text that is not a full
// HH:mm:ss time gives an empty string.
QString clockText(const QJsonValue& stored)
{
    const QTime t = QTime::fromString(stored.toString(), QStringLiteral("HH:mm:ss"));
    return t.isValid() ? t.toString(QStringLiteral("hh:mm AP")) : QString();
}

// Turns a stored shift row into its reply form. The raw times stay in place and gain "_formatted"
// companions, while the holidays text is replaced by a real array. Text that does not parse as a
// JSON array yields an empty one.
QJsonObject presentShift(QJsonObject row)
{
    presentStamps(row);
    const QJsonArray days = QJsonDocument::fromJson(row.value(QStringLiteral("holidays")).toString().toUtf8()).array();
    row.insert(QStringLiteral("holidays"), days);
    QStringList names;
    for (const QJsonValue& d : days) {
        const int index = weekDayCodes().indexOf(d.toString());
        // QLocale counts weekdays from Monday as 1, so "sat" at index 5 becomes day 6, "Saturday".
        // A code not in the list has index -1 and is left out of the names, though it remains in
        // the array.
        if (index >= 0)
            names << QLocale(QLocale::English).dayName(index + 1);
    }
    row.insert(QStringLiteral("holiday_names"), names.join(QStringLiteral(", ")));
    row.insert(QStringLiteral("is_allowed_auto_clockout"), intOf(row.value(QStringLiteral("is_allowed_auto_clockout"))));
    for (const char* key : {"start_time", "end_time", "auto_clockout_time"}) {
        const QJsonValue v = row.value(QLatin1String(key));
        // A null time stays null in its formatted field, so a flexible shift shows null there and
        // not an empty string.
        row.insert(QLatin1String(key) + QStringLiteral("_formatted"), v.isNull() ? v : QJsonValue(clockText(v)));
    }
    return row;
}

// The shift counterpart of holidayOf: it looks up by id and business, serving as the check before
// a write and as the source of the reply after one.
QJsonObject shiftOf(Call& call, long long id)
{
    return presentShift(found(call.ctx.db().row("SELECT * FROM essentials_shifts WHERE id = ? AND business_id = ?",
                                                {id, call.me().businessId}),
                              "Shift"));
}

void listShifts(Call& call)
{
    // Either right is enough, so someone who may edit shifts can list them without also holding
    // the view right.
    requireAny(call, {"essentials.view_shifts", "essentials.crud_shifts"});
    const PageRequest page = pageRequest(call, 15);
    QJsonArray rows;
    for (const QJsonValue& v :
         call.ctx.db().rows("SELECT * FROM essentials_shifts WHERE business_id = ? ORDER BY id", {call.me().businessId}))
        rows.append(presentShift(v.toObject()));
    call.json(200, serverPage(call, rows, page, "/shifts"));
}

// "HH:mm" or "HH:mm:ss", stored as "HH:mm:ss".
std::string timeField(const QJsonObject& body, const char* key)
{
    const std::string text = requiredText(body, key);
    // The long form is tried first. "08:00" fails it, is accepted by the short form with zero
    // seconds, and leaves here as "08:00:00".
    QTime t = QTime::fromString(QString::fromStdString(text), QStringLiteral("HH:mm:ss"));
    if (!t.isValid())
        t = QTime::fromString(QString::fromStdString(text), QStringLiteral("HH:mm"));
    if (!t.isValid())
        throw HttpError::validation(key, "The " + std::string(key) + " does not match the format H:i:s.");
    // A single stored form lets readShift compare two times as plain strings and lets clockText
    // parse with one format.
    return t.toString(QStringLiteral("HH:mm:ss")).toStdString();
}

// A checked shift body. The three times remain NULL unless the shift type or the auto clock-out
// flag calls for them, and holidays is already JSON text.
struct ShiftInput
{
    std::string name, type, holidays;
    SqlValue start = sqlNull(), end = sqlNull(), clockout = sqlNull();
    long long autoClockout = 0;
};

// Used for create and update alike, so a field missing from an update is reset, not kept. An
// update without "holidays", for example, stores an empty list.
ShiftInput readShift(const QJsonObject& body)
{
    ShiftInput in;
    in.name = requiredText(body, "name");
    in.type = requiredChoice(body, "type", {"fixed_shift", "flexible_shift"});
    // Times sent with a flexible shift are ignored. Changing a fixed shift to flexible therefore
    // stores NULL for both its start and its end.
    if (in.type == "fixed_shift") {
        const std::string start = timeField(body, "start_time");
        const std::string end = timeField(body, "end_time");
        // Only equal times are refused. An end earlier than the start is accepted, so 22:00 to
        // 06:00 can describe a shift that runs past midnight. Because both were normalised,
        // "08:00" and "08:00:00" count as equal.
        if (start == end)
            throw HttpError::validation("end_time", "The end time must be different from the start time.");
        in.start = start;
        in.end = end;
    }
    const QJsonValue days = body.value(QStringLiteral("holidays"));
    // Missing and null are both allowed and lead to an empty list, since toArray() gives an empty
    // array for them. Any other value that is not an array is an error.
    if (!days.isUndefined() && !days.isNull() && !days.isArray())
        throw HttpError::validation("holidays", "The holidays must be an array.");
    QJsonArray kept;
    for (const QJsonValue& d : days.toArray()) {
        // An element that is not a string reads as empty text here, so it is refused like an
        // unknown code. Accepted codes keep the order in which they were sent.
        if (!weekDayCodes().contains(d.toString()))
            throw HttpError::validation("holidays", "The selected holidays is invalid.");
        kept.append(d);
    }
    // An empty list becomes "[]", never NULL, as the column is NOT NULL.
    in.holidays = QJsonDocument(kept).toJson(QJsonDocument::Compact).toStdString();
    in.autoClockout = flagOf(body, "is_allowed_auto_clockout", false) ? 1 : 0;
    // The time is required only when the flag is on. With the flag off, a time in the body is
    // ignored and NULL is stored.
    if (in.autoClockout)
        in.clockout = timeField(body, "auto_clockout_time");
    return in;
}

// Validates the body fully before the insert, then answers with the row read back through shiftOf,
// so the reply carries the weekday names and formatted times.
void storeShift(Call& call)
{
    call.requirePermission("essentials.crud_shifts");
    const ShiftInput in = readShift(call.input());
    const std::string now = nowStored();
    const long long id = call.ctx.db().insert(
        "INSERT INTO essentials_shifts (business_id, name, type, start_time, end_time, holidays, is_allowed_auto_clockout, "
        "auto_clockout_time, created_at, updated_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
        {call.me().businessId, in.name, in.type, in.start, in.end, in.holidays, in.autoClockout, in.clockout, now, now});
    call.json(200, saved(QStringLiteral("Shift added successfully"), shiftOf(call, id)));
}

void updateShift(Call& call)
{
    call.requirePermission("essentials.crud_shifts");
    const long long id = call.pathId(1);
    // Stops the request if the shift is not the caller's business's own; the UPDATE itself looks
    // only at the id.
    shiftOf(call, id);
    const ShiftInput in = readShift(call.input());
    call.ctx.db().exec("UPDATE essentials_shifts SET name = ?, type = ?, start_time = ?, end_time = ?, holidays = ?, "
                       "is_allowed_auto_clockout = ?, auto_clockout_time = ?, updated_at = ? WHERE id = ?",
                       {in.name, in.type, in.start, in.end, in.holidays, in.autoClockout, in.clockout, nowStored(), id});
    call.json(200, saved(QStringLiteral("Shift updated successfully"), shiftOf(call, id)));
}

void destroyShift(Call& call)
{
    call.requirePermission("essentials.crud_shifts");
    const long long id = call.pathId(1);
    shiftOf(call, id);
    call.ctx.db().exec("DELETE FROM essentials_shifts WHERE id = ?", {id});
    // Attendance records outlive the shift they were made under. Clearing the reference leaves no
    // record pointing at a deleted row; such records still appear in the attendance list, with a
    // null shift_name.
    call.ctx.db().exec("UPDATE essentials_attendances SET essentials_shift_id = NULL WHERE essentials_shift_id = ?", {id});
    call.json(200, saved(QStringLiteral("Shift deleted successfully")));
}

// ---- attendance

QJsonObject presentAttendance(QJsonObject row)
{
    presentStamps(row);
    for (const char* key : {"clock_in_time", "clock_out_time"}) {
        const QJsonValue v = row.value(QLatin1String(key));
        // An open record has a null clock_out_time, which is not a string and so passes through as
        // null.
        if (v.isString())
            row.insert(QLatin1String(key), isoStamp(v.toString()));
    }
    return row;
}

void listAttendance(Call& call)
{
    // This flag decides the scope of the whole list. Without the wider right the user must hold
    // the narrower one, and the query below is then tied to their own id.
    const bool all = holds(call, "essentials.crud_all_attendance");
    if (!all)
        requireAny(call, {"essentials.view_own_attendance"});
    const PageRequest page = pageRequest(call, 15);
    // The duration is the difference of two epoch seconds: 08:00:00 to 16:05:00 on one day gives
    // 29100. It is null while the person is still clocked in. Users are joined with an inner join,
    // so a record needs an existing user to appear, while the LEFT JOIN keeps records that have no
    // shift.
    std::string sql =
        "SELECT a.id, a.business_id, a.user_id, a.essentials_shift_id, a.clock_in_time, a.clock_out_time, "
        "CASE WHEN a.clock_out_time IS NULL THEN NULL ELSE "
        "CAST(strftime('%s', a.clock_out_time) - strftime('%s', a.clock_in_time) AS INTEGER) END AS work_duration_seconds, "
        "a.clock_in_note, a.clock_out_note, a.ip_address, a.clock_in_location, a.clock_out_location, a.created_at, a.updated_at, " +
        fullNameSql("u") +
        " AS user_full_name, s.name AS shift_name FROM essentials_attendances a JOIN users u ON u.id = a.user_id "
        "LEFT JOIN essentials_shifts s ON s.id = a.essentials_shift_id WHERE a.business_id = ?";
    SqlArgs args{call.me().businessId};
    if (!all) {
        // The own-records condition stands in the query whatever user_id the request carries, so
        // asking for a colleague's id cannot widen the result.
        sql += " AND a.user_id = ?";
        args.push_back(call.me().id);
    }
    narrowToId(call, sql, args, "user_id", "a.user_id");
    // A clock-in belongs to one day, so the same expression serves as start and end of the period.
    // date() removes the time of day; without it "2026-05-16 08:00:00" would sort after
    // "2026-05-16" and fall outside a range ending that day.
    narrowToDays(call, sql, args, "date(a.clock_in_time)", "date(a.clock_in_time)");
    QJsonArray rows;
    for (const QJsonValue& v : call.ctx.db().rows(sql + " ORDER BY a.clock_in_time DESC, a.id DESC", args))
        rows.append(presentAttendance(v.toObject()));
    call.json(200, serverPage(call, rows, page, "/attendance"));
}

// Holidays of two years at both locations and at all; four shifts; a working day
// of clock-ins for four of business 1's staff on the six working days of each of
// the twenty-three weeks before the folder was made (the last one still clocked
// in; more than one page of 500), and one week of business 2.
void seedCalendar(SQLite::Database& db)
{
    // Shift ids are written out because the attendance rows below refer to them by number. For the
    // same reason this seed can run only once on a database: a second run would fail on the
    // duplicate ids.
    db.exec(R"SQL(
INSERT INTO essentials_holidays (business_id, name, start_date, end_date, location_id, note, created_at, updated_at) VALUES
  (1, 'New Year''s Day', '2025-01-01', '2025-01-01', NULL, NULL, '2024-12-01 08:00:00', '2024-12-01 08:00:00'),
  (1, 'Harbour Festival', '2025-05-16', '2025-05-18', 1, 'Main Store closed for the festival', '2024-12-01 08:00:00', '2024-12-01 08:00:00'),
  (1, 'Airport works', '2025-09-08', '2025-09-09', 2, NULL, '2024-12-01 08:00:00', '2024-12-01 08:00:00'),
  (1, 'Christmas', '2025-12-25', '2025-12-26', NULL, NULL, '2024-12-01 08:00:00', '2024-12-01 08:00:00'),
  (1, 'New Year''s Day', '2026-01-01', '2026-01-01', NULL, NULL, '2025-12-01 08:00:00', '2025-12-01 08:00:00'),
  (1, 'Stocktaking', '2026-03-30', '2026-03-31', 1, 'Inventory count', '2025-12-01 08:00:00', '2025-12-01 08:00:00'),
  (1, 'Harbour Festival', '2026-05-15', '2026-05-17', 1, NULL, '2025-12-01 08:00:00', '2025-12-01 08:00:00'),
  (1, 'Terminal opening day', '2026-07-01', '2026-07-01', 2, 'Kiosk opens late', '2025-12-01 08:00:00', '2025-12-01 08:00:00'),
  (1, 'Christmas', '2026-12-25', '2026-12-26', NULL, NULL, '2025-12-01 08:00:00', '2025-12-01 08:00:00'),
  (2, 'Founders'' Day', '2026-04-10', '2026-04-10', 3, NULL, '2025-12-01 08:00:00', '2025-12-01 08:00:00');
INSERT INTO essentials_shifts (id, business_id, name, type, start_time, end_time, holidays, is_allowed_auto_clockout,
  auto_clockout_time, created_at, updated_at) VALUES
  (1, 1, 'Morning', 'fixed_shift', '08:00:00', '16:00:00', '["sun"]', 1, '17:00:00', '2025-01-02 08:00:00', '2025-01-02 08:00:00'),
  (2, 1, 'Evening', 'fixed_shift', '14:00:00', '22:00:00', '["sat","sun"]', 0, NULL, '2025-01-02 08:00:00', '2025-01-02 08:00:00'),
  (3, 1, 'Flexible', 'flexible_shift', NULL, NULL, '[]', 0, NULL, '2025-01-02 08:00:00', '2025-01-02 08:00:00'),
  (4, 2, 'Day', 'fixed_shift', '09:00:00', '17:00:00', '["fri"]', 0, NULL, '2025-02-01 08:00:00', '2025-02-01 08:00:00');
)SQL");
    SQLite::Statement insert(db, R"SQL(
INSERT INTO essentials_attendances (business_id, user_id, essentials_shift_id, clock_in_time, clock_out_time, clock_in_note,
  clock_out_note, ip_address, clock_in_location, clock_out_location, created_at, updated_at)
VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?))SQL");
    // One person's working pattern: the shift their records point to, the hour they start and
    // where they clock in and out.
    struct Staff
    {
        long long business, user, shift;
        int startHour;
        const char* place;
    };
    const Staff staff[] = {{1, 1, 1, 8, "Main Store"}, {1, 2, 1, 8, "Main Store"}, {1, 5, 2, 14, "Airport Kiosk"},
                           {1, 6, 3, 10, "Airport Kiosk"}, {2, 4, 4, 9, "Second Street"}};
    const QDate today = QDate::currentDate();
    // 161 days are 23 full weeks, so the span holds 23 Sundays and 138 working days whatever the
    // current weekday. Four people in business 1 make 552 records.
    for (int day = 161; day >= 1; --day) { // whole weeks: the same count whatever today is
        const QDate date = today.addDays(-day);
        if (date.dayOfWeek() == 7)
            continue;
        for (const Staff& s : staff) {
            // Limits business 2 to the last seven days, which contain one Sunday and so give six
            // records.
            if (s.business == 2 && day > 7)
                continue;
            // Spreads arrivals over minutes 0 to 24 by arithmetic instead of chance, so a given
            // day and user always get the same value. Day 10 for user 2 gives 96 % 25 = 21, an
            // arrival at 08:21.
            const int minutes = (day * 7 + static_cast<int>(s.user) * 13) % 25;
            // UTC has no clock changes, so adding seconds below moves the written time by exactly
            // that amount.
            const QDateTime in(date, QTime(s.startHour, minutes), QTimeZone::utc());
            const bool open = day == 1 && s.user == 6;
            // The stay lasts from 7 h 55 min to 8 h 35 min. Day 10 for user 2 gives 2 * 600 - 300
            // = 900 seconds over eight hours, so 08:21 leads to 16:36.
            const QDateTime out = in.addSecs(8 * 3600 + ((day + s.user) % 5) * 600 - 300);
            const std::string inText = in.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toStdString();
            // The statement is reused for every row. SQLite does not accept new bindings on a
            // statement that has been stepped until it is reset.
            insert.reset();
            insert.clearBindings();
            // Values follow the column order of the INSERT. An open record leaves the clock-out
            // time, note and place all NULL together. The clock-in note appears on days divisible
            // by 6, the clock-out note on closed days divisible by 9.
            bindAll(insert, {s.business, s.user, s.shift, inText,
                             open ? sqlNull() : SqlValue(out.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toStdString()),
                             day % 6 == 0 ? SqlValue(std::string("Traffic on the bridge")) : sqlNull(),
                             open || day % 9 != 0 ? sqlNull() : SqlValue(std::string("Stayed for the delivery")),
                             std::string("192.168.10.") + std::to_string(20 + s.user), std::string(s.place),
                             open ? sqlNull() : SqlValue(std::string(s.place)), inText, inText});
            insert.exec();
        }
    }
}

} // namespace

// Connects the handlers above to their paths and registers the start-up work that prepares their
// tables, demo rows and permissions.
void declareHrCalendar(Resource& r)
{
    r.onStart([](SandboxContext& ctx) {
        ensureModuleTables(ctx.db(), "hr_calendar", kCalendarTables, seedCalendar);
        grantModulePermissions(ctx.db(), {"essentials.view_holidays", "essentials.crud_holidays", "essentials.view_shifts",
                                          "essentials.crud_shifts", "essentials.crud_all_attendance",
                                          "essentials.view_own_attendance"});
    });
    // The routes ask only for a signed-in user; finer rights are checked inside the handlers, so a
    // new handler must do its own check. The bracketed digits in a path are the value that
    // pathId(1) reads.
    r.get("/holidays", Access::User, listHolidays);
    r.post("/holidays", Access::User, storeHoliday);
    r.put(R"(/holidays/(\d+))", Access::User, updateHoliday);
    r.del(R"(/holidays/(\d+))", Access::User, destroyHoliday);
    r.get("/shifts", Access::User, listShifts);
    r.post("/shifts", Access::User, storeShift);
    r.put(R"(/shifts/(\d+))", Access::User, updateShift);
    r.del(R"(/shifts/(\d+))", Access::User, destroyShift);
    r.get("/attendance", Access::User, listAttendance);
}

} // namespace sandbox
