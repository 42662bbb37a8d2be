#include "features/tax_rates/service/tax_rate_service.h"

#include "core/json/json_readers.h"

#include <QJsonArray>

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
