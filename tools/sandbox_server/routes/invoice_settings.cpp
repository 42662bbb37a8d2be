// Invoice settings: the business's invoice layouts (multipart create and
// update, the design options) and invoice schemes (list and one action route).
// The tables are made, and a few of each seeded, when the server starts.

#include "sandbox_server/resource.h"
#include "sandbox_server/routes/route_values.h"

#include <QDate>
#include <QJsonArray>
#include <QJsonDocument>

#include <algorithm>

namespace sandbox {

namespace {

// Serves the invoice layout and invoice scheme routes from two SQLite tables, with rows limited to
// the signed-in user's business. A layout keeps its form fields as one JSON text of strings, while
// the default flag and image paths have columns of their own; layoutJson joins both into the
// client's form. A scheme is plain columns, and schemeJson works out its next invoice number on
// each read. The start hook makes and seeds the tables the handlers query. Updates check the row's
// business first and then write by id alone, so that lookup has to stay ahead of the write.
constexpr int kLayoutsPerPage = 10;

// Flags are the texts "true" and "false", not JSON booleans, because layoutJson reads each field
// with toString(), which gives an empty text for a boolean and would turn every flag off.
QString layoutSeed(const char* name, const char* design, const char* heading, bool showLogo, const char* colour)
{
    QJsonObject f{
        {QStringLiteral("name"), QString::fromUtf8(name)},
        {QStringLiteral("design"), QString::fromUtf8(design)},
        {QStringLiteral("header_text"), QStringLiteral("<b>Morquent Demo Store</b>")},
        {QStringLiteral("footer_text"), QStringLiteral("Thank you for shopping with us.")},
        {QStringLiteral("highlight_color"), QString::fromLatin1(colour)},
        {QStringLiteral("cn_heading"), QStringLiteral("Credit Note")},
        {QStringLiteral("show_reward_point"), QStringLiteral("true")},
        {QStringLiteral("invoice_heading"), QString::fromUtf8(heading)},
        {QStringLiteral("invoice_no_prefix"), QStringLiteral("Invoice No.")},
        {QStringLiteral("quotation_heading"), QStringLiteral("Quotation")},
        {QStringLiteral("sub_heading_line1"), QStringLiteral("Main Street 1")},
        {QStringLiteral("total_label"), QStringLiteral("Total")},
        {QStringLiteral("sub_total_label"), QStringLiteral("Subtotal")},
        {QStringLiteral("table_product_label"), QStringLiteral("Product")},
        {QStringLiteral("table_qty_label"), QStringLiteral("Quantity")},
        {QStringLiteral("show_business_name"), QStringLiteral("true")},
        {QStringLiteral("show_location_name"), QStringLiteral("true")},
        {QStringLiteral("show_logo"), showLogo ? QStringLiteral("true") : QStringLiteral("false")},
        {QStringLiteral("show_customer"), QStringLiteral("true")},
        {QStringLiteral("show_email"), QStringLiteral("true")},
        {QStringLiteral("show_tax_1"), QStringLiteral("true")},
        {QStringLiteral("show_barcode"), QStringLiteral("false")},
    };
    return QString::fromUtf8(QJsonDocument(f).toJson(QJsonDocument::Compact));
}

void ensureInvoiceTables(SandboxDatabase& db)
{
    // IF NOT EXISTS lets this run at each start without touching a table that is already there.
    // The form fields share fields_json, so a new layout field needs no new column.
    db.exec(R"SQL(CREATE TABLE IF NOT EXISTS invoice_layouts (
  id INTEGER PRIMARY KEY AUTOINCREMENT, business_id INTEGER NOT NULL, fields_json TEXT NOT NULL,
  is_default INTEGER NOT NULL DEFAULT 0, logo_url TEXT, letter_head_url TEXT, created_at TEXT, updated_at TEXT))SQL");
    db.exec(R"SQL(CREATE TABLE IF NOT EXISTS invoice_schemes (
  id INTEGER PRIMARY KEY AUTOINCREMENT, business_id INTEGER NOT NULL, name TEXT NOT NULL,
  scheme_type TEXT NOT NULL DEFAULT 'blank', prefix TEXT, number_type TEXT NOT NULL DEFAULT 'sequential',
  start_number INTEGER NOT NULL DEFAULT 1, invoice_count INTEGER NOT NULL DEFAULT 0,
  total_digits INTEGER NOT NULL DEFAULT 4, is_default INTEGER NOT NULL DEFAULT 0))SQL");
    // Seeds go in only while the table holds no row for any business, so rows that are already
    // stored are never doubled or overwritten.
    if (!db.row("SELECT 1 FROM invoice_layouts LIMIT 1")) {
        const std::string now = "2026-01-05T09:00:00.000000Z";
        // The list below fills this by position. Four members are const char*, so swapping two of
        // them would still compile and put the wrong text in each field.
        struct Seed {
            long long business;
            const char* name;
            const char* design;
            const char* heading;
            bool showLogo;
            bool isDefault;
            const char* colour;
        };
        // Each business gets exactly one default. Business 2 has a row of its own, which the
        // business_id filters keep out of business 1's list of three.
        for (const Seed& s : {Seed{1, "Default", "classic", "Invoice", true, true, "#0078d4"},
                              Seed{1, "Receipt 80 mm", "slim", "Receipt", false, false, "#107c10"},
                              Seed{1, "Detailed A4", "detailed", "Tax Invoice", true, false, "#7a1f5c"},
                              Seed{2, "Other business", "classic", "Invoice", false, true, "#0078d4"}})
            db.insert("INSERT INTO invoice_layouts (business_id, fields_json, is_default, logo_url, created_at, updated_at) "
                      "VALUES (?, ?, ?, ?, ?, ?)",
                      {s.business, layoutSeed(s.name, s.design, s.heading, s.showLogo, s.colour).toStdString(),
                       s.isDefault ? 1LL : 0LL, s.showLogo ? std::string("/uploads/invoice_logos/logo.png") : std::string(), now,
                       now});
    }
    if (!db.row("SELECT 1 FROM invoice_schemes LIMIT 1")) {
        // number_type is left to the table's default, 'sequential'. The counts differ so that the
        // next numbers do too: 'Default' stands at 1 + 12 = 13, 'Yearly' at 100 + 3 = 103 and
        // 'Wholesale' at 1 + 0 = 1.
        db.exec("INSERT INTO invoice_schemes (business_id, name, scheme_type, prefix, start_number, invoice_count, "
                "total_digits, is_default) VALUES "
                "(1, 'Default', 'blank', 'INV', 1, 12, 4, 1), (1, 'Yearly', 'year', 'Y', 100, 3, 5, 0), "
                "(1, 'Wholesale', 'blank', 'WS-', 1, 0, 6, 0), (2, 'Other business', 'blank', 'OB', 1, 0, 4, 1)");
    }
}

// A stored layout in the camelCase form the client reads: the flags as
// booleans, every other field as the text it was sent.
QJsonObject layoutJson(Call& call, const QJsonObject& row)
{
    // A text that does not parse gives an empty object here, so the answer would then hold just
    // the column values and the two image URLs.
    const QJsonObject fields = QJsonDocument::fromJson(row.value(QStringLiteral("fields_json")).toString().toUtf8()).object();
    QJsonObject out{
        {QStringLiteral("id"), row.value(QStringLiteral("id"))},
        {QStringLiteral("businessId"), row.value(QStringLiteral("business_id"))},
        {QStringLiteral("isDefault"), row.value(QStringLiteral("is_default")).toInt() == 1},
        {QStringLiteral("createdAt"), row.value(QStringLiteral("created_at"))},
        {QStringLiteral("updatedAt"), row.value(QStringLiteral("updated_at"))},
    };
    for (auto it = fields.begin(); it != fields.end(); ++it) {
        // saveLayout copies every sent field into fields_json, these three included. Their real
        // values are in the columns, so the copies are skipped; otherwise an old "is_default" text
        // could replace the boolean set above.
        if (it.key() == QLatin1String("is_default") || it.key() == QLatin1String("logo") || it.key() == QLatin1String("letter_head"))
            continue;
        const QString text = it.value().toString();
        // The "show_" prefix alone decides that a field is a flag, so a new flag needs that prefix
        // to reach the client as a boolean. Both "true" and "1" count as on; any other text is
        // off.
        if (it.key().startsWith(QLatin1String("show_")))
            out.insert(camelKey(it.key()), text == QLatin1String("true") || text == QLatin1String("1"));
        else
            out.insert(camelKey(it.key()), text);
    }
    // Paths are stored without the host and get the server's base URL on reading. NULL and the
    // empty text both become JSON null: the seeds leave letter_head_url NULL, and saveLayout
    // writes an empty text for a dropped image.
    const auto url = [&](const char* column) -> QJsonValue {
        const QString path = row.value(QLatin1String(column)).toString();
        if (path.isEmpty())
            return QJsonValue::Null;
        return QString::fromStdString(call.ctx.baseUrl()) + path;
    };
    out.insert(QStringLiteral("logoUrl"), url("logo_url"));
    out.insert(QStringLiteral("letterHeadUrl"), url("letter_head_url"));
    return out;
}

// Gives nothing both for an unknown id and for another business's layout, so a caller cannot tell
// the two apart.
std::optional<QJsonObject> findLayout(Call& call, long long id)
{
    return call.ctx.db().row("SELECT * FROM invoice_layouts WHERE id = ? AND business_id = ?", {id, call.me().businessId});
}

void listLayouts(Call& call)
{
    call.requirePermission("invoice_settings.access");
    // A page below 1 is raised to 1, which keeps the start index below from going negative.
    const long long page = std::max(call.intParam("page", 1), 1LL);
    const QJsonArray all = call.ctx.db().rows("SELECT * FROM invoice_layouts WHERE business_id = ? ORDER BY id",
                                              {call.me().businessId});
    QJsonArray items;
    // Pages are cut from the full list in memory. With 13 layouts, page 2 runs from 10 up to
    // min(13, 20) = 13 and gives three items; a page past the end starts beyond the limit and
    // gives an empty list.
    for (long long i = (page - 1) * kLayoutsPerPage; i < std::min<long long>(all.size(), page * kLayoutsPerPage); ++i)
        items.append(layoutJson(call, all.at(i).toObject()));
    QJsonObject answer = paginated(items, int(page), kLayoutsPerPage, int(all.size()),
                                   call.ctx.baseUrl() + "/desktopapi/api/invoice-layouts");
    answer.insert(QStringLiteral("success"), true);
    call.json(200, answer);
}

void designs(Call& call)
{
    // A list of key and value pairs keeps its order through the JSON writer.
    QJsonArray list;
    // The key is what a layout holds in its "design" field; the seeds use "classic", "slim" and
    // "detailed".
    for (const auto& [key, value] : {std::pair{"classic", "Classic"}, std::pair{"elegant", "Elegant"},
                                     std::pair{"detailed", "Detailed"}, std::pair{"slim", "Slim (80 mm)"},
                                     std::pair{"columnize-taxes", "Columnize Taxes"}})
        list.append(QJsonObject{{QStringLiteral("key"), QString::fromLatin1(key)}, {QStringLiteral("value"), QString::fromLatin1(value)}});
    call.json(200, QJsonObject{{QStringLiteral("data"), list}});
}

// Create and update: the text fields replace the stored ones (a field not sent
// is kept); a file part stores an image, an empty "logo" or "letter_head"
// field drops it.
void saveLayout(Call& call, std::optional<long long> id)
{
    call.requirePermission("invoice_settings.access");
    QJsonObject stored;
    std::optional<QJsonObject> row;
    // On create, `row` and `stored` stay empty, and the steps below use that to choose between a
    // stored value and a blank one.
    if (id) {
        row = findLayout(call, *id);
        if (!row)
            throw HttpError(404, "Invoice layout not found.");
        stored = QJsonDocument::fromJson(row->value(QStringLiteral("fields_json")).toString().toUtf8()).object();
    }
    const QJsonObject input = call.input();
    // Sent fields are laid over the stored ones: with "name" and "design" stored and only "design"
    // sent, "name" survives. Values that are not strings become their JSON text, so true is kept
    // as "true" and 1 as "1", the two forms layoutJson takes as on.
    for (auto it = input.begin(); it != input.end(); ++it)
        stored.insert(it.key(), it.value().isString() ? it.value().toString() : QString::fromStdString(toJsonText(it.value())));
    // Checked after the merge, so an update may leave the name out and keep the stored one, while
    // a blank name that is sent is refused. Nothing has been written yet at this point.
    if (stored.value(QStringLiteral("name")).toString().trimmed().isEmpty())
        throw HttpError::validation("name", "The name field is required.");
    std::string logo = row ? row->value(QStringLiteral("logo_url")).toString().toStdString() : std::string();
    std::string letterHead = row ? row->value(QStringLiteral("letter_head_url")).toString().toStdString() : std::string();
    // Fields are handled before files, so when a request has both a "logo" field and a "logo"
    // file, the file's path wins.
    if (input.contains(QStringLiteral("logo")))
        logo.clear();
    if (input.contains(QStringLiteral("letter_head")))
        letterHead.clear();
    for (const auto& [name, part] : call.req.files) {
        // A form sends a file input with nothing chosen as a part with an empty file name;
        // skipping it keeps the current image.
        if (part.filename.empty())
            continue;
        if (name == "logo")
            logo = "/uploads/invoice_logos/" + part.filename;
        else if (name == "letter_head")
            letterHead = "/uploads/invoice_letter_heads/" + part.filename;
    }
    // Without an "is_default" field the stored flag stays, and a new layout starts as not default.
    long long isDefault = row ? row->value(QStringLiteral("is_default")).toInteger() : 0;
    if (input.contains(QStringLiteral("is_default"))) {
        const QString text = input.value(QStringLiteral("is_default")).toString();
        isDefault = text == QLatin1String("true") || text == QLatin1String("1") ? 1 : 0;
    }
    const std::string fields = QString::fromUtf8(QJsonDocument(stored).toJson(QJsonDocument::Compact)).toStdString();
    const std::string now = nowUtcMicros();
    long long layoutId = 0;
    if (id) {
        layoutId = *id;
        // The WHERE clause has no business check because findLayout above has already tied this id
        // to the caller's business. created_at is left as it was.
        call.ctx.db().exec("UPDATE invoice_layouts SET fields_json = ?, is_default = ?, logo_url = ?, letter_head_url = ?, "
                           "updated_at = ? WHERE id = ?",
                           {fields, isDefault, logo, letterHead, now, layoutId});
    } else {
        layoutId = call.ctx.db().insert(
            "INSERT INTO invoice_layouts (business_id, fields_json, is_default, logo_url, letter_head_url, created_at, "
            "updated_at) VALUES (?, ?, ?, ?, ?, ?, ?)",
            {call.me().businessId, fields, isDefault, logo, letterHead, now, now});
    }
    // Runs after the write because a new layout has no id until it is inserted. It clears the flag
    // on the business's other layouts, so the one just saved is the only default.
    if (isDefault)
        call.ctx.db().exec("UPDATE invoice_layouts SET is_default = 0 WHERE business_id = ? AND id <> ?",
                           {call.me().businessId, layoutId});
    // The row is read back so that the answer shows what was stored. The lookup can be
    // dereferenced because the row was written just above under the same business.
    call.json(id ? 200 : 201, QJsonObject{{QStringLiteral("success"), true},
                                          {QStringLiteral("message"), QStringLiteral("Invoice layout saved")},
                                          {QStringLiteral("data"), layoutJson(call, *findLayout(call, layoutId))}});
}

// Works on a copy of the row, so all scheme columns but business_id go out under their database
// names. The stored 0 or 1 in is_default is replaced by a boolean.
QJsonObject schemeJson(const QJsonObject& row)
{
    QJsonObject s = row;
    s.remove(QStringLiteral("business_id"));
    const bool isDefault = row.value(QStringLiteral("is_default")).toInt() == 1;
    s.insert(QStringLiteral("is_default"), isDefault);
    const QString type = row.value(QStringLiteral("scheme_type")).toString();
    // The next number is the start plus the invoices already counted, so the first invoice of a
    // scheme gets start_number itself.
    const qint64 next = row.value(QStringLiteral("start_number")).toInteger() + row.value(QStringLiteral("invoice_count")).toInteger();
    // A 'year' scheme puts the current year and a dash after the prefix. The year comes from the
    // server's clock at reading time; the count is not reset when it changes.
    const QString head = row.value(QStringLiteral("prefix")).toString()
                         + (type == QLatin1String("year") ? QString::number(QDate::currentDate().year()) + QLatin1Char('-') : QString());
    // Zeros fill the number up to total_digits: the seeded 'Default' gives "INV0013", and 'Yearly'
    // gives "Y2026-00103" in 2026. A longer number is not cut, so 12345 with four digits stays
    // "12345".
    s.insert(QStringLiteral("next_invoice_no"),
             head + QString::number(next).rightJustified(row.value(QStringLiteral("total_digits")).toInt(), QLatin1Char('0')));
    return s;
}

void listSchemes(Call& call)
{
    call.requirePermission("invoice_settings.access");
    QJsonArray items;
    for (const QJsonValue& row :
         call.ctx.db().rows("SELECT * FROM invoice_schemes WHERE business_id = ? ORDER BY id", {call.me().businessId}))
        items.append(schemeJson(row.toObject()));
    call.json(200, QJsonObject{{QStringLiteral("success"), true}, {QStringLiteral("data"), items}});
}

// The scheme route answers 200 with "success" and "msg", refusals included.
void schemeAction(Call& call)
{
    call.requirePermission("invoice_settings.access");
    const QJsonObject body = call.input();
    const QString action = body.value(QStringLiteral("action")).toString();
    const long long business = call.me().businessId;
    // Both helpers return nothing, so "return refuse(...)" sends the answer and leaves the handler
    // in one step.
    const auto refuse = [&](const char* msg) {
        call.json(200, QJsonObject{{QStringLiteral("success"), false}, {QStringLiteral("msg"), QString::fromUtf8(msg)}});
    };
    const auto done = [&](const char* msg) {
        call.json(200, QJsonObject{{QStringLiteral("success"), true}, {QStringLiteral("msg"), QString::fromUtf8(msg)}});
    };
    std::optional<QJsonObject> scheme;
    // An id that is absent or not a number reads as 0, which AUTOINCREMENT does not hand out, so
    // the lookup below refuses it. Create ignores the value.
    const long long id = body.value(QStringLiteral("id")).toInteger();
    // Every action but create must name a scheme of the caller's business. The delete and update
    // statements below filter by id alone and depend on this check, and an unknown action with a
    // bad id is answered here as not found.
    if (action != QLatin1String("create")) {
        scheme = call.ctx.db().row("SELECT * FROM invoice_schemes WHERE id = ? AND business_id = ?", {id, business});
        if (!scheme)
            return refuse("Invoice scheme not found");
    }
    if (action == QLatin1String("delete")) {
        // Deleting the default would leave the business without one, so another scheme has to be
        // made default first.
        if (scheme->value(QStringLiteral("is_default")).toInt() == 1)
            return refuse("The default invoice scheme cannot be deleted");
        call.ctx.db().exec("DELETE FROM invoice_schemes WHERE id = ?", {id});
        return done("Invoice scheme deleted");
    }
    if (action == QLatin1String("set_default")) {
        // One statement sets the flag on the chosen scheme and clears it on the rest, so there is
        // no moment with two defaults or none. With schemes 1 to 3 and id 2, the flags become 0,
        // 1, 0.
        call.ctx.db().exec("UPDATE invoice_schemes SET is_default = CASE WHEN id = ? THEN 1 ELSE 0 END WHERE business_id = ?",
                           {id, business});
        return done("Default invoice scheme changed");
    }
    // Past this line the action is either create or update, which is why the plain else further
    // down can stand for update.
    if (action != QLatin1String("create") && action != QLatin1String("update"))
        return refuse("Unknown action");
    const std::string name = body.value(QStringLiteral("name")).toString().trimmed().toStdString();
    if (name.empty())
        return refuse("The name is required");
    // The fallback applies when the field is absent or not a string; an empty string is kept as
    // sent.
    const std::string type = body.value(QStringLiteral("scheme_type")).toString(QStringLiteral("blank")).toStdString();
    const std::string prefix = body.value(QStringLiteral("prefix")).toString().toStdString();
    const long long start = std::max<long long>(body.value(QStringLiteral("start_number")).toInteger(1), 0);
    // Limits the padding width to 1 to 10: 0 becomes 1 and 25 becomes 10. A negative start number
    // is raised to 0 in the same way above.
    const long long digits = std::clamp<long long>(body.value(QStringLiteral("total_digits")).toInteger(4), 1, 10);
    // The flag may come as the number 1 or as JSON true. The second test is needed because
    // toInteger() gives 0 for a boolean. A false or absent flag leaves the current default alone.
    const bool makeDefault = body.value(QStringLiteral("is_default")).toInteger() == 1
                             || body.value(QStringLiteral("is_default")) == QJsonValue(true);
    long long schemeId = id;
    if (action == QLatin1String("create")) {
        // is_default and invoice_count take the table's 0, so a new scheme becomes the default
        // only through the step after this block.
        schemeId = call.ctx.db().insert(
            "INSERT INTO invoice_schemes (business_id, name, scheme_type, prefix, start_number, total_digits) VALUES (?, ?, ?, ?, ?, ?)",
            {business, name, type, prefix, start, digits});
    } else {
        // All five columns are written, so a field left out of the request takes the fallback
        // above, such as an empty prefix. invoice_count is untouched: moving the start from 1 to
        // 50 with 12 invoices counted moves the next number from 13 to 62.
        call.ctx.db().exec("UPDATE invoice_schemes SET name = ?, scheme_type = ?, prefix = ?, start_number = ?, total_digits = ? "
                           "WHERE id = ?",
                           {name, type, prefix, start, digits, id});
    }
    if (makeDefault)
        call.ctx.db().exec("UPDATE invoice_schemes SET is_default = CASE WHEN id = ? THEN 1 ELSE 0 END WHERE business_id = ?",
                           {schemeId, business});
    done(action == QLatin1String("create") ? "Invoice scheme added" : "Invoice scheme updated");
}

} // namespace

void declareInvoiceSettings(Resource& r)
{
    // The hook makes the tables at server start, since the handlers query them without checking
    // that they exist.
    r.onStart([](SandboxContext& ctx) { ensureInvoiceTables(ctx.db()); });
    r.get("/invoice-layouts", Access::User, listLayouts);
    r.get("/invoice-layouts/designs", Access::User, designs);
    // Create and update share one handler; the missing id is what selects create. The update
    // pattern takes digits only, and pathId(1) reads its captured group.
    r.post("/invoice-layouts", Access::User, [](Call& call) { saveLayout(call, std::nullopt); });
    r.post(R"(/invoice-layouts/(\d+))", Access::User, [](Call& call) { saveLayout(call, call.pathId(1)); });
    r.get("/invoice-schemes-list", Access::User, listSchemes);
    r.post("/invoice-schemes-action", Access::User, schemeAction);
}

} // namespace sandbox
