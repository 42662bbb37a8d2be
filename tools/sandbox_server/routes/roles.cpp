// Roles and the permission catalogue: the list, one role's form data, create,
// update and delete (a default role is refused with 403, one still given to
// users with 409). A role's grants are permission names; a grant of a
// business location is "location.<id>". Names are kept as "<name>#<business>"
// and shown without the suffix, and are unique within a business.

#include "sandbox_server/resource.h"
#include "sandbox_server/routes/presenters.h"

#include <QJsonArray>

#include <SQLiteCpp/Database.h>
#include <QRegularExpression>

namespace sandbox {

namespace {

// Runs at each start through declareRoles, so its statements must tolerate data that is already
// there. The users, roles and permissions tables must exist before it is called.
void createRoleTables(SandboxDatabase& db)
{
    // The grants go before the role, because both deletes test that role 10 is still named
    // 'Cashier#1'; with the role gone first, its grants would no longer match and would stay
    // behind. A role 10 that some user holds is kept whole.
    db.transaction([](SQLite::Database& d) {
        // The demo's cashiers hold the role "Cashier", which the owner edits; a
        // data folder made earlier also had a default role "Cashier#1", shown
        // under the same name, whose edits the server refused as a taken name.
        d.exec(R"SQL(
DELETE FROM role_has_permissions WHERE role_id = 10 AND EXISTS (SELECT 1 FROM roles WHERE id = 10 AND name = 'Cashier#1')
  AND NOT EXISTS (SELECT 1 FROM users WHERE role_id = 10);
DELETE FROM roles WHERE id = 10 AND name = 'Cashier#1' AND NOT EXISTS (SELECT 1 FROM users WHERE role_id = 10);
)SQL");
        // Role 11 is a ready-made role that can be edited and deleted, since is_default is 0. It
        // starts as service staff with two view permissions and the grants for locations 1 and 2.
        // The flag row is keyed by role_id, so an edited flag survives the next start.
        d.exec(R"SQL(
CREATE TABLE IF NOT EXISTS role_flags (role_id INTEGER PRIMARY KEY, is_service_staff INTEGER NOT NULL DEFAULT 0);
INSERT OR IGNORE INTO permissions (name) VALUES ('location.1'), ('location.2'), ('location.3');
INSERT OR IGNORE INTO roles (id, business_id, name, is_default, created_at, updated_at) VALUES
  (11, 1, 'Supervisor#1', 0, '2024-01-05T08:00:00.000000Z', '2024-01-05T08:00:00.000000Z');
INSERT OR IGNORE INTO role_flags (role_id, is_service_staff) VALUES (11, 1);
INSERT OR IGNORE INTO role_has_permissions (role_id, permission_id)
  SELECT 11, id FROM permissions WHERE name IN ('sell.view', 'product.view', 'location.1', 'location.2');
)SQL");
    });
}

// Cuts one trailing "#" with digits: "Cashier#1" gives "Cashier", and "Team #A" stays as it is. A
// name made of nothing but such a suffix, like "#12", is returned whole so that the shown name is
// not blank.
QString shownName(const QString& name)
{
    static const QRegularExpression suffix(QStringLiteral("#\\d+$"));
    QString shown = name;
    shown.remove(suffix);
    return shown.isEmpty() ? name : shown;
}

// Reads the grants in name order, in the same id, name and guardName shape that catalogueOf gives,
// so a client can match the two lists. A role without grants gives an empty array.
QJsonArray grantsOf(SandboxDatabase& db, long long roleId)
{
    QJsonArray out;
    for (const QJsonValue& row : db.rows("SELECT p.id, p.name FROM role_has_permissions rp JOIN permissions p ON p.id = "
                                         "rp.permission_id WHERE rp.role_id = ? ORDER BY p.name",
                                         {roleId}))
        out.append(QJsonObject{{QStringLiteral("id"), row.toObject().value(QStringLiteral("id"))},
                               {QStringLiteral("name"), row.toObject().value(QStringLiteral("name"))},
                               {QStringLiteral("guardName"), QStringLiteral("web")}});
    return out;
}

// Builds the answer for one role from its full roles row, adding the staff flag and the grants by
// two further queries. Every handler that answers with a role goes through here, which keeps the
// list, the form and the saved result alike.
QJsonObject roleJson(SandboxDatabase& db, const QJsonObject& row)
{
    const long long id = intOf(row.value(QStringLiteral("id")));
    // A role need not have a role_flags row; without one it counts as not being service staff.
    const auto flags = db.row("SELECT is_service_staff FROM role_flags WHERE role_id = ?", {id});
    const QString name = row.value(QStringLiteral("name")).toString();
    return QJsonObject{{QStringLiteral("id"), id},
                       {QStringLiteral("name"), name},
                       {QStringLiteral("displayName"), shownName(name)},
                       {QStringLiteral("isDefault"), intOf(row.value(QStringLiteral("is_default"))) != 0},
                       {QStringLiteral("isServiceStaff"), flags && intOf(flags->value(QStringLiteral("is_service_staff"))) != 0},
                       {QStringLiteral("businessId"), row.value(QStringLiteral("business_id"))},
                       {QStringLiteral("permissions"), grantsOf(db, id)},
                       {QStringLiteral("createdAt"), row.value(QStringLiteral("created_at"))},
                       {QStringLiteral("updatedAt"), row.value(QStringLiteral("updated_at"))}};
}

// Looks the role up within the caller's business, so a role of another business gets the same 404
// as an id that does not exist. The update and delete statements filter by id alone and rely on
// this check having run first.
QJsonObject findRole(Call& call, long long id)
{
    const auto row = call.ctx.db().row("SELECT * FROM roles WHERE id = ? AND business_id = ?", {id, call.me().businessId});
    if (!row)
        throw HttpError(404, "Role not found.");
    return *row;
}

// The catalogue a business sees: every permission but the grants of other businesses' locations.
QJsonArray catalogueOf(Call& call)
{
    QJsonArray out;
    // The prefix "location." is nine characters long and substr counts from 1, so position 10 is
    // where the id begins: 'location.12' yields 12, which is then looked up among the business's
    // own locations.
    for (const QJsonValue& v : call.ctx.db().rows(
             "SELECT id, name FROM permissions WHERE name NOT LIKE 'location.%' OR CAST(substr(name, 10) AS INTEGER) IN "
             "(SELECT id FROM business_locations WHERE business_id = ?) ORDER BY id",
             {call.me().businessId})) {
        const QJsonObject row = v.toObject();
        out.append(QJsonObject{{QStringLiteral("id"), row.value(QStringLiteral("id"))},
                               {QStringLiteral("name"), row.value(QStringLiteral("name"))},
                               {QStringLiteral("guardName"), QStringLiteral("web")}});
    }
    return out;
}

// The checked form of a create or update body. The permissions are already resolved from names to
// ids, so writeGrants can store them without another lookup.
struct RoleInput {
    QString name;
    bool serviceStaff = false;
    std::vector<long long> permissionIds;
};

// Checks the whole body before anything is written and throws one 422 that covers all failing
// fields. `editing` is the id of the role being updated, or nothing on create. An update needs the
// full body: a missing permissions list reads as empty, and writeGrants then removes all grants.
RoleInput readInput(Call& call, std::optional<long long> editing)
{
    const QJsonObject body = call.input();
    RoleInput in;
    // Every field's complaint, as a validation answer lists them.
    QJsonObject errors;
    // Keeps the earliest complaint as the main message of the error. The errors object holds one
    // message per field, so several unknown permissions still give a single entry.
    std::string first;
    const auto refuse = [&errors, &first](const char* field, const char* message) {
        errors.insert(QString::fromLatin1(field), QJsonArray{QString::fromLatin1(message)});
        if (first.empty())
            first = message;
    };
    in.name = body.value(QStringLiteral("name")).toString().trimmed();
    if (in.name.isEmpty())
        refuse("name", "The name field is required.");
    // Only a JSON true counts here; a number 1 or a text "true" reads as false.
    in.serviceStaff = body.value(QStringLiteral("is_service_staff")).toBool();
    // Names are compared in C++ because the stored ones carry the suffix and the check ignores
    // case. With "Supervisor#1" stored, both "supervisor" and "Supervisor#9" are refused as taken.
    for (const QJsonValue& row : call.ctx.db().rows("SELECT id, name FROM roles WHERE business_id = ?", {call.me().businessId})) {
        const QJsonObject r = row.toObject();
        // Without this skip, saving a role under its unchanged name would collide with itself.
        if (editing && intOf(r.value(QStringLiteral("id"))) == *editing)
            continue;
        if (!in.name.isEmpty()
            && shownName(r.value(QStringLiteral("name")).toString()).compare(shownName(in.name), Qt::CaseInsensitive) == 0)
            refuse("name", "The name has already been taken.");
    }
    // Each entry is looked up by its exact name. An unknown one is noted and the loop goes on, but
    // the ids gathered so far are dropped with the throw below.
    for (const QJsonValue& p : body.value(QStringLiteral("permissions")).toArray()) {
        const auto row = call.ctx.db().row("SELECT id FROM permissions WHERE name = ?", {p.toString().toStdString()});
        if (!row) {
            refuse("permissions", "The selected permissions are invalid.");
            continue;
        }
        in.permissionIds.push_back(intOf(row->value(QStringLiteral("id"))));
    }
    if (!errors.isEmpty())
        throw HttpError(422, first, QJsonObject{{QStringLiteral("errors"), errors}});
    return in;
}

// Replaces the staff flag and the whole set of grants with what `in` holds; nothing is merged with
// the earlier state. The role row must already exist, and `in` must come from readInput.
void writeGrants(Call& call, long long roleId, const RoleInput& in)
{
    SandboxDatabase& db = call.ctx.db();
    // role_id is the primary key of role_flags, so this one statement serves both a new role and
    // an existing one.
    db.exec("INSERT OR REPLACE INTO role_flags (role_id, is_service_staff) VALUES (?, ?)", {roleId, in.serviceStaff ? 1LL : 0LL});
    db.exec("DELETE FROM role_has_permissions WHERE role_id = ?", {roleId});
    for (long long p : in.permissionIds)
        db.exec("INSERT OR IGNORE INTO role_has_permissions (role_id, permission_id) VALUES (?, ?)", {roleId, p});
}

// Lists the roles of the business by id, optionally narrowed to one name. A name that matches
// nothing gives an empty list with status 200, not a 404.
void listRoles(Call& call)
{
    call.requirePermission("roles.view");
    // "name" finds the role of that name (a replayed create looks itself up by it).
    const std::optional<std::string> name = call.param("name");
    QJsonArray items;
    for (const QJsonValue& row : call.ctx.db().rows("SELECT * FROM roles WHERE business_id = ? ORDER BY id", {call.me().businessId})) {
        const QJsonObject role = roleJson(call.ctx.db(), row.toObject());
        // Both sides lose their suffix and case is ignored, so "Cashier", "cashier" and
        // "Cashier#1" all find the same role.
        if (name && role.value(QStringLiteral("displayName")).toString().compare(shownName(QString::fromStdString(*name)),
                                                                                   Qt::CaseInsensitive) != 0)
            continue;
        items.append(role);
    }
    call.json(200, QJsonObject{{QStringLiteral("data"), items}});
}

// Serves both the blank form and the edit form. Without an id, roleBeingEdited is null and
// assignedPermissionsToRole is empty; the price groups and the permission catalogue are sent in
// either case.
void roleFormData(Call& call, std::optional<long long> id)
{
    call.requirePermission("roles.view");
    QJsonValue role;
    QJsonArray assigned;
    if (id) {
        const QJsonObject r = roleJson(call.ctx.db(), findRole(call, *id));
        role = r;
        // The form gets bare permission names here, the same form in which readInput expects them
        // back.
        for (const QJsonValue& p : r.value(QStringLiteral("permissions")).toArray())
            assigned.append(p.toObject().value(QStringLiteral("name")));
    }
    QJsonArray groups;
    for (const QJsonValue& g : call.ctx.db().rows("SELECT id, name FROM selling_price_groups WHERE business_id = ?", {call.me().businessId}))
        groups.append(g);
    call.json(200, QJsonObject{{QStringLiteral("success"), true},
                               {QStringLiteral("data"), QJsonObject{{QStringLiteral("roleBeingEdited"), role},
                                                                    {QStringLiteral("assignedPermissionsToRole"), assigned},
                                                                    {QStringLiteral("sellingPriceGroups"), groups},
                                                                    {QStringLiteral("allAvailablePermissions"), catalogueOf(call)}}}});
}

// Validates first, so a refused body leaves no row behind, then inserts the role and hangs its
// flag and grants on the new id.
void createRole(Call& call)
{
    call.requirePermission("roles.create");
    const RoleInput in = readInput(call, std::nullopt);
    // The typed name may already end in a suffix, so it is cut before the business's own is added:
    // for business 1, "Manager" and "Manager#7" are both stored as "Manager#1".
    const QString stored = shownName(in.name) + QStringLiteral("#%1").arg(call.me().businessId);
    const long long id = call.ctx.db().insert(
        "INSERT INTO roles (business_id, name, is_default, created_at, updated_at) VALUES (?, ?, 0, "
        "strftime('%Y-%m-%dT%H:%M:%fZ', 'now'), strftime('%Y-%m-%dT%H:%M:%fZ', 'now'))",
        {call.me().businessId, stored.toStdString()});
    writeGrants(call, id, in);
    // The row is read back so that the answer carries the timestamps the database wrote.
    call.json(201, QJsonObject{{QStringLiteral("data"), roleJson(call.ctx.db(), findRole(call, id))}});
}

// An unknown role is answered with 404 before the body is looked at. The body of a default role is
// still checked in full, name included, although its name is not stored.
void updateRole(Call& call)
{
    call.requirePermission("roles.update");
    const long long id = call.pathId(1);
    const QJsonObject row = findRole(call, id);
    const RoleInput in = readInput(call, id);
    // A default role keeps its name.
    if (intOf(row.value(QStringLiteral("is_default"))) == 0) {
        const QString stored = shownName(in.name) + QStringLiteral("#%1").arg(call.me().businessId);
        call.ctx.db().exec("UPDATE roles SET name = ? WHERE id = ?", {stored.toStdString(), id});
    }
    // The stamp is a statement of its own because a default role skips the rename above, yet its
    // flag and grants can still change.
    call.ctx.db().exec("UPDATE roles SET updated_at = strftime('%Y-%m-%dT%H:%M:%fZ', 'now') WHERE id = ?", {id});
    writeGrants(call, id, in);
    call.json(200, QJsonObject{{QStringLiteral("data"), roleJson(call.ctx.db(), findRole(call, id))}});
}

// Checks the default flag before use, so a default role that users hold gets the 403 and not the
// 409.
void deleteRole(Call& call)
{
    call.requirePermission("roles.delete");
    const long long id = call.pathId(1);
    const QJsonObject row = findRole(call, id);
    if (intOf(row.value(QStringLiteral("is_default"))) != 0)
        throw HttpError(403, "Cannot delete default role.");
    // Users whose deleted_at is set do not count, so a role held only by them can be removed.
    if (call.ctx.db().row("SELECT 1 FROM users WHERE role_id = ? AND deleted_at IS NULL", {id}))
        throw HttpError(409, "Role is in use.");
    // Grants and flag go before the role, so no row is left naming a role that is gone.
    call.ctx.db().exec("DELETE FROM role_has_permissions WHERE role_id = ?", {id});
    call.ctx.db().exec("DELETE FROM role_flags WHERE role_id = ?", {id});
    call.ctx.db().exec("DELETE FROM roles WHERE id = ?", {id});
    call.res.status = 204;
}

} // namespace

// Ties the start-up step and the handlers to their paths. The bracketed digits in a pattern are
// what pathId(1) reads, and "/roles/form-data" cannot match the digits-only pattern of a role.
void declareRoles(Resource& r)
{
    r.onStart([](SandboxContext& ctx) { createRoleTables(ctx.db()); });
    r.get("/roles", Access::User, listRoles);
    r.get("/roles/form-data", Access::User, [](Call& call) { roleFormData(call, std::nullopt); });
    r.get(R"(/roles/form-data/(\d+))", Access::User, [](Call& call) { roleFormData(call, call.pathId(1)); });
    r.post("/roles", Access::User, createRole);
    r.put(R"(/roles/(\d+))", Access::User, updateRole);
    r.del(R"(/roles/(\d+))", Access::User, deleteRole);
}

} // namespace sandbox
