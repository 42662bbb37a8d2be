/*
 * Prepares, creates and looks up purchase returns on the server. The create sorts its failures
 * into two kinds: an UnjudgedCallError when the answer does not settle what the server did, and a
 * plain AppException when the server refused. The look-up by reference is the means to settle the
 * first kind afterwards, so it too keeps "not listed" (none) apart from "could not be read" (a
 * throw).
 */
#include "features/purchases/service/purchase_return_service.h"

#include "core/entity/unjudged_call_error.h"
#include "core/http/log_masking.h"
#include "core/json/json_readers.h"
#include "core/logging/logger.h"
#include "core/sync/write_fallback.h"
#include "generated/failure_text.h"

#include <QJsonArray>

#include <QJsonDocument>

namespace {

// The test for a usable answer here is an object under "data"; a "success" field is not looked at.
// An empty object passes and is left to fromJson.
bool hasData(const ApiResponse& r)
{
    return r.data.isObject() && r.data.toObject().value(QStringLiteral("data")).isObject();
}

QString bodyText(const ApiResponse& r) { return log_masking::answerForLog(r.body); }

} // namespace

QCoro::Task<PurchaseReturn> PurchaseReturnService::getOriginalPurchaseForReturn(qint64 purchaseId)
{
    logger().info(QStringLiteral("[PRService] Fetching original purchase for return: ID %1").arg(purchaseId));
    std::optional<QString> failure;
    try {
        const QString path = QStringLiteral("/purchase-returns/add/%1").arg(purchaseId);
        const ApiResponse r = co_await dio().get(path);
        logger().info(QStringLiteral("[PRService] Status: %1, Body: %2").arg(r.statusCode).arg(bodyText(r)));
        if (r.statusCode != 200 || !hasData(r))
            throw handleError(r, QStringLiteral("Original purchase not found or invalid response."));
        co_return PurchaseReturn::fromJson(r.data.toObject().value(QStringLiteral("data")).toObject());
    } catch (const ApiError& e) {
        // A 404 gets a text of its own that names the purchase; other statuses go through the base
        // class's handler.
        if (e.statusCode() == 404)
            throw l10n::failure([&](const S& s) { return s.purchaseScreens_failure_originalNotFound(QString::number(purchaseId)); });
        throw handleDioError(e, QStringLiteral("Failed to load original purchase details for return"));
    } catch (const std::exception& e) {
        throw handleGenericError(e, QStringLiteral("An unexpected error fetching original purchase for return."));
    }
}

// What is thrown decides whether the caller may send again. The flag of an UnjudgedCallError is
// true when the return may be booked; a plain AppException says that it was not made. A new
// failure path that cannot rule out a booking must not end as the plain kind.
QCoro::Task<PurchaseReturn> PurchaseReturnService::createPurchaseReturn(QJsonObject request)
{
    logger().info(QStringLiteral("[PRService] Creating new purchase return with data: ") + log_masking::maskedJson(request));
    try {
        ApiBody body = ApiBody::json(request);
        const ApiResponse r = co_await dio().post(QStringLiteral("/purchase-returns"), std::move(body));
        logger().info(QStringLiteral("[PRService] Status: %1, Body: %2").arg(r.statusCode).arg(bodyText(r)));
        // Both statuses count as success, but only with a "data" object: a 201 without one is a
        // booking whose answer is unusable, and goes out below with the flag set.
        if ((r.statusCode != 200 && r.statusCode != 201) || !hasData(r))
            throw handleError(r, QStringLiteral("Invalid create purchase return response."));
        co_return PurchaseReturn::fromJson(r.data.toObject().value(QStringLiteral("data")).toObject());
    } catch (const ApiError& e) {
        // Worked out first because the three ways out of this clause share its message and differ
        // only in the type and the flag.
        const AppException shown = handleDioError(e, QStringLiteral("Failed to create purchase return"));
        // A success whose body cannot be read: the return is booked, its answer lost.
        const std::optional<int> status = e.statusCode();
        // Must come before the queue test: a 2xx status means the server accepted the request, so
        // the flag is true whatever that test would say. A 200 or 201 goes this way, a 422 goes on
        // to the checks below.
        if (status && *status >= 200 && *status < 300)
            throw UnjudgedCallError(shown.message(), true);
        // No verdict from the server: the flag then depends on whether the request can have got
        // there at all.
        if (shouldQueueAfterFailure(e))
            throw UnjudgedCallError(shown.message(), server_first::mayHaveReachedServer(e));
        // What is left is a refusal, so the user may correct the return and send it again.
        throw shown;
    } catch (const UnjudgedCallError&) {
        // One that comes out of the try block keeps its own flag here instead of meeting the next
        // clause, which sets it to true. Those thrown in the ApiError clause do not pass through
        // here; they leave the method directly.
        throw;
    } catch (const std::exception& e) {
        // Only the answer of a call that went out can fail here: a booking
        // whose answer could not be read.
        throw UnjudgedCallError(
            handleGenericError(e, S::of(nullptr).purchaseReturn_failure_createUnexpected()).message(), true);
    }
}

// `refNo` must come without outer blanks: the listed reference is trimmed before the comparison,
// `refNo` is not.
QCoro::Task<std::optional<BookedPurchaseReturn>> PurchaseReturnService::findReturnByReference(QString refNo)
{
    logger().info(QStringLiteral("[PRService] Looking for the purchase return booked as %1").arg(refNo));
    const ApiQuery query{{QStringLiteral("list"), QStringLiteral("purchase_return")},
                         {QStringLiteral("search"), refNo},
                         {QStringLiteral("per_page"), QStringLiteral("50")},
                         {QStringLiteral("page"), QStringLiteral("1")}};
    // Declared outside the try so that only the request is covered by it; the errors thrown while
    // reading the list keep their own texts.
    ApiResponse r;
    try {
        r = co_await dio().get(QStringLiteral("/purchases-list"), query);
    } catch (const ApiError& e) {
        throw handleDioError(e, QStringLiteral("Failed to look up purchase return"));
    }
    const QJsonValue data = r.data.isObject() ? r.data.toObject().value(QStringLiteral("data")) : QJsonValue();
    if (r.statusCode != 200 || !data.isArray())
        throw AppException(QStringLiteral("The list of purchase returns could not be read (status %1).").arg(r.statusCode));
    // The search is only a filter on the server's side and may list similar references; for "PR-1"
    // a row "PR-10" is passed over, and " PR-1 " matches. Rows without a string reference are
    // passed over as well.
    for (const QJsonValue& v : data.toArray()) {
        const QJsonObject row = v.toObject();
        if (!row.value(QStringLiteral("ref_no")).isString() || row.value(QStringLiteral("ref_no")).toString().trimmed() != refNo)
            continue;
        // The return is there, so a missing id throws; answering none would tell the caller that
        // it was not booked.
        const std::optional<qint64> id = intFromString(row.value(QStringLiteral("id")));
        if (!id)
            throw AppException(QStringLiteral("The purchase return %1 is listed without an id.").arg(refNo));
        BookedPurchaseReturn booked;
        booked.id = *id;
        booked.refNo = refNo;
        // The parent purchase and the total only add to the answer: unlike the id, neither makes
        // the look-up throw here when it is absent.
        if (row.value(QStringLiteral("parent_purchase")).isString())
            booked.parentPurchase = row.value(QStringLiteral("parent_purchase")).toString();
        booked.finalTotal = doubleFromString(row.value(QStringLiteral("final_total")));
        co_return booked;
    }
    co_return std::nullopt;
}
