/*
 * Sends the brand requests to the server through dio() and turns the answers into Brand values.
 * Each method follows one path: log, await the request, check the status and, where a body is
 * needed, its shape, then convert it. Failures are sorted by handler: an ApiError is mapped by its
 * status code or passed to handleDioError, and another std::exception goes to handleGenericError.
 * Callers therefore see exceptions, not status codes.
 */
#include "features/brands/service/brand_service.h"

#include "core/http/service_answers.h"
#include "core/logging/logger.h"
#include "core/utils/app_exception.h"

using namespace service_answers;

QCoro::Task<QList<Brand>> BrandService::listBrands()
{
    try {
        logger().info(QStringLiteral("[BrandService] Fetching brands. Page: null, PerPage: 1000, Search: null"));
        const ApiQuery query{{QStringLiteral("per_page"), QStringLiteral("1000")}};
        const ApiResponse r = co_await dio().get(QStringLiteral("/brands"), query);
        // The data key is read only after isObject has held, and it must be an array. An empty
        // array passes, so a server without brands gives an empty list and not an error.
        if (r.statusCode != 200 || !r.data.isObject() || !r.data.toObject().value(QStringLiteral("data")).isArray())
            throw handleError(r, QStringLiteral("Invalid brand list response format."));
        const QList<Brand> brands = dataList<Brand>(r);
        logger().info(QStringLiteral("[BrandService] Successfully parsed %1 brands.").arg(brands.size()));
        co_return brands;
    } catch (const ApiError& e) {
        throw handleDioError(e, QStringLiteral("Failed to load brands"));
    } catch (const std::exception& e) {
        throw handleGenericError(e, QStringLiteral("An unexpected error occurred fetching brands."));
    }
}

// The payload is taken by value, so the coroutine frame owns it while the request is awaited.
QCoro::Task<Brand> BrandService::createBrand(QJsonObject data)
{
    try {
        logger().info(QStringLiteral("[BrandService] Creating new brand with data: ") + compactJson(data));
        const ApiResponse r = co_await dio().post(QStringLiteral("/brands"), ApiBody::json(data));
        // Both 200 and 201 count as created, but the body must be well formed too, because the
        // returned record is read from it.
        if ((r.statusCode != 200 && r.statusCode != 201) || !wellFormedObject(r))
            throw handleError(r, QStringLiteral("Invalid create brand response."));
        co_return dataRecord<Brand>(r);
    } catch (const ApiError& e) {
        throw handleDioError(e, QStringLiteral("Failed to create brand"));
    } catch (const std::exception& e) {
        throw handleGenericError(e, QStringLiteral("An unexpected error creating brand."));
    }
}

QCoro::Task<Brand> BrandService::updateBrand(qint64 id, QJsonObject data)
{
    try {
        logger().info(QStringLiteral("[BrandService] Updating brand ID %1 with data: ").arg(id) + compactJson(data));
        const ApiResponse r = co_await dio().put(QStringLiteral("/brands/%1").arg(id), ApiBody::json(data));
        if (r.statusCode != 200 || !wellFormedObject(r))
            throw handleError(r, QStringLiteral("Invalid update brand response."));
        co_return dataRecord<Brand>(r);
    } catch (const ApiError& e) {
        // A 404 gets its own exception type. Thrown from inside a handler, it leaves the coroutine
        // directly: the std::exception handler below belongs to the same try and does not see it.
        if (e.statusCode() == 404)
            throw NotFoundException(QStringLiteral("Brand with ID %1 not found for update.").arg(id));
        throw handleDioError(e, QStringLiteral("Failed to update brand"));
    } catch (const std::exception& e) {
        throw handleGenericError(e, QStringLiteral("An unexpected error updating brand."));
    }
}

QCoro::Task<void> BrandService::deleteBrand(qint64 id)
{
    try {
        logger().info(QStringLiteral("[BrandService] Deleting brand ID: %1").arg(id));
        const ApiResponse r = co_await dio().del(QStringLiteral("/brands/%1").arg(id));
        // A deletion may be answered with 204 and no body, so only the status is checked here.
        if (r.statusCode != 200 && r.statusCode != 204)
            throw handleError(r, QStringLiteral("Unexpected status code during brand deletion."));
        logger().info(QStringLiteral("[BrandService] Successfully deleted brand ID: %1.").arg(id));
    } catch (const ApiError& e) {
        if (e.statusCode() == 404)
            throw NotFoundException(QStringLiteral("Brand with ID %1 not found for deletion.").arg(id));
        // On a 409 the server's own message is preferred, and the fixed text stands in when the
        // answer carries none.
        if (e.statusCode() == 409)
            throw AppException(answerMessage(e).value_or(QStringLiteral("Brand cannot be deleted, it might be in use.")));
        throw handleDioError(e, QStringLiteral("Failed to delete brand"));
    } catch (const std::exception& e) {
        throw handleGenericError(e, QStringLiteral("An unexpected error deleting brand."));
    }
}
