#include "features/brands/service/brand_service.h"

#include "core/logging/logger.h"
#include "core/http/api_error.h"
#include "core/json/json_readers.h"
#include "core/utils/app_exception.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace {

QString compact(const QJsonObject& o) { return QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact)); }

std::optional<QString> answerMessage(const ApiError& e)
{
    const std::optional<ApiResponse>& answer = e.response();
    if (!answer || !answer->data.isObject())
        return std::nullopt;
    const QJsonValue v = answer->data.toObject().value(QStringLiteral("message"));
    if (v.isNull() || v.isUndefined())
        return std::nullopt;
    return jsonValueText(v);
}

bool wellFormedObject(const ApiResponse& r)
{
    return r.data.isObject() && r.data.toObject().value(QStringLiteral("data")).isObject();
}

} // namespace

QCoro::Task<QList<Brand>> BrandService::listBrands()
{
    try {
        logger().info(QStringLiteral("[BrandService] Fetching brands. Page: null, PerPage: 1000, Search: null"));
        const ApiQuery query{{QStringLiteral("per_page"), QStringLiteral("1000")}};
        const ApiResponse r = co_await dio().get(QStringLiteral("/brands"), query);
        if (r.statusCode != 200 || !r.data.isObject() || !r.data.toObject().value(QStringLiteral("data")).isArray())
            throw handleError(r, QStringLiteral("Invalid brand list response format."));
        QList<Brand> brands;
        for (const QJsonValue& e : r.data.toObject().value(QStringLiteral("data")).toArray()) {
            if (!e.isObject())
                throw JsonReadError(QStringLiteral("data"), QStringLiteral("expected a map, got %1").arg(jsonTypeName(e)));
            brands.append(Brand::fromJson(e.toObject()));
        }
        logger().info(QStringLiteral("[BrandService] Successfully parsed %1 brands.").arg(brands.size()));
        co_return brands;
    } catch (const ApiError& e) {
        throw handleDioError(e, QStringLiteral("Failed to load brands"));
    } catch (const std::exception& e) {
        throw handleGenericError(e, QStringLiteral("An unexpected error occurred fetching brands."));
    }
}

QCoro::Task<Brand> BrandService::createBrand(QJsonObject data)
{
    try {
        logger().info(QStringLiteral("[BrandService] Creating new brand with data: ") + compact(data));
        const ApiResponse r = co_await dio().post(QStringLiteral("/brands"), ApiBody::json(data));
        if ((r.statusCode != 200 && r.statusCode != 201) || !wellFormedObject(r))
            throw handleError(r, QStringLiteral("Invalid create brand response."));
        co_return Brand::fromJson(r.data.toObject().value(QStringLiteral("data")).toObject());
    } catch (const ApiError& e) {
        throw handleDioError(e, QStringLiteral("Failed to create brand"));
    } catch (const std::exception& e) {
        throw handleGenericError(e, QStringLiteral("An unexpected error creating brand."));
    }
}

QCoro::Task<Brand> BrandService::updateBrand(qint64 id, QJsonObject data)
{
    try {
        logger().info(QStringLiteral("[BrandService] Updating brand ID %1 with data: ").arg(id) + compact(data));
        const ApiResponse r = co_await dio().put(QStringLiteral("/brands/%1").arg(id), ApiBody::json(data));
        if (r.statusCode != 200 || !wellFormedObject(r))
            throw handleError(r, QStringLiteral("Invalid update brand response."));
        co_return Brand::fromJson(r.data.toObject().value(QStringLiteral("data")).toObject());
    } catch (const ApiError& e) {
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
        if (r.statusCode != 200 && r.statusCode != 204)
            throw handleError(r, QStringLiteral("Unexpected status code during brand deletion."));
        logger().info(QStringLiteral("[BrandService] Successfully deleted brand ID: %1.").arg(id));
    } catch (const ApiError& e) {
        if (e.statusCode() == 404)
            throw NotFoundException(QStringLiteral("Brand with ID %1 not found for deletion.").arg(id));
        if (e.statusCode() == 409)
            throw AppException(answerMessage(e).value_or(QStringLiteral("Brand cannot be deleted, it might be in use.")));
        throw handleDioError(e, QStringLiteral("Failed to delete brand"));
    } catch (const std::exception& e) {
        throw handleGenericError(e, QStringLiteral("An unexpected error deleting brand."));
    }
}
