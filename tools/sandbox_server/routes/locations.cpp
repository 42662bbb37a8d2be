// Business locations: the list, create, update, delete and activate-deactivate.

#include "sandbox_server/resource.h"
#include "sandbox_server/routes/presenters.h"

#include <QJsonArray>

#include <algorithm>

namespace sandbox {

namespace {

// Lists, creates, changes, soft-deletes and switches the business locations of the signed-in
// user's business, with SQL run directly on the sandbox database. The write handlers check
// kManagePermission first, and those for an existing row then call findLocation so that a foreign,
// deleted or unknown id ends in a 404 before anything is changed. Create and update share
// formFields, whose result supplies both the column names and the bound values of their SQL.
// Create, update and toggle read the row again after writing, so the answer shows what is now
// stored. declareLocations registers the table, the demo rows and the routes.
constexpr const char* kManagePermission = "business_settings.access";

// The text fields a location form may send; every one is a column of the same name.
constexpr const char* kLocationTextFields[] = {"name", "location_id", "landmark", "city", "state", "country",
                                               "zip_code", "mobile", "alternate_number", "email", "website",
                                               "custom_field1", "custom_field2", "custom_field3", "custom_field4"};

std::string locationUrl(SandboxContext& ctx)
{
    return ctx.baseUrl() + "/desktopapi/api/business-locations";
}

QJsonObject findLocation(Call& call, long long id)
{
    // The id is matched together with the business, so a location of another business gives the
    // same 404 as one that does not exist. Deleted rows stay in the table; the deleted_at test
    // hides them here.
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
    std::vector<std::pair<std::string, SqlValue>> fields;
    // Walks the known fields, not the body: other keys are ignored without an error, and only
    // these names can reach the SQL text built by create and update.
    for (const char* field : kLocationTextFields) {
        const QString key = QString::fromLatin1(field);
        // A field not sent is left out, while one sent as null is kept with a null value. For an
        // update, the first leaves the column alone and the second clears it.
        if (!body.contains(key))
            continue;
        const QJsonValue value = body.value(key);
        if (value.isNull()) {
            fields.emplace_back(field, sqlNull());
        } else if (value.isString()) {
            // The length is taken before trimming, so blanks at the ends count towards the 255.
            if (value.toString().size() > 255)
                throw HttpError::validation(field, std::string("The ") + field + " may not be greater than 255 characters.");
            fields.emplace_back(field, value.toString().trimmed().toStdString());
        } else if (value.isDouble()) {
            // Fifteen significant digits keep longer whole numbers readable: 20457123 stays
            // "20457123", where the default of six digits would give "2.04571e+07".
            fields.emplace_back(field, QString::number(value.toDouble(), 'g', 15).toStdString());
        } else {
            throw HttpError::validation(field, std::string("The ") + field + " must be a string.");
        }
    }
    return fields;
}

// True only when a name was sent and is null or empty. A body without a name gives false, so an
// update may omit it, and createLocation has to test for its presence itself.
bool blankName(const std::vector<std::pair<std::string, SqlValue>>& fields)
{
    const auto it = std::find_if(fields.begin(), fields.end(), [](const auto& f) { return f.first == "name"; });
    if (it == fields.end())
        return false;
    // get_if gives a null pointer when the value is not a text, which is how a name sent as null
    // is recognised. A name of blanks only was already trimmed to an empty text by formFields.
    const auto* text = std::get_if<std::string>(&it->second);
    return !text || text->empty();
}

void listLocations(Call& call)
{
    // Values out of range are pulled in, not refused: page 0 becomes 1 and per_page 5000 becomes
    // 1000.
    const long long page = std::clamp(call.intParam("page", 1), 1LL, 1000000LL);
    const long long perPage = std::clamp(call.intParam("per_page", 15), 1LL, 1000LL);
    SandboxDatabase& db = call.ctx.db();
    const long long businessId = call.me().businessId;
    // The conditions must stay the same as in the query below, or the total no longer fits the
    // rows. COUNT gives a row even when nothing matches, so the result is read without a test.
    const auto count = db.row("SELECT COUNT(*) AS n FROM business_locations WHERE business_id = ? AND deleted_at IS NULL",
                              {businessId});
    const int total = static_cast<int>(intOf(count->value(QStringLiteral("n"))));
    QJsonArray items;
    // The fixed order by id keeps pages from overlapping. Page 3 with 15 per page skips (3 - 1) *
    // 15 = 30 rows.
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
    // The name column is NOT NULL, so a missing name is caught here and answered as a field error
    // before the insert could fail on it.
    if (!hasName || blankName(fields))
        throw HttpError::validation("name", "The name field is required.");

    // Columns, marks and arguments grow in step, and their order must agree. With only name and
    // city sent, the marks become "?, datetime('now'), datetime('now'), ?, ?" and the arguments
    // are the business id, the name and the city.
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
    // JSON kept as text, in the shape the demo rows use: the switch is the text "1", and no
    // account is linked yet.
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
    // Called for its 404 alone. It runs before the fields are checked, so an unknown id is
    // reported ahead of a bad field.
    findLocation(call, id);
    const auto fields = formFields(call.input());
    if (blankName(fields))
        throw HttpError::validation("name", "The name field is required.");
    // A body without a known field changes nothing, not even updated_at, and still gets the
    // success answer with the current row.
    if (!fields.empty()) {
        // Starting with updated_at lets each further piece begin with a comma. Sending only city
        // gives "updated_at = datetime('now'), city = ?"; the id is added last because its mark
        // stands in the WHERE.
        std::string sets = "updated_at = datetime('now')";
        SqlArgs args;
        for (const auto& [column, value] : fields) {
            sets += ", " + column + " = ?";
            args.push_back(value);
        }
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
    // The row is only marked, so records that refer to it keep their target. A second delete of
    // the same id gets a 404 from findLocation.
    call.ctx.db().exec("UPDATE business_locations SET deleted_at = datetime('now') WHERE id = ?", {id});
    call.json(200, QJsonObject{{QStringLiteral("success"), true},
                               {QStringLiteral("message"), QStringLiteral("Location deleted successfully")}});
}

void toggleLocation(Call& call)
{
    call.requirePermission(kManagePermission);
    const long long id = call.pathId(1);
    findLocation(call, id);
    // The flip is computed in SQL from the stored value: 1 - 1 = 0 and 1 - 0 = 1. It relies on the
    // column holding only 0 or 1.
    call.ctx.db().exec("UPDATE business_locations SET is_active = 1 - is_active, updated_at = datetime('now') WHERE id = ?", {id});
    call.json(200, QJsonObject{{QStringLiteral("success"), true},
                               {QStringLiteral("message"), QStringLiteral("Location status updated successfully")},
                               {QStringLiteral("data"), locationSnakeJson(call.ctx, findLocation(call, id))}});
}

} // namespace

void declareLocations(Resource& r)
{
    // Each name in kLocationTextFields must be a column here, since the names go into the SQL
    // unchanged. A location created through the form takes the defaults for the columns it does
    // not set, so it starts active.
    r.tables(R"SQL(
CREATE TABLE business_locations (
  id INTEGER PRIMARY KEY AUTOINCREMENT, business_id INTEGER NOT NULL, location_id TEXT,
  name TEXT NOT NULL, landmark TEXT, country TEXT, state TEXT, city TEXT, zip_code TEXT,
  invoice_scheme_id INTEGER, invoice_layout_id INTEGER, selling_price_group_id INTEGER,
  print_receipt_on_invoice INTEGER NOT NULL DEFAULT 1, receipt_printer_type TEXT,
  printer_id INTEGER, mobile TEXT, alternate_number TEXT, email TEXT, website TEXT,
  featured_products TEXT, is_active INTEGER NOT NULL DEFAULT 1,
  default_payment_accounts TEXT,
  custom_field1 TEXT, custom_field2 TEXT, custom_field3 TEXT, custom_field4 TEXT,
  deleted_at TEXT, created_at TEXT, updated_at TEXT);
)SQL");
    // Location 3 belongs to business 2, so a user of business 1 neither sees it in the list nor
    // reaches it by id. The stamps here are ISO text ending in Z, while the handlers store
    // SQLite's "yyyy-MM-dd HH:mm:ss", so a reader of these columns meets both forms.
    r.seed(R"SQL(
INSERT INTO business_locations (id, business_id, location_id, name, landmark, country, state, city, zip_code,
    invoice_scheme_id, invoice_layout_id, selling_price_group_id, print_receipt_on_invoice, receipt_printer_type,
    mobile, email, website, featured_products, is_active, default_payment_accounts, created_at, updated_at) VALUES
  (1, 1, 'BL0001', 'Main Store', 'Next to the ferry terminal', 'Germany', 'Hamburg', 'Hamburg', '20457',
   1, 1, NULL, 1, 'browser', '+49 40 555 0101', 'main@harbour-store.test', 'https://harbour-store.test',
   '["1","3"]', 1,
   '{"cash":{"is_enabled":"1","account":"1"},"card":{"is_enabled":"1","account":"2"},"cheque":{"is_enabled":"0","account":null},"bank_transfer":{"is_enabled":"1","account":"3"},"other":{"is_enabled":"0","account":null},"custom_pay_1":{"is_enabled":"1","account":null},"custom_pay_2":{"is_enabled":"0","account":null}}',
   '2024-01-01T08:00:00.000000Z', '2024-01-15T09:30:00.000000Z'),
  (2, 1, 'BL0002', 'Airport Kiosk', 'Terminal 2', 'Germany', 'Hamburg', 'Hamburg', '22335',
   1, 1, NULL, 1, 'browser', '+49 40 555 0102', NULL, NULL, NULL, 1,
   '{"cash":{"is_enabled":"1","account":"1"},"card":{"is_enabled":"1","account":"2"}}',
   '2024-01-02T08:00:00.000000Z', '2024-01-15T09:30:00.000000Z'),
  (3, 2, 'TR0001', 'Traders HQ', NULL, 'Kuwait', 'Al Asimah', 'Kuwait City', '13001',
   NULL, NULL, NULL, 1, 'browser', '+965 555 0103', NULL, NULL, NULL, 1,
   '{"cash":{"is_enabled":"1","account":"4"}}',
   '2024-02-01T08:00:00.000000Z', '2024-02-01T08:00:00.000000Z');
)SQL");
    // The list asks for no permission beyond Access::User; the other handlers add their own check.
    // The digits in brackets are the path part that pathId(1) reads.
    r.get("/business-locations", Access::User, listLocations);
    r.post("/business-locations", Access::User, createLocation);
    r.put(R"(/business-locations/(\d+))", Access::User, updateLocation);
    r.del(R"(/business-locations/(\d+))", Access::User, deleteLocation);
    r.post(R"(/business-locations/(\d+)/activate-deactivate)", Access::User, toggleLocation);
}

} // namespace sandbox
