// The business settings: GET and POST "/settings" (the multipart save stores
// the fields it is sent), the test e-mail and SMS, and the server-defined
// form "/web-form/business-settings" with its multipart save. The control
// "/__sandbox/web-forms" {"offered": false} makes "/web-form/..." answer 404,
// as a server without that form does.

#include "sandbox_server/resource.h"
#include "sandbox_server/routes/presenters.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>

namespace sandbox {

namespace {

// A role named exactly "Admin" passes at once. A user with another role, or whose role_id matches
// no role, goes on to the permission check, which decides.
void requireSettingsRight(Call& call)
{
    const auto role = call.ctx.db().row("SELECT r.name FROM users u JOIN roles r ON r.id = u.role_id WHERE u.id = ?", {call.me().id});
    if (role && role->value(QStringLiteral("name")).toString() == QStringLiteral("Admin"))
        return;
    call.requirePermission("business_settings.access");
}

// Gives the settings as stored, without the defaults settingsRecord adds. storeValues builds on
// this one, so defaults are not written into the row by a save. Text that is not a JSON object
// reads as empty.
QJsonObject storedJson(SandboxContext& ctx, long long businessId)
{
    const auto business = ctx.db().row("SELECT settings_json FROM business WHERE id = ?", {businessId});
    if (!business)
        throw HttpError(404, "Business not found.");
    return QJsonDocument::fromJson(business->value(QStringLiteral("settings_json")).toString().toUtf8()).object();
}

// The settings record as the client reads it: every key, in camelCase.
QJsonObject settingsRecord(SandboxContext& ctx, long long businessId)
{
    // Layered like a stack: defaults, then the stored settings, then the row's columns and related
    // lists, each replacing what lies below. The saves depend on the result too: its keys are the
    // ones they accept, and the kind of each value decides how a posted text is converted.
    SandboxDatabase& db = ctx.db();
    const auto business = db.row("SELECT * FROM business WHERE id = ?", {businessId});
    if (!business)
        throw HttpError(404, "Business not found.");
    const QJsonObject stored = storedJson(ctx, businessId);
    QJsonObject s;
    // Defaults of every key the stored settings may leave out.
    const QStringList texts{"startDate", "taxNumber1", "taxLabel1", "taxNumber2", "taxLabel2", "codeLabel1", "code1", "codeLabel2",
                            "code2", "logo", "skuPrefix", "expiryType", "onProductExpiry", "salesCmsnAgnt", "themeColor", "rpName",
                            "rpExpiryType"};
    // Null keeps the key present, so a save accepts it although it was never stored, and tells
    // typed() that no value has been set.
    for (const QString& k : texts)
        s.insert(k, QJsonValue::Null);
    for (const char* k : {"defaultSalesTax", "purchaseCurrencyId", "defaultUnit", "createdBy", "maxRpPerOrder", "minRedeemPoint",
                          "maxRedeemPoint", "rpExpiryPeriod"})
        s.insert(QLatin1String(k), QJsonValue::Null);
    // An empty object rather than null, so a client can look inside these maps without testing
    // them first.
    for (const char* k : {"keyboardShortcuts", "posSettings", "essentialsSettings", "weighingScaleSetting", "refNoPrefixes",
                          "crmSettings", "emailSettings", "smsSettings", "customLabels", "commonSettings"})
        s.insert(QLatin1String(k), QJsonObject());
    // It has to be a list even when empty: saveSettings recognises a list setting by the kind of
    // the value found here.
    s.insert(QStringLiteral("enabledModules"), QJsonArray());
    s.insert(QStringLiteral("sellPriceTax"), QStringLiteral("includes"));
    // Stored values replace the defaults; keys without a default are copied as well, so they too
    // can be saved later.
    for (auto it = stored.begin(); it != stored.end(); ++it)
        s.insert(it.key(), it.value());
    // Set after the stored settings, so that the business row's columns have the last word on
    // these keys.
    s.insert(QStringLiteral("id"), businessId);
    s.insert(QStringLiteral("name"), business->value(QStringLiteral("name")));
    s.insert(QStringLiteral("currencyId"), business->value(QStringLiteral("currency_id")));
    s.insert(QStringLiteral("ownerId"), business->value(QStringLiteral("owner_id")));
    s.insert(QStringLiteral("timeZone"), business->value(QStringLiteral("time_zone")));
    s.insert(QStringLiteral("currencyPrecision"), business->value(QStringLiteral("currency_precision")));
    s.insert(QStringLiteral("quantityPrecision"), business->value(QStringLiteral("quantity_precision")));
    s.insert(QStringLiteral("currencySymbolPlacement"), business->value(QStringLiteral("currency_symbol_placement")));
    s.insert(QStringLiteral("isActive"), intOf(business->value(QStringLiteral("is_active"))) != 0);
    s.insert(QStringLiteral("createdAt"), business->value(QStringLiteral("created_at")));
    s.insert(QStringLiteral("updatedAt"), business->value(QStringLiteral("updated_at")));
    // Without a matching row no currency is inserted here, so the key is not filled with null.
    if (const auto currency = db.row("SELECT id, country, currency, code, symbol, thousand_separator, decimal_separator "
                                     "FROM currencies WHERE id = ?",
                                     {intOf(business->value(QStringLiteral("currency_id")))}))
        s.insert(QStringLiteral("currency"), camelKeys(*currency));
    // The three selected names are the same in snake_case and camelCase, so the rows go out
    // without renaming.
    QJsonArray rates;
    for (const QJsonValue& row : db.rows("SELECT id, name, amount FROM tax_rates WHERE business_id = ? AND deleted_at IS NULL "
                                         "ORDER BY id",
                                         {businessId}))
        rates.append(row.toObject());
    s.insert(QStringLiteral("taxRates"), rates);
    QJsonArray units;
    for (const QJsonValue& row : db.rows("SELECT id, business_id, actual_name, short_name, allow_decimal, base_unit_id, "
                                         "base_unit_multiplier, created_by, deleted_at, created_at, updated_at FROM units "
                                         "WHERE business_id = ? AND deleted_at IS NULL ORDER BY id",
                                         {businessId})) {
        QJsonObject unit = camelKeys(row.toObject());
        // SQLite keeps the flag as a number, and the record carries it as a boolean.
        unit.insert(QStringLiteral("allowDecimal"), intOf(unit.value(QStringLiteral("allowDecimal"))) != 0);
        // Units without a creator are given user 1, so that the client finds a number here.
        if (unit.value(QStringLiteral("createdBy")).isNull())
            unit.insert(QStringLiteral("createdBy"), 1);
        units.append(unit);
    }
    s.insert(QStringLiteral("units"), units);
    return s;
}

// The choices are fixed and the same for all businesses. The tax rates and units are empty here;
// the business's own ones are in the settings record beside it.
QJsonObject options()
{
    return {{QStringLiteral("currencies"), QJsonArray{QStringLiteral("Euro"), QStringLiteral("Kuwaiti Dinar")}},
            {QStringLiteral("timezones"), QJsonArray{QStringLiteral("Europe/Berlin"), QStringLiteral("Asia/Kuwait"),
                                                     QStringLiteral("America/New_York"), QStringLiteral("UTC")}},
            {QStringLiteral("taxRates"), QJsonArray()},
            {QStringLiteral("months"), QJsonArray{"January", "February", "March", "April", "May", "June", "July", "August",
                                                  "September", "October", "November", "December"}},
            {QStringLiteral("accountingMethods"), QJsonObject{{"fifo", "FIFO (First In First Out)"}, {"lifo", "LIFO (Last In First Out)"}}},
            {QStringLiteral("commissionAgentOptions"), QJsonObject{{"logged_in_user", "Logged in user"}}},
            {QStringLiteral("units"), QJsonArray()},
            {QStringLiteral("dateFormats"), QJsonObject{{"d-m-Y", "dd-mm-yyyy"}, {"m/d/Y", "mm/dd/yyyy"}, {"Y-m-d", "yyyy-mm-dd"}}},
            {QStringLiteral("themeColors"), QJsonObject{{"blue", "Blue"}}},
            {QStringLiteral("mailDrivers"), QJsonObject{{"smtp", "SMTP"}}},
            {QStringLiteral("paymentTypes"), QJsonObject{{"cash", "Cash"}}},
            {QStringLiteral("modules"), QJsonObject()},
            {QStringLiteral("allowSuperadminEmailSettings"), false}};
}

// Reading the settings and saving them answer with this same shape, so a client can take a save's
// answer as its new state. It reads the database afresh and must be called after the values are
// stored.
QJsonObject envelope(SandboxContext& ctx, long long businessId)
{
    return {{QStringLiteral("success"), true},
            {QStringLiteral("data"), QJsonObject{{QStringLiteral("settings"), settingsRecord(ctx, businessId)},
                                                 {QStringLiteral("options"), options()}}}};
}

// A posted text as the stored key's kind takes it.
QJsonValue typed(const QJsonValue& current, const QString& text)
{
    // Three spellings mean on: "1", "true" and "on", the last being what an HTML checkbox without
    // a value sends. Anything else, the empty text included, means off.
    if (current.isBool())
        return text == QStringLiteral("1") || text == QStringLiteral("true") || text == QStringLiteral("on");
    // "12.5" becomes the number 12.5. An empty text, or one that is no number such as "abc" or
    // "12,5", becomes null, not 0, so a cleared field does not turn into a real value.
    if (current.isDouble()) {
        bool ok = false;
        const double d = text.toDouble(&ok);
        return ok ? QJsonValue(d) : QJsonValue(QJsonValue::Null);
    }
    // A field that was never set and is posted empty stays null; one that held a text becomes an
    // empty text.
    if (text.isEmpty() && current.isNull())
        return QJsonValue::Null;
    return text;
}

// Writes posted values: columns of the business row, the rest into its settings.
void storeValues(SandboxContext& ctx, long long businessId, const QJsonObject& values)
{
    // Two views are needed: stored is the object changed and written back, while current, with its
    // defaults, tells which keys are known. Keys missing from current are dropped without an
    // error, and "id" is never taken.
    QJsonObject stored = storedJson(ctx, businessId);
    const QJsonObject current = settingsRecord(ctx, businessId);
    for (auto it = values.begin(); it != values.end(); ++it) {
        const QString key = it.key();
        // These four go to columns because settingsRecord lets the columns win: a copy in the JSON
        // alone would never be seen again.
        if (key == QStringLiteral("name"))
            ctx.db().exec("UPDATE business SET name = ? WHERE id = ?", {it.value().toString().toStdString(), businessId});
        else if (key == QStringLiteral("timeZone"))
            ctx.db().exec("UPDATE business SET time_zone = ? WHERE id = ?", {it.value().toString().toStdString(), businessId});
        else if (key == QStringLiteral("currencySymbolPlacement"))
            ctx.db().exec("UPDATE business SET currency_symbol_placement = ? WHERE id = ?",
                          {it.value().toString().toStdString(), businessId});
        else if (key == QStringLiteral("currencyId"))
            ctx.db().exec("UPDATE business SET currency_id = ? WHERE id = ?", {(long long)it.value().toDouble(), businessId});
        else if (key != QStringLiteral("id") && current.contains(key))
            stored.insert(key, it.value());
    }
    // Written once after the loop, so the JSON is replaced whole. It runs even if only columns
    // changed, which keeps updated_at right for them too.
    ctx.db().exec("UPDATE business SET settings_json = ?, updated_at = datetime('now') WHERE id = ?",
                  {QJsonDocument(stored).toJson(QJsonDocument::Compact).toStdString(), businessId});
}

// Every part of each settings save as received, in order ([name, text] or
// [name, "file:" + file name + ";" + content type]), for tests and a look.
void recordPost(SandboxContext& ctx, const httplib::Request& req)
{
    // A part with a file name is recorded by its name and type alone, so the file's content does
    // not end up in the table. A posted "name" of "Shop" becomes ["name","Shop"].
    QJsonArray parts;
    for (const auto& [name, part] : req.files) {
        const QString text = part.filename.empty()
                                 ? QString::fromStdString(part.content)
                                 : QStringLiteral("file:%1;%2").arg(QString::fromStdString(part.filename),
                                                                    QString::fromStdString(part.content_type));
        parts.append(QJsonArray{QString::fromStdString(name), text});
    }
    // Made at the first save, so a reader must expect the table to be missing until then. Each
    // save adds one row, and the rising id gives their order.
    ctx.db().exec("CREATE TABLE IF NOT EXISTS settings_posts (id INTEGER PRIMARY KEY AUTOINCREMENT, parts TEXT NOT NULL)");
    ctx.db().exec("INSERT INTO settings_posts (parts) VALUES (?)", {QJsonDocument(parts).toJson(QJsonDocument::Compact).toStdString()});
}

// The right and the form type are checked before anything is recorded, so a refused post leaves no
// row in settings_posts. The values are gathered first and stored together at the end.
void saveSettings(Call& call)
{
    requireSettingsRight(call);
    if (!call.req.is_multipart_form_data())
        throw HttpError(422, "The settings are sent as a multipart form.");
    recordPost(call.ctx, call.req);
    const long long businessId = call.me().businessId;
    // Read before any change: the kinds of these values steer how all the posted texts are
    // converted.
    const QJsonObject current = settingsRecord(call.ctx, businessId);
    QJsonObject values;
    // Splits "posSettings[disable_discount]" into "posSettings" and "disable_discount". The
    // brackets must hold something and end the name, so neither "a[]" nor "a[b][c]" matches. Being
    // static, the pattern is built once.
    static const QRegularExpression nested(QStringLiteral("^([A-Za-z0-9_]+)\\[([^\\]]+)\\]$"));
    for (const auto& [rawName, part] : call.req.files) {
        const QString name = QString::fromStdString(rawName);
        const QString text = QString::fromStdString(part.content);
        // Of the files only the logo is used, and only its name: it becomes an address under this
        // server. Other file parts are ignored, so they cannot be mistaken for text settings.
        if (!part.filename.empty()) {
            if (name == QStringLiteral("business_logo"))
                values.insert(QStringLiteral("logo"),
                              QString::fromStdString(call.ctx.baseUrl()) + QStringLiteral("/uploads/business_logos/")
                                  + QString::fromStdString(part.filename));
            continue;
        }
        const auto m = nested.match(name);
        if (m.hasMatch()) {
            // A nested map comes whole: its first entry replaces the stored map.
            const QString key = m.captured(1);
            // The second and later entries find the map begun by the first. The inner values stay
            // texts: "1" is stored as "1" even where the old map held the number 1.
            QJsonObject map = values.contains(key) ? values.value(key).toObject() : QJsonObject();
            map.insert(m.captured(2), text);
            values.insert(key, map);
        } else if (current.value(name).isArray()) {
            // A list comes as repeated parts of one name: "enabledModules" sent with "expenses"
            // and again with "tables" gives both. The first part starts an empty list, so the
            // stored one is replaced, not extended.
            QJsonArray list = values.contains(name) ? values.value(name).toArray() : QJsonArray();
            list.append(text);
            values.insert(name, list);
        } else {
            // For an unknown name the current value is undefined and typed() returns the text as
            // it is; storeValues then drops it.
            values.insert(name, typed(current.value(name), text));
        }
    }
    storeValues(call.ctx, businessId, values);
    // Built after storing, so the answer shows what was kept, not what was posted.
    QJsonObject answer = envelope(call.ctx, businessId);
    answer.insert(QStringLiteral("message"), QStringLiteral("Settings updated successfully."));
    call.json(200, answer);
}

// Nothing is sent: the answer follows from the posted values alone, not from the stored mail
// settings. Missing values give a 422.
void testEmail(Call& call)
{
    requireSettingsRight(call);
    const QJsonObject body = call.jsonBody();
    const QString host = body.value(QStringLiteral("mail_host")).toString();
    const QString to = body.value(QStringLiteral("mail_from_address")).toString();
    if (host.isEmpty() || to.isEmpty())
        throw HttpError(422, "The mail host and an address are needed.");
    // A host name beginning with "unreachable" plays the failed connection. The status stays 200
    // with success false, so a client has to read the flag and not just the status.
    if (host.startsWith(QStringLiteral("unreachable")))
        return call.json(200, QJsonObject{{"success", false}, {"message", QStringLiteral("Could not connect to ") + host}});
    call.json(200, QJsonObject{{"success", true}, {"message", QStringLiteral("Test email sent to ") + to}});
}

// As with the e-mail, no message leaves the server; any non-empty number succeeds.
void testSms(Call& call)
{
    requireSettingsRight(call);
    const QJsonObject body = call.jsonBody();
    const QString number = body.value(QStringLiteral("test_number")).toString();
    if (number.isEmpty())
        throw HttpError(422, "A test number is needed.");
    call.json(200, QJsonObject{{"success", true}, {"message", QStringLiteral("Test SMS sent to ") + number}});
}

// Undefined and null differ here: an undefined value leaves the "value" key out, while null is
// sent as null. Callers pass Undefined for fields that have no value of their own, such as a file.
QJsonObject item(const QString& type, const QString& name, const QString& label, const QJsonValue& value, int col = 6)
{
    QJsonObject o{{"type", type}, {"name", name}, {"label", label}, {"col", col}};
    if (!value.isUndefined())
        o.insert(QStringLiteral("value"), value);
    return o;
}

// Describes the form as data: three tabs of fields, filled from the current settings. A field's
// name must be a key of settingsRecord or one saveWebForm handles by name, or what the user enters
// is dropped on saving.
QJsonObject webFormDefinition(SandboxContext& ctx, long long businessId)
{
    const QJsonObject s = settingsRecord(ctx, businessId);
    const QJsonObject mail = s.value(QStringLiteral("emailSettings")).toObject();
    QJsonObject name = item("text", "name", "Business Name", s.value("name"));
    name.insert("required", true);
    name.insert("help", "The name shown on receipts and invoices.");
    QJsonObject zone = item("select", "timeZone", "Time Zone", s.value("timeZone"));
    zone.insert("options", QJsonArray{QJsonObject{{"value", "Europe/Berlin"}, {"label", "Europe/Berlin"}},
                                      QJsonObject{{"value", "Asia/Kuwait"}, {"label", "Asia/Kuwait"}},
                                      QJsonObject{{"value", "UTC"}, {"label", "UTC"}}});
    // Sends "1" when ticked, which typed() reads as on. The state itself is in "checked", because
    // the value stays the same whether ticked or not.
    QJsonObject brand = item("checkbox", "enableBrand", "Enable Brands", "1", 4);
    brand.insert("checked", s.value("enableBrand").toBool());
    // This box has no value, so a client has to choose what a ticked box sends; typed() also takes
    // the HTML default "on".
    QJsonObject category = item("checkbox", "enableCategory", "Enable Categories", QJsonValue::Undefined, 4);
    category.insert("checked", s.value("enableCategory").toBool());
    // The two radio buttons share one name and so form one choice. At most one is checked, and
    // neither is if the setting is missing.
    QJsonObject fifo = item("radio", "accountingMethod", "FIFO", "fifo", 3);
    fifo.insert("checked", s.value("accountingMethod").toString() == "fifo");
    QJsonObject lifo = item("radio", "accountingMethod", "LIFO", "lifo", 3);
    lifo.insert("checked", s.value("accountingMethod").toString() == "lifo");
    // The value is the list of chosen modules, matched against the option values below. With
    // "multiple" set, the save expects one pair per chosen module.
    QJsonObject modules = item("select", "enabledModules", "Enabled Modules", s.value("enabledModules"), 12);
    modules.insert("multiple", true);
    QJsonArray moduleOptions;
    // The label is made from the value: "stock_transfers" shows as "stock transfers".
    for (const char* m : {"purchases", "add_sale", "pos_sale", "stock_transfers", "stock_adjustment", "expenses", "tables"})
        moduleOptions.append(QJsonObject{{"value", m}, {"label", QString::fromLatin1(m).replace('_', ' ')}});
    modules.insert("options", moduleOptions);
    QJsonObject notes = item("textarea", "code1", "Business Notes", s.value("code1"), 12);
    notes.insert("placeholder", "Anything the staff should know");
    // The field is named "business_logo", not "logo", because the save looks for a file part of
    // that name beside the other fields.
    QJsonObject logo = item("file", "business_logo", "Logo", QJsonValue::Undefined);
    QJsonObject prefix = item("text", "skuPrefix", "SKU Prefix", s.value("skuPrefix"), 3);
    prefix.insert("readonly", true);
    // The host and the password live inside emailSettings, not at the top level; saveWebForm knows
    // both names and puts them back there.
    QJsonObject host = item("text", "mail_host", "SMTP Host", mail.value("mail_host"));
    QJsonObject password = item("password", "mail_password", "SMTP Password", mail.value("mail_password"));
    // Not a settings key, so the save passes over it, as it does with the "_form" entry below.
    QJsonObject version = item("hidden", "form_version", "", "3");
    QJsonArray general{QJsonObject{{"kind", "heading"}, {"label", "Business"}}, name, zone, prefix, notes, logo,
                       QJsonObject{{"kind", "heading"}, {"label", "Stock"}}, fifo, lifo, version};
    QJsonArray products{brand, category, modules};
    QJsonArray mailItems{host, password};
    return {{"tabs", QJsonArray{QJsonObject{{"title", "General"}, {"items", general}},
                                QJsonObject{{"title", "Products"}, {"items", products}},
                                QJsonObject{{"title", "Email"}, {"items", mailItems}}}},
            {"hidden", QJsonArray{QJsonObject{{"name", "_form"}, {"value", "business-settings"}}}}};
}

// The fields arrive as one JSON text in the part "fields", a list of pairs such as
// [["name","Shop"],["enableBrand","1"]]. A list of pairs, unlike an object, can hold the same name
// several times, which the module list needs.
void saveWebForm(Call& call)
{
    requireSettingsRight(call);
    if (call.pathArg(1) != "business-settings")
        throw HttpError(404, "No such form.");
    // The part must be there and hold a JSON array; otherwise the save stops with a 422 before any
    // value is changed.
    const auto it = call.req.files.find("fields");
    if (it == call.req.files.end())
        throw HttpError(422, "The form's \"fields\" part is missing.");
    const QJsonDocument doc = QJsonDocument::fromJson(QByteArray::fromStdString(it->second.content));
    if (!doc.isArray())
        throw HttpError(422, "The form's \"fields\" is not a list of pairs.");
    const long long businessId = call.me().businessId;
    const QJsonObject current = settingsRecord(call.ctx, businessId);
    QJsonObject values;
    // Boxes left unchecked send nothing: they are off.
    values.insert("enableBrand", false);
    // A later pair for the same name overwrites this, so a ticked box ends up on.
    values.insert("enableCategory", false);
    // Starts empty for the same reason: with no module chosen no pair arrives, and the stored list
    // must then be emptied.
    values.insert("enabledModules", QJsonArray());
    // Starts from the stored map, so mail settings the form does not show are kept when the two it
    // does show are replaced.
    QJsonObject mail = current.value("emailSettings").toObject();
    for (const QJsonValue& pairValue : doc.array()) {
        // An entry that is no array, or is too short, gives empty texts here. An empty name
        // matches no setting, so such an entry is skipped rather than failing the save.
        const QJsonArray pair = pairValue.toArray();
        const QString name = pair.at(0).toString();
        const QString value = pair.at(1).toString();
        if (name == "mail_host" || name == "mail_password") {
            mail.insert(name, value);
        } else if (name == "enabledModules") {
            // Each pair adds one module to the list begun above, so two pairs give a list of two.
            QJsonArray list = values.value(name).toArray();
            list.append(value);
            values.insert(name, list);
        } else if (current.contains(name)) {
            // The stored value's kind decides the conversion: "1" becomes true for enableBrand but
            // stays a text for code1. If a name comes twice, the last pair wins.
            values.insert(name, typed(current.value(name), value));
        }
    }
    // Put back whole after the loop, since the loop changed a copy.
    values.insert("emailSettings", mail);
    // A form sent without choosing a file has no such part or one with an empty file name; the
    // stored logo then stays.
    const auto logo = call.req.files.find("business_logo");
    if (logo != call.req.files.end() && !logo->second.filename.empty())
        values.insert("logo", QString::fromStdString(call.ctx.baseUrl()) + "/uploads/business_logos/"
                                  + QString::fromStdString(logo->second.filename));
    storeValues(call.ctx, businessId, values);
    // The text is under "msg" here, not "message" as in the answer to the settings save, and the
    // new settings are not sent back.
    call.json(200, QJsonObject{{"success", true}, {"msg", "Business settings updated."}});
}

} // namespace

// Declares routes only: the settings live in the business table, and settings_posts is made when
// first needed. The route bodies check the settings right themselves, since Access::User alone
// asks for no more than a signed-in user.
void declareBusinessSettings(Resource& r)
{
    r.get("/settings", Access::User, [](Call& call) {
        requireSettingsRight(call);
        call.json(200, envelope(call.ctx, call.me().businessId));
    });
    r.post("/settings", Access::User, saveSettings);
    r.post("/settings/test-email", Access::User, testEmail);
    r.post("/settings/test-sms", Access::User, testSms);
    // Whether the form is offered is asked before the user's right, so with the form switched off
    // a user without the right gets the 404 as well. The name in the path is checked last.
    r.get("/web-form/([A-Za-z0-9_-]+)", Access::User, [](Call& call) {
        if (!call.ctx.faults().webFormsOffered())
            return call.json(404, QJsonObject());
        requireSettingsRight(call);
        if (call.pathArg(1) != "business-settings")
            throw HttpError(404, "No such form.");
        call.json(200, QJsonObject{{"data", webFormDefinition(call.ctx, call.me().businessId)}});
    });
    // The same switch guards the save, so reading and saving the form appear and disappear
    // together.
    r.post("/web-form/([A-Za-z0-9_-]+)", Access::User, [](Call& call) {
        if (!call.ctx.faults().webFormsOffered())
            return call.json(404, QJsonObject());
        saveWebForm(call);
    });
    // Needs no sign-in, so a test can set it before any user exists. A missing "offered", or one
    // that is not a boolean, counts as true, so an empty object switches the form back on. The
    // answer reads the switch again and shows the state now in force.
    r.post("/__sandbox/web-forms", Access::Public, [](Call& call) {
        const QJsonObject body = call.jsonBody();
        call.ctx.faults().setWebFormsOffered(body.value(QStringLiteral("offered")).toBool(true));
        call.json(200, QJsonObject{{QStringLiteral("offered"), call.ctx.faults().webFormsOffered()}});
    });
}

} // namespace sandbox
