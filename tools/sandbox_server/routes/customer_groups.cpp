// Customer groups: list, create, update, delete.

#include "sandbox_server/resource.h"
#include "sandbox_server/routes/presenters.h"

#include <QJsonArray>

namespace sandbox {

namespace {

// Serves the customer group routes from a single table. Create and update pass the body through
// one shared check that turns it into column and value pairs, and the SQL text is built from those
// pairs. A handler that takes an id first looks the group up within the caller's business and only
// then writes by id alone. List, create and update answer with rows read from the database, so
// defaults and timestamps set by SQL show up in the answer.
QJsonObject groupJson(SandboxContext& ctx, const QJsonObject& row)
{
    QJsonObject o = camelKeys(row);
    const QJsonValue spg = row.value(QStringLiteral("selling_price_group_id"));
    // The label is made from the id without a table lookup, so id 2 gives "Price group 2". A row
    // without a price group gets a JSON null.
    o.insert(QStringLiteral("sellingPriceGroupName"), spg.isDouble() ? QJsonValue(QStringLiteral("Price group %1").arg(intOf(spg))) : QJsonValue());
    return o;
}

// A group of another business gives the same 404 as one that does not exist. Create and update
// also use this to read back the row they have just written.
QJsonObject findGroup(Call& call, long long id)
{
    const auto row = call.ctx.db().row("SELECT * FROM customer_groups WHERE id = ? AND business_id = ?", {id, call.me().businessId});
    if (!row)
        throw HttpError(404, "Customer group not found.");
    return *row;
}

// The callers paste the first half of each pair into SQL as a column name, so it has to stay a
// literal from this function and must not come from the body's keys. With creating set, name, type
// and amount are filled in; otherwise a column is left out when its key is absent.
std::vector<std::pair<std::string, SqlValue>> groupFields(const QJsonObject& body, bool creating)
{
    std::vector<std::pair<std::string, SqlValue>> fields;
    if (creating || body.contains(QStringLiteral("name"))) {
        const QString name = body.value(QStringLiteral("name")).toString().trimmed();
        if (name.isEmpty())
            throw HttpError::validation("name", "The name field is required.");
        fields.emplace_back("name", name.toStdString());
    }
    const QJsonValue type = body.value(QStringLiteral("price_calculation_type"));
    // A type that is absent or not a string counts as "percentage"; an unknown string is refused
    // below.
    const std::string kind = type.isString() ? type.toString().toStdString() : std::string("percentage");
    if (kind != "percentage" && kind != "selling_price_group")
        throw HttpError::validation("price_calculation_type", "The selected price calculation type is invalid.");
    if (creating || body.contains(QStringLiteral("price_calculation_type")))
        fields.emplace_back("price_calculation_type", kind);
    if (body.contains(QStringLiteral("amount")) || creating) {
        const QJsonValue amount = body.value(QStringLiteral("amount"));
        if (kind == "percentage" && !amount.isDouble())
            throw HttpError::validation("amount", "The amount field is required when price calculation type is percentage.");
        // For the selling_price_group type an amount that is missing or not a number is stored as
        // 0, which satisfies the NOT NULL column.
        fields.emplace_back("amount", amount.isDouble() ? amount.toDouble() : 0.0);
    }
    const QJsonValue spg = body.value(QStringLiteral("selling_price_group_id"));
    // Without the key the stored id stays as it is; with the key, null or a value that is not a
    // number clears it.
    if (body.contains(QStringLiteral("selling_price_group_id")))
        fields.emplace_back("selling_price_group_id", spg.isDouble() ? SqlValue(static_cast<long long>(spg.toDouble())) : sqlNull());
    return fields;
}

void listGroups(Call& call)
{
    QJsonArray items;
    for (const QJsonValue& row : call.ctx.db().rows("SELECT * FROM customer_groups WHERE business_id = ? ORDER BY id", {call.me().businessId}))
        items.append(groupJson(call.ctx, row.toObject()));
    call.json(200, QJsonObject{{QStringLiteral("data"), items}});
}

void createGroup(Call& call)
{
    const auto fields = groupFields(call.input(), true);
    // Columns, marks and args must grow in step. A body with just a name and an amount adds name,
    // price_calculation_type and amount, which makes five marks and five args; the two timestamps
    // are worked out by SQLite and bind nothing.
    std::string columns = "business_id, created_by, created_at, updated_at";
    std::string marks = "?, ?, strftime('%Y-%m-%dT%H:%M:%fZ', 'now'), strftime('%Y-%m-%dT%H:%M:%fZ', 'now')";
    SqlArgs args{call.me().businessId, call.me().id};
    for (const auto& [column, value] : fields) {
        columns += ", " + column;
        marks += ", ?";
        args.push_back(value);
    }
    const long long id = call.ctx.db().insert("INSERT INTO customer_groups (" + columns + ") VALUES (" + marks + ")", args);
    call.json(201, QJsonObject{{QStringLiteral("data"), groupJson(call.ctx, findGroup(call, id))}});
}

void updateGroup(Call& call)
{
    const long long id = call.pathId(1);
    // Called for its 404 alone. The UPDATE below filters on the id only, so this lookup is what
    // keeps callers to the groups of their own business.
    findGroup(call, id);
    const auto fields = groupFields(call.input(), false);
    // Starting from updated_at keeps the SET list from being empty when the body holds no known
    // key, and lets each further column begin with a comma.
    std::string sets = "updated_at = strftime('%Y-%m-%dT%H:%M:%fZ', 'now')";
    SqlArgs args;
    for (const auto& [column, value] : fields) {
        sets += ", " + column + " = ?";
        args.push_back(value);
    }
    // The id is added last because its mark stands after those of the SET list.
    args.emplace_back(id);
    call.ctx.db().exec("UPDATE customer_groups SET " + sets + " WHERE id = ?", args);
    call.json(200, QJsonObject{{QStringLiteral("data"), groupJson(call.ctx, findGroup(call, id))}});
}

void deleteGroup(Call& call)
{
    const long long id = call.pathId(1);
    findGroup(call, id);
    // A contact with deleted_at set does not hold the group back; a live one stops the delete with
    // a 409.
    if (call.ctx.db().row("SELECT 1 FROM contacts WHERE customer_group_id = ? AND deleted_at IS NULL", {id}))
        throw HttpError(409, "Customer group cannot be deleted, it is assigned to contacts.");
    call.ctx.db().exec("DELETE FROM customer_groups WHERE id = ?", {id});
    call.json(200, QJsonObject{{QStringLiteral("success"), true}});
}

} // namespace

void declareCustomerGroups(Resource& r)
{
    r.tables(R"SQL(
CREATE TABLE customer_groups (
  id INTEGER PRIMARY KEY AUTOINCREMENT, business_id INTEGER NOT NULL, name TEXT NOT NULL,
  amount REAL NOT NULL DEFAULT 0, price_calculation_type TEXT NOT NULL DEFAULT 'percentage',
  selling_price_group_id INTEGER, created_by INTEGER, created_at TEXT, updated_at TEXT);
)SQL");
    r.seed(R"SQL(
INSERT INTO customer_groups (id, business_id, name, amount, price_calculation_type, created_by) VALUES
  (1, 1, 'Regulars', 5.0, 'percentage', 1),
  (2, 1, 'Wholesale', 12.5, 'percentage', 1);
)SQL");
    r.get("/customer-groups", Access::User, listGroups);
    r.post("/customer-groups", Access::User, createGroup);
    r.put(R"(/customer-groups/(\d+))", Access::User, updateGroup);
    r.del(R"(/customer-groups/(\d+))", Access::User, deleteGroup);
}

} // namespace sandbox
