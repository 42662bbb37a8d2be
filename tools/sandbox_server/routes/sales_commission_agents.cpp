// Sales commission agents: the list the point of sale offers on a sale, and
// create, update and delete (404 for an agent the business does not have, 409
// for one still named on sales). A key sent as null clears that field.

#include "sandbox_server/resource.h"
#include "sandbox_server/routes/presenters.h"

#include <QJsonArray>

#include <SQLiteCpp/Database.h>

namespace sandbox {

namespace {

// Runs at each start, so it creates only what is absent, and agents already stored under the
// sample ids keep their edits. The transactions table must exist by then, since it gains a column
// here.
void createAgentTable(SandboxDatabase& db)
{
    db.transaction([](SQLite::Database& d) {
        d.exec(R"SQL(
CREATE TABLE IF NOT EXISTS sales_commission_agents (
  id INTEGER PRIMARY KEY AUTOINCREMENT, business_id INTEGER NOT NULL, surname TEXT, first_name TEXT NOT NULL,
  last_name TEXT, email TEXT, contact_no TEXT, address TEXT, cmmsn_percent REAL NOT NULL DEFAULT 0,
  in_use INTEGER NOT NULL DEFAULT 0, created_at TEXT, updated_at TEXT);
INSERT OR IGNORE INTO sales_commission_agents (id, business_id, first_name, last_name, email, contact_no, cmmsn_percent, in_use,
  created_at, updated_at) VALUES
  (101, 1, 'Nadia', 'Ferraz', 'nadia@harbour-store.test', '+49 40 555 0201', 2.5, 0, '2024-01-02T08:00:00Z', '2024-01-02T08:00:00Z'),
  (102, 1, 'Omar', 'Haddad', NULL, '+49 40 555 0202', 5, 1, '2024-01-02T08:00:00Z', '2024-01-02T08:00:00Z'),
  (201, 2, 'Nadia', 'Ferraz', NULL, NULL, 2.5, 0, '2024-02-02T08:00:00Z', '2024-02-02T08:00:00Z'),
  (202, 2, 'Omar', 'Haddad', NULL, NULL, 5, 0, '2024-02-02T08:00:00Z', '2024-02-02T08:00:00Z');
)SQL");
        // The agent a sale names; added here so that a sandbox file made
        // before sales named agents gains the column too.
        bool named = false;
        // SQLite has no "IF NOT EXISTS" for adding a column, and adding one twice is an error, so
        // the columns are listed first. Column 1 of each table_info row is the column's name.
        SQLite::Statement columns(d, "PRAGMA table_info(transactions)");
        while (columns.executeStep())
            named = named || columns.getColumn(1).getString() == "commission_agent";
        if (!named)
            d.exec("ALTER TABLE transactions ADD COLUMN commission_agent INTEGER");
    });
}

// Shapes a full agent row for an answer: the internal in_use flag is left out, the percentage is
// written as a number and fullName is added.
QJsonObject agentJson(const QJsonObject& row)
{
    QJsonObject o = camelKeys(row);
    o.remove(QStringLiteral("inUse"));
    o.insert(QStringLiteral("cmmsnPercent"), row.value(QStringLiteral("cmmsn_percent")).toDouble());
    // Missing parts become empty strings, and simplified() removes the blanks they leave: no
    // surname, "Nadia" and "Ferraz" join to " Nadia Ferraz" and end as "Nadia Ferraz".
    const QString full = QStringList{row.value(QStringLiteral("surname")).toString(), row.value(QStringLiteral("first_name")).toString(),
                                     row.value(QStringLiteral("last_name")).toString()}
                             .join(QLatin1Char(' '))
                             .simplified();
    o.insert(QStringLiteral("fullName"), full);
    return o;
}

// Searches within the caller's business only. updateAgent and deleteAgent call it before they
// write, because their statements filter by id alone.
QJsonObject findAgent(Call& call, long long id)
{
    const auto row = call.ctx.db().row("SELECT * FROM sales_commission_agents WHERE id = ? AND business_id = ?",
                                       {id, call.me().businessId});
    if (!row)
        throw HttpError(404, "Sales commission agent not found.");
    return *row;
}

// Turns a body into checked column and value pairs that createAgent and updateAgent build their
// SQL from. The column names come from literals here, not from the body, and the values are bound.
// On create the first name and percentage are required; on update an absent key leaves its column
// alone.
std::vector<std::pair<std::string, SqlValue>> agentFields(const QJsonObject& body, bool creating)
{
    std::vector<std::pair<std::string, SqlValue>> fields;
    if (creating || body.contains(QStringLiteral("first_name"))) {
        // A null or blank first name is refused, not cleared, since the column is NOT NULL.
        const QString first = body.value(QStringLiteral("first_name")).toString().trimmed();
        if (first.isEmpty())
            throw HttpError::validation("first_name", "The first name field is required.");
        fields.emplace_back("first_name", first.toStdString());
    }
    if (creating || body.contains(QStringLiteral("cmmsn_percent"))) {
        const QJsonValue pct = body.value(QStringLiteral("cmmsn_percent"));
        // Both ends are allowed, so 0 and 100 pass. A number sent as text, such as "5", is
        // refused.
        if (!pct.isDouble() || pct.toDouble() < 0 || pct.toDouble() > 100)
            throw HttpError::validation("cmmsn_percent", "The commission percentage must be between 0 and 100.");
        fields.emplace_back("cmmsn_percent", pct.toDouble());
    }
    for (const char* key : {"surname", "last_name", "email", "contact_no", "address"}) {
        const QString k = QString::fromLatin1(key);
        if (!body.contains(k))
            continue;
        const QString v = body.value(k).toString().trimmed();
        // Null, blank and non-text values all end as NULL, which clears the column.
        fields.emplace_back(key, v.isEmpty() ? sqlNull() : SqlValue(v.toStdString()));
    }
    return fields;
}

void listAgents(Call& call)
{
    QJsonArray items;
    for (const QJsonValue& row :
         call.ctx.db().rows("SELECT * FROM sales_commission_agents WHERE business_id = ? ORDER BY id", {call.me().businessId}))
        items.append(agentJson(row.toObject()));
    call.json(200, QJsonObject{{QStringLiteral("data"), items}});
}

// Grows the column list, the placeholders and the arguments in step. With only first_name and
// cmmsn_percent given, there are five columns and three bound values: the business id, the name
// and the percentage, as both timestamps are SQL expressions.
void createAgent(Call& call)
{
    const auto fields = agentFields(call.input(), true);
    std::string columns = "business_id, created_at, updated_at";
    std::string marks = "?, strftime('%Y-%m-%dT%H:%M:%fZ', 'now'), strftime('%Y-%m-%dT%H:%M:%fZ', 'now')";
    SqlArgs args{call.me().businessId};
    for (const auto& [column, value] : fields) {
        columns += ", " + column;
        marks += ", ?";
        args.push_back(value);
    }
    const long long id = call.ctx.db().insert("INSERT INTO sales_commission_agents (" + columns + ") VALUES (" + marks + ")", args);
    call.json(201, QJsonObject{{QStringLiteral("data"), agentJson(findAgent(call, id))}});
}

void updateAgent(Call& call)
{
    const long long id = call.pathId(1);
    // Called only for its 404; the row it returns is not needed.
    findAgent(call, id);
    // Starting with updated_at keeps the SET list valid when the body names no known field; such a
    // request just renews the stamp.
    std::string sets = "updated_at = strftime('%Y-%m-%dT%H:%M:%fZ', 'now')";
    SqlArgs args;
    for (const auto& [column, value] : agentFields(call.input(), false)) {
        sets += ", " + column + " = ?";
        args.push_back(value);
    }
    // The id must be added last, because its placeholder in the WHERE clause follows those of the
    // SET list.
    args.emplace_back(id);
    call.ctx.db().exec("UPDATE sales_commission_agents SET " + sets + " WHERE id = ?", args);
    call.json(200, QJsonObject{{QStringLiteral("data"), agentJson(findAgent(call, id))}});
}

// The in_use flag stored on the agent's own row decides: of the sample agents, 102 is refused with
// 409 and 101 can be deleted. Success answers 204 without a body.
void deleteAgent(Call& call)
{
    const long long id = call.pathId(1);
    const QJsonObject row = findAgent(call, id);
    if (intOf(row.value(QStringLiteral("in_use"))) != 0)
        throw HttpError(409, "This agent is named on sales and cannot be deleted.");
    call.ctx.db().exec("DELETE FROM sales_commission_agents WHERE id = ?", {id});
    call.res.status = 204;
}

} // namespace

// The table step is registered with the routes, so the handlers can count on the table and its
// sample agents once the start-up steps have run.
void declareSalesCommissionAgents(Resource& r)
{
    r.onStart([](SandboxContext& ctx) { createAgentTable(ctx.db()); });
    r.get("/sales-commission-agents", Access::User, listAgents);
    r.post("/sales-commission-agents", Access::User, createAgent);
    r.put(R"(/sales-commission-agents/(\d+))", Access::User, updateAgent);
    r.del(R"(/sales-commission-agents/(\d+))", Access::User, deleteAgent);
}

} // namespace sandbox
