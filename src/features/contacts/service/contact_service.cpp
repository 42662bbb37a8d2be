/*
 * Sends the contact, payment and ledger requests to the server, and turns the answers into models
 * or JSON objects and the failures into exceptions with a readable message. A create, an update
 * and a payment are checked before anything is sent, so bad input ends in ContactArgumentError
 * without a request. The kind of exception matters to the caller: an ApiError keeps its kind and
 * response even when its text is reworded, while ContactAnswerUnreadable says that a create was
 * answered but not understood, so the contact may be booked. After such a create,
 * findCreatedContacts searches the server's newest contacts and sorts the rows with isMadeSince
 * and holdsWhatWasSent.
 */
#include "features/contacts/service/contact_service.h"
#include "generated/failure_text.h"

#include "core/http/log_masking.h"
#include "core/http/offline_get_cache.h"
#include "core/logging/logger.h"
#include "core/json/json_readers.h"
#include "core/json/json_fields.h"

#include <QDateTime>
#include <QTimeZone>
#include <QJsonArray>
#include <QJsonDocument>
#include <QStringList>

namespace {

// Gives "null" when no response arrived, as after a lost connection, so that the log lines keep
// their shape.
QString statusOf(const ApiError& e)
{
    return e.response() ? QString::number(e.response()->statusCode) : QStringLiteral("null");
}
QString bodyOf(const ApiError& e) { return e.response() ? log_masking::answerForLog(e.response()->body) : QStringLiteral("null"); }

// Changes only the text. Kind, request and response are carried over, so a caller that tests
// isTransient() or statusCode() decides the same as it would on the first error.
ApiError withMessage(const ApiError& e, const QString& message)
{
    return ApiError(e.kind(), e.request(), e.response(), message);
}

// Nothing when the body is no object or its "message" is missing or null. An empty "message" still
// counts as one, so a caller that needs words to show must test for emptiness itself, as
// getContacts does.
std::optional<QString> bodyMessage(const QJsonValue& body)
{
    if (!body.isObject())
        return std::nullopt;
    const QJsonValue m = body.toObject().value(QStringLiteral("message"));
    if (m.isUndefined() || m.isNull())
        return std::nullopt;
    return jsonfields::textOrEmpty(m);
}

// A failure raised here reads "Exception: " and its message inside another message.
QString errorTextOf(const std::exception& e)
{
    if (const auto* app = dynamic_cast<const AppException*>(&e))
        return QStringLiteral("Exception: ") + app->message();
    return QString::fromUtf8(e.what());
}

// A JSON number fails this test as well: a mobile must be sent as text, not as a number. Text made
// only of blanks passes.
bool isNonEmptyText(const QJsonValue& v) { return v.isString() && !v.toString().isEmpty(); }

// The text of a refused write. Field errors, when the body has them, replace the general message:
// if serverErrorFields yields mobile with ["taken", "too short"] and email with ["invalid"], the
// result is "mobile: taken, too short | email: invalid". Without an object body the error's own
// message is used, and `unknown` when that is empty.
QString validationMessage(const ApiError& e, const QString& unknown)
{
    if (!e.response() || !e.response()->data.isObject())
        return e.message().isEmpty() ? unknown : e.message();
    const QJsonObject body = e.response()->data.toObject();
    const QJsonValue m = body.value(QStringLiteral("message"));
    QString message = m.isString() ? m.toString() : unknown;
    const QJsonValue errors = body.value(QStringLiteral("errors"));
    if (errors.isObject()) {
        QStringList parts;
        bool ok = true;
        for (const auto& [key, value] : serverErrorFields(*e.response())) {
            // One field whose errors are not a list gives up the whole field listing. The parts
            // gathered so far are dropped, and the general message is shown with a note that there
            // were validation errors.
            if (!value.isArray()) {
                ok = false;
                break;
            }
            QStringList msgs;
            for (const QJsonValue& v : value.toArray())
                msgs << jsonfields::textOrEmpty(v);
            parts << key + QStringLiteral(": ") + msgs.join(QStringLiteral(", "));
        }
        message = ok ? parts.join(QStringLiteral(" | ")) : message + QStringLiteral(" (Validation errors occurred)");
    }
    return message;
}

// For an answer that arrived but has the wrong shape: looks for "message" at the top, then inside
// "data", and only then takes the fallback. An empty fallback lets the caller see that the server
// said nothing.
QString unexpectedMessage(const ApiResponse& r, const QString& fallback)
{
    if (auto m = bodyMessage(r.data))
        return *m;
    const QJsonValue data = r.data.toObject().value(QStringLiteral("data"));
    if (auto m = bodyMessage(data))
        return *m;
    return fallback;
}

} // namespace

void ContactService::checkNewContact(const QJsonObject& data)
{
    if (!isNonEmptyText(data.value(QStringLiteral("first_name"))))
        throw l10n::failure<ContactArgumentError>([](const S& s) { return s.contactForm_error_firstNameRequired(); });
    if (!isNonEmptyText(data.value(QStringLiteral("mobile"))))
        throw l10n::failure<ContactArgumentError>([](const S& s) { return s.contactForm_error_mobileRequired(); });
    // A missing type reads as empty text here and so skips the supplier rule. createContact fills
    // in the default type before it calls this check.
    if (data.value(QStringLiteral("type")).toString() == QLatin1String("supplier")) {
        const QJsonValue b = data.value(QStringLiteral("supplier_business_name"));
        if (b.isUndefined() || b.isNull() || jsonfields::textOrEmpty(b).isEmpty())
            throw l10n::failure<ContactArgumentError>([](const S& s) { return s.contacts_failure_supplierNameRequired(); });
    }
}

// An update may be partial: a name or mobile that is absent or null passes, but one that is
// present must be non-empty text. The business name is different: as soon as the update says type
// "supplier", it must come along, even when it has not changed.
void ContactService::checkContactUpdate(const QJsonObject& data)
{
    const QJsonValue first = data.value(QStringLiteral("first_name"));
    if (!first.isUndefined() && !first.isNull() && !isNonEmptyText(first))
        throw l10n::failure<ContactArgumentError>([](const S& s) { return s.contacts_failure_firstNameEmpty(); });
    const QJsonValue mobile = data.value(QStringLiteral("mobile"));
    if (!mobile.isUndefined() && !mobile.isNull() && !isNonEmptyText(mobile))
        throw l10n::failure<ContactArgumentError>([](const S& s) { return s.contacts_failure_mobileEmpty(); });
    if (data.value(QStringLiteral("type")).toString() == QLatin1String("supplier")) {
        const QJsonValue b = data.value(QStringLiteral("supplier_business_name"));
        if (b.isUndefined() || b.isNull() || jsonfields::textOrEmpty(b).isEmpty())
            throw l10n::failure<ContactArgumentError>([](const S& s) { return s.contacts_failure_supplierNameRequiredForUpdate(); });
    }
}

QCoro::Task<ContactService::ContactPage> ContactService::getContacts(int page, int perPage, std::optional<QString> type)
{
    ApiQuery query{{QStringLiteral("page"), QString::number(page)}, {QStringLiteral("per_page"), QString::number(perPage)}};
    if (type)
        query.append({QStringLiteral("type"), *type});
    query.append({QStringLiteral("order_by"), QStringLiteral("name")});
    query.append({QStringLiteral("direction"), QStringLiteral("asc")});
    // Drops parameters without a value. In practice this concerns `type`: an empty one is left
    // out, so the server gets no type filter rather than an empty one.
    query.removeIf([](const auto& p) { return p.second.isEmpty(); });
    QStringList shown;
    for (const auto& [k, v] : query)
        shown << k + QLatin1Char('=') + v;
    logger().info(QStringLiteral("[ContactService] Query Params: ") + shown.join(QStringLiteral(", ")));
    const QString path = QStringLiteral("/contacts");
    try {
        const ApiResponse r = co_await dio().get(path, query);
        logger().info(QStringLiteral("[ContactService] Get Contacts Response Status: %1").arg(r.statusCode));
        const QJsonObject body = r.data.toObject();
        // All three parts are required, because the page handed back carries links and meta for
        // the caller's paging. The error thrown here is caught by the ApiError handler below,
        // which puts "Failed to load contacts: " before the body's own message or, without one,
        // before this text.
        if (r.statusCode != 200 || !r.data.isObject() || !body.value(QStringLiteral("data")).isArray() ||
            !body.value(QStringLiteral("links")).isObject() || !body.value(QStringLiteral("meta")).isObject()) {
            logger().error(QStringLiteral("[ContactService] Error: Invalid paginated response format or status. Status: "
                                          "%1, Data: %2")
                               .arg(r.statusCode)
                               .arg(log_masking::answerForLog(r.body)));
            throw ApiError::badResponse(r, QStringLiteral("Invalid contact list response format or error status."));
        }
        ContactPage result;
        try {
            for (const QJsonValue& v : body.value(QStringLiteral("data")).toArray()) {
                // A single row that cannot be read fails the whole page. No shortened page is
                // returned, since a caller could take the missing contact for one that the server
                // no longer lists.
                if (!v.isObject())
                    jsonfields::fail(QStringLiteral("data"), QStringLiteral("a list of maps"), v);
                result.data.append(Contact::fromJson(v.toObject()));
            }
        } catch (const JsonReadError& e) {
            logger().error(QStringLiteral("[ContactService] Error parsing contact data: ") + QString::fromUtf8(e.what()));
            // This is thrown inside the outer try, so the last handler of the method catches it
            // and wraps it once more. The caller gets the "unexpected" text with this message
            // inside it, marked "Exception: " by errorTextOf.
            throw l10n::failure([](const S& s) { return s.contacts_failure_parseContact(); });
        }
        logger().info(QStringLiteral("[ContactService] Successfully parsed %1 contacts.").arg(result.data.size()));
        result.links = body.value(QStringLiteral("links")).toObject();
        result.meta = body.value(QStringLiteral("meta")).toObject();
        co_return result;
    } catch (const ApiError& e) {
        logger().error(QStringLiteral("[ContactService] Get Contacts Error: Status %1, Data: %2").arg(statusOf(e), bodyOf(e)));
        const std::optional<QString> m = e.response() ? bodyMessage(e.response()->data) : std::nullopt;
        const QString message = m ? *m : e.message();
        throw withMessage(e, message.isEmpty() ? QStringLiteral("Failed to load contacts")
                                               : QStringLiteral("Failed to load contacts: ") + message);
    } catch (const std::exception& e) {
        logger().error(QStringLiteral("[ContactService] Get Contacts Error General: ") + QString::fromUtf8(e.what()));
        throw l10n::failure([&](const S& s) { return s.contacts_failure_fetchUnexpected(errorTextOf(e)); });
    }
}

// Asks for a page of one row and reads the total from its paging data, so the leads themselves are
// not downloaded. The total must be a JSON number; anything else is an error rather than a count
// of zero. Failures of the request reach the caller without rewording.
QCoro::Task<qint64> ContactService::countLeads()
{
    const ApiQuery query{{QStringLiteral("page"), QStringLiteral("1")}, {QStringLiteral("per_page"), QStringLiteral("1")}};
    const QString path = QStringLiteral("/crm/leads");
    const ApiResponse r = co_await dio().get(path, query);
    const QJsonValue total = r.data.toObject().value(QStringLiteral("meta")).toObject().value(QStringLiteral("total"));
    if (r.statusCode != 200 || !total.isDouble())
        throw ApiError::badResponse(r, QStringLiteral("The lead count could not be read."));
    co_return qint64(total.toDouble());
}

QCoro::Task<Contact> ContactService::createContact(QJsonObject& data)
{
    // `data` is the caller's own object, so the default type written here is still there after the
    // call and the caller sees the type that was really sent. It has to be set before the check
    // and before the body is built.
    if (!data.contains(QStringLiteral("type")))
        data.insert(QStringLiteral("type"), QStringLiteral("customer"));
    checkNewContact(data);
    logger().info(QStringLiteral("[ContactService] Creating a contact."));
    const ApiBody body = ApiBody::json(data);
    {
        const QString webPath = QStringLiteral("/contacts-web");
        // Stays empty only when the web route answered 404. Every other outcome leaves this block
        // by a return or a throw, so the plain route below is reached after a 404 alone.
        std::optional<ApiResponse> web;
        try {
            web = co_await dio().post(webPath, body);
        } catch (const ApiError& e) {
            // A 404 says that the route does not exist, so nothing was booked and a second post is
            // harmless. After a time-out or a server-side failure the first post may have been
            // carried out, and posting again could create the contact twice.
            if (e.statusCode() != 404)
                throw; // unchanged: its kind tells the caller what happened
            // No web route on this server: the plain one below.
        }
        if (web) {
            const QJsonObject answer = web->data.toObject();
            // Compared with real JSON booleans: 1 or "true" is neither success nor refusal, and
            // ends in the unreadable answer at the foot of this block.
            const QJsonValue success = answer.value(QStringLiteral("success"));
            if (web->data.isObject() && success == QJsonValue(true) && answer.value(QStringLiteral("data")).isObject()) {
                try {
                    co_return Contact::fromJson(answer.value(QStringLiteral("data")).toObject());
                } catch (const JsonReadError& e) {
                    logger().error(QStringLiteral("Error parsing created contact data: ") + QString::fromUtf8(e.what()));
                    // The server has already said that it saved the contact; only the reading
                    // failed. An ordinary error here would look like a refusal and invite a second
                    // create.
                    throw ContactAnswerUnreadable(QStringLiteral("Failed to parse created contact data from API response."));
                }
            }
            // An answer that arrived normally but says "success": false is a refusal. It becomes
            // an ApiError with the server's "msg", so that the caller treats it as a verdict and
            // not as a lost answer.
            if (web->data.isObject() && success == QJsonValue(false)) {
                const QJsonValue msg = answer.value(QStringLiteral("msg"));
                throw ApiError::badResponse(*web, msg.isUndefined() || msg.isNull()
                                                      ? QStringLiteral("Could not add the contact.")
                                                      : jsonfields::textOrEmpty(msg));
            }
            // The server answered the web route and may have saved the
            // contact: posting it to the other route could book it twice.
            logger().error(QStringLiteral("[ContactService] Create Contact Error: Unreadable answer. Status: %1, Data: %2")
                               .arg(web->statusCode)
                               .arg(QString::fromUtf8(web->body.left(500))));
            throw ContactAnswerUnreadable(
                QStringLiteral("The server's answer to the new contact could not be read (Status: %1).").arg(web->statusCode));
        }
    }
    const QString path = QStringLiteral("/contacts");
    try {
        const ApiResponse r = co_await dio().post(path, body);
        logger().info(QStringLiteral("[ContactService] Create Contact Response Status: %1").arg(r.statusCode));
        const QJsonObject answer = r.data.toObject();
        if ((r.statusCode == 200 || r.statusCode == 201) && r.data.isObject() &&
            answer.value(QStringLiteral("data")).isObject()) {
            try {
                co_return Contact::fromJson(answer.value(QStringLiteral("data")).toObject());
            } catch (const JsonReadError& e) {
                logger().error(QStringLiteral("Error parsing created contact data: ") + QString::fromUtf8(e.what()));
                throw ContactAnswerUnreadable(QStringLiteral("An unexpected error occurred creating contact: Exception: "
                                                             "Failed to parse created contact data from API response."));
            }
        }
        logger().error(QStringLiteral("[ContactService] Create Contact Error: Unexpected response. Status: %1, Data: %2")
                           .arg(r.statusCode)
                           .arg(log_masking::answerForLog(r.body)));
        // Every answer that arrives here has a success status: the contact may be booked.
        throw ContactAnswerUnreadable(
            QStringLiteral("An unexpected error occurred creating contact: Exception: ")
            + unexpectedMessage(r, QStringLiteral("Failed to create contact (Status: %1)").arg(r.statusCode)));
    } catch (const ContactAnswerUnreadable&) {
        // Must stand before the handler for std::exception. That one would reword the failure into
        // a general one, and the caller would lose the type that tells it to look for the contact
        // before sending it again.
        throw;
    } catch (const ApiError& e) {
        logger().error(QStringLiteral("[ContactService] Create Contact Error: Status %1, Data: %2").arg(statusOf(e), bodyOf(e)));
        const QString detail = e.response() && e.response()->data.isObject()
                                   ? validationMessage(e, QStringLiteral("Unknown error creating contact"))
                                   : (e.message().isEmpty() ? QStringLiteral("Unknown error creating contact") : e.message());
        throw withMessage(e, QStringLiteral("Failed to create contact: ") + detail);
    } catch (const std::exception& e) {
        logger().error(QStringLiteral("[ContactService] Create Contact Error General: ") + QString::fromUtf8(e.what()));
        throw l10n::failure([&](const S& s) { return s.contacts_failure_createUnexpected(errorTextOf(e)); });
    }
}

namespace {

// Blanks around a value are cut on both sides of a comparison, so "Ann " as typed matches "Ann" as
// stored.
QString sentText(const QJsonObject& o, const char* key) { return jsonfields::textOrEmpty(o.value(QLatin1String(key))).trimmed(); }

// A mobile as typed and as a server may keep it: its digits and a leading "+".
QString mobileKey(const QString& mobile)
{
    // "+1 (20) 3-4" and "+1 20 34" both give "+12034". A "+" counts only before the first digit.
    // Text without digits or a "+" is compared as it stands, so that two different remarks in the
    // field do not both become empty and match. No country code is added or removed.
    QString key;
    for (const QChar ch : mobile)
        if (ch.isDigit() || (ch == QLatin1Char('+') && key.isEmpty()))
            key.append(ch);
    return key.isEmpty() ? mobile.trimmed() : key;
}

// When the server says a contact was made: a time with its zone as it says,
// one without a zone read as UTC or as local time, whichever is later (a
// server's zone is not known here). None when there is no readable time.
std::optional<QDateTime> createdTimeOf(const QJsonObject& row)
{
    QString text = jsonfields::textOrEmpty(row.value(QStringLiteral("created_at"))).trimmed();
    if (text.isEmpty())
        return std::nullopt;
    // A time written as "yyyy-MM-dd HH:mm:ss" has a blank at index 10; it becomes the "T" of the
    // ISO form that is parsed next.
    if (text.size() > 10 && text.at(10) == QLatin1Char(' '))
        text[10] = QLatin1Char('T');
    QDateTime t = QDateTime::fromString(text, Qt::ISODateWithMs);
    if (!t.isValid())
        t = QDateTime::fromString(text, Qt::ISODate);
    if (!t.isValid())
        return std::nullopt;
    // The date and time up to the seconds take 19 characters, so the search for an offset starts
    // after them. Otherwise the dashes of the date itself would pass for a negative offset. In
    // "…T10:00:00-03:00" the "-" found is the one at index 19.
    const bool zoned = text.endsWith(QLatin1Char('Z')) || QStringView(text).mid(19).contains(QLatin1Char('+'))
                       || QStringView(text).mid(19).contains(QLatin1Char('-'));
    if (zoned)
        return t;
    // `t` was read as local time. For 10:00 on a computer at UTC+2, local time means 08:00 UTC, so
    // the UTC reading is the later one; at UTC-5 it means 15:00 UTC, and the local reading wins.
    // The later time makes isMadeSince less likely to reject the contact being looked for.
    const QDateTime asUtc(t.date(), t.time(), QTimeZone::utc());
    return std::max(asUtc, t);
}

// A row of the contact list (snake_case, its numbers as the server keeps
// them) as a contact: the fields a contact made here needs.
Contact contactOfListRow(const QJsonObject& row)
{
    // Pairs of the list's key and the key that Contact::fromJson reads. A field missing from both
    // tables is silently absent from the contact, so a new one needed after a look-up has to be
    // added here.
    static const std::pair<const char*, const char*> kTexts[] = {
        {"type", "type"}, {"name", "name"}, {"prefix", "prefix"}, {"first_name", "firstName"},
        {"middle_name", "middleName"}, {"last_name", "lastName"}, {"email", "email"}, {"contact_id", "contactId"},
        {"contact_status", "contactStatus"}, {"tax_number", "taxNumber"}, {"city", "city"}, {"state", "state"},
        {"country", "country"}, {"address_line_1", "addressLine1"}, {"address_line_2", "addressLine2"},
        {"zip_code", "zipCode"}, {"dob", "dob"}, {"mobile", "mobile"}, {"landline", "landline"},
        {"alternate_number", "alternateNumber"}, {"supplier_business_name", "supplierBusinessName"},
        {"pay_term_type", "payTermType"}, {"shipping_address", "shippingAddress"}, {"position", "position"},
        {"credit_limit", "creditLimit"}, {"balance", "balance"}, {"opening_balance", "openingBalance"}};
    static const std::pair<const char*, const char*> kNumbers[] = {
        {"id", "id"}, {"pay_term_number", "payTermNumber"}, {"created_by", "createdBy"}, {"customer_group_id", "customerGroupId"}};
    QJsonObject map;
    for (const auto& [from, to] : kTexts) {
        const QJsonValue v = row.value(QLatin1String(from));
        // Amounts such as credit_limit may come as text or as a number, and both are handed on as
        // text. Null, booleans and lists are left out.
        if (v.isString() || v.isDouble())
            map.insert(QLatin1String(to), jsonfields::textOrEmpty(v));
    }
    for (const auto& [from, to] : kNumbers) {
        const QJsonValue v = row.value(QLatin1String(from));
        // Accepts 12 as well as "12". A value that is no number is left out instead of becoming 0,
        // which would look like a real id.
        bool ok = v.isDouble();
        const double n = ok ? v.toDouble() : v.toString().trimmed().toDouble(&ok);
        if (ok)
            map.insert(QLatin1String(to), n);
    }
    return Contact::fromJson(map);
}

} // namespace

// Rejects a row only on evidence against it: another type, another creator, or a creation time too
// early. A row without a type, a numeric created_by or a readable time passes, as the look-up
// should rather consider one row too many than miss the contact. With 600 seconds of leeway, a
// create sent at 12:00 accepts a row made at 11:51 and rejects one made at 11:49.
bool ContactService::isMadeSince(const QJsonObject& row, const QJsonObject& sent, const QDateTime& since,
                               std::optional<qint64> userId)
{
    const QString type = sentText(sent, "type").isEmpty() ? QStringLiteral("customer") : sentText(sent, "type");
    const QString rowType = sentText(row, "type");
    if (!rowType.isEmpty() && rowType != type)
        return false;
    const QJsonValue by = row.value(QStringLiteral("created_by"));
    if (userId && by.isDouble() && qint64(by.toDouble()) != *userId)
        return false;
    // Some minutes of leeway for the two clocks.
    if (const std::optional<QDateTime> made = createdTimeOf(row); made && since.isValid() && *made < since.addSecs(-600))
        return false;
    return true;
}

namespace {

// Whether a row of the server's contact list holds what a create sent: its
// contact id, or else its name and mobile.
bool holdsWhatWasSent(const QJsonObject& row, const QJsonObject& sent)
{
    // A contact id that was sent decides alone, and must match exactly. The names and the mobile
    // are not consulted then, so a contact renamed on the server is still recognised.
    const QString code = sentText(sent, "contact_id");
    if (!code.isEmpty())
        return sentText(row, "contact_id") == code;
    auto same = [&](const char* key) { return sentText(row, key).compare(sentText(sent, key), Qt::CaseInsensitive) == 0; };
    if (!same("first_name"))
        return false;
    // These two count only when they were sent. A row that has a last name still matches a create
    // that gave none.
    for (const char* key : {"last_name", "supplier_business_name"})
        if (!sentText(sent, key).isEmpty() && !same(key))
            return false;
    return mobileKey(sentText(row, "mobile")) == mobileKey(sentText(sent, "mobile"));
}

} // namespace

bool ContactService::holdsWhatWasSent(const QJsonObject& row, const QJsonObject& sent)
{
    // The leading "::" picks the free function above. Without it the name would mean this member
    // itself, and the call would never end.
    return ::holdsWhatWasSent(row, sent);
}

bool ContactService::isCreatedContact(const QJsonObject& row, const QJsonObject& sent, const QDateTime& since,
                                      std::optional<qint64> userId)
{
    // Both tests are needed: equal details alone could belong to an older contact of the same
    // person, and a recent time alone to a different contact.
    return isMadeSince(row, sent, since, userId) && holdsWhatWasSent(row, sent);
}

// Answers in two lists: `holding` has the contacts that match what was sent, `changed` those made
// since then whose details differ. An empty answer means that the server's list was read and
// showed no candidate, so each doubt about the list itself is thrown instead.
QCoro::Task<ContactService::CreatedContacts> ContactService::findCreatedContacts(QJsonObject sent, QDateTime since, std::optional<qint64> userId)
{
    const QString type = sentText(sent, "type").isEmpty() ? QStringLiteral("customer") : sentText(sent, "type");
    // The search goes from the most telling value to the least: the contact id, then the mobile,
    // then the first name. The rows found are still compared in full below.
    QString search = sentText(sent, "contact_id");
    if (search.isEmpty())
        search = sentText(sent, "mobile");
    if (search.isEmpty())
        search = sentText(sent, "first_name");
    // Newest first, in the words of both kinds of server ("order_by" and "sort_by").
    const ApiQuery query{{QStringLiteral("type"), type},
                         {QStringLiteral("search"), search},
                         {QStringLiteral("page"), QStringLiteral("1")},
                         {QStringLiteral("per_page"), QStringLiteral("100")},
                         {QStringLiteral("order_by"), QStringLiteral("created_at")},
                         {QStringLiteral("direction"), QStringLiteral("desc")},
                         {QStringLiteral("sort_by"), QStringLiteral("created_at")},
                         {QStringLiteral("sort_dir"), QStringLiteral("desc")},
                         {QStringLiteral("fresh"), QStringLiteral("1")}};
    // One page of 100 rows is read. The newest-first order is what brings a contact made moments
    // ago onto it when the search has many hits. A failed request leaves as it is, so the caller
    // knows that nothing was learned.
    const ApiResponse r = co_await dio().get(QStringLiteral("/contacts-list"), query);
    // A copy kept from an earlier answer says nothing of what was booked since.
    if (offlineCopyTime(r))
        throw l10n::failure([](const S& s) { return s.contacts_failure_maybeSavedUnknown(); });
    const QJsonValue data = r.data.toObject().value(QStringLiteral("data"));
    // A list of the wrong shape must not pass for an empty one: "not found" can lead the caller to
    // send the create again.
    if (!r.data.isObject() || !data.isArray())
        throw l10n::failure([](const S& s) { return s.contacts_failure_unexpectedList(); });
    CreatedContacts found;
    for (const QJsonValue& v : data.toArray()) {
        if (!v.isObject())
            throw l10n::failure([](const S& s) { return s.contacts_failure_rowNotMap(); });
        const QJsonObject row = v.toObject();
        const QJsonValue id = row.value(QStringLiteral("id"));
        // Rows without a positive numeric id are skipped, since such a row could not be adopted as
        // a contact of the server.
        if (!id.isDouble() || id.toDouble() < 1 || !isMadeSince(row, sent, since, userId))
            continue;
        try {
            (holdsWhatWasSent(row, sent) ? found.holding : found.changed).append(contactOfListRow(row));
        } catch (const JsonReadError& e) {
            // A matching row that cannot be read ends the look-up. Skipping it would report the
            // contact as not found although the server lists it.
            throw l10n::failure([&](const S& s) { return s.serverFailure_processing(QString::fromUtf8(e.what())); });
        }
    }
    logger().info(QStringLiteral("[ContactService] %1 contact(s) on the server hold what was sent, %2 more were made since "
                                 "(search %3).")
                      .arg(found.holding.size())
                      .arg(found.changed.size())
                      .arg(log_masking::searchForLog(search)));
    co_return found;
}

QCoro::Task<Contact> ContactService::updateContact(qint64 id, QJsonObject data)
{
    const QString path = QStringLiteral("/contacts/") + QString::number(id);
    logger().info(QStringLiteral("[ContactService] Updating Contact ID %1...").arg(id));
    // Stands outside the try, so that a ContactArgumentError reaches the caller as it is and is
    // not wrapped as an unexpected failure.
    checkContactUpdate(data);
    const ApiBody body = ApiBody::json(data);
    try {
        const ApiResponse r = co_await dio().put(path, body);
        logger().info(QStringLiteral("[ContactService] Update Contact Response Status: %1").arg(r.statusCode));
        const QJsonObject answer = r.data.toObject();
        if (r.statusCode == 200 && r.data.isObject() && answer.value(QStringLiteral("data")).isObject()) {
            try {
                co_return Contact::fromJson(answer.value(QStringLiteral("data")).toObject());
            } catch (const JsonReadError& e) {
                logger().error(QStringLiteral("Error parsing updated contact data: ") + QString::fromUtf8(e.what()));
                throw l10n::failure([](const S& s) { return s.contacts_failure_parseUpdatedContact(); });
            }
        }
        logger().error(QStringLiteral("[ContactService] Update Contact Error: Unexpected response. Status: %1, Data: %2")
                           .arg(r.statusCode)
                           .arg(log_masking::answerForLog(r.body)));
        // The empty fallback shows whether the server sent a message. Either failure thrown here
        // is caught again by the last handler, which sets it into the "unexpected" text.
        if (const QString server = unexpectedMessage(r, QString()); !server.isEmpty())
            throw AppException(server);
        throw l10n::failure([&](const S& s) { return s.contacts_failure_updateStatus(QString::number(r.statusCode)); });
    } catch (const ApiError& e) {
        logger().error(QStringLiteral("[ContactService] Update Contact Error: Status %1, Data: %2").arg(statusOf(e), bodyOf(e)));
        QString detail;
        // Tested first, so that a missing contact is named by its id whatever the body says. The
        // status stays readable in the rethrown error.
        if (e.statusCode() == 404)
            detail = QStringLiteral("Contact with ID %1 not found.").arg(id);
        else if (e.response() && e.response()->data.isObject())
            detail = validationMessage(e, QStringLiteral("Unknown error updating contact"));
        else
            detail = e.message().isEmpty() ? QStringLiteral("Unknown error updating contact") : e.message();
        throw withMessage(e, QStringLiteral("Failed to update contact: ") + detail);
    } catch (const std::exception& e) {
        logger().error(QStringLiteral("[ContactService] Update Contact Error General: ") + QString::fromUtf8(e.what()));
        throw l10n::failure([&](const S& s) { return s.contacts_failure_updateUnexpected(errorTextOf(e)); });
    }
}

QCoro::Task<void> ContactService::deleteContact(qint64 id)
{
    const QString path = QStringLiteral("/contacts/") + QString::number(id);
    logger().info(QStringLiteral("[ContactService] Deleting contact ID: %1").arg(id));
    try {
        const ApiResponse r = co_await dio().del(path);
        // An answer with any other status is turned into an ApiError, so it takes the same path
        // through the handler below as a failed request.
        if (r.statusCode == 200 || r.statusCode == 204) {
            logger().info(QStringLiteral("Contact %1 deleted successfully via API.").arg(id));
            co_return;
        }
        throw ApiError::badResponse(r, bodyMessage(r.data).value_or(QStringLiteral("Failed to delete contact")));
    } catch (const ApiError& e) {
        logger().error(QStringLiteral("[ContactService] Delete Contact Error: Status %1, Data: %2").arg(statusOf(e), bodyOf(e)));
        const std::optional<QString> m = e.response() ? bodyMessage(e.response()->data) : std::nullopt;
        throw withMessage(e, m.value_or(QStringLiteral("Failed to delete contact")));
    }
}

QCoro::Task<QJsonObject> ContactService::getContactsList(ApiQuery query)
{
    const QString path = QStringLiteral("/contacts-list");
    try {
        const ApiResponse r = co_await dio().get(path, query);
        if (!r.data.isObject())
            throw l10n::failure([](const S& s) { return s.contacts_failure_listNotObject(); });
        co_return r.data.toObject();
    } catch (const ApiError& e) {
        // Passed on untouched: the caller turns to the stored contacts when the server cannot
        // answer. The remaining errors are verdicts and get a text for the screen, the server's
        // own message first, then one for 403 or 404.
        if (e.isTransient())
            throw;
        const std::optional<QString> m = e.response() ? apiErrorMessage(e.response()->data) : std::nullopt;
        if (m)
            throw withMessage(e, *m);
        if (e.statusCode() == 403)
            throw withMessage(e, QStringLiteral("Permission denied."));
        if (e.statusCode() == 404)
            throw withMessage(e, QStringLiteral("This feature is not available on the server yet."));
        throw withMessage(e, e.message().isEmpty() ? QStringLiteral("Network error") : e.message());
    }
}

// Asks for page 1 and returns the whole answer object; finding the payments in it is left to the
// caller.
QCoro::Task<QJsonObject> ContactService::getContactPayments(qint64 contactId)
{
    logger().info(QStringLiteral("[ContactService] Fetching payments for contact ID: %1, page: 1").arg(contactId));
    const QString path = QStringLiteral("/contacts/%1/payments").arg(contactId);
    const ApiQuery query{{QStringLiteral("page"), QStringLiteral("1")}};
    try {
        const ApiResponse r = co_await dio().get(path, query);
        if (r.statusCode == 200 && r.data.isObject())
            co_return r.data.toObject();
        throw l10n::failure([](const S& s) { return s.contacts_failure_payments(); });
    } catch (const ApiError& e) {
        logger().error(QStringLiteral("[ContactService] Get Payments Error: ") + bodyOf(e));
        const std::optional<QString> m = e.response() ? bodyMessage(e.response()->data) : std::nullopt;
        throw withMessage(e, m.value_or(QStringLiteral("Failed to fetch payments")));
    }
}

// The clock reading only, without a zone. For a payment stamped below it is this computer's local
// time.
QString ContactService::paidOnText(const QDateTime& time) { return time.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")); }

void ContactService::checkPayment(const QJsonObject& data)
{
    const QJsonValue contact = data.value(QStringLiteral("contact_id"));
    if (contact.isUndefined() || contact.isNull())
        throw l10n::failure<ContactArgumentError>([](const S& s) { return s.contacts_failure_contactIdRequired(); });
    const QJsonValue amount = data.value(QStringLiteral("amount"));
    if (amount.isUndefined() || amount.isNull())
        throw l10n::failure<ContactArgumentError>([](const S& s) { return s.contacts_failure_paymentAmountRequired(); });
    if (!amount.isDouble())
        throw ContactArgumentError(QStringLiteral("type error: \"amount\" must be a number"));
    if (amount.toDouble() <= 0)
        throw l10n::failure<ContactArgumentError>([](const S& s) { return s.contacts_failure_paymentAmountRequired(); });
}

QCoro::Task<contacts::PaymentLine> ContactService::addContactPayment(QJsonObject& data)
{
    checkPayment(data);
    // The time is written into the caller's object before the body is built. A caller that keeps
    // the object and sends it later thus sends the time of this first attempt, not that of the
    // repeat. A time already given is left alone.
    const QJsonValue paidOn = data.value(QStringLiteral("paid_on"));
    if (paidOn.isUndefined() || paidOn.isNull())
        data.insert(QStringLiteral("paid_on"), paidOnText(QDateTime::currentDateTime()));
    const ApiBody body = ApiBody::json(data);
    const QString path = QStringLiteral("/contact-pay");
    try {
        const ApiResponse r = co_await dio().post(path, body);
        logger().info(QStringLiteral("[ContactService] Add Payment Response Status: %1").arg(r.statusCode));
        const QJsonObject answer = r.data.toObject();
        if ((r.statusCode == 200 || r.statusCode == 201) && r.data.isObject() &&
            answer.value(QStringLiteral("data")).isObject()) {
            try {
                co_return contacts::PaymentLine::fromJson(answer.value(QStringLiteral("data")).toObject());
            } catch (const JsonReadError& e) {
                logger().error(QStringLiteral("Error parsing payment line data: ") + QString::fromUtf8(e.what()));
                throw l10n::failure([](const S& s) { return s.contacts_failure_parsePaymentLine(); });
            }
        }
        const QString message = unexpectedMessage(r, QStringLiteral("Failed to add payment (Status: %1)").arg(r.statusCode));
        logger().error(QStringLiteral("[ContactService] Add Payment Error: Unexpected response. Status: %1, Data: %2")
                           .arg(r.statusCode)
                           .arg(log_masking::answerForLog(r.body)));
        // Caught by the std::exception handler below, so the caller reads the message inside the
        // "unexpected" text.
        throw AppException(message);
    } catch (const ApiError& e) {
        logger().error(QStringLiteral("[ContactService] Add Payment Error: Status %1, Data: %2").arg(statusOf(e), bodyOf(e)));
        const std::optional<QString> m = e.response() ? bodyMessage(e.response()->data) : std::nullopt;
        const QString detail = m ? *m : e.message();
        throw withMessage(e, detail.isEmpty() ? QStringLiteral("Failed to add payment")
                                              : QStringLiteral("Failed to add payment: ") + detail);
    } catch (const std::exception& e) {
        logger().error(QStringLiteral("[ContactService] Add Payment Error General: ") + QString::fromUtf8(e.what()));
        throw l10n::failure([&](const S& s) { return s.contacts_failure_paymentUnexpected(errorTextOf(e)); });
    }
}

QCoro::Task<LedgerAnswer> ContactService::getLedger(qint64 contactId, std::optional<QDate> startDate,
                                                    std::optional<QDate> endDate)
{
    const QString path = QStringLiteral("/contacts/%1/ledger").arg(contactId);
    ApiQuery query;
    // Each bound stands alone: without a start or an end date its parameter is not sent, and the
    // period is open on that side.
    if (startDate)
        query.append({QStringLiteral("start_date"), startDate->toString(QStringLiteral("yyyy-MM-dd"))});
    if (endDate)
        query.append({QStringLiteral("end_date"), endDate->toString(QStringLiteral("yyyy-MM-dd"))});
    QStringList shown;
    for (const auto& [k, v] : query)
        shown << k + QStringLiteral(": ") + v;
    logger().info(QStringLiteral("[ContactService] Fetching ledger for contact ID: %1 with params: {%2}")
                      .arg(contactId)
                      .arg(shown.join(QStringLiteral(", "))));
    try {
        const ApiResponse r = co_await dio().get(path, query);
        const QJsonValue data = r.data.toObject().value(QStringLiteral("data"));
        // Besides the ledger, the answer carries the time of the offline copy, if it came from
        // one, and whether that copy is approximate, so that a screen need not present old figures
        // as current.
        if (r.statusCode == 200 && r.data.isObject() && data.isObject())
            co_return LedgerAnswer{data.toObject(), offlineCopyTime(r), isApproximateCopy(r)};
        throw l10n::failure([](const S& s) { return s.ledger_failure_load(); });
    } catch (const ApiError& e) {
        logger().error(QStringLiteral("[ContactService] Get Ledger Error: ") + bodyOf(e));
        const std::optional<QString> m = e.response() ? bodyMessage(e.response()->data) : std::nullopt;
        throw withMessage(e, m.value_or(QStringLiteral("Failed to fetch ledger")));
    }
}

QCoro::Task<QJsonObject> ContactService::getContactFormOptions()
{
    const ApiResponse r = co_await dio().get(QStringLiteral("/contacts-web/form"));
    if (r.statusCode == 200 && r.data.isObject() && r.data.toObject().value(QStringLiteral("data")).isObject())
        co_return r.data.toObject().value(QStringLiteral("data")).toObject();
    // An answer of another shape counts as no options at all. A request that fails is not caught
    // here; its ApiError goes to the caller.
    co_return QJsonObject();
}

const Provider<ContactService> contactServiceProvider{QStringLiteral("contactService"),
                                                     &createService<ContactService>};
