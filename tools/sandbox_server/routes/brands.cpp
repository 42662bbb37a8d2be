// Brands: list, create, update, delete.

#include "sandbox_server/resource.h"
#include "sandbox_server/routes/presenters.h"

#include <QJsonArray>

#include <algorithm>

namespace sandbox {

namespace {

// camelKeys must run first, since toBools is given the renamed key "useForRepair" and not the
// column name.
QJsonObject brandJson(const QJsonObject& row)
{
    QJsonObject o = camelKeys(row);
    toBools(o, {"useForRepair"});
    return o;
}

// The business is part of the condition, so another business's brand gives the same 404 as an id
// that does not exist. The writing handlers use it both as a guard and to read the row back.
QJsonObject findBrand(Call& call, long long id)
{
    const auto row = call.ctx.db().row("SELECT * FROM brands WHERE id = ? AND business_id = ?", {id, call.me().businessId});
    if (!row)
        throw HttpError(404, "Brand not found.");
    return *row;
}

// A missing, null or non-string name turns into an empty text here and so ends in the same 422 as
// a blank one.
std::string nameOf(const QJsonObject& body)
{
    const QString name = body.value(QStringLiteral("name")).toString().trimmed();
    if (name.isEmpty())
        throw HttpError::validation("name", "The name field is required.");
    return name.toStdString();
}

// Absent, blank and non-string values all become NULL, so an update that leaves the description
// out clears it.
SqlValue descriptionOf(const QJsonObject& body)
{
    const QJsonValue v = body.value(QStringLiteral("description"));
    return v.isString() && !v.toString().trimmed().isEmpty() ? SqlValue(v.toString().trimmed().toStdString()) : sqlNull();
}

// Only a JSON true or false counts; 1 or "1" gives NULL, which a create stores and an update reads
// as "keep the old value".
SqlValue repairOf(const QJsonObject& body)
{
    const QJsonValue v = body.value(QStringLiteral("use_for_repair"));
    return v.isBool() ? SqlValue(v.toBool() ? 1LL : 0LL) : sqlNull();
}

void listBrands(Call& call)
{
    const long long perPage = std::clamp(call.intParam("per_page", 15), 1LL, 1000LL);
    const long long page = std::max(call.intParam("page", 1), 1LL);
    const QJsonArray all = call.ctx.db().rows("SELECT * FROM brands WHERE business_id = ? ORDER BY id", {call.me().businessId});
    QJsonArray items;
    // With 20 brands, page 2 of 15 runs from index 15 to 19. A page past the end starts beyond the
    // bound and gives an empty list, still with the full total.
    for (long long i = (page - 1) * perPage; i < std::min<long long>(all.size(), page * perPage); ++i)
        items.append(brandJson(all.at(i).toObject()));
    call.json(200, paginated(items, int(page), int(perPage), int(all.size()), call.ctx.baseUrl() + "/desktopapi/api/brands"));
}

void createBrand(Call& call)
{
    const QJsonObject body = call.input();
    const long long id = call.ctx.db().insert(
        "INSERT INTO brands (business_id, name, description, use_for_repair, created_by, created_at, updated_at) VALUES "
        "(?, ?, ?, ?, ?, strftime('%Y-%m-%dT%H:%M:%fZ', 'now'), strftime('%Y-%m-%dT%H:%M:%fZ', 'now'))",
        {call.me().businessId, nameOf(body), descriptionOf(body), repairOf(body), call.me().id});
    call.json(201, QJsonObject{{QStringLiteral("data"), brandJson(findBrand(call, id))}});
}

void updateBrand(Call& call)
{
    const long long id = call.pathId(1);
    // Called for its 404 alone: the UPDATE below filters by id only, so this check keeps a user
    // out of other businesses' brands.
    findBrand(call, id);
    const QJsonObject body = call.input();
    // COALESCE keeps the stored repair flag when repairOf gives NULL; name and description are
    // always overwritten.
    call.ctx.db().exec("UPDATE brands SET name = ?, description = ?, use_for_repair = COALESCE(?, use_for_repair), "
                       "updated_at = strftime('%Y-%m-%dT%H:%M:%fZ', 'now') WHERE id = ?",
                       {nameOf(body), descriptionOf(body), repairOf(body), id});
    call.json(200, QJsonObject{{QStringLiteral("data"), brandJson(findBrand(call, id))}});
}

void deleteBrand(Call& call)
{
    const long long id = call.pathId(1);
    findBrand(call, id);
    // The tables declare no foreign key on brands, so this query is what keeps products from
    // pointing at a deleted brand.
    if (call.ctx.db().row("SELECT 1 FROM products WHERE brand_id = ?", {id}))
        throw HttpError(409, "Brand cannot be deleted, products use it.");
    call.ctx.db().exec("DELETE FROM brands WHERE id = ?", {id});
    call.json(200, QJsonObject{{QStringLiteral("success"), true}});
}

} // namespace

void declareBrands(Resource& r)
{
    r.tables(R"SQL(
CREATE TABLE brands (
  id INTEGER PRIMARY KEY AUTOINCREMENT, business_id INTEGER NOT NULL, name TEXT NOT NULL,
  description TEXT, use_for_repair INTEGER, created_by INTEGER, created_at TEXT, updated_at TEXT);
)SQL");
    // Brand 3 belongs to business 2, so a user of business 1 gets a 404 for it.
    r.seed(R"SQL(
INSERT INTO brands (id, business_id, name, description, created_by) VALUES
  (1, 1, 'Harbour Roasters', 'Our own coffee', 1), (2, 1, 'Northwind', NULL, 1), (3, 2, 'Oasis', NULL, 4);
)SQL");
    r.get("/brands", Access::User, listBrands);
    r.post("/brands", Access::User, createBrand);
    r.put(R"(/brands/(\d+))", Access::User, updateBrand);
    r.del(R"(/brands/(\d+))", Access::User, deleteBrand);
}

} // namespace sandbox
