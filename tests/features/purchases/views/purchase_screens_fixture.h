#pragma once

// The fixture of the purchase screens' tests: the sandbox's administrator of
// business 1 signed in, the catalogue, suppliers, units and tax rates stored
// here, and helpers that open a list and wait for its loads.

#include "core/database/app_settings_dao.h"
#include "core/database/core_dao_providers.h"
#include "core/l10n/retranslate.h"
#include "generated/phrases.h"
#include "core/navigation/app_navigator.h"
#include "core/session/auth_provider.h"
#include "core/sync/sync_registry.h"
#include "core/theme/app_theme.h"
#include "features/auth/providers/auth_sign_in_gateway.h"
#include "features/business_details/providers/business_details_provider.h"
#include "features/business_details/repositories/business_details_repository.h"
#include "features/business_locations/providers/business_location_providers.h"
#include "features/contacts/providers/contacts_providers.h"
#include "features/permissions_profile/providers/user_auth_profile_provider.h"
#include "features/products/providers/product_list_provider.h"
#include "features/products/repositories/product_repository.h"
#include "features/purchases/database/purchase_dao.h"
#include "features/purchases/list/providers/purchase_list_providers.h"
#include "features/purchases/providers/purchase_form_notifier.h"
#include "features/purchases/providers/purchase_providers.h"
#include "features/purchases/repositories/purchase_repository.h"
#include "features/purchases/providers/purchase_labels_opener.h"
#include "features/purchases/views/purchase_details_screen_desktop.h"
#include "features/purchases/views/purchase_form_screen.h"
#include "features/purchases/views/purchase_return_add_screen_desktop.h"
#include "features/purchases/views/purchases_list_screen_desktop.h"
#include "features/purchases/views/commit_spin_box.h"
#include "features/purchases/views/payment_line_item_widget_desktop.h"
#include "features/purchases/views/purchase_line_item_widget_desktop.h"
#include "features/schema/app_schema.h"
#include "features/tax_rates/providers/tax_rate_providers.h"
#include "features/units/providers/unit_providers.h"
#include "features/units/repositories/unit_repository.h"
#include "features/sells_workflow/providers/sales_workflow_providers.h"
#include "sandbox_server/fault_switches.h"
#include "sandbox_server/sandbox_database.h"
#include "test_support/sandbox_fixture.h"
#include "features/permissions_profile/profile_override.h"

#include <QApplication>
#include <QComboBox>
#include <QCompleter>
#include <QDateEdit>
#include <QDateTime>
#include <QDoubleSpinBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

class PurchaseScreensTest : public SandboxTest
{
protected:
    PurchaseScreensTest()
    {
        setup_.schema = app_schema::schema();
        setup_.signIn = true;
    }
    void configure(ProviderContainer& container) override
    {
        container.overrideWith(syncRegistryProvider, std::make_unique<SyncRegistry>());
        provideSignInGateway(container);
        // The sandbox's administrator of business 1, who books the purchases.
        User admin;
        admin.id = 1;
        admin.username = QStringLiteral("admin");
        admin.businessId = 1;
        container.overrideWith(loggedInUserProvider, std::make_unique<LoggedInUserNotifier>(AuthState::authenticated(admin)));
        container.overrideWith(userAuthProfileSourceProvider,
                               std::make_unique<UserAuthProfileSource>(UserAuthProfileSource{
                                   [](ProviderContainer&) -> QCoro::Task<QJsonObject> { co_return QJsonObject{{"isSuperadmin", true}}; }}));
    }
    void SetUp() override
    {
        SandboxTest::SetUp();
        prepareClient();
    }
    // The rights, the connection and the downloads a client starts with.
    void prepareClient()
    {
        setRights({QStringLiteral("purchase.create"), QStringLiteral("purchase.update"), QStringLiteral("purchase.delete")});
        setConnected(true);
        awaitTask(container().read(businessDetailsRepositoryProvider).fetchBusinessDetails());
        awaitTask(container().read(productRepositoryProvider).forceFullProductSync());
        // The suppliers the form offers come from the local contacts.
        awaitTask(container().read(customerRepositoryProvider).performFullCustomerSync());
        // A purchase is saved with the local rows of its units and tax rates.
        awaitTask(container().read(unitRepositoryProvider).syncAndCache());
        awaitTask(container().read(taxRateRepositoryProvider).syncAndCacheAllTaxes());
        // The business profile without the sign-in chain behind it (which would
        // rebuild the API session from a secure storage that holds no token here).
        container().overrideWithBuild(businessDetailsProvider, [](Ref& ref) {
            return std::make_unique<BusinessDetailsNotifier>(ref.watch(businessDetailsRepositoryProvider));
        });
        container().read(businessDetailsProvider);
        ASSERT_TRUE(waitUntil([&] { return container().read(businessDetailsProvider).current() != nullptr; }, 10000));
    }
    // The user's rights, for the form (profile) and the lists (sales permissions).
    void setRights(QSet<QString> rights)
    {
        QJsonArray names;
        for (const QString& r : rights)
            names.append(r);
        const QJsonObject profile{{"permissions", names}, {"roles", QJsonArray{"Manager"}}};
        overrideUserAuthProfile(container(), profile);
        container().overrideWithBuild(salesPermissionsProvider, [rights](Ref&) {
            auto n = std::make_unique<SalesPermissionsNotifier>();
            n->setData(SalesPermissions(rights, false, false));
            return n;
        });
    }
    std::unique_ptr<PurchasesListScreenDesktop> openList(PurchaseListKind kind, const QString& preset = QStringLiteral("all"))
    {
        auto screen = std::make_unique<PurchasesListScreenDesktop>(container(), kind);
        screen->resize(1366, 720);
        screen->show();
        EXPECT_TRUE(waitUntil([&] { return screen->hasLoaded() && !screen->isLoading(); }, 15000));
        if (preset != QStringLiteral("today")) {
            const int loads = screen->loads();
            screen->setDatePreset(preset);
            EXPECT_TRUE(waitUntil([&] { return screen->loads() > loads && !screen->isLoading(); }, 15000));
        }
        return screen;
    }
    void waitReload(PurchasesListScreenDesktop& s, const std::function<void()>& act)
    {
        const int loads = s.loads();
        act();
        ASSERT_TRUE(waitUntil([&] { return s.loads() > loads && !s.isLoading(); }, 15000));
    }
    qint64 count(const QString& sql)
    {
        return db().runBlocking([sql](Connection& c) { return c.scalar(sql)->toInt64(); });
    }
    // Submits a return page and says whether it closed as done.
    static bool submitReturn(PurchaseReturnAddScreenDesktop& page)
    {
        bool closed = false;
        QObject::connect(&page, &PurchaseReturnAddScreenDesktop::closedWith, [&](bool done) { closed = done; });
        awaitTask(page.submit());
        return closed;
    }
    // What the server still lets be returned of the first line, read by a fresh return page.
    double returnableNow(int purchaseId)
    {
        PurchaseReturnAddScreenDesktop again(container(), purchaseId);
        again.show();
        EXPECT_TRUE(waitUntil([&] { return !again.lines().isEmpty(); }, 10000));
        return again.lines().isEmpty() ? -1 : again.lines()[0].calculatedQuantityReturnable();
    }
};
