// Categories (the server's taxonomies): the tree of one type, create, update, delete.

#include "sandbox_server/resource.h"
#include "sandbox_server/routes/presenters.h"
#include "sandbox_server/routes/route_values.h"

#include <QJsonArray>

#include <map>

namespace sandbox {

namespace {

QJsonObject categoryJson(const QJsonObject& row)
{
    // The create and update replies go out with this empty list as it stands. listCategories
    // replaces it with the nested children, so the key is present in every reply that carries a
    // category.
    QJsonObject o = camelKeys(row);
    o.insert(QStringLiteral("subCategories"), QJsonArray());
    return o;
}

QJsonObject findCategory(Call& call, long long id)
{
    // Filtering on the business as well as the id gives another business's category the same 404
    // as an id that does not exist.
    const auto row = call.ctx.db().row("SELECT * FROM categories WHERE id = ? AND business_id = ?", {id, call.me().businessId});
    if (!row)
        throw HttpError(404, "Category not found.");
    return *row;
}

// The parent a body names: 0 for a top-level category; a sub-category needs a
// parent of the same business.
long long parentOf(Call& call, const QJsonObject& body, long long self)
{
    // toBool() yields false for anything but a JSON true, so 1 or "true" here means a top-level
    // category and parent_id is not looked at.
    if (!body.value(QStringLiteral("add_as_sub_cat")).toBool())
        return 0;
    const QJsonValue parent = body.value(QStringLiteral("parent_id"));
    // The parent must arrive as a JSON number; the string "3" is refused like a missing value.
    if (!parent.isDouble() || parent.toDouble() < 1)
        throw HttpError::validation("parent_id", "The parent id field is required when add as sub cat is true.");
    const long long id = static_cast<long long>(parent.toDouble());
    // A create passes 0 as self, which no accepted id can equal because ids below 1 were refused
    // above. The test therefore matters for updates.
    if (id == self)
        throw HttpError::validation("parent_id", "A category cannot be its own parent.");
    // Called for its 404: the row is dropped, but a parent outside the caller's business stops the
    // request before anything is written.
    findCategory(call, id);
    return id;
}

void listCategories(Call& call)
{
    const std::string type = call.param("type").value_or("product");
    const QJsonArray rows = call.ctx.db().rows(
        "SELECT * FROM categories WHERE business_id = ? AND category_type = ? ORDER BY name, id", {call.me().businessId, type});
    // Rows arrive sorted by name and id, and push_back keeps that order within each parent's
    // bucket, so no level needs a sort of its own. A row with a non-zero parent is reachable
    // through that parent alone.
    std::map<long long, std::vector<QJsonObject>> children;
    std::vector<QJsonObject> top;
    for (const QJsonValue& r : rows) {
        const QJsonObject row = r.toObject();
        const long long parent = intOf(row.value(QStringLiteral("parent_id")));
        if (parent == 0)
            top.push_back(row);
        else
            children[parent].push_back(row);
    }
    // Nested to any depth, each level by name.
    std::function<QJsonObject(const QJsonObject&, int)> nest = [&](const QJsonObject& row, int depth) {
        QJsonObject o = categoryJson(row);
        QJsonArray subs;
        // The limit bounds the recursion: top rows have depth 0, and a row at depth 16 is still
        // listed but gets an empty list. Looking up a leaf in `children` adds an empty bucket,
        // which is harmless during the loops because std::map insertions leave references to other
        // buckets valid.
        if (depth < 16)
            for (const QJsonObject& child : children[intOf(row.value(QStringLiteral("id")))])
                subs.append(nest(child, depth + 1));
        o.insert(QStringLiteral("subCategories"), subs);
        return o;
    };
    QJsonArray items;
    for (const QJsonObject& row : top)
        items.append(nest(row, 0));
    call.json(200, QJsonObject{{QStringLiteral("data"), items}});
}

void createCategory(Call& call)
{
    const QJsonObject body = call.input();
    const auto name = trimmedText(body, "name");
    if (!name)
        throw HttpError::validation("name", "The name field is required.");
    const long long parent = parentOf(call, body, 0);
    const std::string type = trimmedText(body, "category_type").value_or("product");
    const long long id = call.ctx.db().insert(
        "INSERT INTO categories (business_id, name, short_code, parent_id, category_type, description, created_by, "
        "created_at, updated_at) VALUES (?, ?, ?, ?, ?, ?, ?, strftime('%Y-%m-%dT%H:%M:%fZ', 'now'), "
        "strftime('%Y-%m-%dT%H:%M:%fZ', 'now'))",
        {call.me().businessId, *name, trimmedTextOrNull(body, "short_code"), parent, type, trimmedTextOrNull(body, "description"),
         call.me().id});
    // Reading the row back puts the generated id and the timestamps set by SQL into the reply.
    call.json(201, QJsonObject{{QStringLiteral("data"), categoryJson(findCategory(call, id))}});
}

void updateCategory(Call& call)
{
    const long long id = call.pathId(1);
    // The UPDATE below matches on id alone, so this lookup is what keeps the change within the
    // caller's business.
    findCategory(call, id);
    const QJsonObject body = call.input();
    const auto name = trimmedText(body, "name");
    if (!name)
        throw HttpError::validation("name", "The name field is required.");
    // Every update writes the parent: a body without add_as_sub_cat moves a sub-category to the
    // top level. The category type is not touched.
    const long long parent = parentOf(call, body, id);
    call.ctx.db().exec("UPDATE categories SET name = ?, short_code = ?, description = ?, parent_id = ?, "
                       "updated_at = strftime('%Y-%m-%dT%H:%M:%fZ', 'now') WHERE id = ?",
                       {*name, trimmedTextOrNull(body, "short_code"), trimmedTextOrNull(body, "description"), parent, id});
    call.json(200, QJsonObject{{QStringLiteral("data"), categoryJson(findCategory(call, id))}});
}

void deleteCategory(Call& call)
{
    const long long id = call.pathId(1);
    findCategory(call, id);
    // Both checks must come before the DELETE. Children left behind would point to a missing
    // parent and drop out of the tree that listCategories builds.
    if (call.ctx.db().row("SELECT 1 FROM categories WHERE parent_id = ?", {id}))
        throw HttpError(409, "Category cannot be deleted, it has sub-categories.");
    if (call.ctx.db().row("SELECT 1 FROM products WHERE category_id = ? OR sub_category_id = ?", {id, id}))
        throw HttpError(409, "Category cannot be deleted, products use it.");
    call.ctx.db().exec("DELETE FROM categories WHERE id = ?", {id});
    call.json(200, QJsonObject{{QStringLiteral("success"), true}});
}

} // namespace

void declareCategories(Resource& r)
{
    r.tables(R"SQL(
CREATE TABLE categories (
  id INTEGER PRIMARY KEY AUTOINCREMENT, business_id INTEGER NOT NULL, name TEXT NOT NULL,
  short_code TEXT, parent_id INTEGER NOT NULL DEFAULT 0, category_type TEXT NOT NULL DEFAULT 'product',
  description TEXT, slug TEXT, created_by INTEGER, created_at TEXT, updated_at TEXT);
)SQL");
    // Categories 1, 4 and 6 form a chain three levels deep (Beverages, Tea, Green Tea). Category 8
    // has type 'expense', so the default 'product' listing leaves it out, and category 5 belongs
    // to business 2.
    r.seed(R"SQL(
INSERT INTO categories (id, business_id, name, short_code, parent_id, category_type, description, created_by) VALUES
  (1, 1, 'Beverages', 'BEV', 0, 'product', 'Hot and cold drinks', 1), (2, 1, 'Bakery', 'BAK', 0, 'product', NULL, 1),
  (3, 1, 'Clothing', 'CLO', 0, 'product', NULL, 1), (4, 1, 'Tea', 'TEA', 1, 'product', NULL, 1),
  (5, 2, 'General', 'GEN', 0, 'product', NULL, 4), (6, 1, 'Green Tea', 'GRT', 4, 'product', NULL, 1),
  (7, 1, 'Coffee', 'COF', 1, 'product', NULL, 1), (8, 1, 'Office supplies', NULL, 0, 'expense', NULL, 1);
)SQL");
    r.get("/categories", Access::User, listCategories);
    r.post("/categories", Access::User, createCategory);
    // The bracketed digits are the id that the handlers read with pathId(1).
    r.put(R"(/categories/(\d+))", Access::User, updateCategory);
    r.del(R"(/categories/(\d+))", Access::User, deleteCategory);
}

} // namespace sandbox
