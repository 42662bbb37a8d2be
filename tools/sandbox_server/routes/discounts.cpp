// Discount rules: list (by location and status), one rule, create, update,
// switch on or off, delete (refused for a rule sales have used), the form's
// lists and the variation search. The tables are made here, with demo rules
// of each kind at both locations of the demo business.

#include "sandbox_server/resource.h"
#include "sandbox_server/routes/presenters.h"

#include <QDateTime>
#include <QJsonArray>

#include <SQLiteCpp/Statement.h>

#include <algorithm>

namespace sandbox {

namespace {

// Keeps discount rules and the variations they apply to, and serves the form and search that go
// with them. Each handler first requires the discount.access permission; those for one existing
// rule then find it within the caller's business before they write by id alone. Create and update
// share one check of the body, write the rule's row first and then replace its variations under
// that id. Rules are answered by reading the row and adding the records its ids point to. The
// start hook makes the tables, grants the permission and adds the demo rules.
void createDiscountTables(SandboxDatabase& db)
{
    // The demo rules and their variations belong in one transaction: if only part of them were
    // kept, the count below would take the seed as done on the next start.
    db.transaction([](SQLite::Database& d) {
        // These statements meet their own earlier results on a later start. IF NOT EXISTS covers
        // the tables, OR IGNORE the price groups with their fixed ids, and NOT EXISTS stops the
        // Admin role from getting the same grant twice.
        d.exec(R"SQL(
CREATE TABLE IF NOT EXISTS discounts (
  id INTEGER PRIMARY KEY AUTOINCREMENT, business_id INTEGER NOT NULL, name TEXT NOT NULL,
  location_id INTEGER NOT NULL, brand_id INTEGER, category_id INTEGER, priority INTEGER,
  discount_type TEXT NOT NULL, discount_amount REAL NOT NULL, starts_at TEXT, ends_at TEXT,
  is_active INTEGER NOT NULL DEFAULT 1, spg INTEGER, applicable_in_cg INTEGER NOT NULL DEFAULT 0,
  used_in_sales INTEGER NOT NULL DEFAULT 0, created_at TEXT, updated_at TEXT);
CREATE TABLE IF NOT EXISTS discount_variations (
  discount_id INTEGER NOT NULL, variation_id INTEGER NOT NULL, sort_order INTEGER NOT NULL,
  PRIMARY KEY (discount_id, variation_id));
CREATE TABLE IF NOT EXISTS discount_scripted_answers (
  id INTEGER PRIMARY KEY AUTOINCREMENT, method TEXT NOT NULL, path TEXT NOT NULL, status INTEGER NOT NULL, body TEXT);
CREATE TABLE IF NOT EXISTS selling_price_groups (
  id INTEGER PRIMARY KEY AUTOINCREMENT, business_id INTEGER NOT NULL, name TEXT NOT NULL);
INSERT OR IGNORE INTO selling_price_groups (id, business_id, name) VALUES
  (1, 1, 'Retail'), (2, 1, 'Wholesale'), (3, 2, 'Trade');
INSERT OR IGNORE INTO permissions (name) VALUES ('discount.access');
INSERT INTO role_has_permissions (role_id, permission_id)
  SELECT r.id, p.id FROM roles r, permissions p WHERE r.name = 'Admin' AND p.name = 'discount.access'
  AND NOT EXISTS (SELECT 1 FROM role_has_permissions x WHERE x.role_id = r.id AND x.permission_id = p.id);
)SQL");
        SQLite::Statement count(d, "SELECT COUNT(*) FROM discounts");
        // COUNT(*) gives one row even for an empty table, so the result of the step needs no
        // check.
        count.executeStep();
        // One rule of any kind is enough to skip the seed, so a deleted demo rule does not return
        // while others remain. Once the table is empty, the next start fills it again.
        if (count.getColumn(0).getInt() > 0)
            return;
        // Dates relative to the first start, so that the running rules run.
        d.exec(R"SQL(
INSERT INTO discounts (id, business_id, name, location_id, brand_id, category_id, priority, discount_type,
                       discount_amount, starts_at, ends_at, is_active, spg, applicable_in_cg, used_in_sales,
                       created_at, updated_at) VALUES
  (1, 1, 'Weekend Offer', 1, NULL, NULL, 1, 'percentage', 10, strftime('%Y-%m-%dT%H:%M:00', 'now', 'localtime', '-1 day'),
   strftime('%Y-%m-%dT%H:%M:00', 'now', 'localtime', '+30 days'), 1, NULL, 0, 0, '2024-03-01T08:00:00.000000Z', '2024-03-01T08:00:00.000000Z'),
  (2, 1, 'Harbour Roasters 5%', 1, 1, NULL, 2, 'percentage', 5, NULL, NULL, 1, NULL, 1, 0,
   '2024-03-01T08:00:00.000000Z', '2024-03-01T08:00:00.000000Z'),
  (3, 1, 'Bakery Morning', 2, NULL, 2, NULL, 'fixed', 0.5, NULL, NULL, 1, NULL, 0, 0,
   '2024-03-01T08:00:00.000000Z', '2024-03-01T08:00:00.000000Z'),
  (4, 1, 'T-Shirt Sizes', 1, NULL, NULL, 0, 'fixed', 2, NULL, NULL, 0, 2, 0, 0,
   '2024-03-01T08:00:00.000000Z', '2024-03-01T08:00:00.000000Z'),
  (5, 1, 'Airport Travel Deal', 2, NULL, NULL, 3, 'percentage', 12.5,
   strftime('%Y-%m-%dT00:00:00', 'now', 'localtime', '-10 days'), NULL, 1, 1, 0, 1,
   '2024-03-01T08:00:00.000000Z', '2024-03-01T08:00:00.000000Z'),
  (6, 1, 'Kiosk Coffee', 2, 1, NULL, NULL, 'fixed', 1, NULL, NULL, 0, NULL, 0, 0,
   '2024-03-01T08:00:00.000000Z', '2024-03-01T08:00:00.000000Z'),
  (7, 1, 'Green Tea Week', 1, NULL, 4, NULL, 'percentage', 15, NULL, NULL, 1, NULL, 0, 0,
   '2024-03-01T08:00:00.000000Z', '2024-03-01T08:00:00.000000Z'),
  (8, 2, 'Dates Season', 3, NULL, NULL, NULL, 'percentage', 15, NULL, NULL, 1, NULL, 0, 0,
   '2024-03-01T08:00:00.000000Z', '2024-03-01T08:00:00.000000Z');
INSERT INTO discount_variations (discount_id, variation_id, sort_order) VALUES (4, 2, 1), (4, 3, 2), (4, 4, 3);
)SQL");
    });
}

// "Harbour T-Shirt - S"; a single product's only variation is the product's name.
QString displayName(const QJsonObject& row)
{
    const QString product = row.value(QStringLiteral("product_name")).toString();
    const QString variation = row.value(QStringLiteral("variation_name")).toString();
    return variation == QLatin1String("DUMMY") ? product : product + QStringLiteral(" - ") + variation;
}

QJsonObject variationJson(const QJsonObject& row)
{
    return {{QStringLiteral("id"), row.value(QStringLiteral("id"))},
            {QStringLiteral("sku"), row.value(QStringLiteral("sub_sku"))},
            {QStringLiteral("displayName"), displayName(row)}};
}

// Both queries that use these columns must name their tables v and p. variationJson and
// displayName read the results by these names and aliases, so the list and those two functions
// have to change together.
const char* kVariationColumns = "v.id, v.sub_sku, v.name AS variation_name, p.name AS product_name";

// A stored date as the server hands it back: the wall-clock text it was given.
QJsonValue dateOut(const QJsonValue& stored)
{
    if (!stored.isString())
        return QJsonValue();
    // Only the separator changes and no time zone is applied: "2024-03-01 08:00:00" becomes
    // "2024-03-01T08:00:00", and text that already has the T passes through as it is.
    return QString(stored.toString()).replace(QLatin1Char(' '), QLatin1Char('T'));
}

// Puts the record beside each id where there is one; the record's key is left out when the id is
// not set or its row is gone. One rule can take five queries here, so a list of 15 rules can take
// 75 on top of its own.
QJsonObject ruleJson(SandboxContext& ctx, const QJsonObject& row)
{
    auto& db = ctx.db();
    QJsonObject o;
    o.insert(QStringLiteral("id"), row.value(QStringLiteral("id")));
    o.insert(QStringLiteral("name"), row.value(QStringLiteral("name")));
    o.insert(QStringLiteral("locationId"), row.value(QStringLiteral("location_id")));
    if (auto l = db.row("SELECT * FROM business_locations WHERE id = ?", {intOf(row.value(QStringLiteral("location_id")))}))
        o.insert(QStringLiteral("location"), locationCamelJson(ctx, *l));
    o.insert(QStringLiteral("brandId"), row.value(QStringLiteral("brand_id")));
    if (row.value(QStringLiteral("brand_id")).isDouble())
        if (auto b = db.row("SELECT * FROM brands WHERE id = ?", {intOf(row.value(QStringLiteral("brand_id")))})) {
            QJsonObject brand = camelKeys(*b);
            toBools(brand, {"useForRepair"});
            o.insert(QStringLiteral("brand"), brand);
        }
    o.insert(QStringLiteral("categoryId"), row.value(QStringLiteral("category_id")));
    if (row.value(QStringLiteral("category_id")).isDouble())
        if (auto c = db.row("SELECT * FROM categories WHERE id = ?", {intOf(row.value(QStringLiteral("category_id")))}))
            o.insert(QStringLiteral("category"), camelKeys(*c));
    o.insert(QStringLiteral("priority"), row.value(QStringLiteral("priority")));
    o.insert(QStringLiteral("discountType"), row.value(QStringLiteral("discount_type")));
    o.insert(QStringLiteral("discountAmount"), row.value(QStringLiteral("discount_amount")));
    o.insert(QStringLiteral("startsAt"), dateOut(row.value(QStringLiteral("starts_at"))));
    o.insert(QStringLiteral("endsAt"), dateOut(row.value(QStringLiteral("ends_at"))));
    // Flags are stored as 0 or 1, and the comparison turns them into JSON booleans.
    o.insert(QStringLiteral("isActive"), intOf(row.value(QStringLiteral("is_active"))) != 0);
    o.insert(QStringLiteral("sellingPriceGroupId"), row.value(QStringLiteral("spg")));
    if (row.value(QStringLiteral("spg")).isDouble())
        if (auto g = db.row("SELECT id, name FROM selling_price_groups WHERE id = ?", {intOf(row.value(QStringLiteral("spg")))}))
            o.insert(QStringLiteral("sellingPriceGroup"), *g);
    o.insert(QStringLiteral("applicableInCustomerGroup"), intOf(row.value(QStringLiteral("applicable_in_cg"))) != 0);
    QJsonArray variations;
    // sort_order brings the variations back in the order they were sent. The inner joins leave out
    // an entry whose variation or product no longer has a row.
    for (const QJsonValue& v :
         db.rows(std::string("SELECT ") + kVariationColumns
                     + " FROM discount_variations dv JOIN variations v ON v.id = dv.variation_id "
                       "JOIN products p ON p.id = v.product_id WHERE dv.discount_id = ? ORDER BY dv.sort_order",
                 {intOf(row.value(QStringLiteral("id")))}))
        variations.append(variationJson(v.toObject()));
    o.insert(QStringLiteral("appliesToVariations"), variations);
    o.insert(QStringLiteral("createdAt"), row.value(QStringLiteral("created_at")));
    o.insert(QStringLiteral("updatedAt"), row.value(QStringLiteral("updated_at")));
    return o;
}

// A rule of another business gives the same 404 as a missing one. Update, activate and delete
// depend on this lookup, since their own statements filter on the id alone.
QJsonObject findRule(Call& call, long long id)
{
    const auto row = call.ctx.db().row("SELECT * FROM discounts WHERE id = ? AND business_id = ?", {id, call.me().businessId});
    if (!row)
        throw HttpError(404, "Discount not found.");
    return *row;
}

// Absent and null both give no value, a number gives that number, and anything else is refused,
// such as the text "3". The cast cuts off a fraction, so 3.7 becomes 3. The priority is read this
// way too, although it is not an id.
std::optional<long long> optionalId(const QJsonObject& body, const char* key)
{
    const QJsonValue v = body.value(QLatin1String(key));
    if (v.isNull() || v.isUndefined())
        return std::nullopt;
    if (!v.isDouble())
        throw HttpError::validation(key, std::string("The ") + key + " must be a number.");
    return static_cast<long long>(v.toDouble());
}

// Takes "2024-03-01 08:00:00" and stores "2024-03-01T08:00:00", the form the demo rules also use.
// Absent or null is stored as NULL. A value that is not a string reads as empty text and is
// refused, as is a day that does not exist, such as 2024-02-30.
SqlValue dateIn(const QJsonObject& body, const char* key)
{
    const QJsonValue v = body.value(QLatin1String(key));
    if (v.isNull() || v.isUndefined())
        return sqlNull();
    const QDateTime at = QDateTime::fromString(v.toString(), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    if (!at.isValid())
        throw HttpError::validation(key, std::string("The ") + key + " does not match the format Y-m-d H:i:s.");
    return at.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")).toStdString();
}

// The result of a checked body. The names in fields go into SQL as text, so they must stay
// literals; variationIds keeps the order of the body and is stored in a table of its own.
struct RuleInput {
    std::vector<std::pair<std::string, SqlValue>> fields;
    std::vector<long long> variationIds;
};

// The body of a create or an edit, checked as the server checks it. The
// chosen target replaces the others: a rule aims at one thing.
RuleInput ruleInput(Call& call)
{
    const QJsonObject body = call.input();
    const long long business = call.me().businessId;
    RuleInput in;
    const QString name = body.value(QStringLiteral("name")).toString().trimmed();
    // A name that is missing, not a string or made only of spaces is empty by now, so this one
    // test covers all three.
    if (name.isEmpty())
        throw HttpError::validation("name", "The name field is required.");
    const std::optional<long long> location = optionalId(body, "location_id");
    // The location is read only once it is known to be set. Asking for the business in the same
    // query keeps a rule from pointing at another business's location; brand, category, variations
    // and price group are held to the same rule below.
    if (!location || !call.ctx.db().row("SELECT 1 FROM business_locations WHERE id = ? AND business_id = ?", {*location, business}))
        throw HttpError::validation("location_id", "The selected location id is invalid.");
    const QString type = body.value(QStringLiteral("discount_type")).toString();
    if (type != QLatin1String("fixed") && type != QLatin1String("percentage"))
        throw HttpError::validation("discount_type", "The selected discount type is invalid.");
    const QJsonValue amount = body.value(QStringLiteral("discount_amount"));
    if (!amount.isDouble() || amount.toDouble() < 0)
        throw HttpError::validation("discount_amount", "The discount amount must be a number of at least 0.");
    // The upper limit is for percentages only: 150 is accepted as a fixed amount and refused as a
    // percentage, while 100 is allowed for both.
    if (type == QLatin1String("percentage") && amount.toDouble() > 100)
        throw HttpError::validation("discount_amount", "The discount amount may not be greater than 100.");
    const std::optional<long long> brand = optionalId(body, "brand_id");
    if (brand && !call.ctx.db().row("SELECT 1 FROM brands WHERE id = ? AND business_id = ?", {*brand, business}))
        throw HttpError::validation("brand_id", "The selected brand id is invalid.");
    const std::optional<long long> category = optionalId(body, "category_id");
    if (category && !call.ctx.db().row("SELECT 1 FROM categories WHERE id = ? AND business_id = ?", {*category, business}))
        throw HttpError::validation("category_id", "The selected category id is invalid.");
    const QJsonValue variations = body.value(QStringLiteral("variation_ids"));
    if (!variations.isUndefined() && !variations.isNull()) {
        if (!variations.isArray())
            throw HttpError::validation("variation_ids", "The variation ids must be a list.");
        for (const QJsonValue& v : variations.toArray()) {
            const long long id = static_cast<long long>(v.toDouble());
            if (!v.isDouble() || !call.ctx.db().row("SELECT 1 FROM variations v JOIN products p ON p.id = v.product_id "
                                                    "WHERE v.id = ? AND p.business_id = ?", {id, business}))
                throw HttpError::validation("variation_ids", "The selected variation ids are invalid.");
            in.variationIds.push_back(id);
        }
    }
    const std::optional<long long> priority = optionalId(body, "priority");
    const std::optional<long long> group = optionalId(body, "spg_id");
    if (group && !call.ctx.db().row("SELECT 1 FROM selling_price_groups WHERE id = ? AND business_id = ?", {*group, business}))
        throw HttpError::validation("spg_id", "The selected spg id is invalid.");
    // An unset value has to reach the database as NULL and not as 0: a priority of 0 is a value of
    // its own.
    auto idOrNull = [](const std::optional<long long>& v) { return v ? SqlValue(*v) : sqlNull(); };
    const QJsonValue active = body.value(QStringLiteral("is_active"));
    // These twelve columns are written on an edit as well as on a create, so a key left out of the
    // body resets its column: no brand_id clears the brand, and no is_active switches the rule on.
    // A client that edits one value must send the whole rule. dateIn can still refuse the body
    // here, before anything has been written.
    in.fields = {{"name", name.toStdString()},
                 {"location_id", *location},
                 {"discount_type", type.toStdString()},
                 {"discount_amount", amount.toDouble()},
                 {"starts_at", dateIn(body, "starts_at")},
                 {"ends_at", dateIn(body, "ends_at")},
                 {"priority", idOrNull(priority)},
                 {"is_active", (active.isBool() ? active.toBool() : true) ? 1LL : 0LL},
                 {"applicable_in_cg", body.value(QStringLiteral("applicable_in_cg")).toBool() ? 1LL : 0LL},
                 {"spg", idOrNull(group)},
                 {"brand_id", idOrNull(brand)},
                 {"category_id", idOrNull(category)}};
    return in;
}

// Replaces the rule's whole list, so an empty one leaves it without variations. A repeated id is
// ignored by the primary key but still uses up a number: 7, 7, 9 stores 7 at 1 and 9 at 3, which
// keeps the order.
void storeVariations(Call& call, long long id, const std::vector<long long>& ids)
{
    call.ctx.db().exec("DELETE FROM discount_variations WHERE discount_id = ?", {id});
    long long order = 0;
    for (long long v : ids)
        call.ctx.db().exec("INSERT OR IGNORE INTO discount_variations (discount_id, variation_id, sort_order) VALUES (?, ?, ?)",
                           {id, v, ++order});
}

void listRules(Call& call)
{
    call.requirePermission("discount.access");
    // The clamp turns 0 into 1 and 5000 into 1000. It also keeps out negative values, which SQLite
    // would read as no limit.
    const long long perPage = std::clamp(call.intParam("per_page", 15), 1LL, 1000LL);
    // Each filter adds its clause and its value together, and the value for LIMIT goes in last
    // because its mark ends the text.
    std::string sql = "SELECT * FROM discounts WHERE business_id = ?";
    SqlArgs args{call.me().businessId};
    if (call.param("location_id")) {
        sql += " AND location_id = ?";
        args.emplace_back(call.intParam("location_id", 0));
    }
    // Without the parameter both active and inactive rules are listed. A number other than 0 asks
    // for the active ones.
    if (call.param("is_active")) {
        sql += " AND is_active = ?";
        args.emplace_back(call.intParam("is_active", 1) != 0 ? 1LL : 0LL);
    }
    sql += " ORDER BY id LIMIT ?";
    args.emplace_back(perPage);
    QJsonArray items;
    for (const QJsonValue& row : call.ctx.db().rows(sql, args))
        items.append(ruleJson(call.ctx, row.toObject()));
    call.json(200, QJsonObject{{QStringLiteral("data"), items}});
}

void showRule(Call& call)
{
    // Comes before the lookup, so a caller without the permission is turned away whether or not
    // the rule exists.
    call.requirePermission("discount.access");
    call.json(200, QJsonObject{{QStringLiteral("data"), ruleJson(call.ctx, findRule(call, call.pathId(1)))}});
}

void createRule(Call& call)
{
    call.requirePermission("discount.access");
    // The whole body is checked before the first write, so a refused one leaves nothing behind.
    const RuleInput in = ruleInput(call);
    std::string columns = "business_id, created_at, updated_at";
    // One mark for three columns, since SQLite works out both timestamps. With the twelve fields
    // added there are 13 marks and 13 args.
    std::string marks = "?, strftime('%Y-%m-%dT%H:%M:%fZ', 'now'), strftime('%Y-%m-%dT%H:%M:%fZ', 'now')";
    SqlArgs args{call.me().businessId};
    for (const auto& [column, value] : in.fields) {
        columns += ", " + column;
        marks += ", ?";
        args.push_back(value);
    }
    // used_in_sales is not among the fields, so a new rule starts with the column's default of 0.
    // The variations are stored afterwards because they need the id returned here.
    const long long id = call.ctx.db().insert("INSERT INTO discounts (" + columns + ") VALUES (" + marks + ")", args);
    storeVariations(call, id, in.variationIds);
    call.json(201, QJsonObject{{QStringLiteral("data"), ruleJson(call.ctx, findRule(call, id))}});
}

void updateRule(Call& call)
{
    call.requirePermission("discount.access");
    const long long id = call.pathId(1);
    // Placed before the check of the body, so an unknown id gives a 404 even when the body is
    // wrong too.
    findRule(call, id);
    const RuleInput in = ruleInput(call);
    std::string sets = "updated_at = strftime('%Y-%m-%dT%H:%M:%fZ', 'now')";
    SqlArgs args;
    for (const auto& [column, value] : in.fields) {
        sets += ", " + column + " = ?";
        args.push_back(value);
    }
    // Has to follow the field values, as the mark in WHERE is the last one.
    args.emplace_back(id);
    call.ctx.db().exec("UPDATE discounts SET " + sets + " WHERE id = ?", args);
    // Runs even when the body had no variation_ids, and the rule then ends up with none.
    storeVariations(call, id, in.variationIds);
    call.json(200, QJsonObject{{QStringLiteral("data"), ruleJson(call.ctx, findRule(call, id))}});
}

void activateRule(Call& call)
{
    call.requirePermission("discount.access");
    const long long id = call.pathId(1);
    findRule(call, id);
    const QJsonValue active = call.input().value(QStringLiteral("is_active"));
    // Stricter than an edit, where a missing flag counts as true: here it must be a JSON boolean,
    // and 1 or "true" is refused.
    if (!active.isBool())
        throw HttpError::validation("is_active", "The is active field must be true or false.");
    // Touches only the flag and the timestamp, so a rule can be switched without sending the rest
    // of it and its variations stay as they are.
    call.ctx.db().exec("UPDATE discounts SET is_active = ?, updated_at = strftime('%Y-%m-%dT%H:%M:%fZ', 'now') WHERE id = ?",
                       {active.toBool() ? 1LL : 0LL, id});
    call.json(200, QJsonObject{{QStringLiteral("data"), ruleJson(call.ctx, findRule(call, id))}});
}

void deleteRule(Call& call)
{
    call.requirePermission("discount.access");
    const long long id = call.pathId(1);
    const QJsonObject row = findRule(call, id);
    // activateRule makes no such test, so a rule that sales have used can still be switched off.
    // Of the demo rules only number 5 carries this mark.
    if (intOf(row.value(QStringLiteral("used_in_sales"))) != 0)
        throw HttpError(409, "This discount has been applied to sales and cannot be deleted.");
    // discount_variations has no foreign key to the rule, so its rows would stay behind if they
    // were not deleted here.
    call.ctx.db().exec("DELETE FROM discount_variations WHERE discount_id = ?", {id});
    call.ctx.db().exec("DELETE FROM discounts WHERE id = ?", {id});
    // A 204 answer has no body, so only the status is set.
    call.res.status = 204;
}

void discountFormData(Call& call)
{
    call.requirePermission("discount.access");
    auto& db = call.ctx.db();
    const long long business = call.me().businessId;
    QJsonArray categories, brands, locations, groups;
    // The category table is filtered by type here, so only categories of type "product" reach the
    // form.
    for (const QJsonValue& c : db.rows("SELECT * FROM categories WHERE business_id = ? AND category_type = 'product' ORDER BY id",
                                       {business}))
        categories.append(camelKeys(c.toObject()));
    for (const QJsonValue& b : db.rows("SELECT * FROM brands WHERE business_id = ? ORDER BY id", {business})) {
        QJsonObject brand = camelKeys(b.toObject());
        toBools(brand, {"useForRepair"});
        brands.append(brand);
    }
    for (const QJsonValue& l : db.rows("SELECT * FROM business_locations WHERE business_id = ? ORDER BY id", {business}))
        locations.append(locationCamelJson(call.ctx, l.toObject()));
    // The query picks just id and name, which need no renaming, so the rows go out as they are.
    for (const QJsonValue& g : db.rows("SELECT id, name FROM selling_price_groups WHERE business_id = ? ORDER BY id", {business}))
        groups.append(g);
    call.json(200, QJsonObject{{QStringLiteral("success"), true},
                               {QStringLiteral("data"), QJsonObject{{QStringLiteral("categories"), categories},
                                                                    {QStringLiteral("brands"), brands},
                                                                    {QStringLiteral("locations"), locations},
                                                                    {QStringLiteral("price_groups"), groups}}}});
}

void searchVariations(Call& call)
{
    call.requirePermission("discount.access");
    // Without a term the pattern becomes "%%", which matches any text, so the form gets the first
    // 50 variations by id. LIKE ignores case for ASCII letters by default in SQLite: "shirt" finds
    // "T-Shirt".
    const std::string term = call.param("search_term").value_or(std::string());
    std::string sql = std::string("SELECT ") + kVariationColumns
                      + " FROM variations v JOIN products p ON p.id = v.product_id WHERE p.business_id = ? "
                        "AND v.deleted_at IS NULL AND (p.name LIKE ? OR v.sub_sku LIKE ? OR v.name LIKE ?)";
    const std::string like = "%" + term + "%";
    // The pattern is bound three times, for the product's name, the SKU and the variation's name,
    // after the business id whose mark comes first.
    SqlArgs args{call.me().businessId, like, like, like};
    if (call.param("location_id")) {
        // EXISTS only tests for a match, where a join could repeat a variation for each matching
        // location row.
        sql += " AND EXISTS (SELECT 1 FROM product_locations pl WHERE pl.product_id = p.id AND pl.location_id = ?)";
        args.emplace_back(call.intParam("location_id", 0));
    }
    sql += " ORDER BY v.id LIMIT 50";
    QJsonArray items;
    for (const QJsonValue& v : call.ctx.db().rows(sql, args))
        items.append(variationJson(v.toObject()));
    call.json(200, QJsonObject{{QStringLiteral("success"), true}, {QStringLiteral("data"), items}});
}

// Tests script the exact answer of one call by a row of discount_scripted_answers.
RouteHandler scriptableDiscountRoute(RouteHandler handler) { return scriptableFrom("discount_scripted_answers", std::move(handler)); }

} // namespace

void declareDiscounts(Resource& r)
{
    // The tables come from this hook and not from r.tables, so the statements in it must cope with
    // a database that already has them.
    r.onStart([](SandboxContext& ctx) { createDiscountTables(ctx.db()); });
    r.get("/discounts", Access::User, scriptableDiscountRoute(listRules));
    r.post("/discounts", Access::User, scriptableDiscountRoute(createRule));
    r.get("/discounts/form-data", Access::User, scriptableDiscountRoute(discountFormData));
    r.get("/discounts/search-product-variations", Access::User, scriptableDiscountRoute(searchVariations));
    // The pattern takes only digits as the id, so "form-data" and "search-product-variations"
    // cannot be read as one.
    r.get(R"(/discounts/(\d+))", Access::User, scriptableDiscountRoute(showRule));
    r.put(R"(/discounts/(\d+))", Access::User, scriptableDiscountRoute(updateRule));
    r.del(R"(/discounts/(\d+))", Access::User, scriptableDiscountRoute(deleteRule));
    r.put(R"(/discounts/(\d+)/activate)", Access::User, scriptableDiscountRoute(activateRule));
}

} // namespace sandbox
