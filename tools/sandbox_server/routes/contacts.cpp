// Contacts: the paged list, the list of the contacts screen, create (web form
// and REST), update, delete, payments and the ledger (its opening, what the
// stored balance says was owed before, and the payments, sales, their payments
// and returns booked here, in date order).

#include "sandbox_server/resource.h"
#include "sandbox_server/routes/presenters.h"
#include "sandbox_server/routes/route_values.h"

#include <QJsonArray>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <vector>

namespace sandbox {

namespace {

// Text columns a contact form may send, each a column of the same name.
constexpr const char* kContactTextFields[] = {"type", "name", "prefix", "first_name", "middle_name", "last_name",
                                              "supplier_business_name", "contact_id", "tax_number", "city", "state",
                                              "country", "address_line_1", "address_line_2", "zip_code", "mobile", "email",
                                              "dob", "landline", "alternate_number", "pay_term_type", "shipping_address",
                                              "position", "contact_status", "crm_source", "crm_life_stage"};
// insertContact and updateContact splice these names into their SQL as column names, so each must
// exist in the contacts table; the values are bound separately. `balance` is in none of the lists,
// so a request body cannot set it.
constexpr const char* kIntFields[] = {"customer_group_id", "pay_term_number", "location_id"};
// Unlike the integer fields, a null or empty value here is stored as 0 rather than NULL, which
// suits opening_balance because that column is NOT NULL.
constexpr const char* kRealFields[] = {"credit_limit", "opening_balance"};
// The match is exact and case-sensitive, after contactFields has trimmed the value.
const char* const kTypes[] = {"customer", "supplier", "both", "lead"};

// The contact in the client's camelCase form.
QJsonObject contactJson(const QJsonObject& row)
{
    // Keys are copied one by one, so a new column stays out of the reply until it is added here;
    // location_id, for example, is not sent.
    QJsonObject o;
    auto copy = [&](const char* column, const char* key) { o.insert(QString::fromLatin1(key), orNull(row.value(QString::fromLatin1(column)))); };
    copy("id", "id");
    copy("business_id", "businessId");
    copy("type", "type");
    copy("name", "name");
    copy("prefix", "prefix");
    copy("first_name", "firstName");
    copy("middle_name", "middleName");
    copy("last_name", "lastName");
    copy("email", "email");
    copy("contact_id", "contactId");
    copy("contact_status", "contactStatus");
    copy("tax_number", "taxNumber");
    copy("city", "city");
    copy("state", "state");
    copy("country", "country");
    copy("address_line_1", "addressLine1");
    copy("address_line_2", "addressLine2");
    copy("zip_code", "zipCode");
    copy("dob", "dob");
    copy("mobile", "mobile");
    copy("landline", "landline");
    copy("alternate_number", "alternateNumber");
    copy("supplier_business_name", "supplierBusinessName");
    copy("pay_term_number", "payTermNumber");
    copy("pay_term_type", "payTermType");
    copy("created_by", "createdBy");
    copy("shipping_address", "shippingAddress");
    copy("position", "position");
    copy("customer_group_id", "customerGroupId");
    // The two crm columns go out under keys ending in Id, although the table stores them as text.
    copy("crm_source", "crmSourceId");
    copy("crm_life_stage", "crmLifeStageId");
    o.insert(QStringLiteral("isDefault"), intOf(row.value(QStringLiteral("is_default"))) == 1);
    // Money leaves as a string with four decimals, so 35.5 becomes "35.5000". A column without a
    // number, such as an unset credit limit, becomes null rather than "0.0000".
    auto money = [&](const char* column, const char* key) {
        const QJsonValue v = row.value(QString::fromLatin1(column));
        o.insert(QString::fromLatin1(key), v.isDouble() ? QJsonValue(QString::number(v.toDouble(), 'f', 4)) : QJsonValue());
    };
    money("credit_limit", "creditLimit");
    money("balance", "balance");
    money("opening_balance", "openingBalance");
    o.insert(QStringLiteral("leadUsers"), QJsonArray());
    return o;
}

// The row the contacts screen lists: snake_case, with the dues.
QJsonObject listRow(SandboxContext& ctx, const QJsonObject& row)
{
    // Starts from the complete row, so every column reaches the contacts screen under its own name
    // unless it is removed below.
    QJsonObject o = row;
    // SUM without GROUP BY yields one row even when nothing matches, and COALESCE turns its NULL
    // into 0, so the result can be dereferenced directly. The query runs once per listed contact.
    const double paid = ctx.db()
                            .row("SELECT COALESCE(SUM(amount), 0) AS paid FROM contact_payments WHERE contact_id = ?",
                                 {intOf(row.value(QStringLiteral("id")))})
                            ->value(QStringLiteral("paid"))
                            .toDouble();
    // One signed balance is split into two non-negative figures: 35.5 gives due 35.5 and advance
    // 0, while -14.5 gives due 0 and advance 14.5.
    const double balance = row.value(QStringLiteral("balance")).toDouble();
    o.insert(QStringLiteral("total_paid"), paid);
    o.insert(QStringLiteral("due"), std::max(0.0, balance));
    o.insert(QStringLiteral("advance_balance"), std::max(0.0, -balance));
    o.insert(QStringLiteral("return_due"), 0.0);
    o.insert(QStringLiteral("business_name"), orNull(row.value(QStringLiteral("supplier_business_name"))));
    QStringList address;
    // Blank parts are skipped so that no empty commas appear. Seeded contact 2 has no second
    // address line or state and reads "Hafenstrasse 12, Hamburg, Germany".
    for (const char* column : {"address_line_1", "address_line_2", "city", "state", "country"}) {
        const QString part = row.value(QString::fromLatin1(column)).toString().trimmed();
        if (!part.isEmpty())
            address << part;
    }
    o.insert(QStringLiteral("address"), address.join(QStringLiteral(", ")));
    const QJsonValue group = row.value(QStringLiteral("customer_group_id"));
    // A contact without a group gets no customer_group key at all; one whose group row cannot be
    // found gets the key with null.
    if (group.isDouble()) {
        const auto g = ctx.db().row("SELECT name FROM customer_groups WHERE id = ?", {intOf(group)});
        o.insert(QStringLiteral("customer_group"), g ? g->value(QStringLiteral("name")) : QJsonValue());
    }
    o.remove(QStringLiteral("deleted_at"));
    return o;
}

QJsonObject findContact(Call& call, long long id)
{
    // A soft-deleted contact and one of another business both end in the 404. Handlers that later
    // address rows by id alone rely on this check having run first.
    const auto row = call.ctx.db().row("SELECT * FROM contacts WHERE id = ? AND business_id = ? AND deleted_at IS NULL",
                                       {id, call.me().businessId});
    if (!row)
        throw HttpError(404, "Contact not found.");
    return *row;
}

// The form's fields, checked; `creating` requires first name and mobile.
std::vector<std::pair<std::string, SqlValue>> contactFields(const QJsonObject& body, bool creating)
{
    // Collects column and value pairs for just the keys present in the body. That is what makes an
    // update partial: an absent key leaves its column alone, while an explicit null clears it.
    std::vector<std::pair<std::string, SqlValue>> fields;
    for (const char* field : kContactTextFields) {
        const QString key = QString::fromLatin1(field);
        if (!body.contains(key))
            continue;
        // Text columns accept numbers too, since a client may send a zip code as 20457; it is
        // stored as "20457". Booleans, arrays and objects are refused.
        const QJsonValue v = body.value(key);
        if (v.isNull())
            fields.emplace_back(field, sqlNull());
        else if (v.isString())
            fields.emplace_back(field, v.toString().trimmed().toStdString());
        else if (v.isDouble())
            fields.emplace_back(field, QString::number(v.toDouble(), 'g', 15).toStdString());
        else
            throw HttpError::validation(field, std::string("The ") + field + " must be a string.");
    }
    for (const char* field : kIntFields) {
        const QString key = QString::fromLatin1(field);
        if (!body.contains(key))
            continue;
        const QJsonValue v = body.value(key);
        bool ok = v.isDouble();
        // A numeric string is parsed and reports through `ok`, and a JSON number is cut to its
        // whole part, so 12.7 becomes 12.
        const long long n = ok ? static_cast<long long>(v.toDouble()) : v.toString().toLongLong(&ok);
        // This test has to come before `ok`: null and "" both fail to parse, and would otherwise
        // be refused instead of clearing the column.
        if (v.isNull() || (v.isString() && v.toString().isEmpty()))
            fields.emplace_back(field, sqlNull());
        else if (ok)
            fields.emplace_back(field, n);
        else
            throw HttpError::validation(field, std::string("The ") + field + " must be an integer.");
    }
    for (const char* field : kRealFields) {
        const QString key = QString::fromLatin1(field);
        if (!body.contains(key))
            continue;
        const QJsonValue v = body.value(key);
        bool ok = v.isDouble();
        // A decimal comma is accepted: "12,50" is read as 12.5. "1.234,50" turns into "1.234.50",
        // which does not parse and is refused.
        const double d = ok ? v.toDouble() : v.toString().replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
        if (v.isNull() || (v.isString() && v.toString().isEmpty()))
            fields.emplace_back(field, 0.0);
        else if (ok)
            fields.emplace_back(field, d);
        else
            throw HttpError::validation(field, std::string("The ") + field + " must be a number.");
    }
    // Tells "not sent" (nullopt) from "sent but empty": a null yields an empty string. The
    // required-field checks below depend on that difference.
    auto given = [&](const char* field) -> std::optional<std::string> {
        for (const auto& [k, v] : fields)
            if (k == field)
                return std::holds_alternative<std::string>(v) ? std::get<std::string>(v) : std::string();
        return std::nullopt;
    };
    // On create a missing first name is an error. On update the check applies if the key was sent,
    // so leaving it out is fine but sending null or blanks is refused. The mobile check works the
    // same way.
    if (creating || given("first_name")) {
        if (given("first_name").value_or("").empty())
            throw HttpError::validation("first_name", "The first name field is required.");
    }
    if (creating || given("mobile")) {
        if (given("mobile").value_or("").empty())
            throw HttpError::validation("mobile", "The mobile field is required.");
    }
    // A type sent as null arrives here as an empty string and is refused, which keeps NULL out of
    // the NOT NULL column. The supplier check reads this body and not the stored row, so a request
    // that sends type "supplier" must send the business name with it.
    if (auto type = given("type")) {
        if (std::find(std::begin(kTypes), std::end(kTypes), *type) == std::end(kTypes))
            throw HttpError::validation("type", "The selected type is invalid.");
        if (*type == "supplier" && given("supplier_business_name").value_or("").empty())
            throw HttpError::validation("supplier_business_name", "The supplier business name field is required.");
    }
    return fields;
}

// The full name the server keeps, from the name parts.
std::string fullName(const QJsonObject& row)
{
    // Empty parts are dropped before joining, so a contact without prefix and middle name does not
    // get double spaces.
    QStringList parts;
    for (const char* column : {"prefix", "first_name", "middle_name", "last_name"}) {
        const QString v = row.value(QString::fromLatin1(column)).toString().trimmed();
        if (!v.isEmpty())
            parts << v;
    }
    return parts.join(QLatin1Char(' ')).toStdString();
}

long long insertContact(Call& call, const QJsonObject& body)
{
    // Validation runs before any SQL, so a refused body leaves no row behind.
    auto fields = contactFields(body, true);
    // `columns`, `marks` and `args` grow together and must stay in step. The two timestamps are
    // SQL expressions without a placeholder, which is why `args` starts with two values for four
    // columns.
    std::string columns = "business_id, created_by, created_at, updated_at";
    std::string marks = "?, ?, datetime('now'), datetime('now')";
    SqlArgs args{call.me().businessId, call.me().id};
    bool hasType = false;
    for (const auto& [column, value] : fields) {
        // A name sent by the client is dropped, because the stored name is built from its parts
        // further down.
        if (column == "name")
            continue;
        hasType = hasType || column == "type";
        columns += ", " + column;
        marks += ", ?";
        args.push_back(value);
    }
    // The type column is NOT NULL and has no default, so a body without a type needs one supplied
    // here.
    if (!hasType) {
        columns += ", type";
        marks += ", ?";
        args.emplace_back(std::string("customer"));
    }
    // The name column is NOT NULL as well; the empty string holds its place until the parts can be
    // read back from the stored row.
    columns += ", name";
    marks += ", ''";
    const long long id = call.ctx.db().insert("INSERT INTO contacts (" + columns + ") VALUES (" + marks + ")", args);
    QJsonObject row = *call.ctx.db().row("SELECT * FROM contacts WHERE id = ?", {id});
    call.ctx.db().exec("UPDATE contacts SET name = ? WHERE id = ?", {fullName(row), id});
    // The generated code contains the row id, so it can be set only after the insert. Four digits
    // is a minimum width: id 8 gives CO0008 and id 12345 gives CO12345. A contact_id that the
    // client sent is kept.
    if (row.value(QStringLiteral("contact_id")).toString().isEmpty()) {
        const QString code = QStringLiteral("CO%1").arg(id, 4, 10, QLatin1Char('0'));
        call.ctx.db().exec("UPDATE contacts SET contact_id = ? WHERE id = ?", {code.toStdString(), id});
    }
    return id;
}

void listContacts(Call& call)
{
    const long long page = std::max(1LL, call.intParam("page", 1));
    // A per_page of 0 becomes 1 and 5000 becomes 1000, so the divisor used for the last page is at
    // least 1.
    const long long perPage = std::clamp(call.intParam("per_page", 25), 1LL, 1000LL);
    const std::string type = call.param("type").value_or("");
    // The text starts at FROM so that the count and the page query share one filter and one
    // argument list; if they differed, the total would not fit the rows.
    std::string where = " FROM contacts WHERE business_id = ? AND deleted_at IS NULL";
    SqlArgs args{call.me().businessId};
    // Contacts of type 'both' are included whichever type is asked for.
    if (!type.empty()) {
        where += " AND (type = ? OR type = 'both')";
        args.emplace_back(type);
    }
    const long long total = intOf(call.ctx.db().row("SELECT COUNT(*) AS n" + where, args)->value(QStringLiteral("n")));
    // The limit and offset go into a copy placed after the filter values, in the order of their
    // placeholders. Page 3 with 25 per page skips 50 rows.
    SqlArgs pageArgs = args;
    pageArgs.emplace_back(perPage);
    pageArgs.emplace_back((page - 1) * perPage);
    QJsonArray items;
    // The id breaks ties between equal names; without it a contact could show up on two pages or
    // on none.
    for (const QJsonValue& row : call.ctx.db().rows("SELECT *" + where + " ORDER BY name ASC, id ASC LIMIT ? OFFSET ?", pageArgs))
        items.append(contactJson(row.toObject()));
    // Laravel's resource meta uses snake_case keys.
    const long long lastPage = total > 0 ? (total + perPage - 1) / perPage : 1;
    QJsonObject body = paginated(items, int(page), int(perPage), int(total), call.ctx.baseUrl() + "/desktopapi/api/contacts");
    // value() returns a copy, so the changed meta has to be inserted back into the body below.
    QJsonObject meta = body.value(QStringLiteral("meta")).toObject();
    meta.insert(QStringLiteral("current_page"), double(page));
    // The page count rounds up: 51 contacts at 25 per page give (51 + 24) / 25 = 3. An empty list
    // still reports page 1 as its last.
    meta.insert(QStringLiteral("last_page"), double(lastPage));
    meta.insert(QStringLiteral("per_page"), double(perPage));
    body.insert(QStringLiteral("meta"), meta);
    call.json(200, body);
}

// The list of the contacts screen: snake_case rows, searched and paged.
void contactsList(Call& call)
{
    const long long page = std::max(1LL, call.intParam("page", 1));
    // Not clamped as in listContacts: zero or a negative value means no paging, and every match is
    // returned whatever the page number.
    const long long perPage = call.intParam("per_page", 25);
    std::string where = " FROM contacts WHERE business_id = ? AND deleted_at IS NULL";
    SqlArgs args{call.me().businessId};
    const std::string type = call.param("type").value_or("");
    if (!type.empty()) {
        where += " AND (type = ? OR type = 'both')";
        args.emplace_back(type);
    }
    const std::string search = call.param("search").value_or("");
    // The nullable columns are wrapped in COALESCE so that they compare as empty text; name and
    // mobile are NOT NULL and need no wrapping.
    if (!search.empty()) {
        where += " AND (lower(name) LIKE ? OR lower(COALESCE(supplier_business_name, '')) LIKE ? OR mobile LIKE ? "
                 "OR lower(COALESCE(contact_id, '')) LIKE ? OR lower(COALESCE(email, '')) LIKE ?)";
        const std::string pattern = "%" + QString::fromStdString(search).toLower().toStdString() + "%";
        // One bind for each of the five LIKE placeholders above. Adding a searched column means
        // raising this count too, or the later arguments shift.
        for (int i = 0; i < 5; ++i)
            args.emplace_back(pattern);
    }
    const std::string status = call.param("contact_status").value_or("");
    if (!status.empty()) {
        where += " AND contact_status = ?";
        args.emplace_back(status);
    }
    // Group ids start at 1, so 0 can stand for "no filter".
    const long long group = call.intParam("customer_group_id", 0);
    if (group > 0) {
        where += " AND customer_group_id = ?";
        args.emplace_back(group);
    }
    const long long total = intOf(call.ctx.db().row("SELECT COUNT(*) AS n" + where, args)->value(QStringLiteral("n")));
    std::string order = " ORDER BY name ASC";
    const std::string orderBy = call.param("order_by").value_or("name");
    const std::string direction = call.param("direction").value_or("asc") == "desc" ? "DESC" : "ASC";
    // A column name cannot be bound as a parameter, so order_by must match this list before it is
    // spliced into the SQL. Any other value falls back to name ascending, and the requested
    // direction is then ignored.
    static const char* const kSortable[] = {"name", "contact_id", "mobile", "balance", "created_at", "supplier_business_name"};
    if (std::find(std::begin(kSortable), std::end(kSortable), orderBy) != std::end(kSortable))
        order = " ORDER BY " + orderBy + " " + direction + ", id ASC";
    SqlArgs pageArgs = args;
    std::string limit;
    // Without a limit both placeholders and both arguments are left out together.
    if (perPage > 0) {
        limit = " LIMIT ? OFFSET ?";
        pageArgs.emplace_back(perPage);
        pageArgs.emplace_back((page - 1) * perPage);
    }
    QJsonArray items;
    for (const QJsonValue& row : call.ctx.db().rows("SELECT *" + where + order + limit, pageArgs))
        items.append(listRow(call.ctx, row.toObject()));
    // An unpaged list reports its whole size as the page size, with 1 as the minimum so that an
    // empty result does not pass zero on.
    const int shownPerPage = perPage > 0 ? int(perPage) : std::max(1, int(total));
    QJsonObject body = paginated(items, int(page), shownPerPage, int(total), call.ctx.baseUrl() + "/desktopapi/api/contacts-list");
    QJsonObject meta = body.value(QStringLiteral("meta")).toObject();
    // Repeats the value paginated() put under lastPage in the snake_case spelling; the camelCase
    // key stays beside it.
    meta.insert(QStringLiteral("last_page"), meta.value(QStringLiteral("lastPage")));
    meta.insert(QStringLiteral("current_page"), double(page));
    body.insert(QStringLiteral("meta"), meta);
    body.insert(QStringLiteral("recordsTotal"), double(total));
    call.json(200, body);
}

void createContactWeb(Call& call)
{
    // The whole insert sits inside the try, because the refusals are thrown deep in contactFields.
    try {
        const long long id = insertContact(call, call.input());
        call.json(200, QJsonObject{{QStringLiteral("success"), true},
                                   {QStringLiteral("msg"), QStringLiteral("Contact added successfully")},
                                   {QStringLiteral("data"), contactJson(findContact(call, id))}});
    } catch (const HttpError& e) {
        // Validation refusals are the ones turned into a 200 reply. Anything else is rethrown
        // unchanged and keeps its own status.
        if (e.status() != 422)
            throw;
        // The web form answers its refusals with success false and a message.
        const QJsonObject errors = e.body().value(QStringLiteral("errors")).toObject();
        // The general message is the fallback. When field errors exist, the first message of the
        // first field replaces it, and QJsonObject keeps its keys sorted, so "first" means by
        // field name and not by form order.
        QString message = e.body().value(QStringLiteral("message")).toString();
        if (!errors.isEmpty())
            message = errors.begin().value().toArray().first().toString();
        call.json(200, QJsonObject{{QStringLiteral("success"), false}, {QStringLiteral("msg"), message}});
    }
}

void createContact(Call& call)
{
    // The same insert as the web form, but a refusal is left to propagate as an HTTP error and
    // success answers 201.
    const long long id = insertContact(call, call.input());
    call.json(201, QJsonObject{{QStringLiteral("data"), contactJson(findContact(call, id))}});
}

void updateContact(Call& call)
{
    const long long id = call.pathId(1);
    // Checks existence and ownership before the body is read; both UPDATE statements below match
    // on id alone.
    findContact(call, id);
    const auto fields = contactFields(call.input(), false);
    // Starting with the timestamp keeps the SET list valid when the body has no known field, and
    // lets each further column begin with a comma.
    std::string sets = "updated_at = datetime('now')";
    SqlArgs args;
    for (const auto& [column, value] : fields) {
        if (column == "name")
            continue;
        sets += ", " + column + " = ?";
        args.push_back(value);
    }
    // The id must be the last argument, because its placeholder follows all the SET values.
    args.emplace_back(id);
    call.ctx.db().exec("UPDATE contacts SET " + sets + " WHERE id = ?", args);
    // The name is rebuilt from the stored row and not from the body, so sending just a new last
    // name keeps the stored first name. The row is then read once more so that the reply carries
    // the new name.
    const QJsonObject row = findContact(call, id);
    call.ctx.db().exec("UPDATE contacts SET name = ? WHERE id = ?", {fullName(row), id});
    call.json(200, QJsonObject{{QStringLiteral("data"), contactJson(findContact(call, id))}});
}

void deleteContact(Call& call)
{
    const long long id = call.pathId(1);
    const QJsonObject row = findContact(call, id);
    // Each seeded business has one default contact, its walk-in customer, and this check keeps it
    // from being removed.
    if (intOf(row.value(QStringLiteral("is_default"))) == 1)
        throw HttpError(422, "The default contact cannot be deleted.");
    // A soft delete: the row and its payments stay in the database, while findContact and both
    // lists skip rows with deleted_at set.
    call.ctx.db().exec("UPDATE contacts SET deleted_at = datetime('now') WHERE id = ?", {id});
    call.json(200, QJsonObject{{QStringLiteral("success"), true}, {QStringLiteral("message"), QStringLiteral("Contact deleted")}});
}

QJsonObject contactPaymentJson(const QJsonObject& row)
{
    // The amount goes out as a plain number here, unlike the money strings of contactJson.
    // isReturn, transactionType and childPayments are the same for every payment, and paymentFor
    // carries the contact's row id.
    return QJsonObject{{QStringLiteral("id"), row.value(QStringLiteral("id"))},
                       {QStringLiteral("businessId"), row.value(QStringLiteral("business_id"))},
                       {QStringLiteral("isReturn"), false},
                       {QStringLiteral("amount"), row.value(QStringLiteral("amount"))},
                       {QStringLiteral("method"), row.value(QStringLiteral("method"))},
                       {QStringLiteral("paidOn"), row.value(QStringLiteral("paid_on"))},
                       {QStringLiteral("createdBy"), row.value(QStringLiteral("created_by"))},
                       {QStringLiteral("paymentFor"), row.value(QStringLiteral("contact_id"))},
                       {QStringLiteral("note"), orNull(row.value(QStringLiteral("note")))},
                       {QStringLiteral("paymentRefNo"), orNull(row.value(QStringLiteral("payment_ref_no")))},
                       {QStringLiteral("transactionType"), QStringLiteral("opening_balance")},
                       {QStringLiteral("childPayments"), QJsonArray()}};
}

void listPayments(Call& call)
{
    const long long id = call.pathId(1);
    // The payment query filters by contact alone, so this lookup is what ties it to the caller's
    // business.
    findContact(call, id);
    QJsonArray items;
    for (const QJsonValue& row : call.ctx.db().rows("SELECT * FROM contact_payments WHERE contact_id = ? ORDER BY paid_on DESC, id DESC", {id}))
        items.append(contactPaymentJson(row.toObject()));
    // Everything is returned as a single page whose size is the number of payments, or 1 when
    // there are none.
    call.json(200, paginated(items, 1, std::max(1, int(items.size())), int(items.size()),
                             call.ctx.baseUrl() + "/desktopapi/api/contacts/" + std::to_string(id) + "/payments"));
}

void addContactPayment(Call& call)
{
    const QJsonObject body = call.input();
    const QJsonValue contact = body.value(QStringLiteral("contact_id"));
    // The id may be a number or a numeric string; text that does not parse becomes 0 and is
    // refused by the next check.
    const long long contactId = contact.isDouble() ? static_cast<long long>(contact.toDouble()) : contact.toString().toLongLong();
    if (contactId <= 0)
        throw HttpError::validation("contact_id", "The contact id field is required.");
    findContact(call, contactId);
    const QJsonValue amountValue = body.value(QStringLiteral("amount"));
    // Unlike the contact form, this takes no decimal comma: "12,5" does not parse, becomes 0 and
    // is refused.
    const double amount = amountValue.isDouble() ? amountValue.toDouble() : amountValue.toString().toDouble();
    // Written as a negation so that NaN is refused too, since every comparison with NaN is false.
    if (!(amount > 0))
        throw HttpError::validation("amount", "The amount must be greater than 0.");
    const std::string method = trimmedTextOrEmpty(body, "method");
    if (method.empty())
        throw HttpError::validation("method", "The method field is required.");
    const std::string paidOn = trimmedTextOrEmpty(body, "paid_on");
    // Takes a date alone or with hours and minutes, with or without seconds. The ledger depends on
    // this layout: it filters on the first ten characters and sorts the dates as text.
    if (!QRegularExpression(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}( \\d{2}:\\d{2}(:\\d{2})?)?$"))
             .match(QString::fromStdString(paidOn))
             .hasMatch())
        throw HttpError::validation("paid_on", "The paid on is not a valid date.");
    const QJsonValue note = body.value(QStringLiteral("note"));
    // The number comes from the count of all payments, across businesses. With the three seeded
    // rows the next reference is SP2024/0004; numbers beyond four digits are written in full.
    const long long n = intOf(call.ctx.db().row("SELECT COUNT(*) AS n FROM contact_payments")->value(QStringLiteral("n"))) + 1;
    const std::string ref = "SP2024/" + QString::number(n).rightJustified(4, QLatin1Char('0')).toStdString();
    const long long id = call.ctx.db().insert(
        "INSERT INTO contact_payments (business_id, contact_id, amount, method, paid_on, note, payment_ref_no, created_by, "
        "created_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?, datetime('now'))",
        {call.me().businessId, contactId, amount, method, paidOn,
         note.isString() ? SqlValue(note.toString().toStdString()) : sqlNull(), ref, call.me().id});
    // Must go with the insert above, because the ledger works out the invoiced sum from balance
    // plus payments. Paying 50 against a balance of 35.5 leaves -14.5, which listRow shows as an
    // advance.
    call.ctx.db().exec("UPDATE contacts SET balance = balance - ? WHERE id = ?", {amount, contactId});
    const QJsonObject row = *call.ctx.db().row("SELECT * FROM contact_payments WHERE id = ?", {id});
    call.json(201, QJsonObject{{QStringLiteral("success"), true}, {QStringLiteral("data"), contactPaymentJson(row)}});
}

void ledger(Call& call)
{
    const long long id = call.pathId(1);
    const QJsonObject contact = findContact(call, id);
    const std::string start = call.param("start_date").value_or("");
    const std::string end = call.param("end_date").value_or("");
    std::string where = " WHERE contact_id = ?";
    SqlArgs args{id};
    // Comparing the first ten characters reduces a date with time to its day, so both the start
    // and the end day are included.
    if (!start.empty()) {
        where += " AND substr(paid_on, 1, 10) >= ?";
        args.emplace_back(start);
    }
    if (!end.empty()) {
        where += " AND substr(paid_on, 1, 10) <= ?";
        args.emplace_back(end);
    }
    const double opening = contact.value(QStringLiteral("opening_balance")).toDouble();
    // Sums all payments regardless of the date range, because the stored balance already reflects
    // all of them.
    const double paidSoFar = call.ctx.db()
                                 .row("SELECT COALESCE(SUM(amount), 0) AS s FROM contact_payments WHERE contact_id = ?",
                                      {id})
                                 ->value(QStringLiteral("s"))
                                 .toDouble();
    // The sales side of the statement: what the balance says is owed plus what was paid.
    const double invoiced = contact.value(QStringLiteral("balance")).toDouble() + paidSoFar - opening;
    // Running balance: opening first, then the invoiced sum, then each dated line after sorting.
    double balance = opening;
    QJsonArray entries;
    // Written for every request, whatever the date range, and dated with the contact's creation.
    entries.append(QJsonObject{{QStringLiteral("transactionDate"), contact.value(QStringLiteral("created_at"))},
                               {QStringLiteral("type"), QStringLiteral("Opening Balance")},
                               {QStringLiteral("debit"), opening},
                               {QStringLiteral("credit"), 0},
                               {QStringLiteral("balance"), balance}});
    // Contact 2 has balance 35.5, payments of 70 and opening 0, so 105.5 counts as invoiced; the
    // payments of 50 and 20 then bring the statement back to 35.5. A result of zero or less adds
    // no line: opening 100 with balance 0 and no payments gives -100, and the statement stays at
    // 100.
    if (invoiced > 0) {
        balance += invoiced;
        // The reference and location of this line are fixed texts, since the sum is derived and
        // belongs to no stored sale.
        entries.append(QJsonObject{{QStringLiteral("transactionDate"), contact.value(QStringLiteral("created_at"))},
                                   {QStringLiteral("refNo"), QStringLiteral("INV2024/0007")},
                                   {QStringLiteral("type"), QStringLiteral("Sell")},
                                   {QStringLiteral("location"), QStringLiteral("Main Store")},
                                   {QStringLiteral("debit"), invoiced},
                                   {QStringLiteral("credit"), 0},
                                   {QStringLiteral("balance"), balance}});
    }
    // The dated lines: the contact's payments, and the sales booked here with their
    // payments and returns, in the order they happened.
    struct Line
    {
        QString date;
        // Breaks ties between equal dates: 0 for the contact's own payments, the transaction id
        // for a sale and for its payments, which puts the former first.
        long long order;
        QJsonObject entry;
        // The signed effect on the running balance, kept apart because the entry shows debit and
        // credit as separate positive figures.
        double change;
    };
    std::vector<Line> lines;
    // A payment, of the contact's own or of a sale, credits the contact.
    const auto paymentLine = [](const QJsonObject& p, long long order) {
        // The entry has no balance yet; that depends on the final order and is filled in after the
        // sort.
        return Line{p.value(QStringLiteral("paid_on")).toString(), order,
                    QJsonObject{{QStringLiteral("transactionDate"), p.value(QStringLiteral("paid_on"))},
                                {QStringLiteral("refNo"), p.value(QStringLiteral("payment_ref_no"))},
                                {QStringLiteral("type"), QStringLiteral("Payment")},
                                {QStringLiteral("debit"), 0},
                                {QStringLiteral("credit"), p.value(QStringLiteral("amount"))},
                                {QStringLiteral("paymentMethod"), p.value(QStringLiteral("method"))}},
                    -p.value(QStringLiteral("amount")).toDouble()};
    };
    for (const QJsonValue& v : call.ctx.db().rows("SELECT * FROM contact_payments" + where + " ORDER BY paid_on, id", args))
        lines.push_back(paymentLine(v.toObject(), 0));
    // Sales count when they are final and not quotations, so drafts do not raise the debt; returns
    // are taken whatever their status. The business is checked here as well as the contact.
    std::string saleWhere = " WHERE t.contact_id = ? AND t.business_id = ? AND t.deleted_at IS NULL AND "
                            "((t.type = 'sell' AND t.status = 'final' AND t.is_quotation = 0) OR t.type = 'sell_return')";
    SqlArgs saleArgs{id, call.me().businessId};
    if (!start.empty()) {
        saleWhere += " AND substr(t.transaction_date, 1, 10) >= ?";
        saleArgs.emplace_back(start);
    }
    if (!end.empty()) {
        saleWhere += " AND substr(t.transaction_date, 1, 10) <= ?";
        saleArgs.emplace_back(end);
    }
    // The LEFT JOIN keeps a sale whose location row is missing; its location is then null. No
    // ORDER BY is needed, as all lines are sorted together later.
    for (const QJsonValue& v : call.ctx.db().rows("SELECT t.id, t.type, t.invoice_no, t.transaction_date, t.final_total, l.name AS "
                                                  "location FROM transactions t LEFT JOIN business_locations l ON l.id = "
                                                  "t.location_id" + saleWhere,
                                                  saleArgs)) {
        const QJsonObject t = v.toObject();
        const bool sale = t.value(QStringLiteral("type")).toString() == QLatin1String("sell");
        const double total = t.value(QStringLiteral("final_total")).toDouble();
        // A sale of 80 is a debit of 80 and raises the balance; a return of 80 is a credit and
        // lowers it by the same amount.
        lines.push_back({t.value(QStringLiteral("transaction_date")).toString(), t.value(QStringLiteral("id")).toInteger(),
                         QJsonObject{{QStringLiteral("transactionDate"), t.value(QStringLiteral("transaction_date"))},
                                     {QStringLiteral("refNo"), t.value(QStringLiteral("invoice_no"))},
                                     {QStringLiteral("type"), sale ? QStringLiteral("Sell") : QStringLiteral("Sell Return")},
                                     {QStringLiteral("location"), t.value(QStringLiteral("location"))},
                                     {QStringLiteral("debit"), sale ? total : 0},
                                     {QStringLiteral("credit"), sale ? 0 : total}},
                         sale ? total : -total});
        if (!sale)
            continue;
        // The payments of a listed sale are taken without a date filter of their own, so one paid
        // after the end date still appears with its sale. Rows marked as returns are left out.
        for (const QJsonValue& pv : call.ctx.db().rows("SELECT * FROM transaction_payments WHERE transaction_id = ? AND is_return = 0 "
                                                       "ORDER BY paid_on, id",
                                                       {t.value(QStringLiteral("id")).toInteger()}))
            lines.push_back(paymentLine(pv.toObject(), t.value(QStringLiteral("id")).toInteger()));
    }
    // Nineteen characters cover date and time down to the second, as in "2024-03-01 10:15:00", so
    // fractions and zone suffixes do not affect the order. The sort must be stable: a sale and a
    // payment made in the same second share date and order, and the sale has to stay first because
    // it was added first.
    std::stable_sort(lines.begin(), lines.end(), [](const Line& a, const Line& b) {
        return a.date.left(19) != b.date.left(19) ? a.date.left(19) < b.date.left(19) : a.order < b.order;
    });
    // Has to follow the sort, since each line's balance includes all the lines before it.
    for (Line& line : lines) {
        balance += line.change;
        line.entry.insert(QStringLiteral("balance"), balance);
        entries.append(line.entry);
    }
    // balanceDue equals the balance of the last entry. beginningBalance is the stored opening
    // balance and is not carried forward to the start date.
    call.json(200, QJsonObject{{QStringLiteral("data"),
                                QJsonObject{{QStringLiteral("ledger"), entries},
                                            {QStringLiteral("startDate"), start.empty() ? QJsonValue() : QJsonValue(QString::fromStdString(start))},
                                            {QStringLiteral("endDate"), end.empty() ? QJsonValue() : QJsonValue(QString::fromStdString(end))},
                                            {QStringLiteral("beginningBalance"), opening},
                                            {QStringLiteral("balanceDue"), balance}}}});
}

} // namespace

void declareContacts(Resource& r)
{
    // Name, mobile and type are NOT NULL without a default, so an insert has to supply all three.
    // Balance starts at 0 and is lowered by addContactPayment.
    r.tables(R"SQL(
CREATE TABLE contacts (
  id INTEGER PRIMARY KEY AUTOINCREMENT, business_id INTEGER NOT NULL, type TEXT NOT NULL,
  name TEXT NOT NULL, prefix TEXT, first_name TEXT, middle_name TEXT, last_name TEXT,
  supplier_business_name TEXT, contact_id TEXT, tax_number TEXT, city TEXT, state TEXT,
  country TEXT, address_line_1 TEXT, mobile TEXT NOT NULL, email TEXT, credit_limit REAL,
  customer_group_id INTEGER, is_default INTEGER NOT NULL DEFAULT 0, balance REAL NOT NULL DEFAULT 0,
  address_line_2 TEXT, zip_code TEXT, dob TEXT, landline TEXT, alternate_number TEXT,
  pay_term_number INTEGER, pay_term_type TEXT, shipping_address TEXT, position TEXT,
  contact_status TEXT NOT NULL DEFAULT 'active', opening_balance REAL NOT NULL DEFAULT 0,
  location_id INTEGER, crm_source TEXT, crm_life_stage TEXT,
  created_by INTEGER, created_at TEXT, updated_at TEXT, deleted_at TEXT);
CREATE TABLE contact_payments (
  id INTEGER PRIMARY KEY AUTOINCREMENT, business_id INTEGER NOT NULL, contact_id INTEGER NOT NULL,
  amount REAL NOT NULL, method TEXT NOT NULL, paid_on TEXT NOT NULL, note TEXT, payment_ref_no TEXT,
  created_by INTEGER, created_at TEXT);
)SQL");
    // Contacts 1 and 5 are the default walk-in customers of their businesses and have an empty
    // mobile, which contactFields would refuse from a form. Contact 4 has balance 0 and one
    // payment of 300, so its ledger derives 300 as invoiced and ends at 0.
    r.seed(R"SQL(
INSERT INTO contacts (id, business_id, type, name, first_name, last_name, supplier_business_name, contact_id,
                      city, country, mobile, email, customer_group_id, is_default, created_by, created_at, updated_at) VALUES
  (1, 1, 'customer', 'Walk-In Customer', NULL, NULL, NULL, 'CO0001', NULL, NULL, '', NULL, NULL, 1, 1, '2024-01-01T08:00:00.000000Z', '2024-01-01T08:00:00.000000Z'),
  (2, 1, 'customer', 'Jamie Rivera', 'Jamie', 'Rivera', NULL, 'CO0002', 'Hamburg', 'Germany', '+49 151 5550 2002', 'jamie@example.test', NULL, 0, 1, '2024-01-06T08:00:00.000000Z', '2024-01-06T08:00:00.000000Z'),
  (3, 1, 'customer', 'Sam Okafor', 'Sam', 'Okafor', NULL, 'CO0003', 'Altona', 'Germany', '+49 151 5550 2003', NULL, 1, 0, 1, '2024-01-07T08:00:00.000000Z', '2024-01-07T08:00:00.000000Z'),
  (4, 1, 'supplier', 'Fresh Supplies', NULL, NULL, 'Fresh Supplies GmbH', 'SU0001', 'Bremen', 'Germany', '+49 421 555 0300', 'orders@fresh-supplies.test', NULL, 0, 1, '2024-01-04T08:00:00.000000Z', '2024-01-04T08:00:00.000000Z'),
  (5, 2, 'customer', 'Walk-In Customer', NULL, NULL, NULL, 'CO0001', NULL, NULL, '', NULL, NULL, 1, 4, '2024-02-01T08:00:00.000000Z', '2024-02-01T08:00:00.000000Z'),
  (6, 1, 'both', 'Lena Brandt', 'Lena', 'Brandt', 'Brandt Catering', 'CO0004', 'Kiel', 'Germany', '+49 431 555 0404', 'lena@brandt-catering.test', 2, 0, 1, '2024-01-08T08:00:00.000000Z', '2024-01-08T08:00:00.000000Z'),
  (7, 1, 'lead', 'Omar Haddad', 'Omar', 'Haddad', NULL, 'LD0001', 'Lübeck', 'Germany', '+49 451 555 0505', NULL, NULL, 0, 1, '2024-01-09T08:00:00.000000Z', '2024-01-09T08:00:00.000000Z');
UPDATE contacts SET balance = 35.5, pay_term_number = 30, pay_term_type = 'days', address_line_1 = 'Hafenstrasse 12', zip_code = '20457' WHERE id = 2;
INSERT INTO contact_payments (id, business_id, contact_id, amount, method, paid_on, note, payment_ref_no, created_by, created_at) VALUES
  (1, 1, 2, 50.0, 'cash', '2024-03-01 10:15:00', 'Settles invoice 0007', 'SP2024/0001', 1, '2024-03-01T10:15:00.000000Z'),
  (2, 1, 2, 20.0, 'card', '2024-03-08 16:40:00', NULL, 'SP2024/0002', 1, '2024-03-08T16:40:00.000000Z'),
  (3, 1, 4, 300.0, 'bank_transfer', '2024-03-05 09:00:00', 'March delivery', 'PP2024/0001', 1, '2024-03-05T09:00:00.000000Z');
)SQL");
    r.get("/contacts", Access::User, listContacts);
    r.get("/contacts-list", Access::User, contactsList);
    // Both POST routes create a contact through insertContact; they differ in how they report
    // success and refusals.
    r.post("/contacts-web", Access::User, createContactWeb);
    r.post("/contacts", Access::User, createContact);
    r.put(R"(/contacts/(\d+))", Access::User, updateContact);
    r.del(R"(/contacts/(\d+))", Access::User, deleteContact);
    r.get(R"(/contacts/(\d+)/payments)", Access::User, listPayments);
    r.post("/contact-pay", Access::User, addContactPayment);
    r.get(R"(/contacts/(\d+)/ledger)", Access::User, ledger);
}

} // namespace sandbox
