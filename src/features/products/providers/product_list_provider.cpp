#include "features/products/providers/product_list_provider.h"

#include "core/connectivity/connectivity_service.h"
#include "core/sync/sync_service.h"
#include "core/session/auth_provider.h"
#include "features/business_details/providers/business_details_provider.h"
#include "features/business_locations/providers/business_location_providers.h"

ProductRepositoryContext productRepositoryContext(Ref& ref)
{
    ProviderContainer& container = ref.container();
    ProductRepositoryContext context;
    // Asked at each call: a repository rebuilt for each change of connectivity
    // would be freed under the downloads and edits waiting in it.
    context.online = [&container] { return IsConnectedNotifier::connectedFor(container.read(connectivityProvider).state()); };
    context.posSettings = [&container]() -> std::optional<QJsonObject> {
        const BusinessDetails* details = container.read(businessDetailsProvider).current();
        return details ? details->posSettings : std::nullopt;
    };
    context.weighingScaleSetting = [&container]() -> std::optional<QJsonObject> {
        const BusinessDetails* details = container.read(businessDetailsProvider).current();
        return details ? details->weighingScaleSetting : std::nullopt;
    };
    context.locations = [&container]() -> QCoro::Task<QList<BusinessLocation>> {
        co_return co_await container.read(businessLocationsProvider).future();
    };
    context.businessId = [&container]() -> std::optional<qint64> {
        const LoggedInUser& user = container.read(loggedInUserProvider).state();
        const std::optional<User>* value = user.valueOrNull();
        if (!value || !*value)
            return std::nullopt;
        return (*value)->businessId;
    };
    context.startSync = [&container]() { container.read(syncServiceProvider).requestSync(); };
    return context;
}

const Provider<ProductRepository> productRepositoryProvider{
    QStringLiteral("productRepository"), [](Ref& ref) {
        return std::make_unique<ProductRepository>(ref.watch(productServiceProvider), ref.watch(localDatabaseProvider),
                                                   ref.read(productDownloadGateProvider), productRepositoryContext(ref));
    }};

const Provider<ProductTablesWrittenNotifier> productTablesWrittenProvider{
    QStringLiteral("productTablesWritten"), [](Ref& ref) {
        auto written = std::make_unique<ProductTablesWrittenNotifier>(0);
        ProductTablesWrittenNotifier* n = written.get();
        QObject::connect(&ref.watch(localDatabaseProvider), &AppDatabase::tablesChanged, n, [n](const QStringList& tables) {
            for (const char* t : {"products_table", "variations", "variation_location_details_table", "product_locations"}) {
                if (tables.contains(QLatin1String(t))) {
                    n->set(n->state() + 1);
                    return;
                }
            }
        });
        return written;
    }};

const MemberProvider<ProductDao> productDaoProvider = databaseMemberProvider<ProductDao>(QStringLiteral("productDao"));

const MemberProvider<VariationDao> variationDaoProvider =
    databaseMemberProvider<VariationDao>(QStringLiteral("variationDao"));

const Provider<ProductDownloadGate> productDownloadGateProvider{
    QStringLiteral("productDownloadGate"), [](Ref&) { return std::make_unique<ProductDownloadGate>(); }};
