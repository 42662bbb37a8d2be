/*
 * Sends the business location requests to the server and turns the answers into models. Each
 * operation wraps its request in a lambda and runs it through guarded(), which replaces failures
 * with the exception meant for the screen. An answer of the wrong status or shape becomes an
 * ApiError in invalidAnswer(), so it takes the same route as a transport failure. Accepted data
 * passes through readLocation(), where camelKeys() renames keys and evens out value types before
 * BusinessLocation::fromJson() applies its strict reading.
 */
#include "features/business_locations/service/business_location_service.h"

#include "core/logging/logger.h"
#include "core/json/json_readers.h"
#include "core/http/log_masking.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>

namespace {

const QString kPath = QStringLiteral("/business-locations");

// For id 12 this gives "/business-locations/12".
QString itemPath(int id) { return kPath + QLatin1Char('/') + QString::number(id); }

// Serves the log lines only; the requests themselves send the JSON object.
QString bodyText(const QJsonObject& body) { return QString::fromUtf8(QJsonDocument(body).toJson(QJsonDocument::Compact)); }

// An answer of an unexpected status or shape, as a transport failure whose
// message is the server's "message" when it sent one.
ApiError invalidAnswer(const ApiResponse& response, const QString& text)
{
    logger().error(QStringLiteral("[BusinessLocationService] API Error: Status %1, Data: %2")
                       .arg(response.statusCode)
                       .arg(log_masking::maskedText(response.body)));
    // The given text is only the fallback. An answer of {"message": "Name taken"} yields "Name
    // taken", while a list, an empty answer or a null message keeps the fallback.
    QString message = text;
    if (response.data.isObject()) {
        const QJsonValue value = response.data.toObject().value(QStringLiteral("message"));
        if (!value.isNull() && !value.isUndefined())
            message = jsonValueText(value);
    }
    return ApiError::badResponse(response, message);
}

// Checked before an answer is read as one location. An answer whose "data" is missing, null or a
// list gives false, and the caller then reports an invalid answer.
bool isMapWithDataMap(const ApiResponse& response)
{
    return response.data.isObject() && response.data.toObject().value(QStringLiteral("data")).isObject();
}

// Takes a plain JSON value so that the paged reader can call it for list items too. Keys are
// converted first because fromJson() knows only the camelCase names.
BusinessLocation readLocation(const QJsonValue& value)
{
    if (!value.isObject())
        throw JsonReadError(QStringLiteral("data"), QStringLiteral("expected a map, got %1").arg(jsonTypeName(value)));
    return BusinessLocation::fromJson(BusinessLocationService::camelKeys(value.toObject()));
}

// The fallback texts of one operation; guarded() picks among them by the kind of failure.
struct Texts {
    Texts(const char* transport, const char* context, const char* notFound = "")
        : transport(QString::fromUtf8(transport)), context(QString::fromUtf8(context)), notFound(QString::fromUtf8(notFound))
    {
    }
    QString transport; // transport failure without better text
    QString context;   // anything else
    QString notFound;  // 404 of an item operation ("" for none)
};

// Runs one call and maps its failures to the exception a screen shows.
template <class T, class Call>
QCoro::Task<T> guarded(Call call, Texts texts, std::optional<int> id)
{
    // `call` is taken by value, so this coroutine's frame owns the lambda and its captures for as
    // long as the request runs. The await must be inside the try block for the handlers to see a
    // failure.
    try {
        co_return co_await call();
    } catch (const ApiError& failure) {
        // Needs an id, a not-found text and status 404 together. Updating location 7 then gives
        // "Business location with ID 7 not found for update." Listing and creating pass no id and
        // go on to the transport text. An exception thrown in this handler is not caught by the
        // one below it.
        if (id && !texts.notFound.isEmpty() && failure.statusCode() == 404)
            throw AppException(QStringLiteral("Business location with ID %1 %2").arg(*id).arg(texts.notFound));
        throw BaseService::handleDioError(failure, texts.transport);
    } catch (const std::exception& error) {
        // Also takes the JsonReadError of an answer that arrived well but holds a value of the
        // wrong kind, so the screen gets the operation's general text for it.
        throw BaseService::handleGenericError(error, texts.context);
    }
}

// Brings a loosely typed JSON value to text, for fields that may arrive as a number or as a
// string.
QString textOf(const QJsonValue& v)
{
    if (v.isString())
        return v.toString();
    if (v.isDouble()) {
        const double d = v.toDouble();
        // Whole numbers are printed as integers: 5551234567 becomes "5551234567", where QString's
        // default format for doubles would give "5.55123e+09" and spoil a phone number.
        if (d == double(qint64(d)))
            return QString::number(qint64(d));
        // Fractions keep up to 15 significant digits, so 12.5 becomes "12.5".
        return QString::number(d, 'g', 15);
    }
    if (v.isBool())
        return v.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    if (v.isObject() || v.isArray())
        return jsonValueText(v);
    // Null and undefined end here as an empty text. Callers that must keep null apart from text
    // test for it before calling.
    return QString();
}

} // namespace

// Stands outside the unnamed namespace because the repository's log lines use it too.
QString failureText(const std::exception& error) { return QStringLiteral("Exception: ") + QString::fromUtf8(error.what()); }

// Works on a copy and renames only the top-level keys; maps nested in a value keep theirs, which
// is why the account entries below are read by "is_enabled". Values that the model's strict
// readers would refuse are then converted or dropped.
QJsonObject BusinessLocationService::camelKeys(const QJsonObject& map)
{
    // Static, so the pattern is compiled once and not again for each location of a list.
    static const QRegularExpression pattern(QStringLiteral("_([a-z0-9])"));
    QJsonObject out;
    // QJsonObject iterates in sorted key order and '_' sorts after the capital letters, so if both
    // "businessId" and "business_id" are present, the second is inserted last and its value stays.
    for (auto it = map.begin(); it != map.end(); ++it) {
        QString key = it.key();
        QRegularExpressionMatch m;
        qsizetype from = 0;
        // Two characters become one, so the search goes on one past the start of the match.
        // "custom_field_1" becomes "customField_1" with the search resuming at 7, then the match
        // at 11 gives "customField1". Keys already in camelCase have no match and stay as they
        // are.
        while ((m = pattern.match(key, from)).hasMatch()) {
            key.replace(m.capturedStart(), 2, m.captured(1).toUpper());
            from = m.capturedStart() + 1;
        }
        out.insert(key, it.value()); // a later entry with the same result wins
    }

    // Default accounts: a JSON text or a map of method key to {is_enabled, account}.
    if (out.contains(QStringLiteral("defaultPaymentAccounts"))) {
        QJsonValue value = out.value(QStringLiteral("defaultPaymentAccounts"));
        if (value.isString()) {
            QJsonParseError error{};
            const QJsonDocument doc = QJsonDocument::fromJson(value.toString().toUtf8(), &error);
            // Text that does not parse, or parses to something other than an object, becomes null,
            // and the else branch below then removes the key. The model sees no accounts instead
            // of throwing.
            value = error.error == QJsonParseError::NoError && doc.isObject() ? QJsonValue(doc.object())
                                                                              : QJsonValue(QJsonValue::Null);
        }
        if (value.isObject()) {
            QJsonObject accounts;
            const QJsonObject source = value.toObject();
            for (auto it = source.begin(); it != source.end(); ++it) {
                // One malformed entry is left out and the remaining accounts are kept.
                if (!it.value().isObject())
                    continue;
                const QJsonObject entry = it.value().toObject();
                const QJsonValue enabled = entry.value(QStringLiteral("is_enabled"));
                // The values true, 1 and "1" enable the method; false, 0, null and a missing flag
                // do not. The boolean needs its own test because textOf(true) is "true" and not
                // "1".
                const bool isEnabled = (enabled.isBool() && enabled.toBool()) || textOf(enabled) == QLatin1String("1");
                // Account ids are kept as text, so {"is_enabled": "1", "account": 5} becomes
                // {"isEnabled": true, "account": "5"}. Null is handled separately, since textOf()
                // would make it an empty text and hide that no account is set.
                const QJsonValue account = entry.value(QStringLiteral("account"));
                accounts.insert(it.key(),
                                QJsonObject{{QStringLiteral("isEnabled"), isEnabled},
                                            {QStringLiteral("account"), account.isNull() || account.isUndefined()
                                                                            ? QJsonValue(QJsonValue::Null)
                                                                            : QJsonValue(textOf(account))}});
            }
            out.insert(QStringLiteral("defaultPaymentAccounts"), accounts);
        } else {
            out.remove(QStringLiteral("defaultPaymentAccounts"));
        }
    }

    // Payment methods come from their own endpoint, not from these answers.
    out.remove(QStringLiteral("paymentMethods"));

    // These fields are text in the model, whose reader throws on a number. A zip code sent as
    // 12345 becomes "12345"; null, missing and text values are left alone.
    for (const char* key : {"mobile", "alternateNumber", "zipCode", "locationId", "createdAt", "updatedAt", "deletedAt"}) {
        const QString k = QString::fromLatin1(key);
        const QJsonValue v = out.value(k);
        if (!v.isUndefined() && !v.isNull() && !v.isString())
            out.insert(k, textOf(v));
    }

    if (out.contains(QStringLiteral("featuredProducts"))) {
        const QJsonValue v = out.value(QStringLiteral("featuredProducts"));
        // Each element becomes text, so [3, "8"] turns into ["3", "8"]. A null value stays for the
        // model to read as absent, and any other kind is removed so that it does not fail the
        // whole location.
        if (v.isArray()) {
            QJsonArray texts;
            for (const QJsonValue& e : v.toArray())
                texts.append(textOf(e));
            out.insert(QStringLiteral("featuredProducts"), texts);
        } else if (!v.isNull()) {
            out.remove(QStringLiteral("featuredProducts"));
        }
    }

    // Evens out flags sent as numbers or text: 1 and "1" give true, 0 and "0" give false, and text
    // other than "1" or "true" counts as false. Real booleans and null are untouched, and a
    // missing key is not added.
    for (const char* key : {"isActive", "printReceiptOnInvoice"}) {
        const QString k = QString::fromLatin1(key);
        const QJsonValue v = out.value(k);
        if (v.isDouble())
            out.insert(k, v.toDouble() != 0);
        else if (v.isString())
            out.insert(k, v.toString() == QLatin1String("1") || v.toString() == QLatin1String("true"));
    }
    return out;
}

QCoro::Task<PaginatedResponse<BusinessLocation>> BusinessLocationService::listBusinessLocations()
{
    logger().info(QStringLiteral("[BusinessLocationService] Fetching locations. Page: 1, Name: null, LocID: null, Active: null"));
    // The lambda captures the client and not `this`, so the request does not go through the
    // service object once it is running.
    ApiClient& client = dio();
    co_return co_await guarded<PaginatedResponse<BusinessLocation>>(
        [&client]() -> QCoro::Task<PaginatedResponse<BusinessLocation>> {
            ApiQuery query;
            query.append({QStringLiteral("page"), QStringLiteral("1")});
            query.append({QStringLiteral("per_page"), QString::number(kPerPage)});
            const ApiResponse response = co_await client.get(kPath, query);
            logger().debug(QStringLiteral("[BusinessLocationService] List Locations Response: %1, Data: %2")
                               .arg(response.statusCode)
                               .arg(log_masking::maskedText(response.body)));
            if (response.statusCode != 200 || !response.data.isObject())
                throw invalidAnswer(response, QStringLiteral("Invalid business locations list response."));
            const QJsonObject body = response.data.toObject();
            const QJsonValue data = body.value(QStringLiteral("data"));
            const QJsonValue meta = body.value(QStringLiteral("meta"));
            // A list without "meta" is an unpaged answer, so a first page is built from it here.
            // Every item is converted before the cut, so one unreadable item fails the call even
            // if it lies beyond the page.
            if (data.isArray() && (meta.isUndefined() || meta.isNull())) {
                QList<BusinessLocation> all;
                for (const QJsonValue& item : data.toArray())
                    all.append(readLocation(item));
                // Counted before mid() shortens the list, so the total still covers all items. A
                // list shorter than kPerPage is returned whole.
                const int total = int(all.size());
                co_return PaginatedResponse<BusinessLocation>::fromData(1, all.mid(0, kPerPage), kPerPage, total);
            }
            co_return PaginatedResponse<BusinessLocation>::fromJson(body, &readLocation);
        },
        Texts("Failed to load business locations", "An unexpected error fetching business locations."),
        std::nullopt);
}

QCoro::Task<BusinessLocation> BusinessLocationService::createBusinessLocation(QJsonObject body)
{
    logger().info(QStringLiteral("[BusinessLocationService] Creating location with data: ")
                  + log_masking::maskedText(bodyText(body).toUtf8()));
    ApiClient& client = dio();
    // The lambda keeps its own copy of the body, so the data lives as long as the request that
    // sends it.
    auto call = [&client, body]() -> QCoro::Task<BusinessLocation> {
            const ApiResponse response = co_await client.post(kPath, ApiBody::json(body));
            // Both 201 and 200 count as created, but only with a "data" map, because the caller is
            // promised the new location. A success status without one is reported as a failure.
            if ((response.statusCode == 201 || response.statusCode == 200) && isMapWithDataMap(response))
                co_return readLocation(response.data.toObject().value(QStringLiteral("data")));
            throw invalidAnswer(response, QStringLiteral("Failed to create business location."));
        };
    co_return co_await guarded<BusinessLocation>(call,
        Texts("Failed to create business location", "An unexpected error creating location."),
        std::nullopt);
}

QCoro::Task<BusinessLocation> BusinessLocationService::updateBusinessLocation(int id, QJsonObject body)
{
    logger().info(QStringLiteral("[BusinessLocationService] Updating location ID %1 with data: %2")
                      .arg(id)
                      .arg(log_masking::maskedText(bodyText(body).toUtf8())));
    ApiClient& client = dio();
    auto call = [&client, id, body]() -> QCoro::Task<BusinessLocation> {
            const ApiResponse response = co_await client.put(itemPath(id), ApiBody::json(body));
            // Only 200 with the updated location in "data" is accepted; a 204 without content
            // would be treated as an invalid answer.
            if (response.statusCode == 200 && isMapWithDataMap(response))
                co_return readLocation(response.data.toObject().value(QStringLiteral("data")));
            throw invalidAnswer(response, QStringLiteral("Failed to update business location."));
        };
    // Passing the id is what lets guarded() use the not-found text for a 404.
    co_return co_await guarded<BusinessLocation>(call,
        Texts("Failed to update business location", "An unexpected error updating location.", "not found for update."),
        id);
}

QCoro::Task<void> BusinessLocationService::deleteBusinessLocation(int id)
{
    logger().info(QStringLiteral("[BusinessLocationService] Deleting location ID: %1").arg(id));
    ApiClient& client = dio();
    // The bool only gives guarded() a result type and is dropped here; a refusal arrives as an
    // exception.
    co_await guarded<bool>(
        [&client, id]() -> QCoro::Task<bool> {
            const ApiResponse response = co_await client.del(itemPath(id));
            // A 204 is enough by itself. With 200 the body decides: {"success": false, "message":
            // "In use"} fails with "In use" as the server's message, {"message": "Deleted"}
            // without a boolean "success" passes, and {} fails.
            bool done = response.statusCode == 204;
            if (response.statusCode == 200 && response.data.isObject()) {
                const QJsonObject body = response.data.toObject();
                const QJsonValue success = body.value(QStringLiteral("success"));
                const QJsonValue message = body.value(QStringLiteral("message"));
                // An explicit "success": false is the server refusing, whatever its message says.
                if (success.isBool())
                    done = success.toBool();
                else
                    done = !message.isUndefined() && !message.isNull();
            }
            if (!done)
                throw invalidAnswer(response, QStringLiteral("Failed to delete business location."));
            logger().info(QStringLiteral("[BusinessLocationService] Location ID %1 deleted successfully.").arg(id));
            co_return true;
        },
        Texts("Failed to delete business location", "An unexpected error deleting location.", "not found for deletion."),
        id);
}

QCoro::Task<BusinessLocation> BusinessLocationService::activateDeactivateLocation(int id)
{
    logger().info(QStringLiteral("[BusinessLocationService] Toggling active state for location ID: %1").arg(id));
    ApiClient& client = dio();
    co_return co_await guarded<BusinessLocation>(
        [&client, id]() -> QCoro::Task<BusinessLocation> {
            // Posted without a body to a path such as
            // "/business-locations/12/activate-deactivate".
            const ApiResponse response = co_await client.post(itemPath(id) + QStringLiteral("/activate-deactivate"));
            if (response.statusCode == 200 && isMapWithDataMap(response)) {
                const QJsonObject data = response.data.toObject().value(QStringLiteral("data")).toObject();
                // Logs the server's raw value under its original key, since camelKeys() runs only
                // in readLocation() below.
                logger().info(QStringLiteral("[BusinessLocationService] Location ID %1 active state toggled. New state: %2")
                                  .arg(id)
                                  .arg(jsonValueText(data.value(QStringLiteral("is_active")))));
                co_return readLocation(data);
            }
            throw invalidAnswer(response, QStringLiteral("Failed to toggle business location active state."));
        },
        Texts("Failed to toggle location active state", "An unexpected error toggling location active state.", "not found for activation/deactivation."),
        id);
}

const Provider<BusinessLocationService> businessLocationServiceProvider{
    QStringLiteral("businessLocationService"), &createService<BusinessLocationService>};
