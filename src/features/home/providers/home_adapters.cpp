#include "features/home/providers/home_adapters.h"

#include "core/database/app_database.h"
#include "core/database/app_settings_dao.h"
#include "core/database/database_providers.h"
#include "core/logging/logger.h"
#include "core/session/auth_provider.h"
#include "features/business_details/providers/business_details_provider.h"
#include "features/home/repositories/home_business_repository.h"
#include "core/database/core_dao_providers.h"

#include <QPointer>

namespace {
// The name of the local copy, unless a name is shown already (the profile's,
// which may have come while the copy was read).
QCoro::Task<void> loadBusiness(QPointer<HomeBusinessNotifier> notifier, HomeBusinessRepository* repository)
{
    QString name;
    try {
        name = co_await repository->storedBusinessName();
    } catch (const std::exception& e) {
        logger().warning(QStringLiteral("[Home] Business details could not be read: "), e);
    }
    if (notifier && !notifier->state().hasValue())
        notifier->set(HomeBusinessValue::data(HomeBusiness{name}));
}

} // namespace

void HomeBusinessNotifier::readStoredName(HomeBusinessRepository* repository)
{
    calls_.start(loadBusiness(QPointer<HomeBusinessNotifier>(this), repository));
}

QCoro::Task<QString> HomeBusinessRepository::storedBusinessName()
{
    const auto row = co_await dao_.getBusinessDetails();
    co_return row ? row->name : QString();
}

const Provider<HomeBusinessRepository> homeBusinessRepositoryProvider{
    QStringLiteral("homeBusinessRepository"),
    [](Ref& ref) { return std::make_unique<HomeBusinessRepository>(ref.watch(businessDetailsDaoProvider)); }};

const Provider<HomeBusinessNotifier> homeBusinessProvider{
    QStringLiteral("homeBusiness"), [](Ref& ref) {
        auto notifier = std::make_unique<HomeBusinessNotifier>();
        const AuthState& auth = ref.watch(authProvider).state();
        if (auth.isUnauthenticated()) {
            notifier->set(HomeBusinessValue::data(std::nullopt));
        } else if (auth.isAuthenticated()) {
            // The business profile's name, followed (not built again) when the
            // profile is fetched anew after a settings save, so that the name
            // shown stays meanwhile; the local copy until a profile is had.
            HomeBusinessNotifier* n = notifier.get();
            HomeBusinessRepository* repository = &ref.read(homeBusinessRepositoryProvider);
            ref.container().listen<BusinessDetailsNotifier>(
                businessDetailsProvider, n,
                [n, repository](BusinessDetailsNotifier& profile) {
                    if (const BusinessDetails* details = profile.current())
                        n->set(HomeBusinessValue::data(HomeBusiness{details->name}));
                    else if (!n->state().hasValue())
                        n->readStoredName(repository);
                },
                true);
        }
        return notifier;
    }};
