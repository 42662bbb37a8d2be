// The customer display as it runs beside the selling screen: the real
// program started as the second process, fed over its channel, asked over
// the same channel what it shows after each change of the cart.
#include "features/pos/views/pos_screen_fixture.h"

#include "core/providers/provider_container.h"
#include "features/business_details/providers/business_details_provider.h"
#include "features/pos/providers/pos_providers.h"
#include "features/pos/views/customer_display/customer_display_app.h"
#include "features/pos/views/customer_display/customer_display_channel.h"
#include "features/pos/views/customer_display/customer_display_window_service.h"
#include "features/pos/views/widgets/cart_table_row_desktop.h"
#include "features/pos/views/widgets/pos_cart_items_list_desktop.h"
#include "core/theme/theme_provider.h"
#include "test_support/fake_desktop_appearance.h"
#include "test_support/program_path.h"
#include "test_support/wait.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QLineEdit>
#include <QLocalSocket>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// What the display window with `id` shows, asked over its channel; empty when it does not answer.
QJsonObject shownBy(int id)
{
    QLocalSocket socket;
    socket.connectToServer(customer_display::serverName(id));
    if (!socket.waitForConnected(1000))
        return {};
    socket.write(customer_display::frame(QJsonObject{{QStringLiteral("method"), QStringLiteral("state")}}));
    socket.flush();
    QByteArray reply;
    while (!reply.contains('\n') && socket.waitForReadyRead(2000))
        reply += socket.readAll();
    return QJsonDocument::fromJson(reply.left(reply.indexOf('\n'))).object();
}

QStringList lineSummaries(const QJsonObject& state)
{
    QStringList out;
    for (const QJsonValue& v : state.value(QStringLiteral("lines")).toArray()) {
        const QJsonObject l = v.toObject();
        out << l.value(QStringLiteral("product")).toString() + QLatin1Char(' ') + l.value(QStringLiteral("quantity")).toString();
    }
    return out;
}

class CustomerDisplayProcessTest : public PosScreenTest
{
protected:
    void SetUp() override
    {
        PosScreenTest::SetUp();
        program_ = programPath();
        ASSERT_FALSE(program_.isEmpty()) << "the program is built beside the tests (or set MORQUENT_POS_PROGRAM)";
        display().setProgram(program_);
    }
    void configure(ProviderContainer& container) override
    {
        PosScreenTest::configure(container);
        desktop_ = new FakeDesktopAppearance;
        container.overrideWith(desktopAppearanceProvider, std::unique_ptr<DesktopAppearance>(desktop_));
    }
    CustomerDisplayWindowService& display() { return container().read(customerDisplayWindowProvider); }
    // Waits until the display shows a state for which `ok` holds.
    bool displayShows(const std::function<bool(const QJsonObject&)>& ok, int timeoutMs = 15000)
    {
        return waitUntil([&] {
            if (!display().windowId())
                return false;
            last_ = shownBy(*display().windowId());
            return !last_.isEmpty() && ok(last_);
        }, timeoutMs);
    }
    QString program_;
    QJsonObject last_;
    FakeDesktopAppearance* desktop_ = nullptr; // owned by the container
};

TEST_F(CustomerDisplayProcessTest, TheDisplayFollowsTheCartAndASecondOpenReusesIt)
{
    PosScreenDesktop& screen = openScreen();
    screen.openCustomerDisplay();
    ASSERT_TRUE(waitUntil([&] { return display().isOpen(); }, 40000)) << "the display process answers";
    const int id = *display().windowId();
    ASSERT_TRUE(displayShows([](const QJsonObject& s) { return s.value(QStringLiteral("view")) == QLatin1String("waiting"); }));
    EXPECT_EQ(last_.value(QStringLiteral("title")), QStringLiteral("Customer Display"));
    EXPECT_EQ(last_.value(QStringLiteral("width")).toInt(), 1024);
    EXPECT_EQ(last_.value(QStringLiteral("height")).toInt(), 768);
    // The first message came 500 ms after opening, with the business's name.
    ASSERT_TRUE(displayShows([](const QJsonObject& s) { return s.value(QStringLiteral("name")) != QLatin1String("Morquent POS"); }));
    EXPECT_EQ(last_.value(QStringLiteral("theme")), QStringLiteral("light"));

    scan(QStringLiteral("COLA330"), true);
    ASSERT_TRUE(displayShows([](const QJsonObject& s) { return lineSummaries(s) == QStringList{QStringLiteral("Cola 330ml x 1")}; }));
    scan(QStringLiteral("COLA330"), true);
    ASSERT_TRUE(displayShows([](const QJsonObject& s) { return lineSummaries(s) == QStringList{QStringLiteral("Cola 330ml x 2")}; }));
    scan(QStringLiteral("TSH-RED"), true);
    ASSERT_TRUE(displayShows([](const QJsonObject& s) {
        return lineSummaries(s) == QStringList({QStringLiteral("Cola 330ml x 2"), QStringLiteral("T-Shirt x 1")});
    }));
    const QJsonObject shirt = last_.value(QStringLiteral("lines")).toArray()[1].toObject();
    EXPECT_EQ(shirt.value(QStringLiteral("variation")), QStringLiteral("Red"));
    const QJsonArray totals = last_.value(QStringLiteral("totals")).toArray();
    ASSERT_FALSE(totals.isEmpty());
    // In the display's own language (the system's), with the business currency.
    const MoneyFormat money = MoneyFormat::of(container().read(businessDetailsProvider).current(),
                                              CustomerDisplayApp::displayLanguage(QLocale::system()));
    EXPECT_EQ(totals.last().toObject().value(QStringLiteral("amount")).toString(), money.format(cart().finalTotal()));

    // Pressing the action again brings the same window up: no second process.
    awaitTask(screen.openCustomerDisplay());
    EXPECT_EQ(display().windowId(), id);

    container().read(cartProvider).clearCartItems();
    ASSERT_TRUE(displayShows([](const QJsonObject& s) { return s.value(QStringLiteral("view")) == QLatin1String("waiting"); }));
}

// The desktop switches to dark while the cart stands still: under the
// system mode the selling screen's look changes, and the display gets it.
TEST_F(CustomerDisplayProcessTest, ADesktopSwitchToDarkReachesTheOpenDisplay)
{
    PosScreenDesktop& screen = openScreen();
    screen.openCustomerDisplay();
    ASSERT_TRUE(waitUntil([&] { return display().isOpen(); }, 40000));
    ASSERT_TRUE(displayShows([](const QJsonObject& s) { return s.value(QStringLiteral("name")) != QLatin1String("Morquent POS"); }));
    EXPECT_EQ(last_.value(QStringLiteral("theme")), QStringLiteral("light"));
    ASSERT_EQ(container().read(themeProvider).state().valueOrNull() ? *container().read(themeProvider).state().valueOrNull()
                                                                     : ThemeMode::System,
              ThemeMode::System);

    desktop_->switchTo(DesktopAppearance::ColorScheme::Dark);
    EXPECT_TRUE(displayShows([](const QJsonObject& s) { return s.value(QStringLiteral("theme")) == QLatin1String("dark"); }))
        << QJsonDocument(last_).toJson().constData();
    desktop_->switchTo(DesktopAppearance::ColorScheme::Light);
    EXPECT_TRUE(displayShows([](const QJsonObject& s) { return s.value(QStringLiteral("theme")) == QLatin1String("light"); }));
}

TEST_F(CustomerDisplayProcessTest, ClosingFromEitherSideIsNoticed)
{
    PosScreenDesktop& screen = openScreen();
    screen.openCustomerDisplay();
    ASSERT_TRUE(waitUntil([&] { return display().isOpen(); }, 40000));
    const int first = *display().windowId();

    // The customer's window closed on its own side: the selling screen forgets it...
    {
        QLocalSocket socket;
        socket.connectToServer(customer_display::serverName(first));
        ASSERT_TRUE(socket.waitForConnected(2000));
        socket.write(customer_display::frame(QJsonObject{{QStringLiteral("method"), QStringLiteral("close")}}));
        socket.flush();
        socket.waitForBytesWritten(1000);
    }
    ASSERT_TRUE(waitUntil([&] { return !display().windowId(); }, 10000));
    scan(QStringLiteral("COLA330"), true);
    ASSERT_TRUE(waitUntil([&] { return !cart().items.isEmpty(); }));

    // ... and the next open starts a new one, which gets the current cart.
    screen.openCustomerDisplay();
    ASSERT_TRUE(waitUntil([&] { return display().isOpen(); }, 40000));
    const int second = *display().windowId();
    ASSERT_TRUE(displayShows([](const QJsonObject& s) { return lineSummaries(s) == QStringList{QStringLiteral("Cola 330ml x 1")}; }));

    // Closing from the main side ends the display process.
    display().close();
    EXPECT_FALSE(display().windowId());
    EXPECT_TRUE(waitUntil([&] { return shownBy(second).isEmpty(); }, 10000));
}

} // namespace
