/*
 * Asks the server for the business profile and hands back only the inner "data" object as raw
 * JSON, so decoding is left to the caller. The request, the shape check and the throw for a bad
 * answer sit in one try block, and its two handlers turn whatever they catch into a localized
 * failure after logging it. A wrong-shaped answer therefore takes the same way out as a failed
 * request.
 */
#include "features/business_details/service/business_service.h"
#include "generated/failure_text.h"

#include "core/logging/logger.h"
#include "core/json/json_readers.h"
#include "core/http/api_failure_log.h"

QCoro::Task<QJsonObject> BusinessService::getBusinessDetails()
{
    logger().info(QStringLiteral("[BusinessService] Fetching business details..."));
    try {
        const ApiResponse response = co_await dio().get(QStringLiteral("/business-details"));
        // The tests run left to right, so the body is looked into only once it is known to be an
        // object. A missing "data" key reads as an undefined value, which is no object: status 200
        // with {"data": []} or {} is refused just like a 404.
        if (response.statusCode == 200 && response.data.isObject()
            && response.data.toObject().value(QStringLiteral("data")).isObject()) {
            logger().info(QStringLiteral("[BusinessService] Business details received."));
            co_return response.data.toObject().value(QStringLiteral("data")).toObject();
        }
        logger().error(QStringLiteral("[BusinessService] Error: Invalid Business Details response format or status. Status: %1")
                           .arg(response.statusCode));
        // Thrown inside the try, so the ApiError handler just below catches it and the caller
        // receives the localized failure instead.
        throw ApiError::badResponse(
            response, QStringLiteral("Failed to fetch business details (Status: %1)").arg(response.statusCode));
    } catch (const ApiError& failure) {
        logger().error(QStringLiteral("[BusinessService] Transport error fetching business details ") + failureForLog(failure));
        const QString detail = BaseService::answerMessageOr(failure, QStringLiteral("Failed to load business details"));
        throw l10n::failure([&](const S& s) { return s.settings_failure_businessDetails(detail); });
    } catch (const std::exception& error) {
        logger().error(QStringLiteral("[BusinessService] Get Business Details Error General: ") + QString::fromUtf8(error.what())
                       + QLatin1Char('\n') + stackTraceOf(error));
        // An error in the data itself gets a fixed sentence, with its details going to the log
        // only; other errors carry their own text into the message.
        if (BaseService::isDataError(error)) {
            logger().error(QStringLiteral("Error processing/parsing business details data: ") + QString::fromUtf8(error.what()));
            throw l10n::failure([](const S& s) { return s.settings_failure_businessProcessing(); });
        }
        throw l10n::failure([&](const S& s) { return s.settings_failure_businessUnexpected(QString::fromUtf8(error.what())); });
    }
}

const Provider<BusinessService> businessServiceProvider{QStringLiteral("businessService"),
                                                        &createService<BusinessService>};
