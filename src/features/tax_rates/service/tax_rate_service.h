#pragma once

#include "core/http/base_service.h"
#include "core/json/paginated_response.h"
#include "features/tax_rates/models/tax_rate.h"

#include <QCoroTask>
#include <QJsonObject>
#include <QList>

// "/tax-rates" on the server.
class TaxRateService : public BaseService
{
public:
    using BaseService::BaseService;

    // Every rate of the business in one answer ("per_page" = -1), in the
    // server's order. Throws AppException with the message a screen shows.
    QCoro::Task<QList<TaxRate>> listAllTaxRates();
    // The body is sent unchanged ("name", "amount", "for_tax_group").
    QCoro::Task<TaxRate> createTaxRate(QJsonObject data);
    QCoro::Task<TaxRate> updateTaxRate(int id, QJsonObject data);
    // A rate still in use (409) fails with the server's message or a text of its own.
    QCoro::Task<void> deleteTaxRate(int id);
    // Page 1 of 15 rates.
    QCoro::Task<PaginatedResponse<TaxRate>> listTaxRates();
};

inline const Provider<TaxRateService> taxRateServiceProvider{QStringLiteral("taxRateService"),
                                                             &createService<TaxRateService>};
