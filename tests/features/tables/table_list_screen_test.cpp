/*
 * Drives the desktop table list against the sandbox server, from the signed-in session through the
 * list request to the texts, tiles and buttons on screen. Most tests set up server rows or faults
 * first and then call open(), which returns once the grid has left its loading state and the
 * location box is enabled. The container outlives the screen within a test, so the chosen location
 * survives closing and reopening it. Request counts are compared as differences around an action,
 * which shows whether it reached the server or was answered locally.
 */
#include "features/business_details/business_sandbox_fixture.h"

#include "core/l10n/interface_locale.h"
#include "features/business_details/providers/business_details_provider.h"
#include "features/business_locations/providers/business_location_providers.h"
#include "features/tables/providers/table_providers.h"
#include "features/tables/views/table_list_screen_desktop.h"
#include "core/theme/app_theme.h"

#include <QApplication>
#include <QComboBox>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>

using namespace businesstest;

namespace {

class TableScreenTest : public BusinessSandboxTest
{
protected:
    void SetUp() override
    {
        BusinessSandboxTest::SetUp();
        signIn();
        markSignedIn();
        // The stored locations the filter offers.
        ASSERT_TRUE(await(container().read(businessDetailsProvider).future()));
    }
    void TearDown() override
    {
        // The screen is built on the fixture's container, so it goes first, before the base class
        // takes its own state down.
        screen_.reset();
        BusinessSandboxTest::TearDown();
    }

    // Can be called again within a test: the new screen is built over the same container before
    // the assignment destroys the old one. It cannot be used where the location list fails,
    // because settle() waits for an enabled box.
    TableListScreenDesktop& open()
    {
        screen_ = std::make_unique<TableListScreenDesktop>(container());
        screen_->resize(1200, 800);
        screen_->show();
        settle();
        return *screen_;
    }
    void settle()
    {
        // Grid and location list load separately, so both are awaited. An error or an empty grid
        // also counts as settled, since only Loading is excluded.
        waitUntil([&] {
            return screen_->gridState() != TableListScreenDesktop::GridState::Loading && screen_->locationBox()->isEnabled();
        });
    }
    // Compares the path without its query, so requests for all locations and for a single one
    // count alike.
    int tableRequests() const
    {
        int n = 0;
        for (const auto& r : server_->stats().requests())
            if (r.path == "/desktopapi/api/table")
                ++n;
        return n;
    }

    std::unique_ptr<TableListScreenDesktop> screen_;
};

} // namespace

TEST_F(TableScreenTest, ShowsTheTablesOfAllLocationsWithTheirCount)
{
    open();
    ASSERT_EQ(screen_->gridState(), TableListScreenDesktop::GridState::Tiles);
    EXPECT_EQ(screen_->countText(), QStringLiteral("4"));
    ASSERT_EQ(screen_->tiles().size(), 4);
    EXPECT_EQ(screen_->tiles()[0]->nameText(), QStringLiteral("Table 1"));
    QComboBox* box = screen_->locationBox();
    // Three entries: the one for all locations at index 0, then the two stored locations.
    ASSERT_EQ(box->count(), 3);
    EXPECT_EQ(box->itemText(0), QStringLiteral("All Locations"));
    EXPECT_EQ(box->itemText(2), QStringLiteral("Airport Kiosk"));
}

TEST_F(TableScreenTest, TheFilterRequestsThatLocationAndComesBackToTheLastOne)
{
    open();
    screen_->locationBox()->setCurrentIndex(2); // Airport Kiosk
    settle();
    // Box index and filter value are both 2 here, so this line alone does not tell them apart; the
    // count and the tile name below confirm which list arrived.
    EXPECT_EQ(container().read(selectedTableLocationFilterProvider).state(), 2);
    EXPECT_EQ(screen_->countText(), QStringLiteral("1"));
    EXPECT_EQ(screen_->tiles()[0]->nameText(), QStringLiteral("Counter"));

    // Going to index 0 asks for the full list and going back to 2 asks for that location again,
    // hence two more requests. Had the list for location 2 been kept, the count would rise by one.
    const int before = tableRequests();
    screen_->locationBox()->setCurrentIndex(0);
    settle();
    screen_->locationBox()->setCurrentIndex(2);
    settle();
    EXPECT_EQ(tableRequests(), before + 2) << "an entry no longer watched is dropped and asked again";

    // The filter outlives the screen.
    screen_.reset();
    // A new screen takes its starting selection from the provider, without anyone touching the
    // box.
    open();
    EXPECT_EQ(screen_->locationBox()->currentText(), QStringLiteral("Airport Kiosk"));
    EXPECT_EQ(screen_->countText(), QStringLiteral("1"));
}

TEST_F(TableScreenTest, EmptyLocationsOfferNoAddButtonAllLocationsDo)
{
    // The rows go before the screen opens, so the first list it asks for is already empty.
    server_->database().exec("DELETE FROM res_tables");
    open();
    EXPECT_EQ(screen_->gridState(), TableListScreenDesktop::GridState::Empty);
    EXPECT_EQ(screen_->gridMessage(), QStringLiteral("No tables have been added yet."));
    ASSERT_NE(screen_->emptyAddButton(), nullptr);
    QTest::mouseClick(screen_->emptyAddButton(), Qt::LeftButton);
    EXPECT_EQ(screen_->lastNotice(),
              QStringLiteral("Not Implemented: The form for adding or editing tables is not yet available."));

    // With one location chosen, the same empty grid shows another message and has no add button,
    // so emptyAddButton() returns null and must be checked before use.
    screen_->setLocationFilter(1);
    settle();
    EXPECT_EQ(screen_->gridMessage(), QStringLiteral("No tables found in this location."));
    EXPECT_EQ(screen_->emptyAddButton(), nullptr);
    EXPECT_EQ(screen_->countText(), QStringLiteral("0"));
}

TEST_F(TableScreenTest, AFailedListShowsItsTextAndRetries)
{
    // The fault answers one request with 500 and is then used up, so the retry below reaches the
    // real rows without further setup.
    server_->addFault(sandbox::FaultRule::fail(500, 1, "/table"));
    open();
    ASSERT_EQ(screen_->gridState(), TableListScreenDesktop::GridState::Error);
    // Two prefixes are stacked: the screen's own, then the one the repository puts before the
    // server's text. The rest is left open.
    EXPECT_TRUE(screen_->gridMessage().startsWith(QStringLiteral("Error loading tables: Failed to load tables: ")))
        << screen_->gridMessage().toStdString();
    // A failed list leaves the count blank instead of "0", which stands for a location known to
    // have no tables.
    EXPECT_TRUE(screen_->countText().isEmpty());
    auto* retry = screen_->findChild<QPushButton*>(QStringLiteral("retryButton"));
    ASSERT_TRUE(retry);
    QTest::mouseClick(retry, Qt::LeftButton);
    settle();
    EXPECT_EQ(screen_->gridState(), TableListScreenDesktop::GridState::Tiles);
    EXPECT_EQ(screen_->countText(), QStringLiteral("4"));
}

TEST_F(TableScreenTest, DeleteAndEditOnlyAnnounceAndChangeNothing)
{
    open();
    const int before = tableRequests();
    QTest::mouseClick(screen_->tiles()[0]->deleteButton(), Qt::LeftButton);
    EXPECT_EQ(screen_->lastNotice(),
              QStringLiteral("Deletion Unavailable: The function to delete tables is currently disabled."));
    EXPECT_EQ(screen_->tiles().size(), 4);
    QTest::mouseClick(screen_->tiles()[1]->editButton(), Qt::LeftButton);
    EXPECT_TRUE(screen_->lastNotice().startsWith(QStringLiteral("Not Implemented: ")));
    EXPECT_EQ(tableRequests(), before);
}

TEST_F(TableScreenTest, TheScrollToTopButtonShowsAbove400Pixels)
{
    open();
    struct Step {
        int offset;
        bool shown;
    };
    // The limit is strict: 400 keeps the button hidden and 401 shows it. The last two steps go
    // back down to check that it hides again.
    for (const Step& s : {Step{400, false}, Step{401, true}, Step{900, true}, Step{400, false}, Step{0, false}}) {
        // The offset is handed over directly, because four tiles need not fill enough height to
        // scroll this far.
        screen_->onScroll(s.offset);
        EXPECT_EQ(screen_->scrollTopShown(), s.shown) << s.offset;
    }
}

TEST_F(TableScreenTest, AFailedLocationListOnlyDisablesTheFilter)
{
    container().overrideWith(userAuthProfileSourceProvider,
                             std::make_unique<UserAuthProfileSource>(UserAuthProfileSource{
                                 [](ProviderContainer&) -> QCoro::Task<QJsonObject> {
                                     // The flag is a string where a boolean belongs, so the
                                     // location list built from this profile ends in an error.
                                     co_return QJsonObject{{"isSuperadmin", "not a flag"}};
                                 }}));
    // Makes the provider build its list again from the overridden profile instead of keeping an
    // earlier result.
    container().invalidate(businessLocationsProvider);
    screen_ = std::make_unique<TableListScreenDesktop>(container());
    screen_->show();
    // Waits for the two outcomes separately, since the tables must arrive although the locations
    // fail. open() would wait for a box that stays disabled.
    waitUntil([&] { return screen_->gridState() == TableListScreenDesktop::GridState::Tiles
                           && container().read(businessLocationsProvider).state().hasError(); });
    EXPECT_FALSE(screen_->locationBox()->isEnabled());
    EXPECT_EQ(screen_->locationBox()->placeholderText(), QStringLiteral("Error loading locations"));
    EXPECT_EQ(screen_->countText(), QStringLiteral("4"));
}

// Renders the page to PNG for a look by eye (light, dark, Arabic):
// MORQUENT_SCREENSHOT_DIR=/tmp/shots ./test_feature_tables --gtest_filter=*Screenshots*
TEST_F(TableScreenTest, Screenshots)
{
    const QString out = qEnvironmentVariable("MORQUENT_SCREENSHOT_DIR");
    if (out.isEmpty())
        GTEST_SKIP() << "set MORQUENT_SCREENSHOT_DIR to render the pages";
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    // Two themes times two languages give four pictures, from tables_light_en.png to
    // tables_dark_ar.png.
    for (const bool dark : {false, true}) {
        AppTheme::apply(*app, dark);
        for (const char* lang : {"en", "ar"}) {
            const QLocale locale = l10n::interfaceLocale(QString::fromLatin1(lang));
            open();
            screen_->setLocale(locale);
            screen_->setLayoutDirection(locale.textDirection());
            // A condition that never holds turns the wait into a fixed pause, giving the new
            // locale and direction time to reach the layout before the grab.
            waitUntil([] { return false; }, 300);
            const QString theme = dark ? QStringLiteral("dark") : QStringLiteral("light");
            screen_->grab().save(QStringLiteral("%1/tables_%2_%3.png").arg(out, theme, lang));
        }
    }
    // The loop ends in the dark theme with an Arabic screen, so theme, locale and direction are
    // all set back for the last picture.
    AppTheme::apply(*app, false);
    screen_->setLocationFilter(1);
    server_->database().exec("DELETE FROM res_tables WHERE location_id = 1");
    // The rows were deleted behind the screen's back; only a new request makes the grid show the
    // empty state.
    await(screen_->refresh());
    screen_->setLocale(QLocale(QLocale::English));
    screen_->setLayoutDirection(Qt::LeftToRight);
    waitUntil([] { return false; }, 200);
    screen_->grab().save(QStringLiteral("%1/tables_empty_light_en.png").arg(out));
    AppTheme::apply(*app, false);
}
