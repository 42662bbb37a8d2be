#include "features/purchases/providers/purchase_providers.h"
#include "features/purchases/providers/purchase_labels_opener.h"

#include "core/connectivity/connectivity_service.h"
#include "core/logging/logger.h"
#include "core/session/auth_provider.h"
#include "core/sync/sync_service.h"
#include "core/utils/app_exception.h"
#include "features/permissions_profile/models/user_auth_profile.h"
#include "features/permissions_profile/providers/user_auth_profile_provider.h"
#include "features/purchases/repositories/purchase_repository.h"
#include "features/purchases/service/purchase_api_service.h"
#include "generated/failure_text.h"

#include <QTimer>

bool purchaseRightGranted(ProviderContainer& container, const QString& right)
{
    return user_auth_profile::grants(container.read(userAuthProfileProvider).state().valueOrNull(), right);
}

const Provider<PurchaseApiService> purchaseServiceProvider{QStringLiteral("purchaseService"),
                                                           &createService<PurchaseApiService>};

const Provider<PurchaseRepository> purchaseRepositoryProvider{QStringLiteral("purchaseRepository"), [](Ref& ref) {
    ProviderContainer* c = &ref.container();
    PurchaseRepositoryContext context;
    context.signedInUser = [c]() -> std::optional<std::pair<qint64, qint64>> {
        const LoggedInUser& state = c->read(loggedInUserProvider).state();
        const auto* user = state.valueOrNull();
        if (!user || !*user)
            return std::nullopt;
        if (!(*user)->businessId)
            throw l10n::failure([](const S& s) { return s.purchaseScreens_failure_noBusiness(); });
        return std::make_pair((*user)->id, *(*user)->businessId);
    };
    context.isConnected = [c] { return c->read(isConnectedProvider).value(); };
    context.service = [c]() -> PurchaseApiService& { return c->read(purchaseServiceProvider); };
    context.startSync = [c] {
        // Deferred past the caller's write; the container may be gone by then.
        QTimer::singleShot(0, [alive = c->lifetime()] {
            if (const auto container = alive.lock())
                (*container)->read(syncServiceProvider).requestSync(false);
        });
    };
    return std::make_unique<PurchaseRepository>(ref.read(localDatabaseProvider), std::move(context));
}};

const ProviderFamily<PurchaseDetailsNotifier, qint64> purchaseDetailsProvider{
    QStringLiteral("purchaseDetails"),
    [](Ref& ref, const qint64& id) {
        PurchaseRepository* repository = &ref.read(purchaseRepositoryProvider);
        return std::make_unique<PurchaseDetailsNotifier>([repository, id]() -> QCoro::Task<PurchaseDetails> {
            logger().info(QStringLiteral("[Provider PRCH Details] Fetching details for ID: %1").arg(id));
            co_return co_await repository->getPurchaseDetails(id);
        });
    },
    ProviderOptions{.autoDispose = true}};

const Provider<PurchaseLabelsOpener> purchaseLabelsOpenerProvider{
    QStringLiteral("purchaseLabelsOpener"), [](Ref&) { return std::make_unique<PurchaseLabelsOpener>(); }};

const MemberProvider<PurchaseDao> purchaseDaoProvider = databaseMemberProvider<PurchaseDao>(QStringLiteral("purchaseDao"));

const MemberProvider<PurchaseLineDao> purchaseLineDaoProvider =
    databaseMemberProvider<PurchaseLineDao>(QStringLiteral("purchaseLineDao"));
