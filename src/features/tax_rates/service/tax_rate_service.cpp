#include "features/tax_rates/service/tax_rate_service.h"

#include "core/json/json_readers.h"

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

const Provider<TaxRateService> taxRateServiceProvider{QStringLiteral("taxRateService"),
                                                      &createService<TaxRateService>};
