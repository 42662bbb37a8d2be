/*
 * Turns the sign-in state into the business shown on the home view: signed out publishes no
 * business at once, signed in starts a database read that publishes when it ends.
 */
#include "features/dashboard/providers/home_adapters.h"

#include "core/database/app_database.h"
#include "core/database/app_settings_dao.h"
#include "core/database/database_providers.h"
#include "core/logging/logger.h"
#include "core/session/auth_provider.h"
#include "features/business_details/providers/business_details_provider.h"
#include "core/database/core_dao_providers.h"

#include <QPointer>

namespace {
QCoro::Task<void> loadBusiness(QPointer<HomeBusinessNotifier> notifier, BusinessDetailsDao* dao)
{
    // Stays empty when there is no row or the read throws. A business with an empty name is then
    // published, which differs from the nullopt of a signed-out user.
    QString name;
    try {
        const auto row = co_await dao->getBusinessDetails();
        if (row)
            name = row->name;
    } catch (const std::exception& e) {
        logger().warning(QStringLiteral("[Home] Business details could not be read: "), e);
    }
    // Nobody awaits this read, so the notifier may be gone by now.
    if (notifier)
        notifier->set(HomeBusinessValue::data(HomeBusiness{name}));
}

} // namespace

const Provider<HomeBusinessNotifier> homeBusinessProvider{
    QStringLiteral("homeBusiness"), [](Ref& ref) {
        auto notifier = std::make_unique<HomeBusinessNotifier>();
        const AuthState& auth = ref.watch(authProvider).state();
        // A state that is neither of the two leaves the notifier at its initial value.
        if (auth.isUnauthenticated())
            notifier->set(HomeBusinessValue::data(std::nullopt));
        else if (auth.isAuthenticated())
            loadBusiness(QPointer<HomeBusinessNotifier>(notifier.get()), &ref.read(businessDetailsDaoProvider));
        return notifier;
    }};

