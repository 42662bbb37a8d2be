#pragma once

#include "core/providers/provider_container.h"
#include "features/pos/providers/pos_actions.h"
#include "features/pos/providers/unsynced_sells_notifier.h"
#include "features/pos/repositories/customer_overdue_repository.h"
#include "features/pos/repositories/pos_repository.h"
#include "features/pos/repositories/unsynced_sells_repository.h"
#include "features/sell/models/sell_details_model.h"

#include <optional>

class BusinessStateRegistry;

// The stored sale being edited at the point of sale, or none. While it holds
// a sale the cart is neither autosaved nor restored and orders are not held.
extern const Provider<ValueNotifier<std::optional<SellDetailsModel>>> posEditingSaleProvider;

// What a completed sale did on its own that the cashier must hear of (a
// rounding remainder recorded as paid); the selling screen shows and clears it.
extern const Provider<ValueNotifier<std::optional<QString>>> posSaleNoticeProvider;

// Rebuilt when the connectivity changes.
extern const Provider<PosRepository> posRepositoryProvider;
extern const Provider<PosActions> posActionsProvider;
extern const Provider<CustomerOverdueRepository> customerOverdueRepositoryProvider;
// The unsent sales as this computer stores them.
extern const Provider<UnsyncedSellsRepository> unsyncedSellsRepositoryProvider;
// Loads when made; dropped when no screen watches it.
extern const Provider<UnsyncedSellsNotifier> unsyncedSellsProvider;

PosRepositoryContext posRepositoryContext(Ref& ref);

// Keeps the sales that a process which ended left on their way to the server
// (PosRepository::recoverInterruptedSales) and asks for a sync to send them.
// Never throws: a failure is logged and the records stay for the next start.
QCoro::Task<void> recoverInterruptedSales(ProviderContainer& container);

// The sale-editing state that sign-in and sign-out drop.
void registerPosSaleBusinessState(BusinessStateRegistry& registry);
