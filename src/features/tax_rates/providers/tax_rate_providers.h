#pragma once

#include "core/database/database_providers.h"
#include "core/providers/notifier.h"
#include "features/tax_rates/database/tax_rate_dao.h"
#include "features/tax_rates/repositories/tax_rate_repository.h"
#include "features/tax_rates/service/tax_rate_service.h"
#include "core/logging/logger.h"

// The DAO member of the database, and the repository over it and the service
// (rebuilt when either is).
inline const MemberProvider<TaxRateDao> taxRateDaoProvider = databaseMemberProvider<TaxRateDao>(QStringLiteral("taxRateDao"));

inline const Provider<TaxRateRepository> taxRateRepositoryProvider{
    QStringLiteral("taxRateRepository"), [](Ref& ref) {
        return std::make_unique<TaxRateRepository>(ref.watch(taxRateServiceProvider), ref.watch(taxRateDaoProvider));
    }};

// The cached rates by name (a refresh first when the cache is empty): the
// tax-rate pickers and the tax rates screen. Dropped when unwatched.
inline const Provider<FetchNotifier<QList<TaxRate>>> taxListProvider{
    QStringLiteral("taxList"),
    [](Ref& ref) {
        TaxRateRepository* repository = &ref.watch(taxRateRepositoryProvider);
        return std::make_unique<FetchNotifier<QList<TaxRate>>>([repository] { return repository->getAllTaxesForDropdown(); });
    },
    ProviderOptions{.autoDispose = true}};

// The filter of the paged list; nothing in the client changes it yet.
struct TaxRateFilter {
    std::optional<bool> forTaxGroup;
    std::optional<QString> name;
    int page = 1;
    bool operator==(const TaxRateFilter&) const = default;
};
using TaxRateFilterNotifier = ValueNotifier<TaxRateFilter>;
inline const Provider<TaxRateFilterNotifier> taxRateFilterProvider{
    QStringLiteral("taxRateFilter"), [](Ref&) { return std::make_unique<TaxRateFilterNotifier>(); }};

// The first page of rates as the server sends it. Dropped when unwatched.
inline const Provider<FetchNotifier<PaginatedResponse<TaxRate>>> paginatedTaxRatesProvider{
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
