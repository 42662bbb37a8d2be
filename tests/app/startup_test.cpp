#include "app_desktop.h"
#include "app_registrations.h"
#include "startup.h"

#include "core/logging/logging_service.h"
#include "core/providers/provider_container.h"
#include "core/config/config_service.h"
#include "core/connectivity/connectivity_service.h"
#include "core/http/offline_warmup_schedule.h"
#include "core/plugins/app_backend.h"
#include "core/plugins/first_frame_stand_in.h"
#include "core/theme/app_fonts.h"
#include "core/theme/app_theme.h"
#include "core/utils/first_frame_picture.h"
#include "core/widgets/platform_helper.h"
#include "error_app_screen_desktop.h"
#include "features/auth/views/login_screen_desktop.h"
#include "features/pos/views/customer_display/customer_display_app.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCompleter>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QHostAddress>
#include <QNetworkInterface>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include "test_support/wait.h"

#include <memory>

namespace {

class CaptureOutput : public LogOutput
{
public:
    void write(const QStringList& lines) override { text += lines.join('\n') + '\n'; }
    QString text;
};

class StartupTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        LoggingService::resetForTesting();
        LoggingService::init(dir.filePath(QStringLiteral("logs")));
        capture = std::make_shared<CaptureOutput>();
        LoggingService::addOutputForTesting(capture);
        configPath = dir.filePath(QStringLiteral("config.json"));
        qputenv("MORQUENT_CONFIG_FILE", configPath.toUtf8());
    }
    void TearDown() override
    {
        qunsetenv("MORQUENT_CONFIG_FILE");
        LoggingService::addOutputForTesting(nullptr);
        LoggingService::resetForTesting();
        // The logger as the test main left it, for the suites that follow.
        LoggingService::init();
        // A window deleted here may take others with it (a completer's list
        // goes with its completer), so each is guarded, and pop-ups are left
        // to their owners.
        QList<QPointer<QWidget>> windows;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (!w->parent() && w->windowType() != Qt::Popup && w->windowType() != Qt::ToolTip)
                windows.append(w);
        for (const QPointer<QWidget>& w : windows)
            delete w.data();
    }
    void writeConfig(const QByteArray& text)
    {
        QFile f(configPath);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    }

    // The first window as the program file puts it up: shown, with an
    // empty layout; the test owns it.
    static std::unique_ptr<QWidget> shownFirstWindow()
    {
        auto first = std::make_unique<QWidget>();
        new QVBoxLayout(first.get());
        first->show();
        return first;
    }

    QTemporaryDir dir;
    QString configPath;
    std::shared_ptr<CaptureOutput> capture;
};

TEST_F(StartupTest, MainApplicationOpensMaximisedAndTitledWithTheAppName)
{
    writeConfig(R"({"OAUTH_BASE_URL":"https://pos.example.test","OAUTH_CLIENT_SECRET":"x","APP_NAME":"Shop One"})");
    ProviderContainer container;
    QWidget* top = startMainApplication(container);
    // The window goes before the container it was built from.
    std::unique_ptr<QWidget> window(top);
    ASSERT_NE(qobject_cast<MyAppDesktop*>(top), nullptr);
    EXPECT_FALSE(top->isVisible()) << "shown only once the event loop runs";
    ASSERT_TRUE(waitUntil([&] { return top->isVisible(); }));
    EXPECT_TRUE(top->isMaximized());
    EXPECT_EQ(top->windowTitle(), QStringLiteral("Shop One"));
    EXPECT_TRUE(capture->text.contains(QStringLiteral("Loaded OAUTH_BASE_URL: https://pos.example.test")));
}

// The offline warm-up serves every offline read, so the program's start-up
// times it, not the set-up of one feature (a program without that feature
// would never warm up).
TEST_F(StartupTest, TheStartUpSchedulesTheOfflineWarmUpWhateverTheFeatures)
{
    writeConfig(R"({"OAUTH_BASE_URL":"https://pos.example.test","OAUTH_CLIENT_SECRET":"x"})");
    ProviderContainer features;
    provideFeatureValues(features);
    EXPECT_FALSE(features.exists(offlineWarmupScheduleProvider)) << "no feature's set-up starts it";

    ProviderContainer container;
    std::unique_ptr<QWidget> window(startMainApplication(container));
    ASSERT_NE(qobject_cast<MyAppDesktop*>(window.get()), nullptr);
    EXPECT_TRUE(container.exists(offlineWarmupScheduleProvider));
}

TEST_F(StartupTest, AConfigurationFailureShowsTheStartupErrorScreen)
{
    writeConfig("{not json");
    ProviderContainer container;
    QWidget* top = startMainApplication(container);
    std::unique_ptr<QWidget> window(top);
    auto* error = qobject_cast<ErrorAppDesktop*>(top);
    ASSERT_NE(error, nullptr);
    EXPECT_TRUE(error->isVisible());
    EXPECT_TRUE(error->message().startsWith(QStringLiteral("CRITICAL UNHANDLED STARTUP ERROR: The configuration file")));
    EXPECT_TRUE(error->message().contains(QLatin1Char('\n'))) << "the stack trace follows a line break";
    EXPECT_TRUE(capture->text.contains(QStringLiteral("FATAL")));
    EXPECT_TRUE(capture->text.contains(QStringLiteral("PRINT: CRITICAL UNHANDLED STARTUP ERROR: ")));
    EXPECT_EQ(platform_helper::mainWindow(), nullptr);
    auto* shown = error->findChild<QLabel*>(QStringLiteral("errorMessage"));
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->text(), error->message());
}

// Plain http to another computer would carry the sign-in's password in
// clear: the start-up refuses it, says in the user's language which setting
// to mend, and nothing reaches the address (a listener counts who connects).
TEST_F(StartupTest, AnHttpAddressToAnotherComputerIsRefusedAndNothingIsSent)
{
    QString outward;
    for (const QHostAddress& a : QNetworkInterface::allAddresses())
        if (a.protocol() == QAbstractSocket::IPv4Protocol && !a.isLoopback())
            outward = a.toString();
    if (outward.isEmpty())
        GTEST_SKIP() << "this machine has no address but loopback";
    QTcpServer listener;
    ASSERT_TRUE(listener.listen(QHostAddress::AnyIPv4));
    int connections = 0;
    QObject::connect(&listener, &QTcpServer::newConnection, [&] {
        while (QTcpSocket* socket = listener.nextPendingConnection()) {
            ++connections;
            socket->deleteLater();
        }
    });
    const QString address = QStringLiteral("http://%1:%2").arg(outward).arg(listener.serverPort());
    writeConfig(QByteArray(R"({"OAUTH_BASE_URL":")") + address.toUtf8() + R"(","OAUTH_CLIENT_SECRET":"x"})");
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::French));
    ProviderContainer container;
    const std::unique_ptr<QWidget> window = shownFirstWindow();
    std::unique_ptr<QWidget> top(startMainApplication(container, window.get()));
    QLocale::setDefault(before);
    auto* error = qobject_cast<ErrorAppDesktop*>(top.get());
    ASSERT_NE(error, nullptr);
    EXPECT_TRUE(error->message().contains(address)) << error->message().toStdString();
    EXPECT_TRUE(error->message().contains(QLatin1String("OAUTH_BASE_URL")));
    EXPECT_TRUE(error->message().contains(QLatin1String("adresse"))) << "in the user's language";
    EXPECT_FALSE(error->message().contains(QLatin1String("CRITICAL"))) << "a setting to mend, not a crash";
    EXPECT_FALSE(container.exists(offlineWarmupScheduleProvider)) << "nothing that would reach the server was started";

    // Whatever the start-up began has had its turn; a connection of our own
    // shows the listener counts.
    QTcpSocket probe;
    probe.connectToHost(QHostAddress::LocalHost, listener.serverPort());
    ASSERT_TRUE(waitUntil([&] { return connections >= 1; }));
    EXPECT_EQ(connections, 1) << "the client never connected";
}

// The root view is built inside the program's first window (here one shown
// already) and names it.
TEST_F(StartupTest, InTheFirstWindowTheRootViewFillsItAndNamesIt)
{
    writeConfig(R"({"OAUTH_BASE_URL":"https://pos.example.test","OAUTH_CLIENT_SECRET":"x","APP_NAME":"Shop One"})");
    ProviderContainer container;
    // The window goes before the container it was built from.
    const std::unique_ptr<QWidget> window = shownFirstWindow();
    QWidget* first = window.get();
    QWidget* root = startMainApplication(container, first);
    ASSERT_NE(qobject_cast<MyAppDesktop*>(root), nullptr);
    EXPECT_EQ(root->window(), first);
    EXPECT_EQ(first->layout()->indexOf(root), 0);
    EXPECT_EQ(platform_helper::mainWindow(), first);
    EXPECT_EQ(first->windowTitle(), QStringLiteral("Shop One"));
    EXPECT_EQ(QApplication::topLevelWidgets().count(first), 1);
    ASSERT_TRUE(waitUntil([&] { return root->isVisible(); }));

    // Touch mode follows the pointers that go down anywhere in that window.
    // By the mouse alone: after a touch device made up here, the touches of
    // the one a later suite of this program makes up no longer arrive.
    auto& touchMode = container.read(isTouchModeProvider);
    touchMode.set(true);
    QTest::mouseClick(root, Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_FALSE(touchMode.state());
}

// A picture of a card with its user field, as the sign-in card keeps it.
FirstFramePicture cardPicture(QSize window)
{
    AppFonts::load();
    QFile face(AppFonts::textFaceFile(400));
    FirstFramePicture picture;
    if (!face.open(QIODevice::ReadOnly))
        return picture;
    picture.image = QImage(window, QImage::Format_RGB32);
    picture.image.fill(Qt::white);
    picture.field = QRect(700, 300, 360, 44);
    picture.cursor = QRect(737, 310, 10, 24);
    picture.face = face.readAll();
    picture.font = QFont(AppFonts::textFamily(), 14).toString();
    picture.text = Qt::black;
    picture.base = Qt::white;
    picture.placeholderColour = Qt::gray;
    picture.placeholder = QStringLiteral("User name");
    return picture;
}

// The program file put a picture of the sign-in card over the window, and
// its field took the first keys: the pages are made hidden beneath it, and
// the card that replaces it holds what was typed, the cursor where it stood,
// the focus, and no fade from a veiled card.
TEST_F(StartupTest, TheCardThatReplacesItsPictureHoldsWhatWasTypedIntoIt)
{
    writeConfig(R"({"OAUTH_BASE_URL":"https://pos.example.test","OAUTH_CLIENT_SECRET":"x","APP_NAME":"Shop One"})");
    ProviderContainer container;
    auto window = std::make_unique<QWidget>();
    QWidget* first = window.get();
    new QVBoxLayout(first);
    first->resize(1200, 800);
    const FirstFramePicture picture = cardPicture(first->size());
    ASSERT_FALSE(picture.face.isEmpty());
    QPointer<FirstFrameStandIn> standIn = new FirstFrameStandIn(first, picture);
    EXPECT_EQ(standIn->field(), nullptr) << "the picture waited for a line edit";
    first->show();
    ASSERT_TRUE(waitUntil([&] { return standIn->field() != nullptr; }));
    EXPECT_TRUE(first->property(kFirstFramePaintedProperty).toBool());
    QLineEdit* typedInto = standIn->field();
    EXPECT_EQ(typedInto->mapTo(first, typedInto->inputMethodQuery(Qt::ImCursorRectangle).toRect().topLeft()),
              picture.cursor.topLeft())
        << "its text is where the card's field puts it";
    QTest::keyClicks(typedInto, QStringLiteral("cashr"));
    QTest::keyClick(typedInto, Qt::Key_Left);
    // What follows a Tab is not the user name's.
    QTest::keyClick(typedInto, Qt::Key_Tab);
    QTest::keyClicks(typedInto, QStringLiteral("pw"));
    EXPECT_EQ(first->property(kTypedAheadProperty).toString(), QStringLiteral("cashr"));
    EXPECT_EQ(first->property(kTypedAheadCursorProperty).toInt(), 4);

    QWidget* root = startMainApplication(container, first);
    ASSERT_NE(qobject_cast<MyAppDesktop*>(root), nullptr);
    bool drawnBeneath = false;
    ASSERT_TRUE(waitUntil([&] {
        drawnBeneath = drawnBeneath || (first->property(kFirstFrameStandInProperty).isValid() && root->isVisible());
        return !standIn;
    }));
    EXPECT_FALSE(drawnBeneath) << "the pages showed while the picture still covered them";
    EXPECT_FALSE(first->property(kFirstFrameStandInProperty).isValid());
    auto* login = first->findChild<LoginScreenDesktop*>();
    ASSERT_NE(login, nullptr);
    EXPECT_TRUE(login->isVisible());
    QLineEdit* name = login->usernameField();
    EXPECT_EQ(name->text(), QStringLiteral("cashr"));
    EXPECT_EQ(name->cursorPosition(), 4);
    EXPECT_TRUE(name->isModified());
    EXPECT_EQ(first->focusWidget(), name);
    // Keys typed from here on are the field's.
    QTest::keyClicks(name, QStringLiteral("e"));
    EXPECT_EQ(name->text(), QStringLiteral("casher"));
    auto* veil = static_cast<QWidget*>(login->cardVeil());
    if (veil) {
        // Nothing of the form side's colour lies over the card.
        const QImage card = login->grab().toImage();
        const QRect box(name->mapTo(login, QPoint(0, 0)), name->size());
        const QImage unveiled = [&] {
            veil->hide();
            QImage image = login->grab().toImage();
            veil->show();
            return image;
        }();
        EXPECT_EQ(card.copy(box), unveiled.copy(box));
    }
}

// Keys typed before the first frame are the window's (its catcher of typed-
// ahead keys); the line edit made after that frame starts from them, and
// after a Tab there takes nothing more.
TEST_F(StartupTest, TheStandInsFieldStartsFromWhatTheWindowTookBeforeIt)
{
    struct Case {
        bool closed;
        QString expected;
    };
    for (const Case& c : {Case{false, QStringLiteral("cashpw")}, Case{true, QStringLiteral("cash")}}) {
        SCOPED_TRACE(c.closed ? "after a Tab" : "plain text");
        QWidget first;
        first.resize(1200, 800);
        const FirstFramePicture picture = cardPicture(first.size());
        ASSERT_FALSE(picture.face.isEmpty());
        auto* standIn = new FirstFrameStandIn(&first, picture);
        first.setProperty(kTypedAheadProperty, QStringLiteral("cash"));
        first.setProperty(kTypedAheadClosedProperty, c.closed);
        first.show();
        ASSERT_TRUE(waitUntil([&] { return standIn->field() != nullptr; }));
        EXPECT_EQ(first.focusWidget(), standIn->field());
        QTest::keyClicks(standIn->field(), QStringLiteral("pw"));
        EXPECT_EQ(standIn->field()->text(), c.expected);
        EXPECT_EQ(first.property(kTypedAheadProperty).toString(), c.expected);
    }
}

// The module sets the application's style, palette and sheet while the
// stand-in is on the screen: its line edit looks as the picture's field did,
// typed text and all, through that and in either theme.
TEST_F(StartupTest, TheStandInsFieldKeepsItsLookWhenTheModuleSetsTheApplicationsTheme)
{
    QWidget first;
    first.resize(1200, 800);
    const FirstFramePicture picture = cardPicture(first.size());
    ASSERT_FALSE(picture.face.isEmpty());
    auto* standIn = new FirstFrameStandIn(&first, picture);
    first.show();
    ASSERT_TRUE(waitUntil([&] { return standIn->field() != nullptr; }));
    QLineEdit* field = standIn->field();
    QTest::keyClicks(field, QStringLiteral("cash"));
    const auto look = [&] {
        field->setCursorPosition(field->text().size());
        return std::pair(field->geometry(), field->grab().toImage());
    };
    const auto before = look();
    for (const bool dark : {false, true}) {
        SCOPED_TRACE(dark ? "dark" : "light");
        AppTheme::apply(*qApp, dark);
        QCoreApplication::processEvents();
        const auto after = look();
        EXPECT_EQ(after.first, before.first);
        EXPECT_EQ(after.second, before.second);
    }
    qApp->setStyleSheet(QString());
}

TEST_F(StartupTest, InTheFirstWindowAConfigurationFailureShowsTheErrorScreenInstead)
{
    writeConfig("{not json");
    ProviderContainer container;
    // The window goes before the container it was built from.
    const std::unique_ptr<QWidget> window = shownFirstWindow();
    QWidget* first = window.get();
    QWidget* top = startMainApplication(container, first);
    std::unique_ptr<QWidget> errorWindow(top);
    auto* error = qobject_cast<ErrorAppDesktop*>(top);
    ASSERT_NE(error, nullptr);
    EXPECT_TRUE(error->isWindow());
    EXPECT_TRUE(error->isVisible());
    EXPECT_FALSE(first->isVisible()) << "the error screen takes the first window's place";
    EXPECT_EQ(first->layout()->count(), 0);
    EXPECT_EQ(platform_helper::mainWindow(), nullptr);
}

TEST_F(StartupTest, CustomerDisplayRoleTouchesNoConfiguration)
{
    QWidget* top = startCustomerDisplay({QStringLiteral("multi_window"), QStringLiteral("3"), QString()});
    auto* display = qobject_cast<CustomerDisplayApp*>(top);
    ASSERT_NE(display, nullptr);
    EXPECT_EQ(display->windowId(), 3);
    EXPECT_EQ(display->windowTitle(), QStringLiteral("Customer Display"));
    EXPECT_EQ(display->size(), QSize(1024, 768));
    EXPECT_FALSE(capture->text.contains(QStringLiteral("Loaded OAUTH_BASE_URL")));
}

TEST_F(StartupTest, CustomerDisplayToleratesABrokenArgument)
{
    QWidget* top = startCustomerDisplay({QStringLiteral("multi_window"), QStringLiteral("x"), QStringLiteral("[1]")});
    ASSERT_NE(qobject_cast<CustomerDisplayApp*>(top), nullptr);
    EXPECT_TRUE(capture->text.contains(QStringLiteral("not a JSON object")));
}

// The window system dropped the first request to maximise (a window manager
// that came up with the program): the window is asked again and covers its
// screen; once the user restores it, it stays as they made it.
TEST_F(StartupTest, TheMainWindowOpensAndStaysMaximisedUntilTheUserRestoresIt)
{
    auto* w = new QWidget;
    w->resize(813, 378);
    platform_helper::setMainWindow(w);
    setUpDesktopWindow(QStringLiteral("Morquent POS"));
    const QRect area = w->screen()->availableGeometry();
    auto covers = [&] { return w->isVisible() && platform_helper::coversArea(w->frameGeometry(), area); };
    ASSERT_TRUE(waitUntil(covers));
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Morquent POS"));

    w->setWindowState(Qt::WindowNoState);
    w->setGeometry(area.right() - 400, area.top() + 100, 813, 378); // past the right edge, as it was found
    ASSERT_FALSE(covers());
    EXPECT_TRUE(waitUntil(covers, 5000)) << "asked again";
    EXPECT_TRUE(w->isMaximized());

    toggleMaximizeWindow();
    ASSERT_FALSE(w->isMaximized());
    w->setGeometry(area.left() + 100, area.top() + 100, 600, 400);
    EXPECT_FALSE(waitUntil(covers, 1500)) << "the user's choice stays";
    platform_helper::setMainWindow(nullptr);
}

TEST_F(StartupTest, WindowSetupWithoutAWindowIsOnlyLogged)
{
    platform_helper::setMainWindow(nullptr);
    setUpDesktopWindow(QStringLiteral("X"));
    toggleMaximizeWindow();
    EXPECT_TRUE(capture->text.contains(QStringLiteral("PRINT: Window setup skipped: ")));
    EXPECT_TRUE(capture->text.contains(QStringLiteral("PRINT: Window resize skipped: ")));
}

// At the program's end every window goes before the container, each once: a
// completer's list is a window without a parent that its completer deletes,
// and the windows' order is the toolkit's, so a list met before the window
// holding its completer was deleted twice (a crash at quit).
TEST_F(StartupTest, TheEndDeletesEveryWindowOnceAndLeavesPopUpsToTheirOwners)
{
    QList<QPointer<QWidget>> windows;
    QList<QPointer<QWidget>> popups;
    for (int i = 0; i < 24; ++i) {
        auto* window = new QWidget;
        auto* box = new QLineEdit(window);
        auto* completer = new QCompleter(QStringList{QStringLiteral("Dashboard"), QStringLiteral("Reports")}, window);
        completer->setWidget(box);
        ASSERT_TRUE(completer->popup()->isWindow());
        ASSERT_EQ(completer->popup()->parent(), nullptr);
        windows.append(window);
        popups.append(completer->popup());
        window->show();
    }
    finishApplication();
    for (int i = 0; i < windows.size(); ++i) {
        EXPECT_TRUE(windows[i].isNull()) << i;
        EXPECT_TRUE(popups[i].isNull()) << i;
    }
}
} // namespace
