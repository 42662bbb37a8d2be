/*
 * Sends the warranty requests to the server and turns the answers into Warranty objects or
 * exceptions. The list feeds the repository's download, while create, update and delete are called
 * when queued operations are replayed. The methods check the status before they use an answer, and
 * translate failures in two steps: ApiError has its own handler, which must stay before the one
 * for std::exception because the first matching handler is taken.
 */
#include "features/warranties/service/warranty_service.h"

#include "core/http/service_answers.h"
#include "core/logging/logger.h"
#include "core/utils/app_exception.h"

using namespace service_answers;

QCoro::Task<QList<Warranty>> WarrantyService::listWarranties()
{
    try {
        logger().info(QStringLiteral("[WarrantyService] Fetching warranties. Page: null, PerPage: 1000, Search: null"));
        const ApiQuery query{{QStringLiteral("per_page"), QStringLiteral("1000")}};
        const ApiResponse r = co_await dio().get(QStringLiteral("/warranties"), query);
        // The shape is checked as well as the status, because the repository replaces its synced
        // rows with the result. {"data": []} is a valid empty list, but a body without a "data"
        // array is an error and must not pass as one.
        if (r.statusCode != 200 || !r.data.isObject() || !r.data.toObject().value(QStringLiteral("data")).isArray())
            throw handleError(r, QStringLiteral("Invalid warranty list response."));
        co_return dataList<Warranty>(r);
    } catch (const ApiError& e) {
        throw handleDioError(e, QStringLiteral("Failed to load warranties"));
    } catch (const std::exception& e) {
        throw handleGenericError(e, QStringLiteral("An unexpected error fetching warranties."));
    }
}

QCoro::Task<Warranty> WarrantyService::createWarranty(QJsonObject data)
{
    try {
        logger().info(QStringLiteral("[WarrantyService] Creating new warranty with data: ") + compactJson(data));
        const ApiResponse r = co_await dio().post(QStringLiteral("/warranties"), ApiBody::json(data));
        // Both 200 and 201 count as created, but the body must hold the record, since the sync
        // handler needs its id.
        if ((r.statusCode != 200 && r.statusCode != 201) || !wellFormedObject(r))
            throw handleError(r, QStringLiteral("Invalid create warranty response."));
        co_return dataRecord<Warranty>(r);
    } catch (const ApiError& e) {
        throw handleDioError(e, QStringLiteral("Failed to create warranty"));
    } catch (const std::exception& e) {
        throw handleGenericError(e, QStringLiteral("An unexpected error creating warranty."));
    }
}

QCoro::Task<Warranty> WarrantyService::updateWarranty(qint64 id, QJsonObject data)
{
    try {
        logger().info(QStringLiteral("[WarrantyService] Updating warranty ID %1 with data: ").arg(id) + compactJson(data));
        const ApiResponse r = co_await dio().put(QStringLiteral("/warranties/%1").arg(id), ApiBody::json(data));
        if (r.statusCode != 200 || !wellFormedObject(r))
            throw handleError(r, QStringLiteral("Invalid update warranty response."));
        co_return dataRecord<Warranty>(r);
    } catch (const ApiError& e) {
        // A 404 gets its own exception type, so callers can tell a vanished warranty from other
        // failures. Thrown inside a handler, it is not caught by the std::exception handler below.
        if (e.statusCode() == 404)
            throw NotFoundException(QStringLiteral("Warranty with ID %1 not found for update.").arg(id));
        throw handleDioError(e, QStringLiteral("Failed to update warranty"));
    } catch (const std::exception& e) {
        throw handleGenericError(e, QStringLiteral("An unexpected error updating warranty."));
    }
}

QCoro::Task<void> WarrantyService::deleteWarranty(qint64 id)
{
    try {
        logger().info(QStringLiteral("[WarrantyService] Deleting warranty ID: %1").arg(id));
        const ApiResponse r = co_await dio().del(QStringLiteral("/warranties/%1").arg(id));
        // The body is not read, so an empty 204 is as good as a 200.
        if (r.statusCode != 200 && r.statusCode != 204)
            throw handleError(r, QStringLiteral("Unexpected status code during warranty deletion."));
        logger().info(QStringLiteral("[WarrantyService] Successfully deleted warranty ID: %1.").arg(id));
    } catch (const ApiError& e) {
        if (e.statusCode() == 404)
            throw NotFoundException(QStringLiteral("Warranty with ID %1 not found for deletion.").arg(id));
        // A conflict shows the server's own reason when it gives one, and the fixed text
        // otherwise.
        if (e.statusCode() == 409)
            throw AppException(answerMessage(e).value_or(QStringLiteral("Warranty cannot be deleted, it might be in use.")));
        throw handleDioError(e, QStringLiteral("Failed to delete warranty"));
    } catch (const std::exception& e) {
        throw handleGenericError(e, QStringLiteral("An unexpected error deleting warranty."));
    }
}
