#pragma once

#include "core/database/database_providers.h"
#include "core/providers/provider_container.h"
#include "features/pos/database/selling_price_group_dao.h"
#include "features/pos/database/suspended_sale_dao.h"
#include "features/pos/models/pos_layout_config.h"
#include "features/pos/models/pos_permissions.h"
#include "features/pos/providers/cart_notifier.h"
#include "features/pos/providers/held_orders_notifier.h"
#include "features/pos/providers/paginated_products_notifier.h"
#include "features/pos/providers/pos_view_preferences.h"
#include "features/pos/repositories/pos_settings_repository.h"
#include "features/pos/repositories/suspended_sales_store.h"

#include <QList>

class BusinessStateRegistry;

extern const MemberProvider<SellingPriceGroupDao> sellingPriceGroupDaoProvider;
extern const MemberProvider<SuspendedSaleDao> suspendedSaleDaoProvider;

// The signed-in user's point-of-sale rights, rebuilt when the permission
// profile or the business profile changes.
extern const Provider<ValueNotifier<PosPermissions>> posPermissionsProvider;

// What the point of sale keeps in the settings store of this computer.
extern const Provider<PosSettingsRepository> posSettingsRepositoryProvider;

// The one cart; dropped (with the remembered customer) by sign-in and sign-out.
extern const Provider<CartNotifier> cartProvider;
// What the container's carts keep across their notifiers (the remembered
// customer, the autosave's memory, the tax-rate table).
extern const Provider<std::shared_ptr<CartSessionMemory>> cartSessionMemoryProvider;
// The held orders of the business; loading starts when it is made.
extern const Provider<HeldOrdersNotifier> heldOrdersProvider;
// The selling screen's product pages; rebuilt with the product repository.
extern const Provider<PaginatedProductsNotifier> paginatedProductsProvider;
extern const Provider<SuspendedSalesStore> suspendedSalesStoreProvider;

// View preferences, kept for the whole run.
extern const Provider<PosLayoutNotifier> posLayoutProvider;
extern const Provider<PreferencesStore> sharedPreferencesProvider;
extern const Provider<SoundNotifier> soundMutedProvider;
extern const Provider<ValueNotifier<PdfPageType>> selectedPrintFormatProvider;
// Starts as the opposite of "allow_overselling"; rebuilt with the business profile.
extern const Provider<ValueNotifier<bool>> showInStockOnlyProvider;
extern const Provider<ValueNotifier<InvoiceLayoutType>> invoiceLayoutProvider;

// The context the cart gets from the running program (exposed for tests).
CartContext cartContext(Ref& ref);

// Registers the point-of-sale state that sign-in and sign-out drop.
void registerPosBusinessState(BusinessStateRegistry& registry);
