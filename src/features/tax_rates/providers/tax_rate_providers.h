#pragma once

#include "core/database/database_providers.h"
#include "core/providers/notifier.h"
#include "features/tax_rates/database/tax_rate_dao.h"
#include "features/tax_rates/repositories/tax_rate_repository.h"

// The DAO member of the database, and the repository over it and the service
// (rebuilt when either is).
extern const MemberProvider<TaxRateDao> taxRateDaoProvider;
extern const Provider<TaxRateService> taxRateServiceProvider;

extern const Provider<TaxRateRepository> taxRateRepositoryProvider;

// The cached rates by name (a refresh first when the cache is empty): the
// tax-rate pickers and the tax rates screen. Dropped when unwatched.
extern const Provider<FetchNotifier<QList<TaxRate>>> taxListProvider;
