/*
 * Sends purchases to the server's "/purchases" resource and turns the replies into JSON objects,
 * details or an id. In the create, update, delete and fetch calls a reply that fails the check of
 * status and shape is thrown inside the method's own try, so that a refusal and a failed request
 * go through the same catch clauses, which log it and choose the text to show. The look-up by
 * reference has no such clauses: its failures reach the sync handler unchanged, which must tell
 * "not booked" from "not known" before it sends a purchase again.
 */
#include "features/purchases/service/purchase_api_service.h"
#include "generated/failure_text.h"

#include "core/http/api_client.h"
#include "core/http/api_error.h"
#include "core/http/log_masking.h"
#include "core/json/json_fields.h"
#include "core/json/json_readers.h"
#include "core/logging/logger.h"

namespace {

const QString kPath = QStringLiteral("/purchases");

// pathOf(42) gives "/purchases/42", the address shared by the update, the delete and the details.
QString pathOf(qint64 id) { return kPath + QLatin1Char('/') + QString::number(id); }

// Only a JSON true counts: toBool(false) answers false for a value of another type, so a "success"
// of 1 or "true" is taken as a failure, and so is a reply that is not an object.
bool successTrue(const ApiResponse& r)
{
    return r.data.isObject() && r.data.toObject().value(QStringLiteral("success")).toBool(false)
           && r.data.toObject().value(QStringLiteral("success")).isBool();
}

// None when there is no response, no object or no message (missing or null), so that callers can
// put their own text in its place with value_or. A message that is not a string is still turned
// into text.
std::optional<QString> replyMessage(const std::optional<ApiResponse>& r)
{
    if (!r || !r->data.isObject())
        return std::nullopt;
    const QJsonValue m = r->data.toObject().value(QStringLiteral("message"));
    if (m.isUndefined() || m.isNull())
        return std::nullopt;
    return jsonValueText(m);
}

// With a response, its body as prepared for the log; without one (the request got no answer), the
// error's own message, so that the log line is not left blank.
QString bodyText(const ApiError& e)
{
    return e.response() ? log_masking::answerForLog(e.response()->body) : e.message();
}

// An error without a status, such as a cut connection, is logged as "null".
QString statusText(const ApiError& e) { return e.statusCode() ? QString::number(*e.statusCode()) : QStringLiteral("null"); }

// A reply that is itself no object ends in the same throw, since toObject() then gives an empty
// object without "data". Callers therefore get an object, though it may be empty.
QJsonObject dataObject(const ApiResponse& r)
{
    const QJsonValue data = r.data.toObject().value(QStringLiteral("data"));
    if (!data.isObject())
        throw DataTypeError(QStringLiteral("the reply's 'data' is not an object"));
    return data.toObject();
}

} // namespace

QString maskedPurchaseText(const QJsonValue& json) { return jsonfields::text(log_masking::mask(json)); }

// The text of a failure is picked in this order: the message in the server's reply, then
// `rejection`, then the error's own message. A reply of 201 without "success": true and without a
// message is thus shown as "Failed to create purchase (API)".
QCoro::Task<QJsonObject> PurchaseApiService::createPurchase(PurchaseCreateModel model)
{
    const QJsonObject body = model.toJson();
    logger().info(QStringLiteral("[PurchaseApiService] Creating purchase: ") + maskedPurchaseText(body));
    // Declared outside the try so that the catch clause below can still read the text chosen at
    // the check.
    std::optional<QString> rejection;
    try {
        const ApiResponse r = co_await dio().post(kPath, ApiBody::json(body));
        logger().info(QStringLiteral("[PurchaseApiService] Create response status: %1").arg(r.statusCode));
        if ((r.statusCode != 200 && r.statusCode != 201) || !successTrue(r)) {
            const std::optional<QString> message = replyMessage(r);
            logger().warning(QStringLiteral("[PurchaseApiService] Create failed (API). Status: %1, Message: %2")
                                 .arg(r.statusCode)
                                 .arg(message.value_or(QStringLiteral("null"))));
            rejection = message.value_or(QStringLiteral("Failed to create purchase (API)"));
            // Caught by the ApiError clause of this same method, which logs it once more with the
            // body and turns it into the failure shown.
            throw ApiError::badResponse(r, *rejection);
        }
        // A "data" that is no object throws a DataTypeError, which is not the server's refusal and
        // so ends as the "unexpected" failure.
        co_return dataObject(r);
    } catch (const ApiError& e) {
        logger().warning(QStringLiteral("[PurchaseApiService] createPurchase failed. Status: %1, Data: %2")
                             .arg(statusText(e), bodyText(e)));
        const QString detail = replyMessage(e.response()).value_or(rejection.value_or(e.message()));
        throw l10n::failure([&](const S& s) { return s.purchaseScreens_failure_create(detail); });
    } catch (const std::exception& e) {
        logger().error(QStringLiteral("[PurchaseApiService] Create Generic Error: ") + QString::fromUtf8(e.what()));
        throw l10n::failure([](const S& s) { return s.purchaseScreens_failure_createUnexpected(); });
    }
}

// Same check as for a create (200 or 201, and "success" true), but the errors are built by the
// shared handlers of the base class. The returned "data" is what the sync handler reads the
// payment status from.
QCoro::Task<QJsonObject> PurchaseApiService::updatePurchase(qint64 serverId, PurchaseCreateModel model)
{
    const QJsonObject body = model.toJson();
    // The id is put in before the purchase text is appended: arg() would otherwise also replace a
    // "%1" that happens to stand in the user's data.
    logger().info(QStringLiteral("[PurchaseApiService] Updating purchase (ID: %1) with data: ").arg(serverId)
                  + maskedPurchaseText(body));
    try {
        const ApiResponse r = co_await dio().patch(pathOf(serverId), ApiBody::json(body));
        logger().info(QStringLiteral("[PurchaseApiService] Update response status: %1").arg(r.statusCode));
        if ((r.statusCode != 200 && r.statusCode != 201) || !successTrue(r)) {
            logger().error(QStringLiteral("[PurchaseApiService] Update failed (API). Status: %1, Message: %2")
                               .arg(r.statusCode)
                               .arg(replyMessage(r).value_or(QStringLiteral("null"))));
            throw handleError(r, QStringLiteral("Failed to update purchase (API)"));
        }
        const QJsonObject data = dataObject(r);
        logger().info(QStringLiteral("[PurchaseApiService] Update successful. Data: ") + maskedPurchaseText(data));
        co_return data;
    } catch (const ApiError& e) {
        logger().error(QStringLiteral("[PurchaseApiService] updatePurchase failed. Status: %1, Data: %2")
                           .arg(statusText(e), bodyText(e)));
        throw handleDioError(e, QStringLiteral("API Error updating purchase"));
    } catch (const std::exception& e) {
        logger().error(QString::fromUtf8(e.what()));
        throw handleGenericError(e, QStringLiteral("An unexpected error occurred while updating purchase."));
    }
}

// Answers true or throws; false is not used.
QCoro::Task<bool> PurchaseApiService::deletePurchase(qint64 serverId)
{
    logger().info(QStringLiteral("[PurchaseApiService] Deleting purchase (ID: %1)").arg(serverId));
    try {
        const ApiResponse r = co_await dio().del(pathOf(serverId));
        logger().info(QStringLiteral("[PurchaseApiService] Delete response status: %1").arg(r.statusCode));
        // A delete may be answered without a body, so "success" is asked for only when there is
        // one: 204 with nothing passes, 200 with nothing passes, 200 with "success": false fails.
        const bool emptyBody = r.body.trimmed().isEmpty();
        if ((r.statusCode != 200 && r.statusCode != 204) || (!emptyBody && !successTrue(r))) {
            logger().error(QStringLiteral("[PurchaseApiService] Delete failed (API). Status: %1, Message: %2")
                               .arg(r.statusCode)
                               .arg(replyMessage(r).value_or(QStringLiteral("null"))));
            throw handleError(r, QStringLiteral("Failed to delete purchase (API)"));
        }
        logger().info(QStringLiteral("[PurchaseApiService] Delete successful for ID: %1").arg(serverId));
        co_return true;
    } catch (const ApiError& e) {
        logger().error(QStringLiteral("[PurchaseApiService] deletePurchase failed. Status: %1, Data: %2")
                           .arg(statusText(e), bodyText(e)));
        // Rethrown as the ApiError itself, because the caller must still see the status to tell
        // "already gone" from a failure. The clauses beside this one do not catch what is thrown
        // here.
        if (e.statusCode() == 404)
            throw;
        throw handleDioError(e, QStringLiteral("API Error deleting purchase"));
    } catch (const std::exception& e) {
        logger().error(QString::fromUtf8(e.what()));
        throw handleGenericError(e, QStringLiteral("An unexpected error occurred while deleting purchase."));
    }
}

// A reply that cannot be used ends in one of three texts: not found for 404, the details failure
// for other ApiErrors, and the unexpected failure, thrown at the end from `failure`, for the rest.
QCoro::Task<PurchaseDetails> PurchaseApiService::getPurchaseDetails(qint64 serverId)
{
    logger().info(QStringLiteral("[PurchaseService] Fetching purchase details for ID: %1").arg(serverId));
    QString failure;
    try {
        const ApiResponse r = co_await dio().get(pathOf(serverId));
        logger().info(QStringLiteral("[PurchaseService] Get Details Response Status: %1").arg(r.statusCode));
        // "success" is not asked for here; the status and an object under "data" decide.
        if (r.statusCode != 200 || !r.data.isObject() || !r.data.toObject().value(QStringLiteral("data")).isObject()) {
            logger().warning(QStringLiteral("[PurchaseService] Get Details Error: Invalid format or status. Status: %1, Data: %2")
                                 .arg(r.statusCode)
                                 .arg(log_masking::maskedText(r.body)));
            throw ApiError::badResponse(r, QStringLiteral("Invalid purchase details response format or error status."));
        }
        // An inner try of its own, so that a parse error is logged with the purchase's id and then
        // replaced by a fixed text instead of being shown raw.
        try {
            // The whole reply goes in, not its "data" alone, so fromJson has to find that level
            // itself.
            co_return PurchaseDetails::fromJson(r.data.toObject());
        } catch (const std::exception& e) {
            logger().error(QStringLiteral("[PurchaseService] Error parsing PurchaseDetails data (ID: %1): ").arg(serverId)
                           + QString::fromUtf8(e.what()));
        }
        failure = QStringLiteral("Exception: Failed to parse purchase details data from API response.");
    } catch (const ApiError& e) {
        logger().warning(QStringLiteral("[PurchaseService] getPurchaseDetails failed. Status: %1, Data: %2")
                             .arg(statusText(e), bodyText(e)));
        if (e.statusCode() == 404)
            throw l10n::failure([&](const S& s) { return s.purchaseScreens_failure_notFound(QString::number(serverId)); });
        const QString detail = replyMessage(e.response())
                                   .value_or(e.message().isEmpty() ? QStringLiteral("Failed to load purchase details")
                                                                   : e.message());
        throw l10n::failure([&](const S& s) { return s.purchaseScreens_failure_details(detail); });
    } catch (const std::exception& e) {
        logger().error(QStringLiteral("[PurchaseService] Get Details Error General: ") + QString::fromUtf8(e.what()));
        failure = QString::fromUtf8(e.what());
    }
    // Reached only after a parse error or a general exception, both of which have filled
    // `failure`; success and ApiErrors have left the method before.
    throw l10n::failure([&](const S& s) { return s.purchaseScreens_failure_detailsUnexpected(failure); });
}

QCoro::Task<QJsonArray> PurchaseApiService::getLatestPurchasesWithDetails()
{
    try {
        const ApiResponse r = co_await dio().get(kPath + QStringLiteral("/latest"));
        logger().info(QStringLiteral("[PurchaseApiService] Get Latest Purchases Response Status: %1").arg(r.statusCode));
        // A reply that is no object gives a null value here, which then fails the isArray() check
        // below.
        const QJsonValue data = r.data.isObject() ? r.data.toObject().value(QStringLiteral("data")) : QJsonValue();
        if (r.statusCode != 200 || !successTrue(r) || !data.isArray()) {
            logger().error(QStringLiteral("[PurchaseApiService] Get Latest Purchases Error: Invalid status or data format. "
                                          "Status: %1, Data: %2")
                               .arg(r.statusCode)
                               .arg(log_masking::maskedText(r.body)));
            throw ApiError::badResponse(r, QStringLiteral("Failed to fetch latest purchases (Status: %1)").arg(r.statusCode));
        }
        // One bad element refuses the whole list. The caller reads each element with toObject(),
        // which would quietly turn such an element into an empty purchase.
        for (const QJsonValue& v : data.toArray())
            if (!v.isObject())
                throw DataTypeError(QStringLiteral("an element of the latest purchases is not an object"));
        co_return data.toArray();
    } catch (const ApiError& e) {
        logger().error(QStringLiteral("[PurchaseApiService] getLatestPurchasesWithDetails failed. Status: %1, Data: %2")
                           .arg(statusText(e), bodyText(e)));
        const QString detail =
            replyMessage(e.response()).value_or(e.message().isEmpty() ? QStringLiteral("Network error occurred") : e.message());
        throw l10n::failure([&](const S& s) { return s.purchaseScreens_failure_latest(detail); });
    } catch (const std::exception& e) {
        logger().error(QStringLiteral("[PurchaseApiService] Get Latest Purchases General Error: ") + QString::fromUtf8(e.what()));
        throw l10n::failure([](const S& s) { return s.purchaseScreens_failure_latestUnexpected(); });
    }
}

// "None" is a strong answer: the sync handler sends the purchase on the strength of it. Whatever
// leaves doubt must therefore throw, for a wrong "none" would book the purchase twice.
QCoro::Task<std::optional<qint64>> PurchaseApiService::findPurchaseByReference(QString reference)
{
    const ApiQuery params{{QStringLiteral("local_id"), reference}};
    const ApiResponse r = co_await dio().get(kPath, params);
    const QJsonValue list = r.data.isObject() ? r.data.toObject().value(QStringLiteral("data")) : QJsonValue();
    if (r.statusCode != 200 || !list.isArray())
        throw DataFormatError(QStringLiteral("The server's list of purchases with reference %1 could not be read (status %2).")
                                  .arg(reference)
                                  .arg(r.statusCode));
    for (const QJsonValue& v : list.toArray()) {
        const QJsonObject purchase = v.toObject();
        // An element without a readable reference could be the one looked for, so it is not
        // skipped but ends the search with an error.
        if (!v.isObject() || !purchase.value(QStringLiteral("localId")).isString())
            throw DataFormatError(QStringLiteral("A purchase in the server's list for reference %1 could not be read.").arg(reference));
        // A server that ignores the filter lists other purchases: only the exact reference is adopted.
        if (purchase.value(QStringLiteral("localId")).toString() != reference)
            continue;
        // The reference matched, so the purchase is booked; without a usable id (missing, a
        // string, or below 1) that can be neither returned nor denied. An id of 90 comes back as
        // 90, while "90" as a string throws.
        const QJsonValue id = purchase.value(QStringLiteral("id"));
        if (!id.isDouble() || id.toDouble() < 1)
            throw DataFormatError(QStringLiteral("The server lists the purchase with reference %1 without a usable id.").arg(reference));
        co_return qint64(id.toDouble());
    }
    co_return std::nullopt;
}
