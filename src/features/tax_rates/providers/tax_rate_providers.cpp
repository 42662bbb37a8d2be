#include "features/tax_rates/providers/tax_rate_providers.h"

#include "core/entity/entity_providers.h"

const MemberProvider<TaxRateDao> taxRateDaoProvider = databaseMemberProvider<TaxRateDao>(QStringLiteral("taxRateDao"));
const Provider<TaxRateService> taxRateServiceProvider{QStringLiteral("taxRateService"), &createService<TaxRateService>};

const Provider<TaxRateRepository> taxRateRepositoryProvider{
    QStringLiteral("taxRateRepository"), [](Ref& ref) {
        return std::make_unique<TaxRateRepository>(ref.watch(taxRateServiceProvider), ref.watch(taxRateDaoProvider));
    }};

const Provider<FetchNotifier<QList<TaxRate>>> taxListProvider =
    entity_kit::localListProvider(QStringLiteral("taxList"), taxRateRepositoryProvider, &TaxRateRepository::getAllTaxesForDropdown);
