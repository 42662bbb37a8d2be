#pragma once

#include "core/database/database_providers.h"
#include "features/tax_rates/database/tax_rate_dao.h"
#include "features/tax_rates/repositories/tax_rate_repository.h"
#include "features/tax_rates/service/tax_rate_service.h"

// The DAO member of the database, and the repository over it and the service
// (rebuilt when either is).
inline const MemberProvider<TaxRateDao> taxRateDaoProvider = databaseMemberProvider<TaxRateDao>(QStringLiteral("taxRateDao"));

inline const Provider<TaxRateRepository> taxRateRepositoryProvider{
    QStringLiteral("taxRateRepository"), [](Ref& ref) {
        return std::make_unique<TaxRateRepository>(ref.watch(taxRateServiceProvider), ref.watch(taxRateDaoProvider));
    }};
