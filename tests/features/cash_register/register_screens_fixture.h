/*
 * Prepares a provider container in which the administrator is already signed in and the business,
 * the rights and two locations are known. configure adds its overrides to those of the base class,
 * and SetUp then stores the locations in the database. The overrides hold closures over the
 * fixture instead of copies, so business_, profile_ and online_ are read when a provider or a call
 * asks for them. A test changes a field first and then reads the provider or opens the screen that
 * depends on it.
 */
#pragma once

// The fixture of the register screens' suites: the sandbox administrator
// signed in with a business profile and rights the test can change.

#include "register_fixture.h"

#include "core/l10n/retranslate.h"
#include "core/navigation/app_navigator.h"
#include "core/session/auth_provider.h"
#include "core/theme/app_theme.h"
#include "features/business_details/providers/business_details_provider.h"
#include "features/business_locations/database/business_locations_table.h"
#include "features/business_locations/providers/business_location_providers.h"
#include "generated/phrases.h"
#include "features/cash_register/service/cash_register_printer_service.h"
#include "features/cash_register/views/open_register_screen_desktop.h"
#include "features/cash_register/views/register_report_screen_desktop.h"
#include "features/cash_register/views/cash_register_details_dialog_desktop.h"
#include "features/cash_register/views/close_register_dialog_desktop.h"
#include "features/cash_register/views/register_figures_view.h"
#include "features/cash_register/views/register_print.h"
#include "core/printing/service/pdf_printing.h"
#include "features/permissions_profile/providers/user_auth_profile_provider.h"
#include "features/users/database/users_table.h"
#include "features/users/providers/user_providers.h"
#include "generated/l10n/s.h"
#include "core/database/core_dao_providers.h"
#include "features/permissions_profile/profile_override.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QHeaderView>
#include <QScrollBar>
#include <QStackedWidget>
#include <QDateEdit>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QRegularExpression>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QUrlQuery>

#include <ctime>


inline User admin()
{
    User u;
    u.id = 1;
    u.surname = QStringLiteral("Mx");
    u.firstName = QStringLiteral("Alex");
    u.lastName = QStringLiteral("Morgan");
    u.email = QStringLiteral("admin@harbour-store.test");
    return u;
}

// The date pattern is written in PHP's date letters, not Qt's, where the year would be yyyy.
inline BusinessDetails business()
{
    BusinessDetails b;
    b.name = QStringLiteral("Harbour Store");
    BusinessDetailsCurrency c;
    c.symbol = QStringLiteral("$");
    c.code = QStringLiteral("USD");
    b.currency = c;
    b.currencyPrecision = 2;
    b.dateFormat = QStringLiteral("d-m-Y");
    b.timeFormat = 24;
    return b;
}

class RegisterScreensTest : public RegisterSandboxTest
{
protected:
    void configure(ProviderContainer& container) override
    {
        RegisterSandboxTest::configure(container);
        container.overrideWith(loggedInUserProvider, std::make_unique<LoggedInUserNotifier>(AuthState::authenticated(admin())));
        // The closure runs when the provider is built, so business_ must hold the wanted value
        // before the first read; a notifier already built keeps what it was given.
        container.overrideWithBuild(businessDetailsProvider, [this](Ref&) {
            auto n = std::make_unique<BusinessDetailsNotifier>();
            n->setData(business_);
            return n;
        });
        // The coroutine lambda captures nothing: captures live in the lambda object, not in the
        // coroutine's frame, and could be gone when the coroutine resumes.
        container.overrideWith(userAuthProfileSourceProvider, std::make_unique<UserAuthProfileSource>(UserAuthProfileSource{
                                                                  [](ProviderContainer&) -> QCoro::Task<QJsonObject> {
                                                                      co_return QJsonObject{{"isSuperadmin", true}};
                                                                  }}));
        // The connection is asked for through a function, so one repository follows online_ when a
        // test switches it.
        container.overrideWithBuild(userRepositoryProvider, [this](Ref& ref) {
            return std::make_unique<UserRepository>(ref.watch(userDaoProvider), ref.watch(userServiceProvider),
                                                    [this] { return online_; });
        });
        overrideUserAuthProfile(container, [this] { return profile_; });
    }

    void SetUp() override
    {
        RegisterSandboxTest::SetUp();
        if (locations_)
            db().runBlocking([](Connection& c) {
                // The null name stands for a location without one: for id 2 the test below is
                // false and l.name stays unset.
                for (const auto& [id, name] : {std::pair{1, QStringLiteral("Harbour Street")}, std::pair{2, QString()}}) {
                    BusinessLocationsTableCompanion l;
                    l.id = id;
                    l.businessId = std::optional<int>(1);
                    if (!name.isEmpty())
                        l.name = std::optional<QString>(name);
                    businessLocationsTable.insert(c, l);
                }
            });
    }
    void TearDown() override
    {
        // The runner is set through a free function, not through the container, so one installed
        // by a test would stay in place for the next test, along with whatever locals it refers
        // to.
        setRegisterPrintRunner({});
        RegisterSandboxTest::TearDown();
    }

    CashRegisterNotifier& notifier() { return container().read(cashRegisterProvider); }
    // Ends when loading ends, however it ended, so the test still has to check the state. The
    // notifier is read anew at each poll.
    void waitForRegisterState()
    {
        waitUntil([&] { return !notifier().state().isLoading(); });
    }
    // Empty when the variable is not set.
    QString shotDir() const { return qEnvironmentVariable("POS_SCREENSHOT_DIR"); }

    std::optional<BusinessDetails> business_ = business();
    std::optional<QJsonObject> profile_ = QJsonObject{{"roles", QJsonArray{"Admin"}}, {"permissions", QJsonArray{}}};
    // Read in SetUp, before the test body runs, so a suite without locations has to clear it in
    // its fixture's constructor.
    bool locations_ = true;
};

// --- the open-register screen ------------------------------------------------------
