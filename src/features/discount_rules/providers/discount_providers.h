#pragma once

#include "core/providers/provider_container.h"
#include "features/discount_rules/repositories/discount_repository.h"

#include <QList>

#include <vector>

extern const Provider<DiscountRepository> discountRepositoryProvider;

// Every discount list watches this: invalidating it asks each list (whatever
// its filter) for its rules again.
extern const Provider<ValueNotifier<int>> discountListsEpochProvider;

using DiscountListNotifier = FetchNotifier<QList<DiscountProducts>>;
// The rules of one filter (location and status); equal filters share one entry.
extern const ProviderFamily<DiscountListNotifier, DiscountFilter> discountListProvider;

using DiscountDetailsNotifier = FetchNotifier<DiscountProducts>;
extern const ProviderFamily<DiscountDetailsNotifier, int> discountDetailsProvider;

using DiscountFormDataNotifier = FetchNotifier<DiscountFormData>;
extern const Provider<DiscountFormDataNotifier> discountFormDataProvider;

// The variations matching a term at a location. A term of fewer than two
// characters (trimmed) makes no request and gives none.
using ProductVariationSearchNotifier = AsyncNotifier<std::vector<SimpleProductVariation>>;
extern const ProviderFamily<ProductVariationSearchNotifier, ProductVariationSearch> productVariationSearchProvider;

// Asks every discount list for its rules again.
void invalidateDiscountLists(ProviderContainer& container);
