// Tax rates: the list the client caches, all at once with "per_page" = -1,
// else paged; create, update and delete (409 while products use the rate).

#include "sandbox_server/resource.h"
#include "sandbox_server/routes/presenters.h"

#include <QJsonArray>

#include <algorithm>

namespace sandbox {

namespace {

// Serves the tax rates of the signed-in user's business from a table that it also creates and
// seeds. Rows pass through one shared presenter, which renames the columns to camelCase and turns
// the 0/1 flags into booleans. Create and update validate the body into a common struct, write,
// then read the row back for the answer. Update and delete look the rate up first, because their
// UPDATE statements match on the id alone. A delete only stamps deleted_at, which hides the row
// from the lookups here.
QJsonObject rateJson(const QJsonObject& row)
{
    QJsonObject rate = camelKeys(row);
    toBools(rate, {"isTaxGroup", "forTaxGroup"});
    return rate;
}

void listTaxRates(Call& call)
{
    const long long perPage = call.intParam("per_page", 15);
    const std::string select = "SELECT id, business_id, name, amount, is_tax_group, for_tax_group, created_by, deleted_at, "
                               "created_at, updated_at FROM tax_rates WHERE business_id = ? AND deleted_at IS NULL "
                               "ORDER BY id";
    // Must come before the clamp below, which would turn -1 into a page size of 1.
    if (perPage == -1) {
        QJsonArray items;
        for (const QJsonValue& row : call.ctx.db().rows(select, {call.me().businessId}))
            items.append(rateJson(row.toObject()));
        call.json(200, QJsonObject{{QStringLiteral("data"), items}});
        return;
    }
    const long long size = std::clamp(perPage, 1LL, 1000LL);
    const long long page = std::max(call.intParam("page", 1), 1LL);
    const QJsonArray all = call.ctx.db().rows(select, {call.me().businessId});
    QJsonArray items;
    // Pages are cut from the full list in memory. With 32 rates and a size of 15, page 2 covers
    // indexes 15 to 29 and page 3 covers 30 and 31; page 4 would start at 45, so the loop never
    // runs and the page is empty.
    for (long long i = (page - 1) * size; i < std::min<long long>(all.size(), page * size); ++i)
        items.append(rateJson(all.at(i).toObject()));
    call.json(200, paginated(items, int(page), int(size), int(all.size()), call.ctx.baseUrl() + "/desktopapi/api/tax-rates"));
}

// A rate that is deleted or belongs to another business gives the same 404 as an id that never
// existed.
QJsonObject findRate(Call& call, long long id)
{
    const auto row = call.ctx.db().row(
        "SELECT id, business_id, name, amount, is_tax_group, for_tax_group, created_by, deleted_at, created_at, "
        "updated_at FROM tax_rates WHERE id = ? AND business_id = ? AND deleted_at IS NULL",
        {id, call.me().businessId});
    if (!row)
        throw HttpError(404, "Tax rate not found.");
    return *row;
}

struct RateFields {
    std::string name;
    double amount = 0;
    long long forTaxGroup = 0;
};

RateFields taxRateFieldsOf(const QJsonObject& body)
{
    RateFields f;
    const QString name = body.value(QStringLiteral("name")).toString().trimmed();
    if (name.isEmpty())
        throw HttpError::validation("name", "The name field is required.");
    const QJsonValue amount = body.value(QStringLiteral("amount"));
    // Needs a JSON number: 19 passes, while the text "19" or a missing amount is refused.
    if (!amount.isDouble())
        throw HttpError::validation("amount", "The amount must be a number.");
    f.name = name.toStdString();
    f.amount = amount.toDouble();
    // A missing for_tax_group counts as 0, so an update that leaves it out clears the flag.
    f.forTaxGroup = body.value(QStringLiteral("for_tax_group")).toBool() ? 1 : 0;
    return f;
}

void createTaxRate(Call& call)
{
    const RateFields f = taxRateFieldsOf(call.input());
    // is_tax_group is not in the column list, so a new rate takes the table's default of 0.
    const long long id = call.ctx.db().insert(
        "INSERT INTO tax_rates (business_id, name, amount, for_tax_group, created_by, created_at, updated_at) VALUES "
        "(?, ?, ?, ?, ?, strftime('%Y-%m-%dT%H:%M:%fZ', 'now'), strftime('%Y-%m-%dT%H:%M:%fZ', 'now'))",
        {call.me().businessId, f.name, f.amount, f.forTaxGroup, call.me().id});
    call.json(201, QJsonObject{{QStringLiteral("data"), rateJson(findRate(call, id))}});
}

void updateTaxRate(Call& call)
{
    const long long id = call.pathId(1);
    // The result is dropped; the call is here for its 404, which keeps the update within the
    // user's own business.
    findRate(call, id);
    const RateFields f = taxRateFieldsOf(call.input());
    call.ctx.db().exec("UPDATE tax_rates SET name = ?, amount = ?, for_tax_group = ?, "
                       "updated_at = strftime('%Y-%m-%dT%H:%M:%fZ', 'now') WHERE id = ?",
                       {f.name, f.amount, f.forTaxGroup, id});
    call.json(200, QJsonObject{{QStringLiteral("data"), rateJson(findRate(call, id))}});
}

void deleteTaxRate(Call& call)
{
    const long long id = call.pathId(1);
    findRate(call, id);
    // Checked after the lookup, so a rate the user cannot see answers 404 and not 409.
    if (call.ctx.db().row("SELECT 1 FROM products WHERE tax = ?", {id}))
        throw HttpError(409, "This tax rate is used by products.");
    call.ctx.db().exec("UPDATE tax_rates SET deleted_at = strftime('%Y-%m-%dT%H:%M:%fZ', 'now') WHERE id = ?", {id});
    call.json(200, QJsonObject{{QStringLiteral("success"), true}});
}

} // namespace

void declareTaxRates(Resource& r)
{
    r.tables(R"SQL(
CREATE TABLE tax_rates (
  id INTEGER PRIMARY KEY AUTOINCREMENT, business_id INTEGER NOT NULL, name TEXT NOT NULL,
  amount REAL NOT NULL, is_tax_group INTEGER NOT NULL DEFAULT 0,
  for_tax_group INTEGER NOT NULL DEFAULT 0, created_by INTEGER, deleted_at TEXT,
  created_at TEXT, updated_at TEXT);
)SQL");
    // Rates 1 and 2 belong to business 1 and rate 3 to business 2, so a user of business 1 gets
    // 404 for rate 3.
    r.seed(R"SQL(
INSERT INTO tax_rates (id, business_id, name, amount, created_by, created_at, updated_at) VALUES
  (1, 1, 'VAT 19%', 19.0, 1, '2024-01-01T08:00:00.000000Z', '2024-01-01T08:00:00.000000Z'),
  (2, 1, 'VAT 7%', 7.0, 1, '2024-01-01T08:00:00.000000Z', '2024-01-01T08:00:00.000000Z'),
  (3, 2, 'Zero rated', 0.0, 4, '2024-02-01T08:00:00.000000Z', '2024-02-01T08:00:00.000000Z');
)SQL");
    r.get("/tax-rates", Access::User, listTaxRates);
    r.post("/tax-rates", Access::User, createTaxRate);
    // The group in the path pattern is the id that the handler reads with pathId(1).
    r.put(R"(/tax-rates/(\d+))", Access::User, updateTaxRate);
    r.del(R"(/tax-rates/(\d+))", Access::User, deleteTaxRate);
}

} // namespace sandbox
