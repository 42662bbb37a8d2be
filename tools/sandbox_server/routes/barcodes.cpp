// Barcode label sheet settings: the paged list, create, update, delete (the
// default is refused with 409) and set-default. The table is made here, with
// a few settings per business, one of them the default.

#include "sandbox_server/resource.h"
#include "sandbox_server/routes/presenters.h"

#include <QJsonArray>

#include <SQLiteCpp/Statement.h>

#include <algorithm>
#include <cmath>

namespace sandbox {

namespace {

// Runs at every server start, so it must do no harm when repeated: the tables are made only if
// absent, and the sample rows go in only while barcodes is empty.
void createBarcodeTables(SandboxDatabase& db)
{
    db.transaction([](SQLite::Database& d) {
        d.exec(R"SQL(
CREATE TABLE IF NOT EXISTS barcodes (
  id INTEGER PRIMARY KEY AUTOINCREMENT, business_id INTEGER NOT NULL, name TEXT NOT NULL, description TEXT,
  width REAL NOT NULL, height REAL NOT NULL, paper_width REAL NOT NULL, paper_height REAL,
  top_margin REAL NOT NULL DEFAULT 0, left_margin REAL NOT NULL DEFAULT 0,
  row_distance REAL NOT NULL DEFAULT 0, col_distance REAL NOT NULL DEFAULT 0,
  stickers_in_one_row INTEGER NOT NULL, stickers_in_one_sheet INTEGER,
  is_continuous INTEGER NOT NULL DEFAULT 0, is_default INTEGER NOT NULL DEFAULT 0,
  created_at TEXT, updated_at TEXT);
CREATE TABLE IF NOT EXISTS barcode_scripted_answers (
  id INTEGER PRIMARY KEY AUTOINCREMENT, method TEXT NOT NULL, path TEXT NOT NULL, status INTEGER NOT NULL, body TEXT);
)SQL");
        // Counts the rows of all businesses together. One remaining row is enough to skip the
        // insert, so deleted samples do not come back at the next start, and the fixed ids 1 to 5
        // do not collide with stored ones.
        SQLite::Statement count(d, "SELECT COUNT(*) FROM barcodes");
        count.executeStep();
        if (count.getColumn(0).getInt() > 0)
            return;
        // Each business starts with exactly one default: row 1 for business 1 and row 4 for
        // business 2. The continuous rolls have no paper height.
        d.exec(R"SQL(
INSERT INTO barcodes (id, business_id, name, description, width, height, paper_width, paper_height, top_margin,
                      left_margin, row_distance, col_distance, stickers_in_one_row, stickers_in_one_sheet,
                      is_continuous, is_default, created_at, updated_at) VALUES
  (1, 1, 'Roll 50 x 30 mm', 'Thermal roll, one label across', 50, 30, 50, NULL, 0, 0, 2, 0, 1, 30, 1, 1,
   '2024-03-01T08:00:00.000000Z', '2024-03-01T08:00:00.000000Z'),
  (2, 1, 'A4 sheet, 40 labels', '4 across, 10 down', 48.5, 25.4, 210, 297, 21.5, 8, 0, 2.5, 4, 40, 0, 0,
   '2024-03-01T08:00:00.000000Z', '2024-03-01T08:00:00.000000Z'),
  (3, 1, 'Letter sheet, 30 labels', NULL, 66.7, 25.4, 215.9, 279.4, 12.7, 4.8, 0, 3.2, 3, 30, 0, 0,
   '2024-03-01T08:00:00.000000Z', '2024-03-01T08:00:00.000000Z'),
  (4, 2, 'Shelf labels 38 x 21 mm', NULL, 38, 21, 210, 297, 10.7, 4.7, 0, 2.5, 5, 65, 0, 1,
   '2024-03-01T08:00:00.000000Z', '2024-03-01T08:00:00.000000Z'),
  (5, 2, 'Roll 40 x 25 mm', 'Desk printer', 40, 25, 40, NULL, 0, 0, 3, 0, 1, NULL, 1, 0,
   '2024-03-01T08:00:00.000000Z', '2024-03-01T08:00:00.000000Z');
)SQL");
    });
}

// Shared by the list and the single lookup so both answer with the same fields; a new column must
// be added here to appear in either.
const char* kColumns = "id, business_id, name, description, width, height, paper_width, paper_height, top_margin, "
                       "left_margin, row_distance, col_distance, stickers_in_one_row, stickers_in_one_sheet, "
                       "is_continuous, is_default, created_at, updated_at";

// SQLite stores the flags as 0 or 1, and the client gets false or true. The key conversion has to
// come first, since toBools looks for the camel-case names.
QJsonObject settingJson(const QJsonObject& row)
{
    QJsonObject o = camelKeys(row);
    toBools(o, {"isContinuous", "isDefault"});
    return o;
}

// Returns the raw row with its column names unchanged, or throws a 404. A setting of another
// business gives the same 404 as an unknown id, so the handlers below also use this call as their
// ownership check.
QJsonObject findSetting(Call& call, long long id)
{
    const auto row = call.ctx.db().row(std::string("SELECT ") + kColumns + " FROM barcodes WHERE id = ? AND business_id = ?",
                                       {id, call.me().businessId});
    if (!row)
        throw HttpError(404, "Barcode setting not found.");
    return *row;
}

void listSettings(Call& call)
{
    // Out-of-range values are pulled in rather than refused: per_page=500 gives 100, per_page=0
    // gives 1, and page=0 gives page 1.
    const long long perPage = std::clamp(call.intParam("per_page", 15), 1LL, 100LL);
    const long long page = std::max(call.intParam("page", 1), 1LL);
    const QJsonArray all = call.ctx.db().rows(std::string("SELECT ") + kColumns + " FROM barcodes WHERE business_id = ? ORDER BY id",
                                              {call.me().businessId});
    QJsonArray items;
    // With 23 rows and 15 per page, page 2 runs from index 15 up to 23 and holds 8 items. Page 3
    // would start at 30, so the loop does not run and the list is empty.
    for (long long i = (page - 1) * perPage; i < std::min<long long>(all.size(), page * perPage); ++i)
        items.append(settingJson(all.at(i).toObject()));
    QJsonObject body = paginated(items, int(page), int(perPage), int(all.size()), call.ctx.baseUrl() + "/desktopapi/api/barcodes");
    body.insert(QStringLiteral("success"), true);
    call.json(200, body);
}

// Takes JSON numbers only: the string "50" is refused, and so is a missing key, which reads as
// undefined.
double positive(const QJsonObject& body, const char* key)
{
    const QJsonValue v = body.value(QLatin1String(key));
    if (!v.isDouble() || v.toDouble() <= 0)
        throw HttpError::validation(key, std::string("The ") + key + " must be a number greater than 0.");
    return v.toDouble();
}

// A missing or null value counts as 0, but a value of the wrong type, such as "5", is still an
// error.
double notNegative(const QJsonObject& body, const char* key)
{
    const QJsonValue v = body.value(QLatin1String(key));
    if (v.isNull() || v.isUndefined())
        return 0;
    if (!v.isDouble() || v.toDouble() < 0)
        throw HttpError::validation(key, std::string("The ") + key + " must be a number of at least 0.");
    return v.toDouble();
}

// The body of a create or an edit, checked as the server checks it.
std::vector<std::pair<std::string, SqlValue>> barcodeFieldsOf(const QJsonObject& body)
{
    // toString gives an empty string for anything that is not a JSON string, so a numeric or
    // missing name is refused along with a blank one.
    const QString name = body.value(QStringLiteral("name")).toString().trimmed();
    if (name.isEmpty())
        throw HttpError::validation("name", "The name field is required.");
    const QJsonValue row = body.value(QStringLiteral("stickers_in_one_row"));
    // 2.5 fails because its floor is 2, while 3.0 passes and is stored as 3.
    if (!row.isDouble() || row.toDouble() < 1 || row.toDouble() != std::floor(row.toDouble()))
        throw HttpError::validation("stickers_in_one_row", "The stickers in one row must be a whole number of at least 1.");
    const QJsonValue sheet = body.value(QStringLiteral("stickers_in_one_sheet"));
    const QJsonValue description = body.value(QStringLiteral("description"));
    const bool continuous = body.value(QStringLiteral("is_continuous")).toBool();
    // The first of each pair is pasted into SQL as a column name by the create and update
    // handlers, so it must stay a fixed text and never come from the body. The entries are
    // evaluated from top to bottom, so with several bad sizes the first one listed is reported. A
    // continuous roll stores a NULL paper height whatever the body says; a sheet without one
    // stores 0.
    return {
        {"name", name.toStdString()},
        {"description", description.isString() ? SqlValue(description.toString().toStdString()) : sqlNull()},
        {"width", positive(body, "width")},
        {"height", positive(body, "height")},
        {"paper_width", positive(body, "paper_width")},
        {"paper_height", continuous ? sqlNull() : SqlValue(notNegative(body, "paper_height"))},
        {"top_margin", notNegative(body, "top_margin")},
        {"left_margin", notNegative(body, "left_margin")},
        {"row_distance", notNegative(body, "row_distance")},
        {"col_distance", notNegative(body, "col_distance")},
        {"stickers_in_one_row", static_cast<long long>(row.toDouble())},
        {"stickers_in_one_sheet", sheet.isDouble() ? SqlValue(static_cast<long long>(sheet.toDouble())) : sqlNull()},
        {"is_continuous", continuous ? 1LL : 0LL},
    };
}

// One statement sets the chosen row and clears the others of the business, so there are never two
// defaults in between. Choosing 5 for business 2 turns row 4 to 0 and row 5 to 1. The id must
// belong to the business, otherwise every row would be cleared; the callers make sure of that. It
// also renews updated_at on all rows of the business.
void makeDefault(Call& call, long long id)
{
    call.ctx.db().exec("UPDATE barcodes SET is_default = CASE WHEN id = ? THEN 1 ELSE 0 END, "
                       "updated_at = strftime('%Y-%m-%dT%H:%M:%fZ', 'now') WHERE business_id = ?",
                       {id, call.me().businessId});
}

void createSetting(Call& call)
{
    const QJsonObject body = call.input();
    const auto fields = barcodeFieldsOf(body);
    // names and marks grow in step, and args follows the order of the question marks: business_id
    // first, then one value per field.
    std::string names = "business_id, is_default, created_at, updated_at";
    std::string marks = "?, 0, strftime('%Y-%m-%dT%H:%M:%fZ', 'now'), strftime('%Y-%m-%dT%H:%M:%fZ', 'now')";
    SqlArgs args{call.me().businessId};
    for (const auto& [column, value] : fields) {
        names += ", " + column;
        marks += ", ?";
        args.push_back(value);
    }
    const long long id = call.ctx.db().insert("INSERT INTO barcodes (" + names + ") VALUES (" + marks + ")", args);
    // The row goes in with is_default 0, and makeDefault then moves the flag, so the previous
    // default is cleared too.
    if (body.value(QStringLiteral("is_default")).toBool())
        makeDefault(call, id);
    // Reads the row back so that the answer shows the new id and the times the database filled in.
    call.json(201, QJsonObject{{QStringLiteral("data"), settingJson(findSetting(call, id))}});
}

void updateSetting(Call& call)
{
    const long long id = call.pathId(1);
    // The result is not needed, only the 404: the UPDATE below filters by id alone and would
    // otherwise reach a setting of another business.
    findSetting(call, id);
    const QJsonObject body = call.input();
    const auto fields = barcodeFieldsOf(body);
    std::string sets = "updated_at = strftime('%Y-%m-%dT%H:%M:%fZ', 'now')";
    SqlArgs args;
    for (const auto& [column, value] : fields) {
        sets += ", " + column + " = ?";
        args.push_back(value);
    }
    // The id belongs to the question mark in WHERE, so it has to come after all column values.
    args.emplace_back(id);
    call.ctx.db().exec("UPDATE barcodes SET " + sets + " WHERE id = ?", args);
    // Sending false does not take the flag away, so an edit cannot leave the business without its
    // default; the flag only moves when another setting is chosen.
    if (body.value(QStringLiteral("is_default")).toBool())
        makeDefault(call, id);
    call.json(200, QJsonObject{{QStringLiteral("data"), settingJson(findSetting(call, id))}});
}

void deleteSetting(Call& call)
{
    const long long id = call.pathId(1);
    // The lookup comes first, so an unknown id gives 404 before the default is considered, and the
    // DELETE by id alone stays within the business.
    if (intOf(findSetting(call, id).value(QStringLiteral("is_default"))) != 0)
        throw HttpError(409, "The default barcode setting cannot be deleted. Choose another default first.");
    call.ctx.db().exec("DELETE FROM barcodes WHERE id = ?", {id});
    call.res.status = 204;
}

void setDefaultSetting(Call& call)
{
    const long long id = call.pathId(1);
    // Must precede makeDefault, which with a foreign or unknown id would clear the current default
    // and set none.
    findSetting(call, id);
    makeDefault(call, id);
    call.json(200, QJsonObject{{QStringLiteral("success"), true}, {QStringLiteral("data"), settingJson(findSetting(call, id))}});
}

// The table name must match the one made in createBarcodeTables. All five barcode routes go
// through this wrapper.
RouteHandler scriptableBarcodeRoute(RouteHandler handler) { return scriptableFrom("barcode_scripted_answers", std::move(handler)); }

} // namespace

void declareBarcodes(Resource& r)
{
    // Registered as start work rather than through tables(), so data folders made earlier get the
    // tables too, and they exist before the first request.
    r.onStart([](SandboxContext& ctx) { createBarcodeTables(ctx.db()); });
    r.get("/barcodes", Access::User, scriptableBarcodeRoute(listSettings));
    r.post("/barcodes", Access::User, scriptableBarcodeRoute(createSetting));
    // The group feeds pathId(1), and only digits match. As patterns cover the whole path,
    // "/barcodes/5/set-default" does not match this one.
    r.put(R"(/barcodes/(\d+))", Access::User, scriptableBarcodeRoute(updateSetting));
    r.del(R"(/barcodes/(\d+))", Access::User, scriptableBarcodeRoute(deleteSetting));
    r.post(R"(/barcodes/(\d+)/set-default)", Access::User, scriptableBarcodeRoute(setDefaultSetting));
}

} // namespace sandbox
