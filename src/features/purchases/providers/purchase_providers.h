#pragma once

#include "core/database/database_providers.h"
#include "core/providers/notifier.h"
#include "core/providers/provider.h"
#include "features/purchases/database/purchase_dao.h"
#include "features/purchases/models/purchase_records.h"

class ProviderContainer;
class PurchaseApiService;
class PurchaseRepository;

// Whether the signed-in user holds `right` ("purchase.create",
// "purchase.update"), read from the permission profile when asked: the
// screens that write a purchase or a return check it themselves.
bool purchaseRightGranted(ProviderContainer& container, const QString& right);

extern const MemberProvider<PurchaseDao> purchaseDaoProvider;
extern const MemberProvider<PurchaseLineDao> purchaseLineDaoProvider;

extern const Provider<PurchaseApiService> purchaseServiceProvider;
// Reads the signed-in user, the connection and the service when called.
extern const Provider<PurchaseRepository> purchaseRepositoryProvider;

// One purchase for the screens (server id, or the negated row id of one not
// sent yet): from the server when it can be reached, else from the local
// tables. Dropped when no screen watches it.
using PurchaseDetailsNotifier = FetchNotifier<PurchaseDetails>;
extern const ProviderFamily<PurchaseDetailsNotifier, qint64> purchaseDetailsProvider;
