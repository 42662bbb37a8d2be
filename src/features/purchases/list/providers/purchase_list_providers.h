#pragma once

#include "core/providers/provider.h"
#include "features/purchases/list/database/purchase_offline_store.h"
#include "features/purchases/list/repositories/purchase_list_repository.h"

#include <QCoroTask>

class ProviderContainer;

extern const Provider<PurchaseOfflineStore> purchaseOfflineStoreProvider;
// Reads the workflow service when called.
extern const Provider<PurchaseListRepository> purchaseListRepositoryProvider;

// Downloads the recent rows of one list (its server key) into the offline copy.
QCoro::Task<void> refreshPurchaseOfflineCopy(ProviderContainer& container, QString list);
