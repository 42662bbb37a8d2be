#include "startup.h"

#include "app_desktop.h"
#include "app_registrations.h"
#include "core/logging/logger.h"
#include "core/logging/logging_service.h"
#include "core/providers/provider_container.h"
#include "core/config/config_service.h"
#include "core/utils/session_bus.h"
#include "core/utils/user_activity.h"
#include "core/utils/app_exception.h"
#include "core/widgets/platform_helper.h"
#include "core/widgets/table_prefs.h"
#include "core/widgets/wheel_guard.h"
#include "error_app_screen_desktop.h"
#include "core/theme/app_fonts.h"
#include "core/theme/desktop_appearance.h"
#include "features/pos/views/customer_display/customer_display_app.h"

#include <QApplication>
#include <QDebug>
#include <QElapsedTimer>
#include <QJsonDocument>
#include <QPointer>
#include <QTimer>

#include <cstdio>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

namespace {
// For the start-up benchmark: report the first shown window and quit.
class FirstShowProbe : public QObject
{
public:
    explicit FirstShowProbe(QElapsedTimer* clock) : clock_(clock) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show && watched->isWidgetType()
            && static_cast<QWidget*>(watched)->isWindow()) {
            std::printf("FIRST_WINDOW_SHOWN %lld\n", static_cast<long long>(clock_->elapsed()));
            std::fflush(stdout);
            qApp->removeEventFilter(this);
            QTimer::singleShot(0, qApp, &QApplication::quit);
        }
        return false;
    }

private:
    QElapsedTimer* clock_;
};

// The windows are built on the container and read it until they are gone, so
// they go before it. Windows closed on the way out are deleted later: that
// later is now, as no event loop runs any more.
void deleteWindows()
{
    platform_helper::setMainWindow(nullptr);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QList<QPointer<QWidget>> windows;
    for (QWidget* window : QApplication::topLevelWidgets())
        if (!window->parentWidget())
            windows.append(window);
    for (const QPointer<QWidget>& window : windows)
        delete window.data();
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

QWidget* startMainApplication(ProviderContainer& container)
{
    MyAppDesktop* root = nullptr;
    try {
        provideFeatureValues(container);
        logger().info(QStringLiteral("[Startup] Loading configuration"));
        container.read(configServiceProvider).init();
        const ConfigMap& config = container.read(configServiceProvider).state();
        logger().debug(QStringLiteral("Loaded OAUTH_BASE_URL: ") + config.value(ConfigService::kBaseUrl));

        logger().info(QStringLiteral("[Startup] Starting root view"));
        root = new MyAppDesktop(container);
        root->setAttribute(Qt::WA_DeleteOnClose);
        platform_helper::setMainWindow(root);
        setUpDesktopWindow(config.contains(ConfigService::kAppName) ? config.value(ConfigService::kAppName)
                                                                    : QStringLiteral("TALVIRUN"));
        return root;
    } catch (const std::exception& e) {
        const QString message = QStringLiteral("CRITICAL UNHANDLED STARTUP ERROR: ") + QString::fromUtf8(e.what())
                                + QLatin1Char('\n') + stackTraceOf(e);
        if (LoggingService::initialized())
            logger().fatal(message);
        qDebug().noquote() << message;
        delete root;
        platform_helper::setMainWindow(nullptr);
        auto* error = new ErrorAppDesktop(message);
        error->setAttribute(Qt::WA_DeleteOnClose);
        error->resize(900, 600);
        error->show();
        return error;
    }
}

int runApplication(int argc, char** argv)
{
    QElapsedTimer clock;
    clock.start();

    // The web engine's sandbox cannot run for root, and the engine then ends
    // the whole process the first time an invoice page opens. Run as root
    // (containers, kiosk images), the pages open without that sandbox.
#ifdef Q_OS_UNIX
    if (::geteuid() == 0 && qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
#endif
    // The web engine's shared OpenGL context is made by its module before the
    // first page (plugins/web_view), not here: asking for it before the
    // application is built loads the OpenGL driver at every start.

    session_bus::preventAutolaunch();

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("MorquentPOS"));
    QApplication::setOrganizationName(QStringLiteral("Morquent"));

    LoggingService::init();
    TablePrefs::init();
    UserActivity::init();
    wheel_guard::guardApplication();

    FirstShowProbe probe(&clock);
    if (qEnvironmentVariable("MORQUENT_EXIT_AFTER_SHOWN") == QLatin1String("1"))
        app.installEventFilter(&probe);

    const QStringList arguments = QApplication::arguments().mid(1);
    if (arguments.value(0) == QLatin1String("multi_window")) {
        startCustomerDisplay(arguments);
        return app.exec();
    }

    // Every feature's tables, before anything is built.
    registerFeatures();

    // Every service and screen belongs to the container. It ends here, while
    // the application and its event loop still exist: the callers waiting on
    // the database and the network resume and unwind through that loop, and
    // the database worker hands its last results to a living thread. Ended
    // later, in the exit handlers, it would meet neither.
    int code = 0;
    {
        ProviderContainer container;
        startMainApplication(container);
        code = app.exec();
        deleteWindows();
    }
    return code;
}
