#pragma once

#include "sandbox_server/sandbox_context.h"

#include <QDate>
#include <QJsonArray>
#include <QJsonObject>

#include <functional>
#include <initializer_list>
#include <optional>
#include <string>

namespace sandbox {

// What the routes of the server's add-on modules (human resources, customer
// relationships, reports) share. Those modules answer as the server's own web
// API does, snake_case throughout, and page their lists with the framework's
// paginator, whose "meta" is snake_case too (unlike the desktop API's lists).

// The "page" (from 1) and "per_page" (1 to 1000) of a list request.
struct PageRequest
{
    long long page = 1;
    long long perPage = 15;
};
PageRequest pageRequest(const Call& call, long long defaultPerPage);

// {"data": the requested page of `all`, "links": {"first", "last", "prev",
// "next"}, "meta": {"current_page", "from", "last_page", "path", "per_page",
// "to", "total"}}; `apiPath` is the list's path below "/desktopapi/api".
QJsonObject serverPage(const Call& call, const QJsonArray& all, const PageRequest& request, const std::string& apiPath);

// True when the signed-in user's role holds `permission`.
bool holds(const Call& call, const char* permission);
// 403 unless the user's role holds one of `permissions`.
void requireAny(const Call& call, std::initializer_list<const char*> permissions);

// Makes the tables of a module (statements with "IF NOT EXISTS") and, the first
// time a data folder meets them, their demo rows: at every start, so that a
// folder made before the module gains it too. Runs in one transaction.
void ensureModuleTables(SandboxDatabase& db, const char* module, const char* tablesSql,
                        const std::function<void(SQLite::Database&)>& seed);

// Adds `permissions` to the catalogue and grants them to every role named
// "Admin". Other roles gain none, so that their users' screens stay as they
// were; a test or an administrator grants them through the roles.
void grantModulePermissions(SandboxDatabase& db, std::initializer_list<const char*> permissions);

// Checks of a write's fields, each failing with the framework's 422
// {"message", "errors": {field: [message]}} naming the field as sent.
std::string requiredText(const QJsonObject& body, const char* key);
double requiredNumber(const QJsonObject& body, const char* key);
long long requiredId(const QJsonObject& body, const char* key);
// A number or numeric text; nothing when absent, null or empty text.
std::optional<double> optionalNumber(const QJsonObject& body, const char* key);
// A date "yyyy-MM-dd" (a time after it is ignored).
QDate requiredDateField(const QJsonObject& body, const char* key);
std::optional<QDate> optionalDateField(const QJsonObject& body, const char* key);
// One of `choices`.
std::string requiredChoice(const QJsonObject& body, const char* key, std::initializer_list<const char*> choices);
// 0/1, true/false or "0"/"1"/"true"/"false"; `fallback` when absent.
bool flagOf(const QJsonObject& body, const char* key, bool fallback);
// A location of the signed-in user's business, or a 422 on `key`.
long long checkedLocation(const Call& call, long long id, const char* key);
// A user of the signed-in user's business, or a 422 on `key`.
long long checkedUser(const Call& call, long long id, const char* key);

// A date query parameter "yyyy-MM-dd"; a malformed one is a 422.
std::optional<QDate> dateParam(const Call& call, const char* name);
// An integer query parameter; absent or empty gives nothing, a non-number a 422.
std::optional<long long> idParam(const Call& call, const char* name);

// Narrowings of a list's SQL by its query parameters, each added as
// " AND ..." with its value bound into `args`; an absent or empty parameter adds nothing.
// `column` equals the text of the parameter.
void narrowToText(const Call& call, std::string& sql, SqlArgs& args, const char* param, const std::string& column);
// `column` equals the integer of the parameter.
void narrowToId(const Call& call, std::string& sql, SqlArgs& args, const char* param, const std::string& column);
// The records whose days, from `firstDay` to `lastDay` (SQL expressions giving
// "yyyy-MM-dd"; the same one for a record of one day), meet the days from
// "start_date" to "end_date".
void narrowToDays(const Call& call, std::string& sql, SqlArgs& args, const std::string& firstDay, const std::string& lastDay);

// The SQL text of a user's full name (surname, first and last name, the ones
// there joined by blanks) for the users table under `alias`.
std::string fullNameSql(const char* alias);
// A user as the modules embed one: {"id", "surname", "first_name", "last_name",
// "username", "email"}; null for a user not there.
QJsonValue embeddedUser(SandboxDatabase& db, long long userId);

// The framework's date-time text of a stamp stored as "yyyy-MM-dd HH:mm:ss" UTC:
// "2024-03-04T09:30:00.000000Z".
QString isoStamp(const QString& stored);
// The clock in that stored form.
std::string nowStored();
// The stamps of `row` ("created_at", "updated_at") in the framework's form.
void presentStamps(QJsonObject& row);

// 404 {"message": `what` + " not found."} unless `row` is there.
QJsonObject found(const std::optional<QJsonObject>& row, const char* what);

// {"success": true, "msg": message} with "data" when given.
QJsonObject saved(const QString& message, const QJsonValue& data = QJsonValue::Undefined);

} // namespace sandbox
