/*
 * Wires the discount data to the screens: each list, detail, form and variation search provider
 * builds a notifier around a callback that asks the shared DiscountRepository. The repository is
 * itself built from the discount service. Lists also depend on an epoch provider, through which
 * all of them can be made stale at once.
 */
#include "features/discount_rules/providers/discount_providers.h"

#include "core/logging/logger.h"

const ProviderFamily<DiscountListNotifier, DiscountFilter> discountListProvider{
    QStringLiteral("discountList"),
    [](Ref& ref, const DiscountFilter& filter) {
        // The value is not used; watching it is what ties the list of each filter to
        // invalidateDiscountLists.
        ref.watch(discountListsEpochProvider);
        DiscountRepository* repository = &ref.watch(discountRepositoryProvider);
        // The filter is captured by value because the callback may run after this function's
        // reference parameter is gone.
        return std::make_unique<DiscountListNotifier>([repository, filter] {
            logger().info(QStringLiteral("[discountListProvider] Fetching list of discounts with filters: ")
                          + filter.toString());
            return repository->getDiscounts(filter.isActive, filter.locationId, filter);
        });
    },
    ProviderOptions{.autoDispose = true}};

const ProviderFamily<DiscountDetailsNotifier, int> discountDetailsProvider{
    QStringLiteral("discountDetails"),
    [](Ref& ref, const int& id) {
        DiscountRepository* repository = &ref.watch(discountRepositoryProvider);
        return std::make_unique<DiscountDetailsNotifier>([repository, id] {
            logger().info(QStringLiteral("[discountDetailsProvider] Fetching details for discount ID: %1").arg(id));
            return repository->getDiscountDetails(id);
        });
    },
    ProviderOptions{.autoDispose = true}};

namespace {
QCoro::Task<DiscountFormData> loadFormData(DiscountRepository* repository)
{
    // Awaited outside the try, so an error of the request passes on unchanged; only a failure to
    // read the answer is turned into the generic error below.
    const QJsonObject data = co_await repository->getDiscountFormData();
    try {
        co_return DiscountFormData::fromJson(data);
    } catch (const std::exception& e) {
        throw BaseService::handleGenericError(e, QStringLiteral("An unexpected error fetching discount form data."));
    }
}

// The key is taken by value: a coroutine keeps its own copy across co_await, where a reference
// could dangle.
QCoro::Task<std::vector<SimpleProductVariation>> searchVariations(DiscountRepository* repository,
                                                                   ProductVariationSearch key)
{
    // Fewer than two characters after trimming give an empty result without a request: " a "
    // counts as 1, "ab" as 2. The text itself is sent on untrimmed.
    if (key.searchTerm.trimmed().size() < 2)
        co_return std::vector<SimpleProductVariation>{};
    logger().info(QStringLiteral("[productVariationSearchProvider] Searching for '%1', loc: %2")
                      .arg(key.searchTerm, key.locationId ? QString::number(*key.locationId) : QStringLiteral("null")));
    const QList<SimpleProductVariation> found = co_await repository->searchProductVariations(key.searchTerm, key.locationId);
    co_return std::vector<SimpleProductVariation>(found.cbegin(), found.cend());
}
} // namespace

const Provider<DiscountFormDataNotifier> discountFormDataProvider{
    QStringLiteral("discountFormData"),
    [](Ref& ref) {
        DiscountRepository* repository = &ref.watch(discountRepositoryProvider);
        return std::make_unique<DiscountFormDataNotifier>([repository] { return loadFormData(repository); });
    },
    ProviderOptions{.autoDispose = true}};

const ProviderFamily<ProductVariationSearchNotifier, ProductVariationSearch> productVariationSearchProvider{
    QStringLiteral("productVariationSearch"),
    [](Ref& ref, const ProductVariationSearch& key) -> std::unique_ptr<ProductVariationSearchNotifier> {
        DiscountRepository* repository = &ref.watch(discountRepositoryProvider);
        return std::make_unique<FetchNotifier<std::vector<SimpleProductVariation>>>(
            [repository, key] { return searchVariations(repository, key); });
    },
    ProviderOptions{.autoDispose = true}};

// Reaches the lists of all filters without knowing which exist. Details, form data and variation
// searches do not watch the epoch.
void invalidateDiscountLists(ProviderContainer& container) { container.invalidate(discountListsEpochProvider); }

const Provider<DiscountRepository> discountRepositoryProvider{
    QStringLiteral("discountRepository"),
    [](Ref& ref) { return std::make_unique<DiscountRepository>(ref.watch(discountServiceProvider)); }};

// The number stays 0 on each build: the signal is the invalidation of this provider, not a change
// of its value.
const Provider<ValueNotifier<int>> discountListsEpochProvider{
    QStringLiteral("discountListsEpoch"), [](Ref&) { return std::make_unique<ValueNotifier<int>>(0); }};
