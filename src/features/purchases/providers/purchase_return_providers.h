#pragma once

#include "core/providers/notifier.h"
#include "core/providers/provider.h"
#include "features/purchases/models/purchase_return.h"

class PurchaseReturnService;
class PurchaseReturnRepository;

extern const Provider<PurchaseReturnService> purchaseReturnServiceProvider;
// Reads the service when called.
extern const Provider<PurchaseReturnRepository> purchaseReturnRepositoryProvider;

// A purchase prepared for a return, by purchase id; dropped when no screen watches it.
using OriginalPurchaseForReturnNotifier = FetchNotifier<PurchaseReturn>;
extern const ProviderFamily<OriginalPurchaseForReturnNotifier, qint64> originalPurchaseForReturnProvider;
