#include "features/tax_rates/service/tax_rate_service.h"

#include "core/http/api_error.h"
#include "core/json/json_readers.h"
#include "core/logging/logger.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace {

QString compact(const QJsonObject& o) { return QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact)); }

bool wellFormedObject(const ApiResponse& r)
{
    return r.data.isObject() && r.data.toObject().value(QStringLiteral("data")).isObject();
}

} // namespace

QCoro::Task<QList<TaxRate>> TaxRateService::listAllTaxRates()
{
    try {
        const ApiQuery query{{QStringLiteral("per_page"), QStringLiteral("-1")}};
        const ApiResponse r = co_await dio().get(QStringLiteral("/tax-rates"), query);
        if (r.statusCode != 200 || !r.data.isObject())
            throw handleError(r, QStringLiteral("Invalid list-all-taxes response."));
        const QJsonValue data = r.data.toObject().value(QStringLiteral("data"));
        QList<TaxRate> rates;
        if (data.isUndefined() || data.isNull())
            co_return rates;
        if (!data.isArray())
            throw JsonReadError(QStringLiteral("data"), QStringLiteral("expected a list, got %1").arg(jsonTypeName(data)));
        for (const QJsonValue& e : data.toArray()) {
            if (!e.isObject())
                throw JsonReadError(QStringLiteral("data"), QStringLiteral("expected a map, got %1").arg(jsonTypeName(e)));
            rates.append(TaxRate::fromJson(e.toObject()));
        }
        co_return rates;
    } catch (const ApiError& e) {
        throw handleDioError(e, QStringLiteral("Failed to load all tax rates"));
    } catch (const std::exception& e) {
        throw handleGenericError(e, QStringLiteral("An unexpected error fetching all tax rates."));
    }
}

QCoro::Task<TaxRate> TaxRateService::createTaxRate(QJsonObject data)
{
    try {
        logger().info(QStringLiteral("[TaxRateService] Creating tax rate with data: ") + compact(data));
        const ApiResponse r = co_await dio().post(QStringLiteral("/tax-rates"), ApiBody::json(data));
        if ((r.statusCode != 200 && r.statusCode != 201) || !wellFormedObject(r))
            throw handleError(r, QStringLiteral("Failed to create tax rate."));
        co_return TaxRate::fromJson(r.data.toObject().value(QStringLiteral("data")).toObject());
    } catch (const ApiError& e) {
        throw handleDioError(e, QStringLiteral("Failed to create tax rate"));
    } catch (const std::exception& e) {
        throw handleGenericError(e, QStringLiteral("An unexpected error creating tax rate."));
    }
}

QCoro::Task<TaxRate> TaxRateService::updateTaxRate(int id, QJsonObject data)
{
    try {
        logger().info(QStringLiteral("[TaxRateService] Updating tax rate ID %1 with data: ").arg(id) + compact(data));
        const ApiResponse r = co_await dio().put(QStringLiteral("/tax-rates/%1").arg(id), ApiBody::json(data));
        if (r.statusCode != 200 || !wellFormedObject(r))
            throw handleError(r, QStringLiteral("Failed to update tax rate."));
        co_return TaxRate::fromJson(r.data.toObject().value(QStringLiteral("data")).toObject());
    } catch (const ApiError& e) {
        throw handleDioError(e, QStringLiteral("Failed to update tax rate"));
    } catch (const std::exception& e) {
        throw handleGenericError(e, QStringLiteral("An unexpected error updating tax rate."));
    }
}

QCoro::Task<void> TaxRateService::deleteTaxRate(int id)
{
    try {
        logger().info(QStringLiteral("[TaxRateService] Deleting tax rate ID: %1").arg(id));
        const ApiResponse r = co_await dio().del(QStringLiteral("/tax-rates/%1").arg(id));
        if (r.statusCode != 200 && r.statusCode != 204)
            throw handleError(r, QStringLiteral("Failed to delete tax rate."));
    } catch (const ApiError& e) {
        if (e.statusCode() == 409) {
            std::optional<QString> message;
            const std::optional<ApiResponse>& answer = e.response();
            if (answer && answer->data.isObject()) {
                const QJsonValue v = answer->data.toObject().value(QStringLiteral("message"));
                if (!v.isNull() && !v.isUndefined())
                    message = jsonValueText(v);
            }
            throw AppException(message.value_or(QStringLiteral("This tax rate cannot be deleted because it is in use.")));
        }
        throw handleDioError(e, QStringLiteral("Failed to delete tax rate"));
    } catch (const std::exception& e) {
        throw handleGenericError(e, QStringLiteral("An unexpected error deleting tax rate."));
    }
}

QCoro::Task<PaginatedResponse<TaxRate>> TaxRateService::listTaxRates()
{
    try {
        logger().info(QStringLiteral("[TaxRateService] Fetching tax rates. Page: 1, Name: null, ForGroup: null"));
        const ApiQuery query{{QStringLiteral("page"), QStringLiteral("1")}, {QStringLiteral("per_page"), QStringLiteral("15")}};
        const ApiResponse r = co_await dio().get(QStringLiteral("/tax-rates"), query);
        if (r.statusCode != 200 || !r.data.isObject())
            throw handleError(r, QStringLiteral("Invalid tax rates list response."));
        co_return PaginatedResponse<TaxRate>::fromJson(r.data.toObject(), [](const QJsonValue& v) {
            if (!v.isObject())
                throw JsonReadError(QStringLiteral("data"), QStringLiteral("expected a map, got %1").arg(jsonTypeName(v)));
            return TaxRate::fromJson(v.toObject());
        });
    } catch (const ApiError& e) {
        throw handleDioError(e, QStringLiteral("Failed to load tax rates"));
    } catch (const std::exception& e) {
        throw handleGenericError(e, QStringLiteral("An unexpected error fetching tax rates."));
    }
}
