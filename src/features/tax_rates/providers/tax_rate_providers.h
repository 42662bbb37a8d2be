#pragma once

#include "core/database/database_providers.h"
#include "core/providers/notifier.h"
#include "features/tax_rates/database/tax_rate_dao.h"
#include "features/tax_rates/repositories/tax_rate_repository.h"
#include "features/tax_rates/service/tax_rate_service.h"

// The DAO member of the database, and the repository over it and the service
// (rebuilt when either is).
extern const MemberProvider<TaxRateDao> taxRateDaoProvider;

extern const Provider<TaxRateRepository> taxRateRepositoryProvider;

// The cached rates by name (a refresh first when the cache is empty): the
// tax-rate pickers and the tax rates screen. Dropped when unwatched.
extern const Provider<FetchNotifier<QList<TaxRate>>> taxListProvider;

// The filter of the paged list; nothing in the client changes it yet.
struct TaxRateFilter {
    std::optional<bool> forTaxGroup;
    std::optional<QString> name;
    int page = 1;
    bool operator==(const TaxRateFilter&) const = default;
};
using TaxRateFilterNotifier = ValueNotifier<TaxRateFilter>;
extern const Provider<TaxRateFilterNotifier> taxRateFilterProvider;

// The first page of rates as the server sends it. Dropped when unwatched.
extern const Provider<FetchNotifier<PaginatedResponse<TaxRate>>> paginatedTaxRatesProvider;
