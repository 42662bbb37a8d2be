#pragma once

#include "core/database/database_providers.h"
#include "core/providers/notifier.h"
#include "core/providers/provider.h"
#include "features/sell_return/database/sell_return_dao.h"
#include "features/sell_return/models/sell_return_list_item.h"

#include <QList>

#include <functional>
#include <optional>

class ProviderContainer;
class SellReturnRepository;
class SellReturnService;

extern const MemberProvider<SellReturnDao> sellReturnDaoProvider;

extern const Provider<SellReturnService> sellReturnServiceProvider;
// Rebuilt on every change of connectivity: read it at the time of use.
extern const Provider<SellReturnRepository> sellReturnRepositoryProvider;

// The first page of returns, for the screens that list them (auto-disposed).
using SellReturnListNotifier = FetchNotifier<QList<SellReturnListItem>>;
extern const Provider<SellReturnListNotifier> sellReturnListProvider;

// After a return reached the server: the returns list reloads, and the sales
// screens that registered a listener refresh the sale (its id when known).
// The listeners are the container's own (each container, each test, has its
// set), added by the features' container set-up.
using SellReturnSyncedListener = std::function<void(ProviderContainer&, std::optional<qint64> saleId)>;
struct SellReturnSyncedListeners {
    QList<SellReturnSyncedListener> listeners;
};
extern const Provider<SellReturnSyncedListeners> sellReturnSyncedListenersProvider;
void addSellReturnSyncedListener(ProviderContainer& container, SellReturnSyncedListener listener);
void invalidateAfterSellReturn(ProviderContainer& container, std::optional<qint64> saleId);
