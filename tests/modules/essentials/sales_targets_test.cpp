// The sales targets: what a save refuses and sends, the rows after a remove,
// the boxes' input filter, and the achievement card.

#include "board_fixture.h"

#include "core/l10n/interface_locale.h"

#include "core/online_resource/range_rows.h"
#include "features/business_details/models/money_format.h"
#include "features/business_details/providers/business_details_provider.h"
#include "generated/l10n/s.h"
#include "modules/essentials/sales_targets/views/sales_target_screen.h"
#include "modules/essentials/sales_targets/views/sales_targets.h"
#include "test_support/list_screens.h"
#include "test_support/program_font.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

// Sets only the three amounts; whatever else a range carries, such as its id, keeps its default.
SalesTargetRange range(double start, double end, double commission)
{
    SalesTargetRange r;
    r.targetStart = start;
    r.targetEnd = end;
    r.commissionPercent = commission;
    return r;
}

const char* kTwoRangesNext = R"({"user_id":2,"user_name":"Sam Cashier","month":"March 2026","total_sales":"1200.50",
    "achieved_target":{"id":4,"user_id":2,"target_start":1000,"target_end":5000,"commission_percent":"2.50"},
    "next_target":{"id":5,"user_id":2,"target_start":5000,"target_end":9000,"commission_percent":3},
    "achievement_percentage_vs_next_target":24.01,"potential_commission":30.0125})";

// Gives each test two users and server answers for user 2, with three touching ranges. A test that
// needs another answer registers the same method and path again before the screen asks for it.
class SalesTargetsTest : public BoardTest
{
protected:
    void configure(ProviderContainer& container) override
    {
        BoardTest::configure(container);
        // Signed out: the business profile is none at once (the money without a symbol).
        container.overrideWith(businessDetailsProvider, std::make_unique<BusinessDetailsNotifier>());
        // The build reads users_ when it runs, not when it is registered, and hands the fetch its
        // own copy of the list. The users therefore come without a request, which the check for no
        // GET before a choice depends on.
        container.overrideWithBuild(salesTargetUsersProvider, [this](Ref&) {
            const QList<User> users = users_;
            return std::make_unique<FetchNotifier<QList<User>>>([users]() -> QCoro::Task<QList<User>> { co_return users; });
        });
    }
    void SetUp() override
    {
        User a;
        a.id = 1;
        a.firstName = QStringLiteral("Mina");
        a.lastName = QStringLiteral("Admin");
        User b;
        b.id = 2;
        b.firstName = QStringLiteral("Sam");
        b.lastName = QStringLiteral("Cashier");
        users_ = {a, b};
        // users_ is filled before the base set-up, so a provider built from then on finds both
        // users. The answers are registered on server_ only after it.
        BoardTest::SetUp();
        server_->on("GET", "/sales-targets/2", FakeAnswer{200, R"({"user_id":2,"sales_targets":[
            {"id":4,"user_id":2,"target_start":0,"target_end":1000,"commission_percent":"2.50"},
            {"id":5,"user_id":2,"target_start":1000,"target_end":5000,"commission_percent":3},
            {"id":6,"user_id":2,"target_start":5000,"target_end":9000,"commission_percent":4}]})"});
        server_->on("GET", "/sales-targets/achievement/2", FakeAnswer{200, kTwoRangesNext});
        server_->on("POST", "/sales-targets/2", FakeAnswer{200, R"({"success":true,"msg":"Saved"})"});
    }
    // Returns once the user box shows three entries, one more than the two users. The wait is an
    // EXPECT because a gtest ASSERT cannot be used in a function that returns a value, so after a
    // timeout the test still goes on.
    std::unique_ptr<SalesTargetScreen> open()
    {
        auto screen = std::make_unique<SalesTargetScreen>(container());
        screen->resize(1366, 768);
        screen->show();
        EXPECT_TRUE(waitUntil([&] { return screen->userBox()->isVisible() && screen->userBox()->count() == 3; }));
        return screen;
    }
    // Chooses Sam and waits for his ranges and his card.
    void chooseSam(SalesTargetScreen& screen)
    {
        screen.onUserSelected(users_[1]);
        // Ranges and card come from two separate answers, so both are waited for. A failed ASSERT
        // leaves only this helper; the calling test continues.
        ASSERT_TRUE(waitUntil([&] { return screen.rows()->count() == 3 && screen.achievementCard()->isVisible(); }));
    }

    // Tests pick by position: 0 is Mina with id 1, 1 is Sam with id 2, the one the fixture's
    // answers belong to.
    QList<User> users_;
};

TEST_F(SalesTargetsTest, WhatASaveRefuses)
{
    const S& s = S::of(nullptr);
    struct Case {
        const char* what;
        QList<SalesTargetRange> ranges;
        // Empty means the save may go ahead; otherwise it is the exact message expected.
        std::optional<QString> refusal;
    };
    // The number in a message is the range's position counted from 1, so the overlap of 900 with
    // the end 1000 is reported at "2". Touching is allowed: an end of 1000 followed by a start of
    // 1000 passes.
    const Case cases[] = {
        {"touching ranges pass", {range(0, 1000, 2), range(1000, 5000, 3)}, std::nullopt},
        {"an overlap fails at its range", {range(0, 1000, 2), range(900, 5000, 3)}, s.salesTarget_validation_rangeStartError("2")},
        {"a start of -1 is refused", {range(-1, 1000, 2)}, s.salesTarget_validation_rangeStartError("1")},
        {"500-500 is no range", {range(0, 100, 1), range(500, 500, 1)}, s.salesTarget_validation_rangeEndError("2")},
        {"a fresh row is refused", {sales_targets::newRange()}, s.salesTarget_validation_rangeEndError("1")},
        {"a negative commission", {range(0, 10, -0.5)}, s.salesTarget_validation_commissionError("1")},
        {"no ranges pass", {}, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(sales_targets::refusal(s, true, c.ranges), c.refusal) << c.what;
    // The same empty list passes above with a user chosen, so the missing user alone causes this
    // refusal.
    EXPECT_EQ(sales_targets::refusal(s, false, {}), s.salesTarget_validation_userRequired());
    // Qt writes the keys of a JSON object in sorted order, which fixes the expected text. Neither
    // an id nor a user is part of a range's body.
    EXPECT_EQ(QString::fromUtf8(QJsonDocument(sales_targets::body({range(0, 1000, 2.5)})).toJson(QJsonDocument::Compact)),
              QStringLiteral(R"([{"commission_percent":2.5,"target_end":1000,"target_start":0}])"));
}

TEST_F(SalesTargetsTest, AnEmptyListIsSavedAsNoRanges)
{
    server_->on("GET", "/sales-targets/2", FakeAnswer{200, R"({"user_id":2,"sales_targets":[]})"});
    auto screen = open();
    screen->saveTargets();
    // Read right after the call with no wait, so the refusal has to be set before the save waits
    // for anything.
    EXPECT_EQ(screen->error(), S::of(nullptr).salesTarget_validation_userRequired()) << "no user, nothing sent";
    screen->onUserSelected(users_[1]);
    // Zero rows alone would not prove that the answer has come, as the rows are also empty while
    // loading; the "no ranges" notice does.
    ASSERT_TRUE(waitUntil([&] { return screen->noRanges()->isVisible(); }));
    screen->saveTargets();
    // Both conditions are needed: the request can already be logged while its answer is still
    // pending.
    ASSERT_TRUE(waitUntil([&] { return !sentWith("POST").isEmpty() && !screen->saving(); }));
    EXPECT_EQ(compact(sentWith("POST")[0].body), QStringLiteral(R"({"sales_targets":[]})"));
    // The refusal of the first save must not outlive a save that succeeds.
    EXPECT_EQ(screen->error(), std::nullopt);
}

TEST_F(SalesTargetsTest, RemovingTheFirstOfThreeRowsSavesTheOtherTwoAsTheyWere)
{
    auto screen = open();
    chooseSam(*screen);
    RangeRows* rows = screen->rows();
    // Boxes are addressed by row, then column: 0 is the start, 1 the end, 2 the commission.
    // Amounts are shown with two decimals.
    EXPECT_EQ(rows->box(0, 2)->text(), QStringLiteral("2.50"));
    QTest::mouseClick(rows->removeButton(0), Qt::LeftButton);
    ASSERT_EQ(rows->count(), 2);
    EXPECT_EQ(rows->box(0, 0)->text(), QStringLiteral("1000.00")) << "the second range moved up with its own values";
    EXPECT_EQ(rows->box(1, 1)->text(), QStringLiteral("9000.00"));
    // Moving the focus through the rows writes back what they show.
    rows->box(0, 0)->setFocus();
    // Each move makes the box just left write back its text. If the rows still used their
    // positions from before the remove, these values would land in the wrong range.
    rows->box(1, 2)->setFocus();
    rows->box(0, 1)->setFocus();
    runDueEvents();
    screen->saveTargets();
    ASSERT_TRUE(waitUntil([&] { return !sentWith("POST").isEmpty() && !screen->saving(); }));
    // Only the ranges 1000 to 5000 and 5000 to 9000 are sent. Their commissions are still 3 and 4
    // after being shown and written back as text with two decimals.
    EXPECT_EQ(compact(sentWith("POST")[0].body),
              QStringLiteral(R"({"sales_targets":[{"commission_percent":3,"target_end":5000,"target_start":1000},)"
                             R"({"commission_percent":4,"target_end":9000,"target_start":5000}]})"));
}

TEST_F(SalesTargetsTest, TypedValuesReachTheRangesOnAFocusChange)
{
    auto screen = open();
    chooseSam(*screen);
    QLineEdit* end = screen->rows()->box(2, 1);
    end->setFocus();
    // Selects the old "9000.00" so that the typed keys replace it instead of being added to it.
    end->selectAll();
    QTest::keyClicks(end, QStringLiteral("12,5"));
    // Leaving the box is what commits the text; the comma counts as a decimal separator, so "12,5"
    // becomes 12.5.
    screen->rows()->box(2, 2)->setFocus();
    runDueEvents();
    EXPECT_EQ(screen->ranges()[2].targetEnd, 12.5);
    EXPECT_EQ(screen->ranges()[2].id, 6) << "the row keeps its record's id";
    end->setFocus();
    end->clear();
    screen->rows()->box(2, 0)->setFocus();
    runDueEvents();
    EXPECT_EQ(screen->ranges()[2].targetEnd, 12.5) << "an empty box keeps the value";

    screen->addRangeRow();
    ASSERT_EQ(screen->rows()->count(), 4);
    EXPECT_EQ(screen->rows()->box(3, 0)->text(), QStringLiteral("0.00"));
    screen->saveTargets();
    // The fresh fourth row would be refused too, but the message names the first failing range,
    // which is the third.
    EXPECT_EQ(screen->error(), S::of(nullptr).salesTarget_validation_rangeEndError("3")) << "5000 to 12.5 is no range";
    EXPECT_TRUE(sentWith("POST").isEmpty());
}

TEST_F(SalesTargetsTest, TheBoxesKeepTheLeadingDecimalOfWhatIsTypedOrPasted)
{
    struct Case {
        const char* typed;
        const char* kept;
    };
    // Decimals beyond the second are cut, not rounded: "1.555" gives "1.55". Reading stops at the
    // first character that does not fit, so "7a8" keeps "7" and "-1" keeps nothing.
    const Case cases[] = {{"12.345", "12.34"}, {"1,5", "1,5"}, {".5", ".5"}, {"-1", ""}, {"abc", ""}, {"1.555", "1.55"},
                          {"7a8", "7"}};
    for (const Case& c : cases)
        EXPECT_EQ(range_input::leadingDecimal(QString::fromUtf8(c.typed)), QString::fromUtf8(c.kept)) << c.typed;

    // The rows work without the screen, so the filter is tested in the boxes themselves as well as
    // in the plain function.
    RangeRows rows;
    rows.setRows({RangeRowValues{}});
    rows.show();
    QLineEdit* box = rows.box(0, 0);
    for (const Case& c : cases) {
        box->clear();
        box->insert(QString::fromUtf8(c.typed)); // what a paste does
        EXPECT_EQ(box->text(), QString::fromUtf8(c.kept)) << "pasted " << c.typed;
    }
    // Typed key by key, each key is filtered as it comes: a sign or a letter never enters.
    const Case typed[] = {{"12.345", "12.34"}, {"1,5", "1,5"}, {".5", ".5"}, {"-", ""}, {"-1", "1"}, {"abc", ""}, {"7a8", "78"}};
    // The results differ from a paste because a refused key leaves the later ones free to enter:
    // "-1" typed gives "1" where the paste gives nothing, and "7a8" gives "78" instead of "7".
    for (const Case& c : typed) {
        box->clear();
        QTest::keyClicks(box, QString::fromUtf8(c.typed));
        EXPECT_EQ(box->text(), QString::fromUtf8(c.kept)) << "typed " << c.typed;
    }
}

TEST_F(SalesTargetsTest, TheAchievementCardWithAndWithoutANextTarget)
{
    const S& s = S::of(nullptr);
    // A fixed English locale keeps the money text independent of the machine's settings.
    const MoneyFormat money = MoneyFormat::of(nullptr, QLocale(QStringLiteral("en")));
    const SalesTargetAchievement next = awaitTask(repository().whole<SalesTargetAchievement>(sales_target_endpoints::achievement(2)));
    EXPECT_EQ(next.totalSales, 1200.5) << "a numeric text is a number";
    // The answer has no such key, and that reads as an empty list, not as a failure.
    EXPECT_TRUE(next.allTargets.isEmpty());
    sales_targets::AchievementLines lines = sales_targets::achievementLines(s, next, money);
    // The current target shows both bounds, the next one only its start, so 9000 does not appear.
    // Percentages get one decimal: 24.01 becomes "24.0%".
    EXPECT_EQ(lines.currentTarget, QStringLiteral("1000.0 - 5000.0 (2.5%)"));
    EXPECT_EQ(lines.nextTarget, QStringLiteral("5000.0 (3.0%)"));
    EXPECT_EQ(lines.percent, QStringLiteral("24.0%"));
    EXPECT_EQ(lines.totalSales, money.format(1200.5));

    // The range amounts in plain digits at every size, never "2e+05".
    const struct {
        // Spelled as it goes into the JSON, so an exponent form such as 3e6 is also read from the
        // answer.
        const char* amount;
        const char* text;
    } amounts[] = {{"1000", "1000.0"}, {"200000", "200000.0"}, {"3e6", "3000000.0"}, {"1234567.5", "1234567.5"},
                   {"2.5", "2.5"},     {"0.1", "0.1"},         {"1e22", "10000000000000000000000.0"}};
    for (const auto& a : amounts) {
        SCOPED_TRACE(a.amount);
        // QString::arg replaces every %1 at once, so one amount fills the bounds of both targets
        // and the achieved commission. The next commission stays 4, hence the fixed "(4.0%)"
        // below.
        server_->on("GET", "/sales-targets/achievement/2",
                    FakeAnswer{200, QStringLiteral(R"({"user_id":2,"total_sales":0,"potential_commission":0,"all_targets":[],
                        "achieved_target":{"id":4,"user_id":2,"target_start":%1,"target_end":%1,"commission_percent":%1},
                        "next_target":{"id":5,"user_id":2,"target_start":%1,"target_end":%1,"commission_percent":4}})")
                                         .arg(QLatin1String(a.amount))
                                         .toUtf8()});
        const SalesTargetAchievement sized =
            awaitTask(repository().whole<SalesTargetAchievement>(sales_target_endpoints::achievement(2)));
        lines = sales_targets::achievementLines(s, sized, money);
        const QString text = QString::fromLatin1(a.text);
        EXPECT_EQ(lines.currentTarget, text + QStringLiteral(" - ") + text + QStringLiteral(" (") + text + QStringLiteral("%)"));
        EXPECT_EQ(lines.nextTarget, text + QStringLiteral(" (4.0%)"));
    }

    // Here the achieved target is null while the next target and the percentage are left out
    // altogether; both forms must lead to the texts for "none".
    server_->on("GET", "/sales-targets/achievement/2",
                FakeAnswer{200, R"({"user_id":2,"total_sales":0,"achieved_target":null,"potential_commission":0,"all_targets":[]})"});
    const SalesTargetAchievement none = awaitTask(repository().whole<SalesTargetAchievement>(sales_target_endpoints::achievement(2)));
    lines = sales_targets::achievementLines(s, none, money);
    EXPECT_EQ(lines.currentTarget, s.salesTarget_noTargetAchieved());
    EXPECT_EQ(lines.nextTarget, s.salesTarget_noNextTarget());
    // A missing percentage gives a bare "0%", without the decimal that a given one has.
    EXPECT_EQ(lines.percent, QStringLiteral("0%"));

    // Valid JSON, but a list where an object is expected. FAIL below makes the test fail if the
    // reading does not throw.
    server_->on("GET", "/sales-targets/achievement/2", FakeAnswer{200, "[]"});
    try {
        awaitTask(repository().whole<SalesTargetAchievement>(sales_target_endpoints::achievement(2)));
        FAIL();
    } catch (const AppException& e) {
        EXPECT_TRUE(e.englishText().startsWith(QStringLiteral("getSalesTargetAchievement"))) << e.englishText().toStdString();
    }

    // On screen: the five values of the chosen user, no request before a choice.
    server_->on("GET", "/sales-targets/achievement/2", FakeAnswer{200, kTwoRangesNext});
    // The direct repository calls above are logged as GETs too and would spoil the check for no
    // request.
    server_->clearSent();
    auto screen = open();
    EXPECT_TRUE(sentWith("GET").isEmpty()) << "no user, no request";
    chooseSam(*screen);
    // Among the values, index 1 is the current target and index 3 the percentage.
    EXPECT_EQ(screen->achievementValues()[1]->text(), QStringLiteral("1000.0 - 5000.0 (2.5%)"));
    EXPECT_EQ(screen->achievementValues()[3]->text(), QStringLiteral("24.0%"));
}

// Under the program's pixel-sized base font the screen's headings are larger
// than its text, and no font is sized below zero.
TEST_F(SalesTargetsTest, HeadingsAreLargerUnderThePixelSizedProgramFont)
{
    // Created before the screen, so the screen's fonts are derived from it.
    ProgramBaseFont font;
    server_->on("GET", "/sales-targets/achievement/2", FakeAnswer{200, kTwoRangesNext});
    auto screen = open();
    chooseSam(*screen);
    EXPECT_GT(largestLabelPixels(*screen), font.pixels());
    // A font sized in pixels reports a point size of -1 in Qt, so a heading computed from the
    // point size would ask for a size below zero and cause a warning.
    EXPECT_EQ(ProgramBaseFont::sizeWarnings(), 0);
}

TEST_F(SalesTargetsTest, ChoosingAnotherUserNeverShowsTheFormerRanges)
{
    // The delay leaves a span in which Mina is chosen but her ranges have not come, when Sam's
    // rows could still be showing.
    server_->on("GET", "/sales-targets/1", FakeAnswer{200, R"({"user_id":1,"sales_targets":[]})"}.later(100));
    server_->on("GET", "/sales-targets/achievement/1", FakeAnswer{404, R"({"message":"none"})"});
    auto screen = open();
    chooseSam(*screen);
    screen->onUserSelected(users_[0]);
    // Checked before any event runs, so the rows must be emptied by the choice itself and not by
    // the answer.
    EXPECT_EQ(screen->rows()->count(), 0) << "emptied at once";
    ASSERT_TRUE(waitUntil([&] { return screen->noRanges()->isVisible(); }));
    ASSERT_TRUE(waitUntil([&] { return screen->achievementState()->isVisible(); }));
    // Only the fixed start is compared; what follows depends on the failure. The failed card does
    // not keep the ranges from loading.
    EXPECT_TRUE(screen->achievementState()->text().startsWith(QStringLiteral("Error loading achievement: ")));
}

TEST_F(SalesTargetsTest, WhileSavingTheRowsAreReadOnly)
{
    // The delay holds the save open long enough to look at the locked rows; the refusal carries
    // its reason under a field's name, and that text must reach the screen's error.
    server_->on("POST", "/sales-targets/2", FakeAnswer{422, R"({"message":"Invalid","errors":{"sales_targets.0.target_start":["The start is wrong."]}})"}.later(150));
    auto screen = open();
    chooseSam(*screen);
    screen->saveTargets();
    EXPECT_TRUE(screen->saving());
    EXPECT_TRUE(screen->rows()->box(0, 0)->isReadOnly());
    EXPECT_FALSE(screen->rows()->removeButton(1)->isEnabled());
    EXPECT_FALSE(screen->addButton()->isEnabled());
    ASSERT_TRUE(waitUntil([&] { return !screen->saving(); }));
    // An ASSERT, because the next line reads the value and must not do so when there is none.
    ASSERT_TRUE(screen->error().has_value());
    EXPECT_TRUE(screen->error()->contains(QStringLiteral("The start is wrong."))) << screen->error()->toStdString();
    EXPECT_EQ(screen->rows()->count(), 3) << "a failed save keeps the rows";
    EXPECT_FALSE(screen->rows()->box(0, 0)->isReadOnly());

    // Offline the ranges are shown, not changed.
    setConnected(false);
    // The hidden save button is the sign that the screen has taken in the lost connection; the
    // checks after it rely on that.
    ASSERT_TRUE(waitUntil([&] { return !screen->saveButton()->isVisible(); }));
    EXPECT_FALSE(screen->addButton()->isVisible());
    EXPECT_TRUE(screen->rows()->box(0, 0)->isReadOnly());
    EXPECT_FALSE(screen->rows()->removeButton(0)->isEnabled());
}

TEST_F(SalesTargetsTest, Screenshots)
{
    const QString dir = qEnvironmentVariable("MORQUENT_SCREENSHOT_DIR");
    if (dir.isEmpty())
        GTEST_SKIP() << "set MORQUENT_SCREENSHOT_DIR to take them";
    ProgramBaseFont font; // drawn in the program's own kind of font
    auto screen = open();
    chooseSam(*screen);
    forEachLook([&](const QString& theme, const char* lang) {
        const QLocale locale = l10n::interfaceLocale(QString::fromLatin1(lang));
        screen->setLocale(locale);
        // Setting a widget's locale does not turn its layout, so right-to-left languages need the
        // direction set as well.
        screen->setLayoutDirection(locale.textDirection());
        saveScreenshot(screen.get(), dir, QStringLiteral("sales_targets"), theme, lang);
    });
    // The default locale belongs to the whole process, so it is set to English for the tests that
    // run afterwards.
    QLocale::setDefault(QLocale(QStringLiteral("en")));
}

} // namespace
