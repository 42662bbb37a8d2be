// Warranties: list, create, update, delete.

#include "sandbox_server/resource.h"
#include "sandbox_server/routes/presenters.h"

#include <QJsonArray>

#include <algorithm>

namespace sandbox {

namespace {

// The whole row goes out, since the queries here select every column; a column added to the table
// therefore shows up in the answers too.
QJsonObject warrantyJson(const QJsonObject& row) { return camelKeys(row); }

// Looks the id up within the caller's business, so another business's warranty gives the same 404
// as a missing one. Update and delete filter by id alone and rely on this check running first.
QJsonObject findWarranty(Call& call, long long id)
{
    const auto row =
        call.ctx.db().row("SELECT * FROM warranties WHERE id = ? AND business_id = ?", {id, call.me().businessId});
    if (!row)
        throw HttpError(404, "Warranty not found.");
    return *row;
}

struct WarrantyFields {
    std::string name;
    // Stays NULL when the description is missing, not text or blank.
    SqlValue description = sqlNull();
    long long duration = 0;
    std::string durationType;
};

// Shared by create and update. It throws at the first bad field, so a reply names one field at a
// time. An update replaces all four values: leaving out the description clears it.
WarrantyFields warrantyFieldsOf(const QJsonObject& body)
{
    WarrantyFields f;
    const QString name = body.value(QStringLiteral("name")).toString().trimmed();
    // toString() gives an empty string for anything but text, so a number sent as the name is
    // refused here as well.
    if (name.isEmpty())
        throw HttpError::validation("name", "The name field is required.");
    f.name = name.toStdString();
    const QJsonValue description = body.value(QStringLiteral("description"));
    if (description.isString() && !description.toString().trimmed().isEmpty())
        f.description = description.toString().trimmed().toStdString();
    const QJsonValue duration = body.value(QStringLiteral("duration"));
    // Only a JSON number passes: the text "3" is refused, while 0 is accepted.
    if (!duration.isDouble() || duration.toDouble() < 0)
        throw HttpError::validation("duration", "The duration must be a whole number of at least 0.");
    f.duration = intOf(duration);
    f.durationType = body.value(QStringLiteral("duration_type")).toString().toStdString();
    // The match is exact: "Days" or a missing value is refused.
    if (f.durationType != "days" && f.durationType != "months" && f.durationType != "years")
        throw HttpError::validation("duration_type", "The selected duration type is invalid.");
    return f;
}

void listWarranties(Call& call)
{
    // Out-of-range paging is corrected, not refused: per_page 0 becomes 1, 5000 becomes 1000, and
    // page -3 becomes 1.
    const long long perPage = std::clamp(call.intParam("per_page", 15), 1LL, 1000LL);
    const long long page = std::max(call.intParam("page", 1), 1LL);
    const QJsonArray all =
        call.ctx.db().rows("SELECT * FROM warranties WHERE business_id = ? ORDER BY id", {call.me().businessId});
    QJsonArray items;
    // With 20 rows and 15 per page, page 2 runs from index 15 to min(20, 30) and gives 5 items.
    // Page 3 starts at 30, past the end, and gives an empty list.
    for (long long i = (page - 1) * perPage; i < std::min<long long>(all.size(), page * perPage); ++i)
        items.append(warrantyJson(all.at(i).toObject()));
    call.json(200,
              paginated(items, int(page), int(perPage), int(all.size()), call.ctx.baseUrl() + "/desktopapi/api/warranties"));
}

void createWarranty(Call& call)
{
    const WarrantyFields f = warrantyFieldsOf(call.input());
    const long long id = call.ctx.db().insert(
        "INSERT INTO warranties (business_id, name, description, duration, duration_type, created_at, updated_at) VALUES "
        "(?, ?, ?, ?, ?, strftime('%Y-%m-%dT%H:%M:%fZ', 'now'), strftime('%Y-%m-%dT%H:%M:%fZ', 'now'))",
        {call.me().businessId, f.name, f.description, f.duration, f.durationType});
    // The row is read back so that the answer carries the id and the timestamps the database
    // wrote.
    call.json(201, QJsonObject{{QStringLiteral("data"), warrantyJson(findWarranty(call, id))}});
}

void updateWarranty(Call& call)
{
    const long long id = call.pathId(1);
    // Called for its 404 only. It runs before the body is checked, so an unknown id is reported
    // even when the fields are bad too.
    findWarranty(call, id);
    const WarrantyFields f = warrantyFieldsOf(call.input());
    call.ctx.db().exec("UPDATE warranties SET name = ?, description = ?, duration = ?, duration_type = ?, "
                       "updated_at = strftime('%Y-%m-%dT%H:%M:%fZ', 'now') WHERE id = ?",
                       {f.name, f.description, f.duration, f.durationType, id});
    call.json(200, QJsonObject{{QStringLiteral("data"), warrantyJson(findWarranty(call, id))}});
}

void deleteWarranty(Call& call)
{
    const long long id = call.pathId(1);
    findWarranty(call, id);
    call.ctx.db().exec("DELETE FROM warranties WHERE id = ?", {id});
    call.json(200, QJsonObject{{QStringLiteral("success"), true}});
}

} // namespace

void declareWarranties(Resource& r)
{
    r.tables(R"SQL(
CREATE TABLE warranties (
  id INTEGER PRIMARY KEY AUTOINCREMENT, business_id INTEGER NOT NULL, name TEXT NOT NULL,
  description TEXT, duration INTEGER NOT NULL, duration_type TEXT NOT NULL,
  created_at TEXT, updated_at TEXT);
)SQL");
    // The fourth row belongs to business 2, so users of business 1 get a 404 for it. With
    // AUTOINCREMENT the next id after these is 5.
    r.seed(R"SQL(
INSERT INTO warranties (id, business_id, name, description, duration, duration_type, created_at, updated_at) VALUES
  (1, 1, 'Standard', 'Maker''s warranty', 1, 'years', '2024-01-02T08:00:00.000000Z', '2024-01-02T08:00:00.000000Z'),
  (2, 1, 'Extended', NULL, 3, 'years', '2024-01-02T08:00:00.000000Z', '2024-01-02T08:00:00.000000Z'),
  (3, 1, 'Return window', NULL, 30, 'days', '2024-01-02T08:00:00.000000Z', '2024-01-02T08:00:00.000000Z'),
  (4, 2, 'Six months', NULL, 6, 'months', '2024-02-02T08:00:00.000000Z', '2024-02-02T08:00:00.000000Z');
)SQL");
    r.get("/warranties", Access::User, listWarranties);
    r.post("/warranties", Access::User, createWarranty);
    // The digits captured by the pattern are what the handler reads with pathId(1).
    r.put(R"(/warranties/(\d+))", Access::User, updateWarranty);
    r.del(R"(/warranties/(\d+))", Access::User, deleteWarranty);
}

} // namespace sandbox
