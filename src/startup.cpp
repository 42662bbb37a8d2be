#include "startup.h"

#include "app_desktop.h"
#include "app_registrations.h"
#include "core/http/offline_warmup.h"
#include "core/http/offline_warmup_schedule.h"
#include "core/session/user_rights.h"
#include "core/logging/logger.h"
#include "core/logging/logging_service.h"
#include "core/providers/provider_container.h"
#include "core/config/config_service.h"
#include "core/utils/user_activity.h"
#include "core/utils/app_exception.h"
#include "core/widgets/platform_helper.h"
#include "core/widgets/table_prefs.h"
#include "core/widgets/wheel_guard.h"
#include "error_app_screen_desktop.h"
#include "core/theme/app_fonts.h"
#include "core/theme/desktop_appearance.h"
#include "features/pos/views/customer_display/customer_display_app.h"
#include "generated/l10n/s.h"

#include <QApplication>
#include <QDebug>
#include <QLayout>
#include <QJsonDocument>
#include <QPointer>

#include <algorithm>
#include <memory>

namespace {
// A window that the object which made it deletes: a pop-up (a completer's
// list, a menu) is a window without a parent, yet its completer or menu
// deletes it; a window given a parent object goes with that parent.
bool ownedByAnother(const QWidget* window)
{
    const Qt::WindowType type = window->windowType();
    return window->parent() || type == Qt::Popup || type == Qt::ToolTip;
}

// The windows are built on the container and read it until they are gone, so
// they go before it. Windows closed on the way out are deleted later: that
// later is now, as no event loop runs any more. Only the windows no one else
// owns are deleted here (deleted first, a completer's list would be deleted
// again by its completer), one at a time: a window takes its own pop-ups with
// it, so the list is read anew after each.
void deleteWindows()
{
    platform_helper::setMainWindow(nullptr);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    for (;;) {
        const QWidgetList windows = QApplication::topLevelWidgets();
        const auto next = std::find_if(windows.begin(), windows.end(),
                                       [](const QWidget* window) { return !ownedByAnother(window); });
        if (next == windows.end())
            break;
        delete *next;
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
} // namespace

QWidget* startCustomerDisplay(const QStringList& arguments)
{
    bool ok = false;
    const int windowId = arguments.value(1).toInt(&ok, 10);
    if (!ok)
        logger().warning(QStringLiteral("[Startup] Customer display started without a valid window id: ")
                         + arguments.value(1));
    const QString json = arguments.value(2);
    if (!json.isEmpty()) {
        QJsonParseError error{};
        const QJsonDocument doc = QJsonDocument::fromJson(json.toUtf8(), &error);
        if (error.error != QJsonParseError::NoError || !doc.isObject())
            logger().warning(QStringLiteral("[Startup] Customer display argument is not a JSON object; ignored."));
    }
    AppFonts::load();
    auto* display = new CustomerDisplayApp(ok ? windowId : 0, QLocale::system());
    display->setAttribute(Qt::WA_DeleteOnClose);
    display->followDesktop(sessionDesktopAppearance(display).release());
    // Without a window id there is no channel to answer on.
    if (ok && !display->listen())
        logger().warning(QStringLiteral("[Startup] The customer display cannot receive the cart."));
    display->show();
    return display;
}

namespace {
QWidget* showStartupError(const QString& message, QWidget* window)
{
    auto* error = new ErrorAppDesktop(message);
    error->setAttribute(Qt::WA_DeleteOnClose);
    error->resize(900, 600);
    error->show();
    // The error screen takes the first window's place.
    if (window)
        window->hide();
    return error;
}
} // namespace

QWidget* startMainApplication(ProviderContainer& container, QWidget* window)
{
    MyAppDesktop* root = nullptr;
    try {
        provideFeatureValues(container);
        logger().info(QStringLiteral("[Startup] Loading configuration"));
        container.read(configServiceProvider).init();
        const ConfigMap& config = container.read(configServiceProvider).state();
        logger().debug(QStringLiteral("Loaded OAUTH_BASE_URL: ") + config.value(ConfigService::kBaseUrl));
        // Every offline read is warmed up from the program's start on,
        // whichever features the program holds; a try does nothing unless
        // someone is signed in and the server is reachable.
        // The warm-up reads ahead only the lists the signed-in user may open.
        auto& warmup = container.read(offlineWarmupSettingsProvider);
        OfflineWarmupSettings settings = warmup.state();
        settings.holds = [&container](const QStringList& anyOf) {
            const UserRights& rights = container.read(userRightsProvider);
            return rights.holds && rights.holds(container, anyOf);
        };
        warmup.set(std::move(settings));
        container.read(offlineWarmupScheduleProvider);

        logger().info(QStringLiteral("[Startup] Starting root view"));
        const QString appName = config.contains(ConfigService::kAppName) ? config.value(ConfigService::kAppName)
                                                                         : QStringLiteral("TALVIRUN");
        if (window) {
            // The first window is placed and maximised already: the root
            // view fills it, names it, and shows it (if it is not on the
            // screen yet) once its first page is ready.
            root = new MyAppDesktop(container, window);
            window->layout()->addWidget(root);
            platform_helper::setMainWindow(window);
            window->setWindowTitle(appName);
            keepMaximisedAtStart(window);
            return root;
        }
        root = new MyAppDesktop(container);
        root->setAttribute(Qt::WA_DeleteOnClose);
        platform_helper::setMainWindow(root);
        setUpDesktopWindow(appName);
        return root;
    } catch (const InsecureServerAddressError& e) {
        // A setting to mend, not a fault of the program: the user is told in
        // their language which setting it is, and nothing has been sent.
        if (LoggingService::initialized())
            logger().fatal(QStringLiteral("[Startup] ") + e.message());
        delete root;
        platform_helper::setMainWindow(nullptr);
        return showStartupError(S::of(window).startup_insecureServerAddress(e.address()), window);
    } catch (const std::exception& e) {
        const QString message = QStringLiteral("CRITICAL UNHANDLED STARTUP ERROR: ") + QString::fromUtf8(e.what())
                                + QLatin1Char('\n') + stackTraceOf(e);
        if (LoggingService::initialized())
            logger().fatal(message);
        qDebug().noquote() << message;
        delete root;
        platform_helper::setMainWindow(nullptr);
        return showStartupError(message, window);
    }
}

namespace {
// Every service and screen belongs to the container. It ends in
// finishApplication, while the application and its event loop still exist:
// the callers waiting on the database and the network resume and unwind
// through that loop, and the database worker hands its last results to a
// living thread. Ended later, in the exit handlers, it would meet neither.
std::unique_ptr<ProviderContainer>& programContainer()
{
    static std::unique_ptr<ProviderContainer> container;
    return container;
}
} // namespace

void prepareApplication()
{
    LoggingService::init();
    TablePrefs::init();
    UserActivity::init();
    wheel_guard::guardApplication();
}

QWidget* startMainApplicationIn(QWidget* window)
{
    // Every feature's tables, before anything is built.
    registerFeatures();
    programContainer() = std::make_unique<ProviderContainer>();
    return startMainApplication(*programContainer(), window);
}

void finishApplication()
{
    deleteWindows();
    programContainer().reset();
}
