// The business's users.
//
//   GET "/user" ?page (from 1), per_page (default 100), username, email -> {"data": [user...], "meta":
//       {"current_page", "last_page", "per_page", "total"}}; users of the signed-in user's business not
//       deleted, in id order, in the client's camelCase form; username and email narrow it to an exact
//       (case-blind) match
//   POST "/user-registration" (user.create) -> 201 {"success": true, "msg", "data": user}; 422 with
//       "errors" when a field is missing or a username or e-mail is taken
//   PUT "/users/{id}" (user.update) -> 200 {"success": true, "data": user}; only the keys sent change
//   DELETE "/users/{id}" (user.delete) -> 200 {"success": true, "message"}; 404 for a user not there
//       (deleted already), 403 for the signed-in user itself; the username of a deleted user may be
//       registered again
//
// The personal details the users table has no column for are kept whole in user_profiles.
//
// Sign-in accounts of a new data folder (OAuth password grant, any configured
// client; the passwords are stored only as salted hashes):
//
//   user name    password        business                      notes
//   admin        admin-demo      1 "Morning Harbour Store"     role "Admin", every location
//   cashier      cashier-demo    1 "Morning Harbour Store"     role "Cashier", location 1 only,
//                                                              a few sale permissions
//   disabled     disabled-demo   1 "Morning Harbour Store"     login not allowed (refused)
//   otheradmin   other-demo      2 "Second Street Traders"     role "Admin" of the other business
//   priya.shah   priya-demo      1 "Morning Harbour Store"     role "Cashier", location 2 only
//   tom.becker   tom-demo        1 "Morning Harbour Store"     role "Cashier", locations 1 and 2
//   ana.silva    ana-demo        1 "Morning Harbour Store"     role "Cashier", location 1 only, inactive
//
// Password-reset e-mail addresses: admin@harbour-store.test, cashier@harbour-store.test,
// other@second-street.test.

#include "sandbox_server/crypto_utils.h"
#include "sandbox_server/resource.h"
#include "sandbox_server/routes/presenters.h"
#include "sandbox_server/routes/route_values.h"

#include <QJsonArray>
#include <QDateTime>
#include <QJsonDocument>

#include <SQLiteCpp/Statement.h>

#include <algorithm>
#include <atomic>

namespace sandbox {

namespace {

struct DemoUser
{
    long long id;
    long long businessId;
    const char* username;
    // The salted hash of the password in the table above, made once: every
    // test starts a sandbox on a new data folder, and hashing the seven
    // passwords anew cost a tenth of each start. A password set later is
    // hashed with a salt of its own (hashPassword).
    const char* passwordHash;
    const char* email;
    const char* surname;
    const char* firstName;
    const char* lastName;
    long long roleId;
    bool allowLogin;
    bool accessAllLocations;
    int maxDiscount;
    const char* status = nullptr; // none: "active" when the user may sign in, else "inactive"
};

constexpr DemoUser kDemoUsers[] = {
    {1, 1, "admin",
     "pbkdf2_sha256$20000$dc78b996c20644f56f62f7821fc0c451$b57749427cba953be9fb7fc38857c35ad04dd06b11496b477a6806340317d99e",
     "admin@harbour-store.test", "Mx", "Alex", "Morgan", 1, true, true, 100},
    {2, 1, "cashier",
     "pbkdf2_sha256$20000$35eb698bd04056a8302b037e2a9e3680$ab609fa4c30be53effb4a9f8c247302b4784bb0ae36ee0d219987ae01ad2a3fd",
     "cashier@harbour-store.test", nullptr, "Casey", "Lin", 2, true, false, 10},
    {3, 1, "disabled",
     "pbkdf2_sha256$20000$ce56e0569b6088e70b9c0c715879fbdd$f8035b8bc6ece5331856045730ee6d885fa30f76b20788bead6a109d41890b07",
     "disabled@harbour-store.test", nullptr, "Dana", "Former", 2, false, false, 0},
    {4, 2, "otheradmin",
     "pbkdf2_sha256$20000$773c8819e2689cef03fb3ea125ecc8f3$1e5970cfd65c8486859afdec1b964311376767609ee8d6e8666ebbc9c0a11e3d",
     "other@second-street.test", "Ms", "Olivia", "Reyes", 3, true, true, 100},
    // Staff of the users list, each restricted to some locations.
    {5, 1, "priya.shah",
     "pbkdf2_sha256$20000$2d9de04122ed2a9048462a9d12321aff$e0fce7be7fb9b39036454284f37b408810a6dcd6f05d5d77327f8dcaf9013002",
     "priya@harbour-store.test", nullptr, "Priya", "Shah", 2, true, false, 0},
    {6, 1, "tom.becker",
     "pbkdf2_sha256$20000$7bb29e1b7aed49e7efd40350749c416e$e586e04fe226215ec014fd7f9b4d658f1f524d317a96d92fc253fd1d1fff1bb9",
     "tom@harbour-store.test", "Mr", "Tom", "Becker", 2, true, false, 0},
    {7, 1, "ana.silva",
     "pbkdf2_sha256$20000$9bef397c333a3466bf4cb5614bb77b64$7030893a01e7d938d8406373d27d0cef846bbeaba57bbded9e90e5f414ba036c",
     "ana@harbour-store.test", nullptr, "Ana", "Silva", 2, true, false, 0, "inactive"},
};

constexpr const char* kStamp = "2024-01-15T09:30:00.000000Z";

void insertUsers(SQLite::Database& db)
{
    SQLite::Statement insert(db, R"SQL(
INSERT INTO users (id, business_id, surname, first_name, last_name, username, email, password_hash,
                   contact_no, address, max_sales_discount_percent, allow_login, status,
                   access_all_locations, role_id, created_at, updated_at)
VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?))SQL");
    for (const DemoUser& u : kDemoUsers) {
        insert.reset();
        insert.clearBindings();
        SqlArgs args{u.id, u.businessId,
                     u.surname ? SqlValue(std::string(u.surname)) : sqlNull(),
                     std::string(u.firstName), std::string(u.lastName), std::string(u.username),
                     std::string(u.email), std::string(u.passwordHash),
                     std::string("+1 555 010") + std::to_string(u.id), std::string("12 Harbour Road"),
                     static_cast<long long>(u.maxDiscount), static_cast<long long>(u.allowLogin ? 1 : 0),
                     std::string(u.status ? u.status : (u.allowLogin ? "active" : "inactive")),
                     static_cast<long long>(u.accessAllLocations ? 1 : 0), u.roleId,
                     std::string(kStamp), std::string(kStamp)};
        bindAll(insert, args);
        insert.exec();
    }
}

// A data folder made before the profiles existed gets their table.
void createUserTables(SandboxDatabase& db)
{
    db.exec("CREATE TABLE IF NOT EXISTS user_profiles (user_id INTEGER PRIMARY KEY, data TEXT NOT NULL)");
}

const char* const kTextColumns[][2] = {
    {"user_type", "user_type"}, {"surname", "surname"},     {"first_name", "first_name"}, {"last_name", "last_name"},
    {"username", "username"},   {"email", "email"},         {"status", "status"},         {"contact_number", "contact_no"},
};

// Payload keys kept in the profile, by the client's camelCase names.
const char* const kProfileKeys[][2] = {
    {"dob", "dob"}, {"gender", "gender"}, {"marital_status", "maritalStatus"}, {"blood_group", "bloodGroup"},
    {"alt_number", "altNumber"}, {"family_number", "familyNumber"}, {"fb_link", "fbLink"}, {"twitter_link", "twitterLink"},
    {"social_media_1", "socialMedia1"}, {"social_media_2", "socialMedia2"}, {"custom_field_1", "customField1"},
    {"custom_field_2", "customField2"}, {"custom_field_3", "customField3"}, {"custom_field_4", "customField4"},
    {"guardian_name", "guardianName"}, {"id_proof_name", "idProofName"}, {"id_proof_number", "idProofNumber"},
    {"permanent_address", "permanentAddress"}, {"current_address", "currentAddress"}, {"crm_contact_id", "crmContactId"},
};

QJsonObject findUser(Call& call, long long id)
{
    const auto row = call.ctx.db().row("SELECT * FROM users WHERE id = ? AND business_id = ? AND deleted_at IS NULL",
                                       {id, call.me().businessId});
    if (!row)
        throw HttpError(404, "User not found.");
    return *row;
}

// Usernames and e-mails are unique over every user not deleted (case-blind).
void requireUnique(Call& call, const QJsonObject& in, std::optional<long long> self)
{
    QJsonObject errors;
    for (const char* key : {"username", "email"}) {
        const QJsonValue v = in.value(QLatin1String(key));
        if (!v.isString() || v.toString().trimmed().isEmpty())
            continue;
        const std::string sql = std::string("SELECT id FROM users WHERE lower(") + key + ") = lower(?) AND deleted_at IS NULL AND id <> ?";
        if (call.ctx.db().row(sql, {v.toString().trimmed().toStdString(), self.value_or(-1)}))
            errors.insert(QLatin1String(key), QJsonArray{QStringLiteral("The %1 has already been taken.").arg(QLatin1String(key))});
    }
    if (!errors.isEmpty())
        throw HttpError(422, "The given data was invalid.", QJsonObject{{QStringLiteral("errors"), errors}});
}

// A deleted user keeps its row (its records still name it) but gives up its
// username, which is unique only among the users not deleted: the column
// itself is unique, so a name taken again is moved off the deleted rows first.
void releaseDeletedName(Call& call, const std::string& username, std::optional<long long> self)
{
    call.ctx.db().exec("UPDATE users SET username = username || '#deleted-' || id "
                       "WHERE lower(username) = lower(?) AND deleted_at IS NOT NULL AND id <> ?",
                       {username, self.value_or(-1)});
}

void writeAccess(Call& call, long long id, const QJsonObject& in)
{
    if (in.contains(QStringLiteral("access_all_locations")))
        call.ctx.db().exec("UPDATE users SET access_all_locations = ? WHERE id = ?",
                           {static_cast<long long>(in.value(QStringLiteral("access_all_locations")).toBool() ? 1 : 0), id});
    if (in.contains(QStringLiteral("location_permissions"))) {
        call.ctx.db().exec("DELETE FROM user_locations WHERE user_id = ?", {id});
        for (const QJsonValue& l : in.value(QStringLiteral("location_permissions")).toArray())
            call.ctx.db().exec("INSERT OR IGNORE INTO user_locations (user_id, location_id) VALUES (?, ?)", {id, intOf(l)});
    }
}

void writeFields(Call& call, long long id, const QJsonObject& in)
{
    if (in.value(QStringLiteral("username")).isString())
        releaseDeletedName(call, trimmedTextOrEmpty(in, "username"), id);
    for (const auto& [key, column] : kTextColumns)
        if (in.value(QLatin1String(key)).isString())
            call.ctx.db().exec(std::string("UPDATE users SET ") + column + " = ? WHERE id = ?", {trimmedTextOrEmpty(in, key), id});
    if (in.value(QStringLiteral("allow_login")).isBool())
        call.ctx.db().exec("UPDATE users SET allow_login = ? WHERE id = ?",
                           {static_cast<long long>(in.value(QStringLiteral("allow_login")).toBool() ? 1 : 0), id});
    for (const char* key : {"role_id", "cmmsn_percent", "max_sales_discount_percent"}) {
        const QJsonValue v = in.value(QLatin1String(key));
        if (!v.isDouble())
            continue;
        const std::string column = std::string(key) == "cmmsn_percent" ? "commission_percent" : key;
        call.ctx.db().exec("UPDATE users SET " + column + " = ? WHERE id = ?", {intOf(v), id});
    }
    const QJsonValue password = in.value(QStringLiteral("password"));
    if (password.isString() && !password.toString().isEmpty())
        call.ctx.db().exec("UPDATE users SET password_hash = ? WHERE id = ?", {hashPassword(password.toString().toStdString()), id});
    const auto stored = call.ctx.db().row("SELECT data FROM user_profiles WHERE user_id = ?", {id});
    QJsonObject profile = stored ? QJsonDocument::fromJson(stored->value(QStringLiteral("data")).toString().toUtf8()).object()
                                 : QJsonObject();
    for (const auto& [key, name] : kProfileKeys)
        if (in.contains(QLatin1String(key)))
            profile.insert(QLatin1String(name), in.value(QLatin1String(key)));
    // Bank details arrive as the JSON text of an object.
    if (in.value(QStringLiteral("bank_details")).isString())
        profile.insert(QStringLiteral("bankDetails"),
                       QJsonDocument::fromJson(in.value(QStringLiteral("bank_details")).toString().toUtf8()).object());
    call.ctx.db().exec("INSERT OR REPLACE INTO user_profiles (user_id, data) VALUES (?, ?)",
                       {id, QJsonDocument(profile).toJson(QJsonDocument::Compact).toStdString()});
    call.ctx.db().exec("UPDATE users SET updated_at = strftime('%Y-%m-%dT%H:%M:%fZ', 'now') WHERE id = ?", {id});
    writeAccess(call, id, in);
}

void registerUser(Call& call)
{
    call.requirePermission("user.create");
    const QJsonObject in = call.input();
    QJsonObject errors;
    const bool login = !in.contains(QStringLiteral("allow_login")) || in.value(QStringLiteral("allow_login")).toBool();
    if (trimmedTextOrEmpty(in, "first_name").empty())
        errors.insert(QStringLiteral("first_name"), QJsonArray{QStringLiteral("The first name field is required.")});
    if (trimmedTextOrEmpty(in, "email").find('@') == std::string::npos)
        errors.insert(QStringLiteral("email"), QJsonArray{QStringLiteral("The email must be a valid email address.")});
    if (login && trimmedTextOrEmpty(in, "username").empty())
        errors.insert(QStringLiteral("username"), QJsonArray{QStringLiteral("The username field is required.")});
    if (login && in.value(QStringLiteral("password")).toString().size() < 6)
        errors.insert(QStringLiteral("password"), QJsonArray{QStringLiteral("The password must be at least 6 characters.")});
    if (!errors.isEmpty())
        throw HttpError(422, "The given data was invalid.", QJsonObject{{QStringLiteral("errors"), errors}});
    requireUnique(call, in, std::nullopt);
    // A user that may not sign in gets a username nobody can type (two such
    // in one millisecond told apart by a count, the column being unique).
    static std::atomic<long long> noLoginCount{0};
    const std::string username = login ? trimmedTextOrEmpty(in, "username")
                                       : "nologin-" + std::to_string(QDateTime::currentMSecsSinceEpoch()) + "-"
                                             + std::to_string(++noLoginCount);
    releaseDeletedName(call, username, std::nullopt);
    const long long id = call.ctx.db().insert(
        "INSERT INTO users (business_id, username, password_hash, created_at, updated_at) VALUES (?, ?, '-', "
        "strftime('%Y-%m-%dT%H:%M:%fZ', 'now'), strftime('%Y-%m-%dT%H:%M:%fZ', 'now'))",
        {call.me().businessId, username});
    writeFields(call, id, in);
    call.json(201, QJsonObject{{QStringLiteral("success"), true},
                               {QStringLiteral("msg"), QStringLiteral("User added successfully")},
                               {QStringLiteral("data"), userJson(call.ctx, findUser(call, id))}});
}

void updateUser(Call& call)
{
    call.requirePermission("user.update");
    const long long id = call.pathId(1);
    findUser(call, id);
    const QJsonObject in = call.input();
    requireUnique(call, in, id);
    writeFields(call, id, in);
    call.json(200, QJsonObject{{QStringLiteral("success"), true}, {QStringLiteral("data"), userJson(call.ctx, findUser(call, id))}});
}

void deleteUser(Call& call)
{
    call.requirePermission("user.delete");
    const long long id = call.pathId(1);
    findUser(call, id);
    if (id == call.me().id)
        throw HttpError(403, "You cannot delete yourself.");
    call.ctx.db().exec("UPDATE users SET deleted_at = strftime('%Y-%m-%dT%H:%M:%fZ', 'now') WHERE id = ?", {id});
    call.json(200, QJsonObject{{QStringLiteral("success"), true}, {QStringLiteral("message"), QStringLiteral("User deleted successfully")}});
}

} // namespace

void declareUsers(Resource& r)
{
    r.tables(R"SQL(
CREATE TABLE users (
  id INTEGER PRIMARY KEY AUTOINCREMENT, business_id INTEGER, user_type TEXT NOT NULL DEFAULT 'user',
  surname TEXT, first_name TEXT, last_name TEXT, username TEXT NOT NULL UNIQUE, email TEXT,
  password_hash TEXT NOT NULL, language TEXT NOT NULL DEFAULT 'en', contact_no TEXT, address TEXT,
  max_sales_discount_percent INTEGER, allow_login INTEGER NOT NULL DEFAULT 1,
  status TEXT NOT NULL DEFAULT 'active', commission_percent INTEGER NOT NULL DEFAULT 0,
  selected_contacts INTEGER NOT NULL DEFAULT 0, access_all_locations INTEGER NOT NULL DEFAULT 1,
  is_superadmin INTEGER NOT NULL DEFAULT 0, role_id INTEGER, location_id INTEGER,
  created_at TEXT, updated_at TEXT, deleted_at TEXT);
CREATE TABLE user_locations (
  user_id INTEGER NOT NULL, location_id INTEGER NOT NULL, PRIMARY KEY (user_id, location_id));
-- A user's personal details, kept whole as the client's camelCase JSON.
CREATE TABLE user_profiles (user_id INTEGER PRIMARY KEY, data TEXT NOT NULL);
)SQL");
    r.seed([](SQLite::Database& db) {
        insertUsers(db);
        db.exec("INSERT INTO user_locations (user_id, location_id) VALUES (2, 1), (3, 1), (5, 2), (6, 1), (6, 2), (7, 1);");
        // Personal details the users table has no column for.
        db.exec(R"SQL(
INSERT INTO user_profiles (user_id, data) VALUES
  (5, '{"gender":"female","dob":"1991-04-12","currentAddress":"4 Quay Lane"}'),
  (6, '{"gender":"male","maritalStatus":"married"}');
)SQL");
    });
    r.onStart([](SandboxContext& ctx) { createUserTables(ctx.db()); });
    r.get("/user", Access::User, [](Call& call) {
        const long long page = std::max(1LL, call.intParam("page", 1));
        const long long perPage = std::clamp(call.intParam("per_page", 100), 1LL, 500LL);
        const long long business = call.me().businessId;
        std::string where = "business_id = ? AND deleted_at IS NULL";
        SqlArgs args{business};
        for (const char* key : {"username", "email"}) {
            if (const std::optional<std::string> v = call.param(key)) {
                where += std::string(" AND lower(") + key + ") = lower(?)";
                args.push_back(*v);
            }
        }
        const long long total = intOf(call.ctx.db().row("SELECT COUNT(*) AS n FROM users WHERE " + where, args)->value("n"));
        SqlArgs pageArgs = args;
        pageArgs.push_back(perPage);
        pageArgs.push_back((page - 1) * perPage);
        QJsonArray data;
        for (const QJsonValue& row : call.ctx.db().rows("SELECT * FROM users WHERE " + where + " ORDER BY id LIMIT ? OFFSET ?", pageArgs))
            data.append(userJson(call.ctx, row.toObject()));
        const long long lastPage = std::max(1LL, (total + perPage - 1) / perPage);
        call.json(200, QJsonObject{{"data", data},
                                   {"meta", QJsonObject{{"current_page", page}, {"last_page", lastPage},
                                                        {"per_page", perPage}, {"total", total}}}});
    });
    r.post("/user-registration", Access::User, registerUser);
    r.put(R"(/users/(\d+))", Access::User, updateUser);
    r.del(R"(/users/(\d+))", Access::User, deleteUser);
}

} // namespace sandbox
