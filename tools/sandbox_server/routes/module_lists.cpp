/*
 * Gives module routes their shared steps: reading and checking input, narrowing a list's SQL,
 * cutting out a page and shaping the answer. A check either returns a usable value or throws an
 * HttpError, so a handler can run its checks in sequence and write only after the last one has
 * passed. The optional readers do the parsing, and the required ones build on them by refusing an
 * absent value. Setup is separate: ensureModuleTables and grantModulePermissions are written to be
 * repeated on a database that already has their rows.
 */
#include "sandbox_server/routes/module_lists.h"

#include "sandbox_server/routes/presenters.h"
#include "sandbox_server/routes/route_values.h"
#include "sandbox_server/sandbox_paths.h"

#include <QDateTime>
#include <SQLiteCpp/Statement.h>
#include <QTimeZone>

#include <algorithm>

namespace sandbox {

namespace {

// "start_date" -> "start date", as the framework words a field in its messages.
std::string fieldWords(const char* key)
{
    std::string words(key);
    std::replace(words.begin(), words.end(), '_', ' ');
    return words;
}

HttpError fieldRequired(const char* key)
{
    return HttpError::validation(key, "The " + fieldWords(key) + " field is required.");
}

bool absentValue(const QJsonValue& v)
{
    // Undefined is what QJsonObject::value gives for a missing key, so missing, null and blank
    // text are treated alike. The number 0 and false count as present.
    return v.isUndefined() || v.isNull() || (v.isString() && v.toString().trimmed().isEmpty());
}

QDate dateOfText(const QString& text)
{
    // Keeping ten characters drops a time: "2024-03-04 09:30:00" is read as 2024-03-04. Text that
    // is no real date, such as "2024-02-30", gives an invalid QDate, which callers must test for.
    return QDate::fromString(text.trimmed().left(10), QStringLiteral("yyyy-MM-dd"));
}

} // namespace

PageRequest pageRequest(const Call& call, long long defaultPerPage)
{
    PageRequest r;
    // The lower limit of 1 matters beyond the display, as serverPage divides by perPage.
    r.perPage = std::clamp(call.intParam("per_page", defaultPerPage), 1LL, 1000LL);
    r.page = std::max(call.intParam("page", 1), 1LL);
    return r;
}

QJsonObject serverPage(const Call& call, const QJsonArray& all, const PageRequest& request, const std::string& apiPath)
{
    const long long total = all.size();
    // Rounds up: 31 rows at 15 per page give (31 + 14) / 15 = 3 pages. An empty list still has one
    // page, so the "last" link stays valid.
    const long long lastPage = total > 0 ? (total + request.perPage - 1) / request.perPage : 1;
    QJsonArray items;
    const long long first = (request.page - 1) * request.perPage;
    // Page 2 of 31 rows at 15 per page takes the indexes 15 to 29, shown as "from" 16 and "to" 30.
    // A page past the end runs the loop zero times, which leaves "data" empty and "from" and "to"
    // null.
    for (long long i = first; i < std::min(total, first + request.perPage); ++i)
        items.append(all.at(i));
    const QString path = QString::fromStdString(call.ctx.baseUrl() + std::string(kApiPrefix) + apiPath);
    // Returns a QJsonValue, not a QString, so that both branches of the conditions below have the
    // same type as none.
    const auto pageUrl = [&](long long p) { return QJsonValue(path + QStringLiteral("?page=") + QString::number(p)); };
    const QJsonValue none(QJsonValue::Null);
    return QJsonObject{
        {QStringLiteral("data"), items},
        {QStringLiteral("links"),
         QJsonObject{{QStringLiteral("first"), pageUrl(1)},
                     {QStringLiteral("last"), pageUrl(lastPage)},
                     {QStringLiteral("prev"), request.page > 1 ? pageUrl(request.page - 1) : none},
                     {QStringLiteral("next"), request.page < lastPage ? pageUrl(request.page + 1) : none}}},
        {QStringLiteral("meta"),
         QJsonObject{{QStringLiteral("current_page"), request.page},
                     {QStringLiteral("from"), items.isEmpty() ? none : QJsonValue(first + 1)},
                     {QStringLiteral("last_page"), lastPage},
                     {QStringLiteral("path"), path},
                     {QStringLiteral("per_page"), request.perPage},
                     {QStringLiteral("to"), items.isEmpty() ? none : QJsonValue(first + items.size())},
                     {QStringLiteral("total"), total}}},
    };
}

bool holds(const Call& call, const char* permission)
{
    // Asks the database at each call, so a changed role counts from the next check on. A user
    // without a role matches no join row and holds nothing.
    return call.ctx.db()
        .row("SELECT 1 FROM users u JOIN role_has_permissions rp ON rp.role_id = u.role_id "
             "JOIN permissions p ON p.id = rp.permission_id WHERE u.id = ? AND p.name = ?",
             {call.me().id, std::string(permission)})
        .has_value();
}

void requireAny(const Call& call, std::initializer_list<const char*> permissions)
{
    // One held permission is enough, and the search stops there. An empty list ends in the 403.
    for (const char* p : permissions)
        if (holds(call, p))
            return;
    throw HttpError(403, "This action is unauthorized.");
}

void ensureModuleTables(SandboxDatabase& db, const char* module, const char* tablesSql,
                        const std::function<void(SQLite::Database&)>& seed)
{
    db.transaction([&](SQLite::Database& raw) {
        raw.exec("CREATE TABLE IF NOT EXISTS module_seeds (module TEXT PRIMARY KEY)");
        raw.exec(tablesSql);
        // The marker, not the presence of rows, tells whether the module was seeded. Demo rows
        // that were deleted later therefore do not come back at the next start.
        SQLite::Statement seeded(raw, "SELECT 1 FROM module_seeds WHERE module = ?");
        seeded.bind(1, module);
        // Leaves only the lambda; the tables above have been made by then, so a module seeded
        // earlier still gains tables added since.
        if (seeded.executeStep())
            return;
        seed(raw);
        // Written after the rows and in the same transaction, so that the marker and the rows
        // belong together.
        SQLite::Statement mark(raw, "INSERT INTO module_seeds (module) VALUES (?)");
        mark.bind(1, module);
        mark.exec();
    });
}

void grantModulePermissions(SandboxDatabase& db, std::initializer_list<const char*> permissions)
{
    for (const char* p : permissions) {
        // The id is one above the highest, or 1 in an empty table. As that id is new, OR IGNORE is
        // there for a name the catalogue already has.
        db.exec("INSERT OR IGNORE INTO permissions (id, name) VALUES ((SELECT COALESCE(MAX(id), 0) + 1 FROM permissions), ?)",
                {std::string(p)});
        // Pairs the permission with each role named Admin, and NOT EXISTS leaves out pairs already
        // there, so a repeated call adds no second grant.
        db.exec(R"SQL(
INSERT INTO role_has_permissions (role_id, permission_id)
  SELECT r.id, p.id FROM roles r, permissions p WHERE r.name = 'Admin' AND p.name = ?
  AND NOT EXISTS (SELECT 1 FROM role_has_permissions x WHERE x.role_id = r.id AND x.permission_id = p.id))SQL",
                {std::string(p)});
    }
}

std::string requiredText(const QJsonObject& body, const char* key)
{
    const QJsonValue v = body.value(QLatin1String(key));
    // A number is accepted as text and must be taken before the string test, which would refuse
    // it. Other types, such as true or a list, get the same message as a missing field.
    if (v.isDouble())
        return QString::number(v.toDouble()).toStdString();
    if (!v.isString() || v.toString().trimmed().isEmpty())
        throw fieldRequired(key);
    return v.toString().trimmed().toStdString();
}

std::optional<double> optionalNumber(const QJsonObject& body, const char* key)
{
    const QJsonValue v = body.value(QLatin1String(key));
    if (absentValue(v))
        return std::nullopt;
    const std::optional<double> n = numberOf(v);
    if (!n)
        throw HttpError::validation(key, "The " + fieldWords(key) + " must be a number.");
    return n;
}

double requiredNumber(const QJsonObject& body, const char* key)
{
    const std::optional<double> n = optionalNumber(body, key);
    // Tests for presence, not value, so a sent 0 passes.
    if (!n)
        throw fieldRequired(key);
    return *n;
}

long long requiredId(const QJsonObject& body, const char* key)
{
    const double n = requiredNumber(body, key);
    // The cast drops the fraction, and the comparison shows whether there was one: 12.5 becomes 12
    // and is refused, 12.0 passes. Whether the id exists is left to checks such as
    // checkedLocation.
    if (n != static_cast<double>(static_cast<long long>(n)))
        throw HttpError::validation(key, "The " + fieldWords(key) + " must be an integer.");
    return static_cast<long long>(n);
}

std::optional<QDate> optionalDateField(const QJsonObject& body, const char* key)
{
    const QJsonValue v = body.value(QLatin1String(key));
    if (absentValue(v))
        return std::nullopt;
    // A value that is not text, such as a number, becomes an invalid date and so gets the same 422
    // as a malformed one.
    const QDate date = v.isString() ? dateOfText(v.toString()) : QDate();
    if (!date.isValid())
        throw HttpError::validation(key, "The " + fieldWords(key) + " is not a valid date.");
    return date;
}

QDate requiredDateField(const QJsonObject& body, const char* key)
{
    const std::optional<QDate> date = optionalDateField(body, key);
    if (!date)
        throw fieldRequired(key);
    return *date;
}

std::string requiredChoice(const QJsonObject& body, const char* key, std::initializer_list<const char*> choices)
{
    const std::string value = requiredText(body, key);
    // The comparison is exact, including case, but runs on trimmed text. A number sent for a
    // choice such as "1" matches through its text.
    for (const char* c : choices)
        if (value == c)
            return value;
    throw HttpError::validation(key, "The selected " + fieldWords(key) + " is invalid.");
}

bool flagOf(const QJsonObject& body, const char* key, bool fallback)
{
    const QJsonValue v = body.value(QLatin1String(key));
    if (v.isBool())
        return v.toBool();
    if (v.isDouble())
        return v.toDouble() != 0;
    if (v.isString()) {
        const QString t = v.toString().trimmed().toLower();
        if (t == QLatin1String("1") || t == QLatin1String("true"))
            return true;
        // Blank text means false, not the fallback; the fallback is for a missing or null field
        // and for lists and objects.
        if (t == QLatin1String("0") || t == QLatin1String("false") || t.isEmpty())
            return false;
        throw HttpError::validation(key, "The " + fieldWords(key) + " field must be true or false.");
    }
    return fallback;
}

long long checkedLocation(const Call& call, long long id, const char* key)
{
    // An id of another business gets the same message as an unknown one. The id is returned so
    // that the check can stand where the value is used.
    if (!call.ctx.db().row("SELECT 1 FROM business_locations WHERE id = ? AND business_id = ?", {id, call.me().businessId}))
        throw HttpError::validation(key, "The selected " + fieldWords(key) + " is invalid.");
    return id;
}

long long checkedUser(const Call& call, long long id, const char* key)
{
    // Unlike embeddedUser, this refuses deleted users, so a new record cannot be given to one.
    if (!call.ctx.db().row("SELECT 1 FROM users WHERE id = ? AND business_id = ? AND deleted_at IS NULL",
                           {id, call.me().businessId}))
        throw HttpError::validation(key, "The selected " + fieldWords(key) + " is invalid.");
    return id;
}

std::optional<QDate> dateParam(const Call& call, const char* name)
{
    const std::optional<std::string> text = call.param(name);
    if (!text || text->empty())
        return std::nullopt;
    const QDate date = dateOfText(QString::fromStdString(*text));
    if (!date.isValid())
        throw HttpError::validation(name, "The " + fieldWords(name) + " is not a valid date.");
    return date;
}

std::optional<long long> idParam(const Call& call, const char* name)
{
    const std::optional<std::string> text = call.param(name);
    // Missing and empty are settled here, because the plain number returned by intParam could not
    // be told apart from a sent 0.
    if (!text || text->empty())
        return std::nullopt;
    return call.intParam(name, 0);
}

void narrowToText(const Call& call, std::string& sql, SqlArgs& args, const char* param, const std::string& column)
{
    if (const auto value = call.param(param); value && !value->empty()) {
        // The SQL must already have a WHERE clause to extend. Marks are filled by position, so
        // these helpers have to be called in the order their text is added, before arguments for a
        // later LIMIT. The column is pasted in as SQL and must come from the code, not from the
        // request.
        sql += " AND " + column + " = ?";
        args.push_back(*value);
    }
}

void narrowToId(const Call& call, std::string& sql, SqlArgs& args, const char* param, const std::string& column)
{
    if (const auto id = idParam(call, param)) {
        sql += " AND " + column + " = ?";
        args.push_back(*id);
    }
}

void narrowToDays(const Call& call, std::string& sql, SqlArgs& args, const std::string& firstDay, const std::string& lastDay)
{
    // Two spans meet when the record ends on or after the first day asked for and begins on or
    // before the last. A record from 2024-03-04 to 2024-03-08 is found for a start_date of
    // 2024-03-08. Either limit may be missing, and comparing as text works because "yyyy-MM-dd"
    // sorts by date.
    if (const auto from = dateParam(call, "start_date")) {
        sql += " AND " + lastDay + " >= ?";
        args.push_back(from->toString(Qt::ISODate).toStdString());
    }
    if (const auto to = dateParam(call, "end_date")) {
        sql += " AND " + firstDay + " <= ?";
        args.push_back(to->toString(Qt::ISODate).toStdString());
    }
}

std::string fullNameSql(const char* alias)
{
    const std::string a(alias);
    // In SQL, joining NULL to a text gives NULL, so an empty part vanishes together with its
    // blank. "Mr", "Ann" and no last name give "Mr Ann"; a last name alone gives " Lee", which
    // TRIM turns into "Lee".
    return "TRIM(COALESCE(NULLIF(" + a + ".surname, '') || ' ', '') || COALESCE(" + a + ".first_name, '') || "
           "COALESCE(' ' || NULLIF(" + a + ".last_name, ''), ''))";
}

QJsonValue embeddedUser(SandboxDatabase& db, long long userId)
{
    // No test on deleted_at, so a record of a user deleted since still shows who it was.
    const auto row = db.row("SELECT id, surname, first_name, last_name, username, email FROM users WHERE id = ?", {userId});
    return row ? QJsonValue(*row) : QJsonValue(QJsonValue::Null);
}

QString isoStamp(const QString& stored)
{
    const QDateTime local = QDateTime::fromString(stored, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    // Text in another form comes back unchanged, so a stamp already converted can pass through
    // again.
    if (!local.isValid())
        return stored;
    // The parsed value counts as local time, so its date and time are put into a new UTC value
    // without shifting the hours. The format adds three fixed zeros to the milliseconds to reach
    // six digits.
    return QDateTime(local.date(), local.time(), QTimeZone::utc()).toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz000Z"));
}

std::string nowStored()
{
    // The same form and time zone as SQLite's datetime('now'), so stamps from either source sort
    // together.
    return QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toStdString();
}

void presentStamps(QJsonObject& row)
{
    for (const char* key : {"created_at", "updated_at"})
        if (row.value(QLatin1String(key)).isString())
            row.insert(QLatin1String(key), isoStamp(row.value(QLatin1String(key)).toString()));
}

QJsonObject found(const std::optional<QJsonObject>& row, const char* what)
{
    if (!row)
        throw HttpError(404, std::string(what) + " not found.");
    return *row;
}

QJsonObject saved(const QString& message, const QJsonValue& data)
{
    QJsonObject answer{{QStringLiteral("success"), true}, {QStringLiteral("msg"), message}};
    // Only an undefined value leaves "data" out; a null one is sent as "data": null.
    if (!data.isUndefined())
        answer.insert(QStringLiteral("data"), data);
    return answer;
}

} // namespace sandbox
