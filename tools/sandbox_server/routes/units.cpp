// Units: list (each with its base unit), create, update, delete.

#include "sandbox_server/resource.h"
#include "sandbox_server/routes/presenters.h"

#include <QJsonArray>

namespace sandbox {

namespace {

// Serves the units of the signed-in user's business, where a unit may be defined as a multiple of
// another, its base unit. Answers carry the base unit nested one level deep, fetched by a second
// query for each unit that has one. Create and update share one validator, which also looks up the
// base unit, so a bad body is refused before anything is written. Update and delete first find the
// unit within the business, since their writes match on the id alone. Deleting stamps deleted_at
// and is refused while products or other units depend on the unit.
QJsonObject plainUnitJson(const QJsonObject& row)
{
    QJsonObject o = camelKeys(row);
    toBools(o, {"allowDecimal"});
    return o;
}

// The "baseUnit" key is present in each answer: for the seeded Dozen it holds Pieces, for Pieces
// it is null. The nested unit comes from plainUnitJson, so it has no "baseUnit" of its own and the
// nesting cannot run on.
QJsonObject unitJson(Call& call, const QJsonObject& row)
{
    QJsonObject o = plainUnitJson(row);
    const QJsonValue base = row.value(QStringLiteral("base_unit_id"));
    if (base.isDouble()) {
        const auto baseRow = call.ctx.db().row("SELECT * FROM units WHERE id = ?", {intOf(base)});
        o.insert(QStringLiteral("baseUnit"), baseRow ? QJsonValue(plainUnitJson(*baseRow)) : QJsonValue());
    } else {
        o.insert(QStringLiteral("baseUnit"), QJsonValue());
    }
    return o;
}

QJsonObject findUnit(Call& call, long long id)
{
    const auto row = call.ctx.db().row("SELECT * FROM units WHERE id = ? AND business_id = ? AND deleted_at IS NULL",
                                       {id, call.me().businessId});
    if (!row)
        throw HttpError(404, "Unit not found.");
    return *row;
}

// The base unit and its multiplier are set together or both stay SQL NULL.
struct UnitFields {
    std::string actualName;
    std::string shortName;
    bool allowDecimal = false;
    SqlValue baseUnitId = sqlNull();
    SqlValue multiplier = sqlNull();
};

// Throws at the first bad field, so a caller gets one error at a time. "self" is the id of the
// unit being updated, or 0 on create, which matches no stored unit as the ids start at 1.
UnitFields unitFieldsOf(Call& call, const QJsonObject& body, long long self)
{
    UnitFields f;
    const QString actual = body.value(QStringLiteral("actual_name")).toString().trimmed();
    if (actual.isEmpty())
        throw HttpError::validation("actual_name", "The actual name field is required.");
    const QString shortName = body.value(QStringLiteral("short_name")).toString().trimmed();
    if (shortName.isEmpty())
        throw HttpError::validation("short_name", "The short name field is required.");
    const QJsonValue decimal = body.value(QStringLiteral("allow_decimal"));
    // Takes true or false as well as a number, where any value but 0 means true; a missing key is
    // refused, not read as false.
    if (!decimal.isBool() && !decimal.isDouble())
        throw HttpError::validation("allow_decimal", "The allow decimal field is required.");
    f.actualName = actual.toStdString();
    f.shortName = shortName.toStdString();
    f.allowDecimal = decimal.isBool() ? decimal.toBool() : decimal.toDouble() != 0;
    // Without define_base_unit both values stay NULL, so an update that leaves it out removes the
    // base unit the row had.
    if (body.value(QStringLiteral("define_base_unit")).toBool()) {
        const QJsonValue base = body.value(QStringLiteral("base_unit_id"));
        const QJsonValue multiplier = body.value(QStringLiteral("base_unit_multiplier"));
        if (!base.isDouble())
            throw HttpError::validation("base_unit_id", "The base unit id field is required when define base unit is true.");
        // The multiplier says how many base units make one of this unit: 12 for a Dozen of Pieces,
        // 0.001 for a Gram of Kilogram. Fractions pass; zero and negative numbers do not.
        if (!multiplier.isDouble() || multiplier.toDouble() <= 0)
            throw HttpError::validation("base_unit_multiplier", "The base unit multiplier must be a positive number.");
        const long long baseId = intOf(base);
        if (baseId == self)
            throw HttpError::validation("base_unit_id", "A unit cannot be its own base unit.");
        // Called for its 404 alone: the base must be a unit of the same business that is not
        // deleted.
        findUnit(call, baseId);
        f.baseUnitId = baseId;
        f.multiplier = multiplier.toDouble();
    }
    return f;
}

void listUnits(Call& call)
{
    QJsonArray items;
    for (const QJsonValue& row : call.ctx.db().rows(
             "SELECT * FROM units WHERE business_id = ? AND deleted_at IS NULL ORDER BY id", {call.me().businessId}))
        items.append(unitJson(call, row.toObject()));
    call.json(200, QJsonObject{{QStringLiteral("data"), items}});
}

void createUnit(Call& call)
{
    const UnitFields f = unitFieldsOf(call, call.input(), 0);
    const long long id = call.ctx.db().insert(
        "INSERT INTO units (business_id, actual_name, short_name, allow_decimal, base_unit_id, base_unit_multiplier, "
        "created_by, created_at, updated_at) VALUES (?, ?, ?, ?, ?, ?, ?, strftime('%Y-%m-%dT%H:%M:%fZ', 'now'), "
        "strftime('%Y-%m-%dT%H:%M:%fZ', 'now'))",
        {call.me().businessId, f.actualName, f.shortName, f.allowDecimal ? 1LL : 0LL, f.baseUnitId, f.multiplier,
         call.me().id});
    // Read back so that the answer holds the new id, the timestamps and the nested base unit.
    call.json(201, QJsonObject{{QStringLiteral("data"), unitJson(call, findUnit(call, id))}});
}

void updateUnit(Call& call)
{
    const long long id = call.pathId(1);
    // Runs before the body is checked, so an unknown id answers 404 even when the fields are wrong
    // too.
    findUnit(call, id);
    const UnitFields f = unitFieldsOf(call, call.input(), id);
    call.ctx.db().exec("UPDATE units SET actual_name = ?, short_name = ?, allow_decimal = ?, base_unit_id = ?, "
                       "base_unit_multiplier = ?, updated_at = strftime('%Y-%m-%dT%H:%M:%fZ', 'now') WHERE id = ?",
                       {f.actualName, f.shortName, f.allowDecimal ? 1LL : 0LL, f.baseUnitId, f.multiplier, id});
    call.json(200, QJsonObject{{QStringLiteral("data"), unitJson(call, findUnit(call, id))}});
}

void deleteUnit(Call& call)
{
    const long long id = call.pathId(1);
    findUnit(call, id);
    if (call.ctx.db().row("SELECT 1 FROM products WHERE unit_id = ?", {id}))
        throw HttpError(409, "Unit cannot be deleted, products use it.");
    // Deleted units do not count: Pieces is held by Dozen, and once Dozen is deleted this check no
    // longer blocks it.
    if (call.ctx.db().row("SELECT 1 FROM units WHERE base_unit_id = ? AND deleted_at IS NULL", {id}))
        throw HttpError(409, "Unit cannot be deleted, it is the base unit of other units.");
    call.ctx.db().exec("UPDATE units SET deleted_at = strftime('%Y-%m-%dT%H:%M:%fZ', 'now') WHERE id = ?", {id});
    call.json(200, QJsonObject{{QStringLiteral("success"), true}});
}

} // namespace

void declareUnits(Resource& r)
{
    r.tables(R"SQL(
CREATE TABLE units (
  id INTEGER PRIMARY KEY AUTOINCREMENT, business_id INTEGER NOT NULL, actual_name TEXT NOT NULL,
  short_name TEXT NOT NULL, allow_decimal INTEGER NOT NULL DEFAULT 0, base_unit_id INTEGER,
  base_unit_multiplier REAL, created_by INTEGER, deleted_at TEXT, created_at TEXT, updated_at TEXT);
)SQL");
    // The ids are written out because rows refer to each other: Dozen (4) is based on Pieces (1)
    // and Gram (5) on Kilogram (2), all in business 1.
    r.seed(R"SQL(
INSERT INTO units (id, business_id, actual_name, short_name, allow_decimal, base_unit_id, base_unit_multiplier, created_by) VALUES
  (1, 1, 'Pieces', 'Pc(s)', 0, NULL, NULL, 1), (2, 1, 'Kilogram', 'kg', 1, NULL, NULL, 1),
  (3, 2, 'Pieces', 'Pc(s)', 0, NULL, NULL, 4), (4, 1, 'Dozen', 'dz', 0, 1, 12, 1),
  (5, 1, 'Gram', 'g', 1, 2, 0.001, 1);
)SQL");
    r.get("/unit", Access::User, listUnits);
    r.post("/unit", Access::User, createUnit);
    r.put(R"(/unit/(\d+))", Access::User, updateUnit);
    r.del(R"(/unit/(\d+))", Access::User, deleteUnit);
}

} // namespace sandbox
