/*
 * Wires the sales feature into the provider container: the service, the two DAOs, the sale
 * repository, and two small holders filled from outside, one for the listeners told of a sale on
 * the server and one for the receipt function. contextFor bundles the callbacks through which the
 * repository reaches locations, sync, currency precision and permissions; each looks up its
 * provider when it is called, so it sees the state of that moment.
 */
#include "features/sell/providers/sell_providers.h"

#include "core/connectivity/connectivity_service.h"
#include "core/sync/sync_service.h"
#include "features/business_details/providers/business_details_provider.h"
#include "features/business_locations/providers/business_location_providers.h"
#include "features/contacts/providers/contacts_providers.h"
#include "features/permissions_profile/models/user_auth_profile.h"
#include "features/permissions_profile/providers/user_auth_profile_provider.h"
#include "features/products/providers/product_list_provider.h"
#include "core/database/core_dao_providers.h"

#include <QPointer>
#include <QTimer>

namespace {

// A state that has no value yet counts as offline.
bool isOnline(const ConnectivityState& state)
{
    return state.hasValue() && state.value() != ConnectivityResult::none;
}

// The callbacks keep a plain pointer to the container, so they may not be called once it is gone;
// only the timer inside requestSync checks for that.
SellRepositoryContext contextFor(ProviderContainer& container)
{
    SellRepositoryContext context;
    ProviderContainer* c = &container;
    // A failed read gives an empty map instead of an error, and the local sale list then shows "ID
    // 5" for location 5.
    context.locationNames = [c]() -> QCoro::Task<QHash<qint64, QString>> {
        QHash<qint64, QString> names;
        try {
            const QList<BusinessLocation> locations = co_await c->read(businessLocationsProvider).future();
            for (const BusinessLocation& l : locations)
                names.insert(l.id, l.name.value_or(QStringLiteral("ID ") + QString::number(l.id)));
        } catch (const std::exception&) {
        }
        co_return names;
    };
    context.requestSync = [c] {
        // Deferred past the caller's write; the container may be gone by then.
        QTimer::singleShot(0, [alive = c->lifetime()] {
            if (const auto container = alive.lock())
                (*container)->read(syncServiceProvider).requestSync(false);
        });
    };
    context.currencyPrecision = [c] {
        const BusinessDetails* business = c->read(businessDetailsProvider).current();
        // Two decimals until the business details are there.
        return business ? business->currencyPrecision : 2;
    };
    context.hasPermission = [c](const QString& permission) {
        // Without a loaded profile nothing is permitted. With one, the Admin role passes whatever
        // permissions the profile lists.
        const auto& state = c->read(userAuthProfileProvider).state();
        if (!state.hasValue())
            return false;
        const UserAuthProfile& profile = state.value();
        return user_auth_profile::texts(profile, user_auth_profile::kRoles).contains(QStringLiteral("Admin"))
               || user_auth_profile::texts(profile, user_auth_profile::kPermissions).contains(permission);
    };
    // Copied here, so a receipt function set later does not reach a repository already built with
    // this context.
    context.receiptDocument = container.read(sellReceiptDocumentProvider).document;
    return context;
}

} // namespace

const Provider<SaleOnServerListeners> saleOnServerListenersProvider{
    QStringLiteral("saleOnServerListeners"), [](Ref&) { return std::make_unique<SaleOnServerListeners>(); }};

void addSaleOnServerListener(ProviderContainer& container, SaleOnServerListener listener)
{
    container.read(saleOnServerListenersProvider).listeners.append(std::move(listener));
}

void notifySaleOnServer(ProviderContainer& container, qint64 serverId)
{
    // A copy: a listener may add another.
    const QList<SaleOnServerListener> listeners = container.read(saleOnServerListenersProvider).listeners;
    // Listeners run in the order they were added. One that throws stops those after it, and the
    // exception reaches the caller.
    for (const SaleOnServerListener& listener : listeners)
        listener(container, serverId);
}

const Provider<SellReceiptDocumentSource> sellReceiptDocumentProvider{
    QStringLiteral("sellReceiptDocument"), [](Ref&) { return std::make_unique<SellReceiptDocumentSource>(); }};

void setSellReceiptDocument(ProviderContainer& container, SellReceiptDocument document)
{
    container.read(sellReceiptDocumentProvider).document = std::move(document);
}

const Provider<SellService> sellServiceProvider{QStringLiteral("sellService"), &createService<SellService>};

const Provider<SellRepository> sellRepositoryProvider{QStringLiteral("sellRepository"), [](Ref& ref) {
    SellService& service = ref.watch(sellServiceProvider);
    // The DAO providers are defined further down. That order does no harm, because this lambda
    // runs when the repository is read and not while the statics are being initialised.
    SellDao& sells = ref.watch(sellDaoProvider);
    SellPaymentLineDao& payments = ref.watch(sellPaymentLineDaoProvider);
    QueuedOperationDao& queue = ref.watch(queuedOperationDaoProvider);
    CustomerDao& customers = ref.watch(customerDaoProvider);
    ProductDao& products = ref.watch(productDaoProvider);
    AppDatabase& db = ref.watch(localDatabaseProvider);
    // Asked at each call: a repository rebuilt for each change of connectivity
    // would be freed under the calls waiting in it.
    ProviderContainer* container = &ref.container();
    auto online = [container] { return isOnline(container->read(connectivityProvider).state()); };
    return std::make_unique<SellRepository>(service, sells, payments, queue, customers, products, db, online,
                                            contextFor(ref.container()));
}};

const MemberProvider<SellDao> sellDaoProvider = databaseMemberProvider<SellDao>(QStringLiteral("sellDao"));

const MemberProvider<SellPaymentLineDao> sellPaymentLineDaoProvider =
    databaseMemberProvider<SellPaymentLineDao>(QStringLiteral("sellPaymentLineDao"));
