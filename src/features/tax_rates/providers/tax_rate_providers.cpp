#include "features/tax_rates/providers/tax_rate_providers.h"

#include "core/entity/entity_providers.h"
#include "core/logging/logger.h"

const MemberProvider<TaxRateDao> taxRateDaoProvider = databaseMemberProvider<TaxRateDao>(QStringLiteral("taxRateDao"));

const Provider<TaxRateRepository> taxRateRepositoryProvider{
    QStringLiteral("taxRateRepository"), [](Ref& ref) {
        return std::make_unique<TaxRateRepository>(ref.watch(taxRateServiceProvider), ref.watch(taxRateDaoProvider));
    }};

const Provider<FetchNotifier<QList<TaxRate>>> taxListProvider =
    entity_kit::localListProvider(QStringLiteral("taxList"), taxRateRepositoryProvider, &TaxRateRepository::getAllTaxesForDropdown);

const Provider<TaxRateFilterNotifier> taxRateFilterProvider{
    QStringLiteral("taxRateFilter"), [](Ref&) { return std::make_unique<TaxRateFilterNotifier>(); }};

const Provider<FetchNotifier<PaginatedResponse<TaxRate>>> paginatedTaxRatesProvider{
    QStringLiteral("paginatedTaxRates"),
    [](Ref& ref) {
        TaxRateRepository* repository = &ref.watch(taxRateRepositoryProvider);
        const TaxRateFilter filter = ref.watch(taxRateFilterProvider).state();
        return std::make_unique<FetchNotifier<PaginatedResponse<TaxRate>>>([repository, filter] {
            logger().info(QStringLiteral("[PaginatedTaxRatesProvider] Fetching page %1 with filters: name %2, forTaxGroup %3")
                              .arg(filter.page)
                              .arg(filter.name.value_or(QStringLiteral("null")))
                              .arg(filter.forTaxGroup ? (*filter.forTaxGroup ? QStringLiteral("true") : QStringLiteral("false"))
                                                      : QStringLiteral("null")));
            return repository->getTaxRates();
        });
    },
    ProviderOptions{.autoDispose = true}};
