/*
 * Supplies the selling screen's shared objects through provider factories: the cart, held orders,
 * product pages, permissions and view choices. A factory that watches another provider is remade
 * when that one changes; one that reads it, or looks it up through the container at call time, is
 * not. The cart relies on the latter: cartContext hands it closures that fetch settings,
 * permissions, customers and the editing state when called. What must outlive a single cart sits
 * in a separate shared memory, and registerPosBusinessState names what a change of session drops.
 */
#include "features/pos/providers/pos_providers.h"
#include "features/products/providers/product_form_provider.h"
#include "features/pos/providers/pos_sale_providers.h"

#include "core/utils/app_exception.h"
#include "core/utils/pos_settings.h"
#include "core/session/business_state_registry.h"
#include "features/business_details/providers/business_details_provider.h"
#include "features/contacts/providers/contacts_providers.h"
#include "features/permissions_profile/providers/user_auth_profile_provider.h"
#include "features/products/providers/product_list_provider.h"
#include "core/database/core_dao_providers.h"

namespace {

bool isEditingSale(ProviderContainer& container);

// Gives none both when no business profile is loaded and when the profile carries no settings, so
// a caller cannot tell the two cases apart.
std::optional<QJsonObject> currentPosSettings(ProviderContainer& container)
{
    const BusinessDetails* details = container.read(businessDetailsProvider).current();
    if (!details)
        return std::nullopt;
    return details->posSettings;
}

// Awaits a reload only when the list holds no data yet; otherwise the customers already in memory
// are returned as they are. The notifier is held by reference across the wait, so it must stay
// alive until the reload ends.
QCoro::Task<QList<Contact>> allLocalCustomers(ProviderContainer* container)
{
    ContactListNotifier& list = container->read(customerListProviderFamily(0));
    if (!list.state().isData())
        co_await list.reload();
    // Tested after the reload, so a failed load reaches the caller as an exception and does not
    // pass for a business without customers.
    if (list.state().hasError())
        throw AppException(list.state().error());
    co_return list.state().valueOrNull() ? list.state().value() : QList<Contact>();
}

bool isEditingSale(ProviderContainer& container) { return container.read(posEditingSaleProvider).state().has_value(); }

} // namespace

// Until the profile or the settings have arrived, the rights are worked out from an empty profile
// or an empty settings object; the watches then remake the notifier with the real values. Remaking
// it also discards a value set on the old one.
const Provider<ValueNotifier<PosPermissions>> posPermissionsProvider{
    QStringLiteral("posPermissions"), [](Ref& ref) {
        const UserAuthProfileNotifier& profile = ref.watch(userAuthProfileProvider);
        const BusinessDetailsNotifier& business = ref.watch(businessDetailsProvider);
        const UserAuthProfile map = profile.state().isData() ? profile.state().value() : UserAuthProfile();
        const BusinessDetails* details = business.current();
        const QJsonObject settings = details && details->posSettings ? *details->posSettings : QJsonObject();
        return std::make_unique<ValueNotifier<PosPermissions>>(
            PosPermissions::fromProfile(user_auth_profile::texts(map, user_auth_profile::kRoles),
                                        user_auth_profile::texts(map, user_auth_profile::kPermissions), settings));
    }};

const Provider<std::shared_ptr<CartSessionMemory>> cartSessionMemoryProvider{
    QStringLiteral("cartSessionMemory"),
    [](Ref&) { return std::make_unique<std::shared_ptr<CartSessionMemory>>(std::make_shared<CartSessionMemory>()); }};

const Provider<PosSettingsRepository> posSettingsRepositoryProvider{
    QStringLiteral("posSettingsRepository"),
    [](Ref& ref) { return std::make_unique<PosSettingsRepository>(ref.watch(appSettingsDaoProvider)); }};

// Uses read and not watch, so a change in the memory or the settings repository does not replace
// the cart in mid-sale. The closures capture the container and not the Ref, because they run after
// this factory call has ended; the container must outlive the cart.
CartContext cartContext(Ref& ref)
{
    ProviderContainer* container = &ref.container();
    CartContext context;
    context.memory = ref.read(cartSessionMemoryProvider);
    context.settings = &ref.read(posSettingsRepositoryProvider);
    context.posSettings = [container] { return currentPosSettings(*container); };
    context.isEditingSale = [container] { return isEditingSale(*container); };
    context.loadCustomers = [container] { return allLocalCustomers(container); };
    context.permissions = [container] { return container->read(posPermissionsProvider).state(); };
    return context;
}

const Provider<CartNotifier> cartProvider{QStringLiteral("cart"), [](Ref& ref) {
                                              auto notifier = std::make_unique<CartNotifier>(cartContext(ref));
                                              CartNotifier* raw = notifier.get();
                                              // The raw pointer still fits after the return, since
                                              // only ownership moves and the object keeps its
                                              // address.
                                              ref.onDispose([raw] { raw->dispose(); });
                                              return notifier;
                                          }};

const Provider<HeldOrdersNotifier> heldOrdersProvider{QStringLiteral("heldOrders"), [](Ref& ref) {
                                                          auto notifier = std::make_unique<HeldOrdersNotifier>(
                                                              &ref.read(posSettingsRepositoryProvider));
                                                          notifier->start();
                                                          return notifier;
                                                      }};

const Provider<PaginatedProductsNotifier> paginatedProductsProvider{
    QStringLiteral("paginatedProducts"),
    [](Ref& ref) {
        // A product saved in the back office shows in the grid at once.
        ref.watch(productCatalogueEditsProvider);
        return std::make_unique<PaginatedProductsNotifier>(ref.watch(productRepositoryProvider));
    }};

const Provider<SuspendedSalesStore> suspendedSalesStoreProvider{
    QStringLiteral("suspendedSalesStore"), [](Ref& ref) {
        return std::make_unique<SuspendedSalesStore>(ref.watch(suspendedSaleDaoProvider), ref.watch(appSettingsDaoProvider));
    }};

const Provider<PosLayoutNotifier> posLayoutProvider{QStringLiteral("posLayout"),
                                                    [](Ref&) { return std::make_unique<PosLayoutNotifier>(); }};

const Provider<PreferencesStore> sharedPreferencesProvider{
    QStringLiteral("sharedPreferences"), [](Ref&) { return std::make_unique<SettingsPreferences>(); }};

const Provider<SoundNotifier> soundMutedProvider{
    QStringLiteral("soundMuted"), [](Ref& ref) { return std::make_unique<SoundNotifier>(ref.watch(sharedPreferencesProvider)); }};

const Provider<ValueNotifier<PdfPageType>> selectedPrintFormatProvider{
    QStringLiteral("selectedPrintFormat"),
    [](Ref&) { return std::make_unique<ValueNotifier<PdfPageType>>(PdfPageType::roll80); }};

// With overselling on, the filter starts off; with no profile or no settings loaded, it starts on.
// A rebuild also puts a choice made meanwhile back to this default.
const Provider<ValueNotifier<bool>> showInStockOnlyProvider{
    QStringLiteral("showInStockOnly"), [](Ref& ref) {
        const BusinessDetails* details = ref.watch(businessDetailsProvider).current();
        const bool overselling = details && details->posSettings
                                 && settingOn(details->posSettings->value(QStringLiteral("allow_overselling")));
        return std::make_unique<ValueNotifier<bool>>(!overselling);
    }};

const Provider<ValueNotifier<InvoiceLayoutType>> invoiceLayoutProvider{
    QStringLiteral("invoiceLayout"),
    [](Ref&) { return std::make_unique<ValueNotifier<InvoiceLayoutType>>(InvoiceLayoutType::web); }};

void registerPosBusinessState(BusinessStateRegistry& registry)
{
    registry.add(cartProvider);
    registry.add(heldOrdersProvider);
    registry.add(paginatedProductsProvider);
    // The memory object is kept and only its customer is cleared: the next cart gets the same
    // memory and would otherwise still find the last session's customer there.
    registry.addAction([](ProviderContainer& c) { c.read(cartSessionMemoryProvider)->rememberedCustomer.reset(); });
}

const MemberProvider<SellingPriceGroupDao> sellingPriceGroupDaoProvider =
    databaseMemberProvider<SellingPriceGroupDao>(QStringLiteral("sellingPriceGroupDao"));

const MemberProvider<SuspendedSaleDao> suspendedSaleDaoProvider =
    databaseMemberProvider<SuspendedSaleDao>(QStringLiteral("suspendedSaleDao"));
