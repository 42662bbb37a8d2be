#pragma once

#include "core/json/paginated_response.h"
#include "features/tax_rates/database/tax_rate_entity.h"

extern template class EntityService<TaxRateEntity>; // compiled once, in tax_rate_sync_steps.cpp

// "/tax-rates" on the server: the kit's calls, and the first page as the server sends it.
class TaxRateService : public EntityService<TaxRateEntity>
{
public:
    using EntityService::EntityService;

    // Page 1 of 15 rates.
    QCoro::Task<PaginatedResponse<TaxRate>> listTaxRates();
};

extern const Provider<TaxRateService> taxRateServiceProvider;
