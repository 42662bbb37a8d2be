// The stock adjustment screens against the sandbox: the list's in-memory
// filters, the create dialog's checks and reading of what is typed, the
// details of a local-only adjustment, and the rights that gate them.
#include "core/connectivity/connectivity_service.h"
#include "core/list_table/date_range_filter_box.h"
#include "core/sync/sync_status.h"
#include "core/sync/sync_registry.h"
#include "core/theme/app_theme.h"
#include "core/widgets/info_bar.h"
#include "core/utils/formatters.h"
#include "features/business_details/providers/business_details_provider.h"
#include "features/business_details/repositories/business_details_repository.h"
#include "features/business_locations/providers/business_location_providers.h"
#include "features/permissions_profile/providers/user_auth_profile_provider.h"
#include "features/products/providers/product_list_provider.h"
#include "features/products/repositories/product_repository.h"
#include "features/schema/app_schema.h"
#include "features/stock_adjustments/database/stock_adjustment_dao.h"
#include "features/stock_adjustments/providers/stock_adjustment_providers.h"
#include "features/stock_adjustments/repositories/stock_adjustment_repository.h"
#include "features/stock_adjustments/service/stock_adjustment_service.h"
#include "features/stock_adjustments/views/create_adjustment_dialog_desktop.h"
#include "features/products/models/variation_names.h"
#include "features/stock_adjustments/views/stock_adjustment_details_screen_desktop.h"
#include "features/stock_adjustments/views/stock_adjustments_screen_desktop.h"
#include "features/stock_movements/views/variation_search_box.h"
#include "features/stock_movements/stock_screens_setup.h"
#include "test_support/bad_answers.h"
#include "test_support/sandbox_fixture.h"
#include "features/permissions_profile/profile_override.h"

#include <QApplication>
#include <QComboBox>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>

#include <gtest/gtest.h>

namespace {

// Builds the two-key JSON shape the rights checks read. An empty permissions list is a valid
// input: the tests pair it with the Admin role, which grants adding without naming any permission.
QJsonObject profileOf(QStringList roles, QStringList permissions)
{
    return {{"roles", QJsonArray::fromStringList(roles)}, {"permissions", QJsonArray::fromStringList(permissions)}};
}

// Builds a row with just the fields the filter test needs. Both dates get the same moment, so
// newest-first order comes out the same whichever of them the sort reads.
StockAdjustment adjustmentAt(qint64 id, const QDateTime& when, qint64 location, const QString& type)
{
    StockAdjustment a;
    a.id = id;
    a.transactionDate = when;
    a.createdAt = when;
    a.locationId = location;
    a.adjustmentType = type;
    return a;
}

TEST(StockAdjustmentFilters, LocationTypeAndDateRangeKeepTheRightRowsNewestFirst)
{
    // The clock is read once, and this moment feeds both the rows and the ranges, so a midnight
    // passing during the test cannot put them on different days.
    const QDateTime now = QDateTime::currentDateTime();
    const QDateTime today(now.date(), QTime(0, 0));
    const QList<StockAdjustment> all{
        adjustmentAt(1, today.addSecs(60), 1, QStringLiteral("normal")),
        adjustmentAt(2, today.addSecs(-60), 2, QStringLiteral("Abnormal")),      // yesterday 23:59
        adjustmentAt(3, today.addDays(-6), 1, QStringLiteral("normal")),         // first day of the last 7
        adjustmentAt(4, today.addDays(-7).addSecs(-1), 1, QStringLiteral("normal")), // just before them
        adjustmentAt(5, today.addSecs(3600), 2, QStringLiteral("abnormal")),
    };
    // Runs the same two steps for each expectation: the preset becomes a date range, then the rows
    // are filtered by it. A nullopt location or type leaves that criterion out. When rangeOf gives
    // no range, the optional stays empty and dates exclude nothing.
    auto ids = [&](std::optional<qint64> location, std::optional<QString> type, const QString& preset,
                   std::optional<QDate> from = std::nullopt, std::optional<QDate> to = std::nullopt) {
        std::optional<std::pair<QDateTime, QDateTime>> range;
        if (const auto r = date_range_preset::rangeOf(preset, now, from, to))
            range = std::pair{r->from, r->to};
        QList<qint64> out;
        for (const StockAdjustment& a : stock_adjustment_text::filtered(all, location, type, range))
            out.append(a.id);
        return out;
    };
    // Row 5 is at 01:00 and row 1 at 00:01, so 5 comes first although 1 stands first in the input.
    EXPECT_EQ(ids(std::nullopt, std::nullopt, "today"), (QList<qint64>{5, 1}));
    EXPECT_EQ(ids(std::nullopt, std::nullopt, "yesterday"), (QList<qint64>{2}));
    // Row 3 lies exactly at midnight six days back, so its presence shows that the lower bound of
    // the range is inclusive.
    EXPECT_EQ(ids(std::nullopt, std::nullopt, "last_7_days"), (QList<qint64>{5, 1, 2, 3}));
    EXPECT_EQ(ids(std::nullopt, std::nullopt, "all"), (QList<qint64>{5, 1, 2, 3, 4}));
    // With no date range, location 2 leaves rows 5 and 2, still sorted newest first.
    EXPECT_EQ(ids(2, std::nullopt, "all"), (QList<qint64>{5, 2}));
    EXPECT_EQ(ids(std::nullopt, QStringLiteral("abnormal"), "all"), (QList<qint64>{5, 2})); // any letter case
    // The criteria combine with "and": location 1 and "normal" match rows 1, 3 and 4, then the
    // date range drops 4.
    EXPECT_EQ(ids(1, QStringLiteral("normal"), "last_7_days"), (QList<qint64>{1, 3}));
    // A custom range of one day: from its midnight up to, not including, the next.
    EXPECT_EQ(ids(std::nullopt, std::nullopt, "custom", today.date().addDays(-1), today.date().addDays(-1)), (QList<qint64>{2}));
    EXPECT_EQ(ids(std::nullopt, std::nullopt, "custom", today.date(), std::nullopt), (QList<qint64>{5, 1, 2, 3, 4})); // half set: no range
}

// A single product's one variation ("DUMMY", "Default" or no name) is not
// shown beside the product's name; a real variation is.
TEST(StockLineNames, ASingleProductsVariationIsNotNamed)
{
    // One variation name and the full title expected once it is joined to the product name "Rice".
    struct Case {
        std::optional<QString> name;
        QString title;
    };
    const std::vector<Case> cases{{QStringLiteral("DUMMY"), "Rice"},
                                  {QStringLiteral("Default"), "Rice"},
                                  {std::nullopt, "Rice"},
                                  {QStringLiteral(" "), "Rice"},
                                  {QStringLiteral("5 kg"), "Rice (5 kg)"}};
    for (const Case& c : cases) {
        VariationDetail v;
        v.name = c.name;
        // The SKU is set in each case yet appears in no expected title, so a nameless variation
        // must not fall back to showing it.
        v.subSku = QStringLiteral("RICE-1");
        EXPECT_EQ(productWithVariationName(QStringLiteral("Rice"), stock_line_text::variationName(v, QString())), c.title)
            << c.name.value_or("none").toStdString();
    }
}

// Text that is no number gives nullopt, not 0, so a caller can tell a mistyped entry from a typed
// zero. Comparing with plain equality is fine here because 12.5 has an exact binary form.
TEST(StockAdjustmentFilters, TypedNumbersTakeACommaAsTheDecimalPoint)
{
    EXPECT_EQ(Formatters::parseDecimal(QStringLiteral("12,5")), 12.5);
    EXPECT_EQ(Formatters::parseDecimal(QStringLiteral(" 12.5 ")), 12.5);
    EXPECT_EQ(Formatters::parseDecimal(QStringLiteral("abc")), std::nullopt);
    EXPECT_EQ(Formatters::parseDecimal(QString()), std::nullopt);
}

// Gives each test a signed-in sandbox with a profile, a connection and a stored catalogue.
// Adjustments are not fetched in advance: they reach the local store when a screen loads them or a
// test creates one.
class StockAdjustmentScreensTest : public SandboxTest
{
protected:
    // These options are set in the constructor because gtest runs it before SetUp, which starts
    // with the base class's own set-up.
    StockAdjustmentScreensTest()
    {
        setup_.schema = app_schema::schema();
        setup_.signIn = true;
    }
    void configure(ProviderContainer& container) override
    {
        provideStockScreensBasics(container);
        // The tests replay nothing: a create stays queued.
        container.overrideWithBuild(stockAdjustmentRepositoryProvider, [this](Ref& ref) {
            // The callback reads online_ at each call, so a test can switch the repository between
            // online and offline without rebuilding the provider.
            return std::make_unique<StockAdjustmentRepository>(ref.watch(stockAdjustmentServiceProvider),
                                                               ref.watch(stockAdjustmentDaoProvider), [this] { return online_; }, nullptr);
        });
    }
    // The base set-up comes first because the later steps use the container. The profile and the
    // connection are in place before the two fetches. The dialog's product search and the location
    // name on the details screen depend on what these fetches store.
    void SetUp() override
    {
        SandboxTest::SetUp();
        setProfile(profileOf({"Admin"}, {}));
        setConnected(true);
        // The business, its locations and catalogue as the initial sync leaves them.
        awaitTask(container().read(businessDetailsRepositoryProvider).fetchBusinessDetails());
        awaitTask(container().read(productRepositoryProvider).forceFullProductSync());
    }
    // Passing nullopt stands for a profile that has not loaded yet, which is different from a
    // loaded profile with empty lists.
    void setProfile(std::optional<QJsonObject> profile)
    {
        overrideUserAuthProfile(container(), profile);
    }
    // Shows the list and waits for its first load to end with at least the three seeded rows.
    // items() is the unfiltered set, so the wait succeeds even though the initial date filter
    // shows fewer. EXPECT is used because gtest's ASSERT macros cannot stand in a function that
    // returns a value; after a timeout the screen is still returned.
    std::unique_ptr<StockAdjustmentsScreenDesktop> openList()
    {
        auto screen = std::make_unique<StockAdjustmentsScreenDesktop>(container());
        screen->resize(1366, 700);
        screen->show();
        EXPECT_TRUE(waitUntil([&] { return !screen->syncing() && screen->hasLoaded() && screen->items().size() >= 3; }, 10000));
        return screen;
    }
    // Searches the stored catalogue at location 1 and takes the first hit. value(0) gives a
    // default item when nothing is found, so a failed search is reported without an out-of-range
    // access.
    ProductWithVariation espresso()
    {
        const QList<ProductWithVariation> found =
            awaitTask(container().read(productRepositoryProvider).searchProductsAndVariationsForStockTransfer(1, QStringLiteral("Espresso")));
        EXPECT_FALSE(found.isEmpty());
        return found.value(0);
    }
    // Answers the repository's question whether it is online. It is separate from setConnected(),
    // so a test that needs both to agree must change both.
    bool online_ = true;
};

// The three seeded adjustments fall at different ages: one today, two within the last seven days,
// three in all. The number shown therefore tells which date range is in force.
TEST_F(StockAdjustmentScreensTest, TheListStartsAtTodayAndItsFiltersChangeWhatIsShown)
{
    auto screen = openList();
    EXPECT_EQ(screen->activeFilters(), 1); // the preset "today"
    EXPECT_EQ(screen->shownItems().size(), 1); // the seeded adjustment of today
    // The older ones are hidden by the date range, which is in view.
    EXPECT_TRUE(screen->filtersPanel()->isVisible());
    EXPECT_TRUE(screen->dateBox()->isVisible());
    screen->dateBox()->setPreset(QStringLiteral("last_7_days"));
    EXPECT_EQ(screen->shownItems().size(), 2);
    screen->typeBox()->setCurrentIndex(screen->typeBox()->findData(QStringLiteral("abnormal")));
    // The date preset and the type each count as one active filter.
    EXPECT_EQ(screen->activeFilters(), 2);
    // Clearing also moves the date preset to "all" and does not return to the initial "today",
    // hence zero active filters and all three rows.
    screen->clearFilters();
    EXPECT_EQ(screen->activeFilters(), 0);
    EXPECT_EQ(screen->shownItems().size(), 3);
    // "Custom range…" cancelled keeps the previous choice.
    screen->dateBox()->setCustomPicker([](QDate, QDate) { return std::nullopt; });
    screen->dateBox()->setCurrentIndex(screen->dateBox()->findData(QStringLiteral("custom")));
    // Qt emits activated only when a user picks an entry, not on setCurrentIndex, so the signal is
    // sent by hand to start the custom range path.
    emit screen->dateBox()->activated(screen->dateBox()->currentIndex());
    EXPECT_EQ(screen->dateBox()->preset(), QStringLiteral("all"));
    const QDate yesterday = QDate::currentDate().addDays(-1);
    // Both ends are the same day, which must still cover that whole day: the one seeded row of
    // yesterday is shown.
    screen->dateBox()->setCustomPicker([yesterday](QDate, QDate) { return std::pair{yesterday, yesterday}; });
    emit screen->dateBox()->activated(screen->dateBox()->findData(QStringLiteral("custom")));
    EXPECT_EQ(screen->shownItems().size(), 1);
    EXPECT_TRUE(screen->customRangeLabel()->text().contains(yesterday.toString(QStringLiteral("dd/MM/yyyy"))));
}

// An open list reads the server's list again when the connection comes back,
// and the store again after a pass of the queue, without a press on Refresh.
TEST_F(StockAdjustmentScreensTest, AnOpenListFollowsTheConnectionAndTheQueue)
{
    auto screen = openList();
    // Searches items(), the rows before filtering, so the date preset has no influence on the
    // answer.
    const auto shows = [&](qint64 id) {
        const QList<StockAdjustment>& all = screen->items();
        return std::any_of(all.cbegin(), all.cend(), [id](const StockAdjustment& a) { return a.id == id; });
    };
    online_ = false;
    setConnected(false);
    // The row is written straight into the server's database, past the app, so the list can only
    // learn of it by asking the server again.
    server().database().exec("INSERT INTO stock_adjustments (id, business_id, location_id, ref_no, transaction_date, adjustment_type, "
                             "final_total) VALUES (40, 1, 1, 'SA2024/0040', ?, 'normal', 5.0)",
                             {QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toStdString()});
    settleLocalWrites();
    EXPECT_FALSE(shows(40));
    // The repository must already answer "online" when the connection change is announced, because
    // that announcement is what starts the reload.
    online_ = true;
    setConnected(true);
    EXPECT_TRUE(waitUntil([&] { return shows(40) && !screen->syncing(); }, 10000));

    // Made here and sent by a pass of the queue: shown under the server's id once the pass ends.
    StockAdjustmentRepository& repository = container().read(stockAdjustmentRepositoryProvider);
    // The new adjustment gets a negative local id until the server's is known. markAsSynced below
    // takes it with the sign turned: a local id of -1 is passed as 1.
    const StockAdjustment made = awaitTask(repository.createStockAdjustment(
        1, QStringLiteral("normal"), {{QStringLiteral("Espresso Beans 1kg"), QString(), 1, 1, 1, 12.0}}, std::nullopt, 0));
    SyncStatusNotifier& status = container().read(syncStatusProvider);
    status.set(SyncStatus::syncing);
    // Plays the part of the queue: the stored row receives the server's id and reference while the
    // status is still syncing. The list must not show 77 yet, since it rereads the store when the
    // pass ends, not at each write.
    awaitTask(container().read(stockAdjustmentDaoProvider).markAsSynced(-made.id, 77, QStringLiteral("SA2024/0077")));
    EXPECT_FALSE(shows(77));
    status.set(SyncStatus::success);
    // Both conditions matter: the row must appear under 77 and its local id must be gone,
    // otherwise one adjustment would be listed twice.
    EXPECT_TRUE(waitUntil([&] { return shows(77) && !shows(made.id); }, 10000));
}

// The server answers, badly: the list says so and keeps the stored rows.
TEST_F(StockAdjustmentScreensTest, ABadAnswerIsSaidOnScreenAndTheListKeepsItsRows)
{
    auto screen = openList();
    const qsizetype shown = screen->items().size();
    // Counted apart from the screen's rows, so the loop can tell a list emptied on screen from a
    // store that was overwritten.
    const qsizetype stored = awaitTask(container().read(stockAdjustmentRepositoryProvider).getCachedAdjustments()).size();
    for (const bad_answers::Case& c : bad_answers::forPath("/stock-adjustments")) {
        SCOPED_TRACE(c.name);
        // Bars left by the previous case would satisfy the error check below before this case had
        // produced its own.
        bad_answers::dismissBars(screen.get());
        server().addFault(c.rule);
        screen->refreshButton()->click();
        EXPECT_TRUE(bad_answers::showsErrorBar(screen.get()));
        // The fault stays in place until the sync has ended; cleared earlier, a request still
        // under way could get a good answer.
        EXPECT_TRUE(waitUntil([&] { return !screen->syncing(); }));
        server().clearFaults();
        EXPECT_EQ(screen->items().size(), shown);
        EXPECT_EQ(awaitTask(container().read(stockAdjustmentRepositoryProvider).getCachedAdjustments()).size(), stored);
    }
}

// The two rights act independently: the create permission shows the Add button, and a missing view
// permission replaces the list with a notice. "no view" therefore has both. A profile still
// loading gets neither, since nothing is known to be granted or refused.
TEST_F(StockAdjustmentScreensTest, RightsGateAddAndDeleteAndNothingIsGrantedWithoutAProfile)
{
    struct Case {
        const char* name;
        std::optional<QJsonObject> profile;
        bool add;
        bool notice;
    };
    const Case cases[] = {
        {"admin", profileOf({"Admin"}, {}), true, false},
        {"viewer", profileOf({}, {"purchase.view"}), false, false},
        {"creator", profileOf({}, {"purchase.view", "purchase.create"}), true, false},
        {"no view", profileOf({}, {"purchase.create"}), true, true},
        {"profile loading", std::nullopt, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        setProfile(c.profile);
        StockAdjustmentsScreenDesktop screen(container());
        screen.show();
        // The result is left unchecked because a loading profile may reach neither state; the wait
        // then runs out and the expectations below decide.
        waitUntil([&] { return screen.hasLoaded() || screen.stateName() == QLatin1String("notice"); }, 3000);
        EXPECT_EQ(screen.addButton()->isVisible(), c.add);
        EXPECT_EQ(screen.stateName() == QLatin1String("notice"), c.notice);
    }
}

TEST_F(StockAdjustmentScreensTest, TheCreateDialogChecksItsInputAndSavesWhatWasTyped)
{
    // Only the repository is offline for now, so the save further down is kept locally instead of
    // being sent.
    online_ = false;
    CreateAdjustmentDialogDesktop dialog(container());
    int saved = 0;
    dialog.setOnSaved([&saved] { ++saved; });
    dialog.show();
    // The checks run in a fixed order, location before products, and each failed save leaves its
    // message in lastMessage().
    awaitTask(dialog.save());
    EXPECT_EQ(dialog.lastMessage(), QStringLiteral("Please select a location first."));
    dialog.chooseLocation(1);
    awaitTask(dialog.save());
    EXPECT_EQ(dialog.lastMessage(), QStringLiteral("Please add at least one product."));

    const ProductWithVariation item = espresso();
    dialog.addVariation(item);
    dialog.addVariation(item);
    EXPECT_EQ(dialog.lastMessage(), QStringLiteral("This product is already in the list."));
    // ASSERT stops the test here if the line is missing, because the next checks index lines()[0].
    ASSERT_EQ(dialog.lines().size(), 1);
    EXPECT_DOUBLE_EQ(dialog.lines()[0].unitPrice, 12.0);
    // Zero, negative, non-numeric and empty entries are all ignored, so the line keeps the
    // quantity 1 it was added with.
    for (const char* ignored : {"0", "-2", "abc", ""})
        dialog.typeQuantity(0, QString::fromLatin1(ignored));
    EXPECT_DOUBLE_EQ(dialog.lines()[0].quantity, 1.0);
    dialog.typeQuantity(0, QStringLiteral("2,5"));
    EXPECT_DOUBLE_EQ(dialog.lines()[0].quantity, 2.5);
    // Another location empties the table; the same one keeps it.
    dialog.chooseLocation(1);
    EXPECT_EQ(dialog.lines().size(), 1);

    dialog.recoveredBox()->setText(QStringLiteral("12,5"));
    dialog.typeBox()->setCurrentIndex(1);
    setConnected(false);
    awaitTask(dialog.save());
    EXPECT_EQ(saved, 1);
    EXPECT_EQ(dialog.lastMessage(), QStringLiteral("Saved on this computer. It will be sent when back online."));
    const QList<InfoBar*> bars = dialog.findChildren<InfoBar*>();
    EXPECT_EQ(std::count_if(bars.cbegin(), bars.cend(), [](const InfoBar* b) { return b->severity() == InfoBarSeverity::success; }), 1)
        << "the success is told once";
    const QList<StockAdjustment> stored = awaitTask(container().read(stockAdjustmentRepositoryProvider).getCachedAdjustments());
    // No adjustments were fetched in this test, so the one just saved is the only stored row.
    ASSERT_EQ(stored.size(), 1);
    EXPECT_LT(stored[0].id, 0);
    EXPECT_DOUBLE_EQ(stored[0].totalAmountRecovered, 12.5);
    // Quantity 2.5 times unit price 12.0 gives 30.0. The recovered 12.5 is kept in its own field
    // and is not subtracted.
    EXPECT_DOUBLE_EQ(stored[0].finalTotal, 30.0);
    EXPECT_EQ(stored[0].adjustmentType, QStringLiteral("abnormal"));
    EXPECT_FALSE(stored[0].additionalNotes); // an empty reason is none

    // Its details, offline, from the local store.
    StockAdjustmentDetailsScreenDesktop details(container(), stored[0].id, true);
    details.show();
    ASSERT_TRUE(waitUntil([&] { return details.stateName() != QLatin1String("loading"); }));
    EXPECT_EQ(details.stateName(), QStringLiteral("details"));
    ASSERT_TRUE(details.linesTable());
    EXPECT_EQ(details.linesTable()->rowCount(), 1);
    EXPECT_TRUE(details.deleteButton()->isVisibleTo(&details));
    // Made here, it keeps only its location's id: the name comes from the stored locations.
    const QList<QLabel*> labels = details.findChildren<QLabel*>();
    EXPECT_TRUE(std::any_of(labels.cbegin(), labels.cend(), [](const QLabel* l) { return l->text() == QLatin1String("Main Store"); }));
    // Its products card counts in words; "1 product" is the transfer's badge.
    const auto shows = [&labels](const char* text) {
        // Compares the whole label text, so "1 product" is not found inside a longer label.
        return std::any_of(labels.cbegin(), labels.cend(), [text](const QLabel* l) { return l->text() == QLatin1String(text); });
    };
    EXPECT_TRUE(shows("One product"));
    EXPECT_FALSE(shows("1 product"));
    // Its loading text is the user's language.
    QWidget arabic;
    // A child widget takes its locale from its parent, which is how the screen learns the
    // language. The parent is declared first so that the screen is destroyed before it; in the
    // other order the parent would try to delete a child that lives on the stack.
    arabic.setLocale(QLocale(QLocale::Arabic));
    StockAdjustmentDetailsScreenDesktop loading(container(), stored[0].id, true, &arabic);
    // Read right after construction, before the event loop has run and let the load finish.
    EXPECT_EQ(loading.loadingLabel()->text(), QStringLiteral("جارٍ تحميل البيانات..."));
    ASSERT_TRUE(waitUntil([&] { return loading.stateName() != QLatin1String("loading"); }));
    StockAdjustmentDetailsScreenDesktop missing(container(), -99, false);
    ASSERT_TRUE(waitUntil([&] { return missing.stateName() != QLatin1String("loading"); }));
    EXPECT_EQ(missing.stateName(), QStringLiteral("error"));
    // This screen is never shown, so isVisible() would be false in any case. isVisibleTo asks
    // whether the button would appear if the screen were shown.
    EXPECT_FALSE(missing.deleteButton()->isVisibleTo(&missing));
}

// Renders the list, the details and the dialog to PNG for a look by eye:
// MORQUENT_SCREENSHOT_DIR=/tmp/shots ./test_feature_stock_adjustments --gtest_filter=*Screenshots*
TEST_F(StockAdjustmentScreensTest, Screenshots)
{
    const QString out = qEnvironmentVariable("MORQUENT_SCREENSHOT_DIR");
    if (out.isEmpty())
        GTEST_SKIP() << "set MORQUENT_SCREENSHOT_DIR to render the pages";
    // The condition never becomes true, so waitUntil serves as a 300 ms pause that lets the widget
    // lay out and paint before it is grabbed. The target folder must exist, as QPixmap::save
    // creates none. A file name looks like stock_create_adjustment_<theme>_<lang>.png.
    auto shoot = [&](QWidget* w, const QString& name, const QString& theme, const QString& lang) {
        waitUntil([] { return false; }, 300);
        w->grab().save(QStringLiteral("%1/stock_%2_%3_%4.png").arg(out, name, theme, lang));
    };
    // The widgets are built anew for each look, so each is created with that theme and language
    // already in force.
    forEachStockLook([&](const QString& theme, const QString& lang) {
        auto list = openList();
        // Without this, the initial "today" preset would leave just one row in the picture.
        list->clearFilters();
        shoot(list.get(), QStringLiteral("adjustments"), theme, lang);
        StockAdjustmentDetailsScreenDesktop details(container(), 1, true);
        details.resize(1366, 720);
        details.show();
        waitUntil([&] { return details.stateName() == QLatin1String("details"); });
        shoot(&details, QStringLiteral("adjustment_details"), theme, lang);
        CreateAdjustmentDialogDesktop dialog(container());
        dialog.show();
        dialog.chooseLocation(1);
        dialog.addVariation(espresso());
        dialog.reasonBox()->setPlainText(QStringLiteral("Broken bags"));
        shoot(&dialog, QStringLiteral("create_adjustment"), theme, lang);
    });
}

} // namespace
