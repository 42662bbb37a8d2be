#pragma once

#include "core/http/base_service.h"
#include "features/tax_rates/models/tax_rate.h"

#include <QCoroTask>
#include <QList>

// "/tax-rates" on the server.
class TaxRateService : public BaseService
{
public:
    using BaseService::BaseService;

    // Every rate of the business in one answer ("per_page" = -1), in the
    // server's order. Throws AppException with the message a screen shows.
    QCoro::Task<QList<TaxRate>> listAllTaxRates();
};

inline const Provider<TaxRateService> taxRateServiceProvider{QStringLiteral("taxRateService"),
                                                             &createService<TaxRateService>};
