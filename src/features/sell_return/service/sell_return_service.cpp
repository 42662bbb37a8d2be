/*
 * Sends the sell-return requests over HTTP and turns the answers into models, or the failures into
 * exceptions. The list, detail and create calls wait for the answer, check its status and shape
 * and then parse it, with a separate message for each stage that can fail. Creating a return also
 * separates a request that failed in transport from one that was answered in an unreadable form,
 * because the second may have left a return on the server. The two password calls wrap nothing, so
 * their callers get the failures raw.
 */
#include "features/sell_return/service/sell_return_service.h"

#include "core/http/log_masking.h"
#include "core/json/json_readers.h"
#include "core/logging/logger.h"
#include "core/utils/app_exception.h"
#include "generated/failure_text.h"

#include <QJsonDocument>

namespace {

// QJsonDocument holds just an object or an array at its root, so plain values and null take the
// jsonValueText() route.
QString compact(const QJsonValue& v)
{
    if (v.isObject())
        return QString::fromUtf8(QJsonDocument(v.toObject()).toJson(QJsonDocument::Compact));
    if (v.isArray())
        return QString::fromUtf8(QJsonDocument(v.toArray()).toJson(QJsonDocument::Compact));
    return jsonValueText(v);
}

// The same transport failure with the message a screen shows.
ApiError withMessage(const ApiError& e, const QString& message) { return ApiError(e.kind(), e.request(), e.response(), message); }

} // namespace

QCoro::Task<PaginatedResponse<SellReturnListItem>> SellReturnService::getPaginatedSellReturnDetails(int perPage)
{
    logger().info(QStringLiteral("[SellReturnService] Fetching Sell Return List - Page: 1"));
    const ApiQuery query{{QStringLiteral("page"), QStringLiteral("1")}, {QStringLiteral("per_page"), QString::number(perPage)}};
    try {
        const ApiResponse r = co_await dio().get(QStringLiteral("/list-sell-return"), query);
        // This throw lands in the ApiError handler below, so a wrong status or a body that is not
        // an object gets its text from handleDioError() as a transport failure does.
        if (r.statusCode != 200 || !r.data.isObject())
            throw handleError(r, QStringLiteral("Invalid sell return list response format or status code."));
        // An entry that is not an object throws out of the callback instead of being skipped, so a
        // damaged list is not shown as a shorter one.
        co_return PaginatedResponse<SellReturnListItem>::fromJson(r.data.toObject(), [](const QJsonValue& v) {
            if (!v.isObject())
                throw JsonReadError(QStringLiteral("data"), QStringLiteral("expected a map"));
            return SellReturnListItem::fromJson(v.toObject());
        });
    } catch (const ApiError& e) {
        throw withMessage(e, handleDioError(e, QStringLiteral("Failed to load sell returns")).message());
    } catch (const std::exception& e) {
        throw handleGenericError(e, QStringLiteral("An unexpected error occurred fetching sell returns."));
    }
}

QCoro::Task<SellDetailsModel> SellReturnService::getSellReturnDetails(qint64 id)
{
    const QString path = QStringLiteral("/sell-return/") + QString::number(id);
    logger().info(QStringLiteral("[SellReturnService] Fetching Sell Return Details for ID: %1 from endpoint: %2").arg(id).arg(path));
    // The answer is kept outside the try block so that the checks and the parsing below run beyond
    // the reach of the transport handler.
    std::optional<ApiResponse> answer;
    try {
        answer = co_await dio().get(path);
    } catch (const ApiError& e) {
        logger().error(QStringLiteral("[SellReturnService] Get Sell Return Details Error Transport: %1 - %2")
                           .arg(e.statusCode() ? QString::number(*e.statusCode()) : QStringLiteral("null"),
                                e.response() ? log_masking::maskedText(e.response()->body) : QStringLiteral("null")));
        if (e.statusCode() == 404)
            throw withMessage(e, QStringLiteral("Sell Return with ID %1 not found.").arg(id));
        throw withMessage(e, QStringLiteral("Failed to load details: ") + parseDioError(e, QStringLiteral("Failed to load details")));
    }
    const ApiResponse& r = *answer;
    logger().info(QStringLiteral("[SellReturnService] Get Sell Return Details Response Status: %1").arg(r.statusCode));
    // A missing "data" key gives an undefined value and a body that is no object gives null; both
    // fail isObject(), so one test below covers them.
    const QJsonValue data = r.data.isObject() ? r.data.toObject().value(QStringLiteral("data")) : QJsonValue();
    if (r.statusCode != 200 || !data.isObject()) {
        logger().error(QStringLiteral("[SellReturnService] Get Sell Return Details Error: Unexpected format. Expected a Map "
                                      "with a 'data' object. Status: %1, Got: %2")
                           .arg(r.statusCode)
                           .arg(r.body.isEmpty() ? QStringLiteral("null") : jsonTypeName(r.data)));
        // The answer is wrapped as an ApiError so that parseDioError() can read it like a
        // transport failure. A 200 whose "data" is a list ends here, with "Status: 200" in the
        // wrapped message.
        const ApiError failure = ApiError::badResponse(r, QStringLiteral("Failed to fetch details (Status: %1)").arg(r.statusCode));
        throw withMessage(failure, QStringLiteral("Failed to load details: ")
                                       + parseDioError(failure, QStringLiteral("Failed to load details")));
    }
    try {
        co_return SellDetailsModel::fromJson(data.toObject());
    } catch (const std::exception& e) {
        logger().error(QStringLiteral("Error parsing SellDetailsModel from sell-return endpoint: ") + exceptionMessage(e));
        logger().error(QStringLiteral("Problematic JSON object: ") + log_masking::maskedText(QJsonDocument(data.toObject()).toJson()));
        // The parser's own text and the masked JSON go to the log, while the thrown failure
        // carries just the translated sentence.
        throw l10n::failure([](const S& s) { return s.sellReturn_failure_parseDetails(); });
    }
}

// The request is taken by value, so the coroutine holds its own copy while the post is awaited.
QCoro::Task<SellDetailsModel> SellReturnService::createSellReturn(QJsonObject request)
{
    logger().debug(QStringLiteral("[SellReturnService] Return request data (Map): ") + compact(log_masking::mask(request)));
    std::optional<ApiResponse> answer;
    try {
        answer = co_await dio().post(QStringLiteral("/sell-return"), ApiBody::json(request));
    } catch (const ApiError& e) {
        throw withMessage(e, handleDioError(e, QStringLiteral("Failed to create sales return")).message());
    }
    const ApiResponse& r = *answer;
    logger().info(QStringLiteral("[SellReturnService] Sales return creation response status: %1").arg(r.statusCode));
    const QString context = QStringLiteral("An unexpected error occurred while creating the sales return.");
    const QJsonValue data = r.data.isObject() ? r.data.toObject().value(QStringLiteral("data")) : QJsonValue();
    // A 201 whose "data" is a list does not enter this branch and falls through to the unreadable
    // answer at the end.
    if ((r.statusCode == 200 || r.statusCode == 201) && data.isObject()) {
        try {
            co_return SellDetailsModel::fromJson(data.toObject());
        } catch (const std::exception& e) {
            logger().error(QStringLiteral("[SellReturnService] ") + exceptionMessage(e));
            logger().debug(QStringLiteral("Raw data that failed parsing: ") + compact(log_masking::mask(data)));
            // The type matters more than the text: a caller that took this for an ordinary failure
            // and posted again could make a second return.
            throw SellReturnAnswerUnreadable(context + QStringLiteral(": Failed to parse successful sell return response from API."));
        }
    }
    // Accepted, but not in the form we can read: the server may well have made it.
    const ApiError failure = handleError(r, QStringLiteral("Invalid sell return response format or status code."));
    throw SellReturnAnswerUnreadable(parseDioError(failure, QStringLiteral("Failed to create sales return")));
}

QCoro::Task<std::optional<QJsonObject>> SellReturnService::getSellReturnLock()
{
    const ApiResponse r = co_await dio().get(QStringLiteral("/sell-return-lock"));
    const QJsonValue data = r.data.isObject() ? r.data.toObject().value(QStringLiteral("data")) : QJsonValue();
    if (!data.isObject())
        co_return std::nullopt;
    co_return data.toObject();
}

QCoro::Task<bool> SellReturnService::checkSellReturnPassword(QString password)
{
    const ApiBody body = ApiBody::json(QJsonObject{{QStringLiteral("pass"), password}});
    const ApiResponse r = co_await dio().post(QStringLiteral("/sell-return-check"), body);
    if (!r.data.isObject())
        co_return false;
    // The number 1, the text "true" and a missing key all differ from QJsonValue(true), so they
    // count as a refused password.
    co_return r.data.toObject().value(QStringLiteral("success")) == QJsonValue(true);
}
