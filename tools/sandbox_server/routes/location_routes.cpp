// Business locations: the list, create, update, delete and activate-deactivate.

#include "sandbox_server/routes/presenters.h"
#include "sandbox_server/routes/routes.h"

#include <QJsonArray>

#include <algorithm>

namespace sandbox {

namespace {

// Serves the business location routes over the business_locations table, for the signed-in user's
// business. Create and update pass the request through formFields, which gives checked column and
// value pairs, and build their SQL from those pairs. Update, delete and toggle first call
// findLocation, which throws a 404, and then write by id alone, so that call must come first.
// Deleting sets deleted_at, and the reads here skip such rows.
constexpr const char* kManagePermission = "business_settings.access";

// The text fields a location form may send; every one is a column of the same name.
constexpr const char* kTextFields[] = {"name", "location_id", "landmark", "city", "state", "country",
                                       "zip_code", "mobile", "alternate_number", "email", "website",
                                       "custom_field1", "custom_field2", "custom_field3", "custom_field4"};

std::string locationUrl(SandboxContext& ctx)
{
    return ctx.baseUrl() + "/desktopapi/api/business-locations";
}

// An unknown id, another business's location and a deleted one all end in the same 404. Callers
// that ignore the result use it purely as this check.
QJsonObject findLocation(Call& call, long long id)
{
    const auto row = call.ctx.db().row(
        "SELECT * FROM business_locations WHERE id = ? AND business_id = ? AND deleted_at IS NULL",
        {id, call.me().businessId});
    if (!row)
        throw HttpError(404, "Business location not found.");
    return *row;
}

// The form's fields, checked: texts (numbers are taken as their text) or null.
std::vector<std::pair<std::string, SqlValue>> formFields(const QJsonObject& body)
{
    // Only names from kTextFields get in, and callers join them into SQL as column names while the
    // values are bound. An absent field is left out, so an update keeps its column; a null field
    // is kept and clears it.
    std::vector<std::pair<std::string, SqlValue>> fields;
    for (const char* field : kTextFields) {
        const QString key = QString::fromLatin1(field);
        if (!body.contains(key))
            continue;
        const QJsonValue value = body.value(key);
        if (value.isNull()) {
            fields.emplace_back(field, sqlNull());
        } else if (value.isString()) {
            // The length is taken before trimming, so 255 letters and a trailing space count as
            // 256 and are refused.
            if (value.toString().size() > 255)
                throw HttpError::validation(field, std::string("The ") + field + " may not be greater than 255 characters.");
            fields.emplace_back(field, value.toString().trimmed().toStdString());
        } else if (value.isDouble()) {
            // Fifteen significant digits keep long numbers whole: a mobile sent as 5551234567
            // becomes "5551234567", where the default of six digits would give "5.55123e+09".
            fields.emplace_back(field, QString::number(value.toDouble(), 'g', 15).toStdString());
        } else {
            // Reached by booleans, arrays and objects; one such field refuses the whole request
            // before anything is written.
            throw HttpError::validation(field, std::string("The ") + field + " must be a string.");
        }
    }
    return fields;
}

// False when no name was sent, which lets an update leave it out; create therefore tests for its
// presence separately. A null name holds no string and counts as blank, as does one that was only
// spaces, since formFields has trimmed it.
bool blankName(const std::vector<std::pair<std::string, SqlValue>>& fields)
{
    const auto it = std::find_if(fields.begin(), fields.end(), [](const auto& f) { return f.first == "name"; });
    if (it == fields.end())
        return false;
    const auto* text = std::get_if<std::string>(&it->second);
    return !text || text->empty();
}

void listLocations(Call& call)
{
    // The limits keep the offset from going negative and let both values fit the int casts below.
    // Page 3 with 15 per page skips (3 - 1) * 15 = 30 rows.
    const long long page = std::clamp(call.intParam("page", 1), 1LL, 1000000LL);
    const long long perPage = std::clamp(call.intParam("per_page", 15), 1LL, 1000LL);
    SandboxDatabase& db = call.ctx.db();
    const long long businessId = call.me().businessId;
    // Uses the same filter as the page query, so the total matches the rows that can be paged
    // through. COUNT gives a row even when nothing matches, so the result can be dereferenced.
    const auto count = db.row("SELECT COUNT(*) AS n FROM business_locations WHERE business_id = ? AND deleted_at IS NULL",
                              {businessId});
    const int total = static_cast<int>(intOf(count->value(QStringLiteral("n"))));
    QJsonArray items;
    for (const QJsonValue& row : db.rows("SELECT * FROM business_locations WHERE business_id = ? AND deleted_at IS NULL "
                                         "ORDER BY id LIMIT ? OFFSET ?",
                                         {businessId, perPage, (page - 1) * perPage}))
        items.append(locationSnakeJson(call.ctx, row.toObject()));
    call.json(200, paginated(items, static_cast<int>(page), static_cast<int>(perPage), total, locationUrl(call.ctx)));
}

void createLocation(Call& call)
{
    call.requirePermission(kManagePermission);
    const auto fields = formFields(call.input());
    const bool hasName = std::any_of(fields.begin(), fields.end(), [](const auto& f) { return f.first == "name"; });
    if (!hasName || blankName(fields))
        throw HttpError::validation("name", "The name field is required.");

    // Columns, marks and args must grow in step, as values are bound by position. With name and
    // city sent, the marks are "?, datetime('now'), datetime('now'), ?, ?" and args holds the
    // business id and the two texts; the dates take no argument.
    std::string columns = "business_id, created_at, updated_at";
    std::string marks = "?, datetime('now'), datetime('now')";
    SqlArgs args{call.me().businessId};
    for (const auto& [column, value] : fields) {
        columns += ", " + column;
        marks += ", ?";
        args.push_back(value);
    }
    // A new location accepts cash until its accounts are set.
    columns += ", default_payment_accounts";
    marks += ", ?";
    args.emplace_back(std::string(R"({"cash":{"is_enabled":"1","account":null}})"));
    const long long id = call.ctx.db().insert("INSERT INTO business_locations (" + columns + ") VALUES (" + marks + ")", args);
    call.json(201, QJsonObject{{QStringLiteral("success"), true},
                               {QStringLiteral("message"), QStringLiteral("Location added successfully")},
                               {QStringLiteral("data"), locationSnakeJson(call.ctx, findLocation(call, id))}});
}

void updateLocation(Call& call)
{
    call.requirePermission(kManagePermission);
    const long long id = call.pathId(1);
    // Called for its 404 alone, before the form is checked or written.
    findLocation(call, id);
    const auto fields = formFields(call.input());
    if (blankName(fields))
        throw HttpError::validation("name", "The name field is required.");
    // With no known field sent, nothing is written and updated_at stays as it was; the answer is
    // still 200 with the current row.
    if (!fields.empty()) {
        // Starting with updated_at lets each field add itself with a leading comma. City and email
        // give "updated_at = datetime('now'), city = ?, email = ?".
        std::string sets = "updated_at = datetime('now')";
        SqlArgs args;
        for (const auto& [column, value] : fields) {
            sets += ", " + column + " = ?";
            args.push_back(value);
        }
        // The id goes in last because its mark, in the WHERE clause, comes after all the SET
        // marks.
        args.emplace_back(id);
        call.ctx.db().exec("UPDATE business_locations SET " + sets + " WHERE id = ?", args);
    }
    call.json(200, QJsonObject{{QStringLiteral("success"), true},
                               {QStringLiteral("message"), QStringLiteral("Location updated successfully")},
                               {QStringLiteral("data"), locationSnakeJson(call.ctx, findLocation(call, id))}});
}

void deleteLocation(Call& call)
{
    call.requirePermission(kManagePermission);
    const long long id = call.pathId(1);
    findLocation(call, id);
    // The row stays in the table with a deletion time. From then on the list leaves it out and
    // findLocation no longer finds it, so a second delete answers 404.
    call.ctx.db().exec("UPDATE business_locations SET deleted_at = datetime('now') WHERE id = ?", {id});
    call.json(200, QJsonObject{{QStringLiteral("success"), true},
                               {QStringLiteral("message"), QStringLiteral("Location deleted successfully")}});
}

void toggleLocation(Call& call)
{
    call.requirePermission(kManagePermission);
    const long long id = call.pathId(1);
    findLocation(call, id);
    // 1 - is_active turns 1 into 0 and 0 into 1 inside the statement, so the current state need
    // not be read first. The row is read again below to answer with the new state.
    call.ctx.db().exec("UPDATE business_locations SET is_active = 1 - is_active, updated_at = datetime('now') WHERE id = ?", {id});
    call.json(200, QJsonObject{{QStringLiteral("success"), true},
                               {QStringLiteral("message"), QStringLiteral("Location status updated successfully")},
                               {QStringLiteral("data"), locationSnakeJson(call.ctx, findLocation(call, id))}});
}

} // namespace

void registerLocationRoutes(Routes& routes)
{
    routes.get("/business-locations", Access::User, listLocations);
    routes.post("/business-locations", Access::User, createLocation);
    // The captured digits are what pathId(1) reads in the handlers, so the id must remain the
    // first group of each pattern.
    routes.put(R"(/business-locations/(\d+))", Access::User, updateLocation);
    routes.del(R"(/business-locations/(\d+))", Access::User, deleteLocation);
    routes.post(R"(/business-locations/(\d+)/activate-deactivate)", Access::User, toggleLocation);
}

} // namespace sandbox
