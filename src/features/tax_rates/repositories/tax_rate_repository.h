#pragma once

#include "features/tax_rates/database/tax_rate_dao.h"
#include "features/tax_rates/models/tax_rate.h"
#include "features/tax_rates/service/tax_rate_service.h"

#include <QCoroTask>
#include <QList>

// The tax-rate cache: replaced wholesale from the server, read by the pickers.
class TaxRateRepository
{
public:
    TaxRateRepository(TaxRateService& service, TaxRateDao& dao) : service_(service), dao_(dao) {}

    // Lists every rate, then empties the cache and stores the list. A failed
    // server read leaves the cache as it was; errors are logged and rethrown.
    QCoro::Task<void> syncAndCacheAllTaxes();
    // The cached rates by name; with an empty cache, the full refresh first.
    QCoro::Task<QList<TaxRate>> getAllTaxesForDropdown();

private:
    QCoro::Task<QList<TaxRate>> getCachedTaxes();

    TaxRateService& service_;
    TaxRateDao& dao_;
};
