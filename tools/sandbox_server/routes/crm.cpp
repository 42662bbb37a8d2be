// Customer relationships: leads (contacts of type "lead"), follow-ups and call logs.
// Unlike the human-resources routes these answer the desktop API's camelCase
// records (a follow-up keeps the server's "assigned_to" and its contact in
// snake_case under "customer"); the pages' "meta" is the paginator's snake_case.
// The module's demo rows (leads among the contacts, follow-ups) are made when a
// data folder starts, with every other demo row: opening a screen makes nothing.
//
//   GET  "/crm/leads" ?page, per_page (15), name (part of the name, business name or
//        mobile), order_by (name|created_at|id), direction (asc|desc) -> a page of
//        leads; every lead with crm.access_all_leads, the user's own (made by or
//        linked to them) with crm.access_own_leads, else 403
//   GET  "/crm/follow-ups" ?page, per_page (15), contact_id, assigned_to, status,
//        start_date, end_date (start day), follow_up_type, order_by
//        (start_datetime|created_at|id|title), direction -> a page of follow-ups;
//        every one with crm.access_all_schedule, those assigned to the user with
//        crm.access_own_schedule, else 403
//   GET  "/crm/follow-up-resources" -> {"data": {"statuses", "followUpTypes",
//        "notifyType", "notifyVia"}}, each a key-to-label object in the server's order
//   POST "/crm/call-logs" (crm.add_call_logs) {"call_logs": [{"contact_id",
//        "mobile_number"?, "start_time", "duration"? (seconds), "call_type":
//        outgoing|incoming|missed, "subject"?, "description"?}]} -> 201 {"success",
//        "msg", "data": [call log...]}; all or none are recorded
//   GET  "/crm/call-logs" ?page, per_page (15), contact_id -> a page of what was recorded, in that order

#include "sandbox_server/resource.h"
#include "sandbox_server/routes/module_lists.h"
#include "sandbox_server/routes/presenters.h"
#include "sandbox_server/routes/route_values.h"

#include <QDateTime>
#include <QJsonDocument>

#include <SQLiteCpp/Statement.h>

namespace sandbox {

namespace {

constexpr const char* kCrmTables = R"SQL(
CREATE TABLE IF NOT EXISTS crm_lead_categories (
  id INTEGER PRIMARY KEY AUTOINCREMENT, business_id INTEGER NOT NULL, name TEXT NOT NULL, category_type TEXT NOT NULL,
  description TEXT, created_at TEXT, updated_at TEXT);
CREATE TABLE IF NOT EXISTS crm_lead_users (
  contact_id INTEGER NOT NULL, user_id INTEGER NOT NULL, PRIMARY KEY (contact_id, user_id));
CREATE TABLE IF NOT EXISTS crm_schedules (
  id INTEGER PRIMARY KEY AUTOINCREMENT, business_id INTEGER NOT NULL, contact_id INTEGER NOT NULL, title TEXT NOT NULL,
  description TEXT, schedule_type TEXT NOT NULL, status TEXT NOT NULL, start_datetime TEXT NOT NULL, end_datetime TEXT,
  allow_notification INTEGER NOT NULL DEFAULT 1, notify_via TEXT NOT NULL DEFAULT '{"sms":false,"mail":true}',
  notify_before INTEGER, notify_type TEXT NOT NULL DEFAULT 'hour', followup_additional_info TEXT, created_by INTEGER,
  created_at TEXT, updated_at TEXT);
CREATE TABLE IF NOT EXISTS crm_schedule_users (
  schedule_id INTEGER NOT NULL, user_id INTEGER NOT NULL, PRIMARY KEY (schedule_id, user_id));
CREATE TABLE IF NOT EXISTS crm_call_logs (
  id INTEGER PRIMARY KEY AUTOINCREMENT, business_id INTEGER NOT NULL, contact_id INTEGER NOT NULL, mobile_number TEXT,
  start_time TEXT NOT NULL, duration INTEGER, call_type TEXT NOT NULL, subject TEXT, description TEXT,
  created_by INTEGER NOT NULL, created_at TEXT);
)SQL";

// The vocabularies of follow-ups, in the order the server lists them.
const std::vector<std::pair<QString, QJsonValue>> kStatuses{
    {"scheduled", "Scheduled"}, {"open", "Open"}, {"completed", "Completed"}, {"cancelled", "Cancelled"},
    {"met_contact", "Met Contact"}, {"did_not_meet_contact", "Did Not Meet Contact"}};
const std::vector<std::pair<QString, QJsonValue>> kFollowUpTypes{
    {"call", "Call"}, {"sms", "Sms"}, {"meeting", "Meeting"}, {"email", "Email"}};

// "?direction=desc" and a column of `allowed` named by "order_by", or the defaults.
std::string orderOf(const Call& call, std::initializer_list<const char*> allowed, const char* fallback, const char* direction)
{
    std::string column = call.param("order_by").value_or(fallback);
    bool known = false;
    for (const char* a : allowed)
        known = known || column == a;
    if (!known)
        throw HttpError::validation("order_by", "The selected order by is invalid.");
    std::string dir = call.param("direction").value_or(direction);
    if (dir != "asc" && dir != "desc")
        throw HttpError::validation("direction", "The selected direction is invalid.");
    return " ORDER BY " + column + " " + dir + ", id " + dir;
}

QJsonValue jsonColumn(const QJsonValue& text)
{
    if (!text.isString())
        return QJsonValue::Null;
    const QJsonDocument doc = QJsonDocument::fromJson(text.toString().toUtf8());
    return doc.isObject() ? QJsonValue(doc.object()) : QJsonValue(QJsonValue::Null);
}

// A user as the client's user reader takes one.
QJsonValue userOf(SandboxDatabase& db, long long id)
{
    const auto row = db.row("SELECT id, surname, first_name, last_name, username, email FROM users WHERE id = ?", {id});
    return row ? QJsonValue(camelKeys(*row)) : QJsonValue(QJsonValue::Null);
}

// ---- leads

QJsonValue categoryOf(SandboxDatabase& db, const QJsonValue& id)
{
    if (!id.isString() || id.toString().isEmpty())
        return QJsonValue::Null;
    const auto row = db.row("SELECT * FROM crm_lead_categories WHERE id = ?", {id.toString().toLongLong()});
    return row ? QJsonValue(camelKeys(*row)) : QJsonValue(QJsonValue::Null);
}

QJsonObject leadJson(Call& call, const QJsonObject& row)
{
    SandboxDatabase& db = call.ctx.db();
    const long long id = row.value(QStringLiteral("id")).toInteger();
    QJsonObject lead;
    for (const char* column : {"id", "business_id", "type", "supplier_business_name", "name", "prefix", "first_name",
                               "middle_name", "last_name", "email", "contact_id", "contact_status", "tax_number", "city", "state",
                               "country", "address_line_1", "address_line_2", "zip_code", "dob", "mobile", "landline",
                               "alternate_number", "created_by", "deleted_at", "created_at", "updated_at", "crm_source",
                               "crm_life_stage"}) {
        const QJsonValue v = row.value(QLatin1String(column));
        if (!v.isNull() && !v.isUndefined())
            lead.insert(camelKey(QLatin1String(column)), v);
    }
    const std::string now = nowLocalText();
    const auto last = db.row("SELECT id, start_datetime, followup_additional_info FROM crm_schedules WHERE contact_id = ? AND "
                             "start_datetime <= ? ORDER BY start_datetime DESC, id DESC LIMIT 1",
                             {id, now});
    const auto next = db.row("SELECT id, start_datetime, followup_additional_info FROM crm_schedules WHERE contact_id = ? AND "
                             "start_datetime > ? AND status != 'cancelled' ORDER BY start_datetime, id LIMIT 1",
                             {id, now});
    const auto put = [&](const std::optional<QJsonObject>& s, const QString& prefix) {
        if (!s)
            return;
        lead.insert(prefix + QStringLiteral("Id"), s->value(QStringLiteral("id")));
        lead.insert(prefix, s->value(QStringLiteral("start_datetime")));
        const QJsonValue info = jsonColumn(s->value(QStringLiteral("followup_additional_info")));
        if (info.isObject())
            lead.insert(prefix + QStringLiteral("AdditionalInfo"), info);
    };
    put(last, QStringLiteral("lastFollowUp"));
    put(next, QStringLiteral("upcomingFollowUp"));
    lead.insert(QStringLiteral("source"), categoryOf(db, row.value(QStringLiteral("crm_source"))));
    lead.insert(QStringLiteral("lifeStage"), categoryOf(db, row.value(QStringLiteral("crm_life_stage"))));
    QJsonArray users;
    for (const QJsonValue& v : db.rows("SELECT user_id FROM crm_lead_users WHERE contact_id = ? ORDER BY user_id", {id}))
        users.append(userOf(db, v.toObject().value(QStringLiteral("user_id")).toInteger()));
    lead.insert(QStringLiteral("leadUsers"), users);
    return lead;
}

void listLeads(Call& call)
{
    const bool all = holds(call, "crm.access_all_leads");
    if (!all)
        requireAny(call, {"crm.access_own_leads"});
    const PageRequest page = pageRequest(call, 15);
    std::string sql = "SELECT * FROM contacts WHERE business_id = ? AND type = 'lead' AND deleted_at IS NULL";
    SqlArgs args{call.me().businessId};
    if (!all) {
        sql += " AND (created_by = ? OR id IN (SELECT contact_id FROM crm_lead_users WHERE user_id = ?))";
        args.push_back(call.me().id);
        args.push_back(call.me().id);
    }
    if (const auto name = call.param("name"); name && !name->empty()) {
        sql += " AND (name LIKE '%' || ? || '%' OR supplier_business_name LIKE '%' || ? || '%' OR mobile LIKE '%' || ? || '%')";
        args.insert(args.end(), {*name, *name, *name});
    }
    const std::string order = orderOf(call, {"name", "created_at", "id"}, "name", "asc");
    QJsonArray rows;
    for (const QJsonValue& v : call.ctx.db().rows(sql + order, args))
        rows.append(leadJson(call, v.toObject()));
    call.json(200, serverPage(call, rows, page, "/crm/leads"));
}

// ---- follow-ups

QJsonObject followUpJson(Call& call, const QJsonObject& row)
{
    SandboxDatabase& db = call.ctx.db();
    const long long id = row.value(QStringLiteral("id")).toInteger();
    QJsonObject o;
    for (const char* column : {"id", "business_id", "contact_id", "title", "description", "schedule_type", "status",
                               "start_datetime", "end_datetime", "notify_before", "notify_type", "created_by", "created_at",
                               "updated_at"}) {
        const QJsonValue v = row.value(QLatin1String(column));
        if (!v.isNull() && !v.isUndefined())
            o.insert(camelKey(QLatin1String(column)), v);
    }
    o.insert(QStringLiteral("allowNotification"), row.value(QStringLiteral("allow_notification")).toInteger() != 0);
    o.insert(QStringLiteral("notifyVia"), jsonColumn(row.value(QStringLiteral("notify_via"))));
    const QJsonValue info = jsonColumn(row.value(QStringLiteral("followup_additional_info")));
    if (info.isObject())
        o.insert(QStringLiteral("followupAdditionalInfo"), info);
    QJsonArray users;
    for (const QJsonValue& v : db.rows("SELECT user_id FROM crm_schedule_users WHERE schedule_id = ? ORDER BY user_id", {id}))
        users.append(userOf(db, v.toObject().value(QStringLiteral("user_id")).toInteger()));
    o.insert(QStringLiteral("users"), users);
    if (!users.isEmpty())
        o.insert(QStringLiteral("assigned_to"), users.first().toObject().value(QStringLiteral("id")));
    const auto contact = db.row("SELECT id, business_id, type, name, prefix, first_name, middle_name, last_name, "
                                "supplier_business_name, contact_id, mobile, email, city, country, contact_status, created_at, "
                                "updated_at FROM contacts WHERE id = ?",
                                {row.value(QStringLiteral("contact_id")).toInteger()});
    o.insert(QStringLiteral("customer"), contact ? QJsonValue(*contact) : QJsonValue(QJsonValue::Null));
    return o;
}

void listFollowUps(Call& call)
{
    const bool all = holds(call, "crm.access_all_schedule");
    if (!all)
        requireAny(call, {"crm.access_own_schedule"});
    const PageRequest page = pageRequest(call, 15);
    std::string sql = "SELECT * FROM crm_schedules WHERE business_id = ?";
    SqlArgs args{call.me().businessId};
    const auto assignedTo = [&](long long user) {
        sql += " AND id IN (SELECT schedule_id FROM crm_schedule_users WHERE user_id = ?)";
        args.push_back(user);
    };
    if (!all)
        assignedTo(call.me().id);
    if (const auto user = idParam(call, "assigned_to"))
        assignedTo(*user);
    narrowToId(call, sql, args, "contact_id", "contact_id");
    narrowToText(call, sql, args, "status", "status");
    narrowToText(call, sql, args, "follow_up_type", "schedule_type");
    narrowToDays(call, sql, args, "date(start_datetime)", "date(start_datetime)");
    const std::string order = orderOf(call, {"start_datetime", "created_at", "id", "title"}, "start_datetime", "desc");
    QJsonArray rows;
    for (const QJsonValue& v : call.ctx.db().rows(sql + order, args))
        rows.append(followUpJson(call, v.toObject()));
    call.json(200, serverPage(call, rows, page, "/crm/follow-ups"));
}

void followUpResources(Call& call)
{
    requireAny(call, {"crm.access_all_schedule", "crm.access_own_schedule"});
    // Written as text: QJsonObject would sort the keys, and the dictionaries keep the server's order.
    const std::string text =
        "{\"data\":{\"statuses\":" + orderedObjectText(kStatuses) + ",\"followUpTypes\":" + orderedObjectText(kFollowUpTypes) +
        ",\"notifyType\":" + orderedObjectText({{"minute", "Minute"}, {"hour", "Hour"}, {"day", "Day"}}) +
        ",\"notifyVia\":" + orderedObjectText({{"sms", "Sms"}, {"mail", "Mail"}}) + "}}";
    call.res.status = 200;
    call.res.set_content(text, "application/json");
}

// ---- call logs

QJsonObject callLogJson(QJsonObject row)
{
    presentStamps(row);
    return camelKeys(row);
}

void saveCallLogs(Call& call)
{
    call.requirePermission("crm.add_call_logs");
    const QJsonValue list = call.input().value(QStringLiteral("call_logs"));
    if (!list.isArray() || list.toArray().isEmpty())
        throw HttpError::validation("call_logs", "The call logs field is required.");
    struct Log
    {
        long long contact;
        SqlValue mobile, duration, subject, description;
        std::string start, type;
    };
    std::vector<Log> logs;
    int index = 0;
    for (const QJsonValue& v : list.toArray()) {
        const std::string field = "call_logs." + std::to_string(index++);
        const QJsonObject o = v.toObject();
        const auto refuse = [&](const char* key, const std::string& why) {
            return HttpError::validation(field + "." + key, "The " + field + "." + key + " " + why);
        };
        Log log;
        const std::optional<double> contact = numberOf(o.value(QStringLiteral("contact_id")));
        if (!contact)
            throw refuse("contact_id", "field is required.");
        log.contact = static_cast<long long>(*contact);
        if (!call.ctx.db().row("SELECT 1 FROM contacts WHERE id = ? AND business_id = ? AND deleted_at IS NULL",
                               {log.contact, call.me().businessId}))
            throw refuse("contact_id", "is not a contact of this business.");
        const QString start = o.value(QStringLiteral("start_time")).toString();
        const QDateTime when = QDateTime::fromString(start, Qt::ISODateWithMs);
        if (!when.isValid())
            throw refuse("start_time", "is not a valid date and time.");
        log.start = when.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toStdString();
        log.type = trimmedTextOrEmpty(o, QStringLiteral("call_type"));
        if (log.type != "outgoing" && log.type != "incoming" && log.type != "missed")
            throw refuse("call_type", "must be outgoing, incoming or missed.");
        const QJsonValue duration = o.value(QStringLiteral("duration"));
        if (!duration.isNull() && !duration.isUndefined()) {
            const std::optional<double> seconds = numberOf(duration);
            if (!seconds || *seconds < 0 || *seconds != static_cast<double>(static_cast<long long>(*seconds)))
                throw refuse("duration", "must be a whole number of seconds.");
            log.duration = static_cast<long long>(*seconds);
        }
        log.mobile = trimmedTextOrNull(o, QStringLiteral("mobile_number"));
        log.subject = trimmedTextOrNull(o, QStringLiteral("subject"));
        log.description = trimmedTextOrNull(o, QStringLiteral("description"));
        logs.push_back(std::move(log));
    }
    const std::string now = nowStored();
    const std::vector<long long> ids = call.ctx.db().transaction([&](SQLite::Database&) {
        std::vector<long long> made;
        for (const Log& log : logs)
            made.push_back(call.ctx.db().insert(
                "INSERT INTO crm_call_logs (business_id, contact_id, mobile_number, start_time, duration, call_type, subject, "
                "description, created_by, created_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                {call.me().businessId, log.contact, log.mobile, log.start, log.duration, log.type, log.subject,
                 log.description, call.me().id, now}));
        return made;
    });
    QJsonArray saved;
    for (long long id : ids)
        saved.append(callLogJson(*call.ctx.db().row("SELECT * FROM crm_call_logs WHERE id = ?", {id})));
    call.json(201, QJsonObject{{QStringLiteral("success"), true},
                               {QStringLiteral("msg"), QStringLiteral("Call logs saved successfully")},
                               {QStringLiteral("data"), saved}});
}

void listCallLogs(Call& call)
{
    requireAny(call, {"crm.view_call_logs", "crm.add_call_logs"});
    const PageRequest page = pageRequest(call, 15);
    std::string sql = "SELECT * FROM crm_call_logs WHERE business_id = ?";
    SqlArgs args{call.me().businessId};
    narrowToId(call, sql, args, "contact_id", "contact_id");
    QJsonArray rows;
    for (const QJsonValue& v : call.ctx.db().rows(sql + " ORDER BY id", args))
        rows.append(callLogJson(v.toObject()));
    call.json(200, serverPage(call, rows, page, "/crm/call-logs"));
}

// Twenty leads of business 1 besides the one the contacts bring (more than a page
// of 15) with sources, life stages and linked users, and one of business 2;
// follow-ups in every status and type with leads and customers, some past, some
// to come.
void seedCrm(SQLite::Database& db)
{
    db.exec(R"SQL(
INSERT INTO crm_lead_categories (id, business_id, name, category_type, description, created_at, updated_at) VALUES
  (1, 1, 'Website', 'source', 'Contact form', '2025-01-02 08:00:00', '2025-01-02 08:00:00'),
  (2, 1, 'Trade fair', 'source', NULL, '2025-01-02 08:00:00', '2025-01-02 08:00:00'),
  (3, 1, 'Referral', 'source', NULL, '2025-01-02 08:00:00', '2025-01-02 08:00:00'),
  (4, 1, 'New', 'life_stage', NULL, '2025-01-02 08:00:00', '2025-01-02 08:00:00'),
  (5, 1, 'Qualified', 'life_stage', NULL, '2025-01-02 08:00:00', '2025-01-02 08:00:00'),
  (6, 1, 'Negotiation', 'life_stage', NULL, '2025-01-02 08:00:00', '2025-01-02 08:00:00'),
  (7, 2, 'Walk-by', 'source', NULL, '2025-02-01 08:00:00', '2025-02-01 08:00:00');
UPDATE contacts SET crm_source = '1', crm_life_stage = '4' WHERE id = 7;
INSERT INTO crm_lead_users (contact_id, user_id) VALUES (7, 1);
)SQL");
    SQLite::Statement lead(db, R"SQL(
INSERT INTO contacts (business_id, type, name, first_name, last_name, supplier_business_name, contact_id, city, country,
  mobile, email, crm_source, crm_life_stage, created_by, created_at, updated_at)
VALUES (?, 'lead', ?, ?, ?, ?, ?, ?, 'Germany', ?, ?, ?, ?, ?, ?, ?))SQL");
    SQLite::Statement linked(db, "INSERT INTO crm_lead_users (contact_id, user_id) VALUES (?, ?)");
    const char* first[] = {"Anna", "Ben", "Clara", "David", "Emma", "Felix", "Greta", "Hugo", "Ida", "Jonas",
                           "Karla", "Lukas", "Mia", "Noah", "Olga", "Paul", "Rosa", "Simon", "Tara", "Uwe"};
    const char* last[] = {"Berger", "Classen", "Dorn", "Engel", "Fischer", "Graf", "Hahn", "Imhof", "Jansen", "Kern",
                          "Lorenz", "Meyer", "Nagel", "Otto", "Pohl", "Quast", "Roth", "Sauer", "Thiel", "Ulrich"};
    const char* cities[] = {"Hamburg", "Kiel", "Bremen", "Lübeck"};
    std::vector<long long> leads;
    for (int i = 0; i < 21; ++i) {
        const bool other = i == 20;
        const std::string stamp = QDate(2025, 3, 1).addDays(i * 9).toString(Qt::ISODate).toStdString() + "T08:00:00.000000Z";
        const std::string name = std::string(first[i % 20]) + " " + last[i % 20];
        lead.reset();
        lead.clearBindings();
        bindAll(lead, {other ? 2LL : 1LL, name, std::string(first[i % 20]), std::string(last[i % 20]),
                       i % 3 == 0 ? SqlValue(std::string(last[i % 20]) + " Trading") : sqlNull(),
                       QStringLiteral("LD%1").arg(i + 2, 4, 10, QLatin1Char('0')).toStdString(), std::string(cities[i % 4]),
                       "+49 40 555 1" + std::to_string(100 + i), i % 2 ? SqlValue(std::string("lead") + std::to_string(i) + "@example.test") : sqlNull(),
                       other ? SqlValue(std::string("7")) : SqlValue(std::to_string(1 + i % 3)),
                       other ? sqlNull() : SqlValue(std::to_string(4 + i % 3)), other ? 4LL : (i % 4 == 1 ? 2LL : 1LL), stamp, stamp});
        lead.exec();
        const long long id = db.getLastInsertRowid();
        leads.push_back(id);
        if (!other) {
            linked.reset();
            bindAll(linked, {id, i % 2 ? 6LL : 5LL});
            linked.exec();
        }
    }
    SQLite::Statement followUp(db, R"SQL(
INSERT INTO crm_schedules (business_id, contact_id, title, description, schedule_type, status, start_datetime, end_datetime,
  allow_notification, notify_before, notify_type, followup_additional_info, created_by, created_at, updated_at)
VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?))SQL");
    SQLite::Statement assign(db, "INSERT INTO crm_schedule_users (schedule_id, user_id) VALUES (?, ?)");
    const QDateTime base = QDateTime(QDate::currentDate().addDays(-30), QTime(9, 0));
    const long long staff[] = {1, 2, 5, 6};
    for (int i = 0; i < 32; ++i) {
        const bool other = i == 31;
        // Leads and customers of business 1 (2, 3, 6), by turns.
        const long long contact = other ? 5 : (i % 4 == 3 ? (i % 8 == 3 ? 2 : 3) : leads[static_cast<std::size_t>(i % 20)]);
        const QDateTime start = base.addDays(i * 2).addSecs((i % 3) * 3600);
        const std::string startText = start.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toStdString();
        const std::string stamp = base.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toStdString();
        followUp.reset();
        followUp.clearBindings();
        bindAll(followUp,
                {other ? 2LL : 1LL, contact, std::string(i % 2 ? "Discuss the catering offer" : "Introduce the new range"),
                 i % 3 == 0 ? SqlValue(std::string("Bring the price list")) : sqlNull(),
                 kFollowUpTypes[static_cast<std::size_t>(i % 4)].first.toStdString(),
                 kStatuses[static_cast<std::size_t>(i / 4) % kStatuses.size()].first.toStdString(), startText,
                 start.addSecs(1800).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toStdString(), i % 5 == 0 ? 0LL : 1LL,
                 i % 5 == 0 ? sqlNull() : SqlValue(1LL + i % 3), std::string(i % 2 ? "hour" : "day"),
                 i % 6 == 0 ? SqlValue(std::string(R"({"room":"Showroom"})")) : sqlNull(), 1LL, stamp, stamp});
        followUp.exec();
        const long long id = db.getLastInsertRowid();
        assign.reset();
        bindAll(assign, {id, other ? 4LL : staff[i % 4]});
        assign.exec();
        if (!other && i % 7 == 0) {
            assign.reset();
            bindAll(assign, {id, staff[(i + 1) % 4]});
            assign.exec();
        }
    }
}

} // namespace

void declareCrm(Resource& r)
{
    r.onStart([](SandboxContext& ctx) {
        ensureModuleTables(ctx.db(), "crm_tables", kCrmTables, [](SQLite::Database&) {});
        ensureModuleTables(ctx.db(), "crm", "SELECT 1", seedCrm);
        grantModulePermissions(ctx.db(), {"crm.view_leads", "crm.access_all_leads", "crm.access_own_leads",
                                          "crm.view_follow_ups", "crm.access_all_schedule", "crm.access_own_schedule",
                                          "crm.view_call_logs", "crm.add_call_logs"});
    });
    r.get("/crm/leads", Access::User, listLeads);
    r.get("/crm/follow-ups", Access::User, listFollowUps);
    r.get("/crm/follow-up-resources", Access::User, followUpResources);
    r.post("/crm/call-logs", Access::User, saveCallLogs);
    r.get("/crm/call-logs", Access::User, listCallLogs);
}

} // namespace sandbox
