// Suspending carts and resuming them from the suspended sales dialog of the
// selling screen, on the real store.
#include "features/pos/views/pos_screen_fixture.h"

#include "core/database/connection.h"
#include "features/pos/providers/pos_providers.h"
#include "features/pos/views/dialogs/pos_dialogs.h"
#include "features/pos/views/screens/pos_screen_hooks.h"
#include "features/pos/views/dialogs/suspend_sale_dialog.h"
#include "features/pos/views/dialogs/suspended_sales_dialog.h"
#include "features/pos/views/widgets/classic_action_bar.h"
#include "test_support/await_task.h"
#include "test_support/wait.h"
#include "core/theme/app_theme.h"

#include <QApplication>
#include <QDir>

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Makes a row in memory with only an id and a note, which is all the search test needs; nothing is
// stored.
SuspendedSale row(qint64 id, std::optional<QString> note)
{
    SuspendedSale r;
    r.id = id;
    r.referenceNote = std::move(note);
    return r;
}

// The question before a sale is suspended is asked in the interface's language.
TEST(SuspendSalePrompt, SpeaksTheInterfaceLanguage)
{
    struct Case {
        QLocale locale;
        QStringList expected; // title, placeholder, cancel, suspend; none: no Latin letters
    };
    const Case cases[] = {
        {QLocale(QLocale::English, QLocale::UnitedStates),
         {"Suspend Sale", "Enter a reference name (e.g., Customer Name)", "Cancel", "Suspend"}},
        {QLocale(QLocale::Portuguese, QLocale::Portugal), {"Suspender venda", "Suspender"}},
        {QLocale(QLocale::Arabic, QLocale::Egypt), {}},
        {QLocale(QLocale::Chinese, QLocale::China), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.locale.name().toStdString());
        QLocale::setDefault(c.locale);
        // Made after the default locale is set, so its texts are created in that language.
        SuspendSaleDialog prompt;
        const QStringList shown{prompt.windowTitle(), prompt.referenceBox()->placeholderText(),
                                prompt.findChild<QPushButton*>(QStringLiteral("suspendCancelButton"))->text(),
                                prompt.findChild<QPushButton*>(QStringLiteral("suspendConfirmButton"))->text()};
        // The number of expected texts picks the check. Four are compared in full; two stand for
        // the title and the suspend button, at places 0 and 3; none means that no shown text may
        // hold a Latin letter.
        if (c.expected.size() == 4)
            EXPECT_EQ(shown, c.expected);
        else if (c.expected.size() == 2)
            EXPECT_EQ((QStringList{shown[0], shown[3]}), c.expected);
        else
            for (const QString& text : shown)
                EXPECT_FALSE(text.contains(QRegularExpression(QStringLiteral("[A-Za-z]")))) << text.toStdString();
    }
    // The default locale is shared by the whole process, so later tests need it back in English.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
}

TEST(SuspendedSalesSearch, FindsByNoteIgnoringCaseOrByTheDigitsOfTheId)
{
    // Row 3 has a note that is empty while rows 12 and 120 have no note at all, and the search
    // must cope with both.
    const QList<SuspendedSale> rows = {row(12, std::nullopt), row(112, QStringLiteral("Table 4")),
                                               row(120, std::nullopt), row(5, QStringLiteral("Mesa 12")),
                                               row(7, QStringLiteral("kitchen order")), row(3, QString())};
    struct Case {
        const char* query;
        QList<qint64> found;
    };
    // "12" finds ids 12, 112 and 120 by their digits and row 5 by its note "Mesa 12". Upper and
    // lower case are treated alike, and an empty search finds every row. Results keep the order of
    // the rows.
    const Case cases[] = {
        {"12", {12, 112, 120, 5}},
        {"KITCHEN", {7}},
        {"table", {112}},
        {"sale", {}}, // "Sale #12" is only the title of a row without a note
        {"", {12, 112, 120, 5, 7, 3}},
    };
    for (const Case& c : cases) {
        QList<qint64> found;
        for (const SuspendedSale& r : rows)
            if (SuspendedSalesDialog::matches(r, QString::fromLatin1(c.query)))
                found << r.id;
        EXPECT_EQ(found, c.found) << c.query;
    }
}

// Works with two sources of truth: the cart of the running screen and the rows in the suspended
// sales store. Most checks look at both, since a sale must not be lost from one without being in
// the other.
class SuspendedSalesDialogTest : public PosScreenTest
{
protected:
    void SetUp() override
    {
        PosScreenTest::SetUp();
        addPosDialogs(container().read(posScreenHooksProvider), container());
    }
    // Null when the product is not in the cart. The tests ask again after each change and do not
    // keep the pointer.
    const CartItem* lineOf(int variationId) { return cart().lineOf(variationId); }
    // Reads from the store on each call, so checks see what is really kept and not the rows a
    // dialog has loaded.
    QList<SuspendedSale> stored()
    {
        return awaitTask(container().read(suspendedSalesStoreProvider).list(1));
    }
    // Presses Suspend on the action bar and answers the reference prompt.
    void suspendWith(PosScreenDesktop& screen, const QString& reference)
    {
        // Compared with the count after the prompt, so the helper also works with sales already
        // suspended.
        const qsizetype before = stored().size();
        screen.actionBar()->findChild<QPushButton*>(QStringLiteral("action_suspend"))->click();
        SuspendSaleDialog* prompt = nullptr;
        // The prompt may appear after the click has returned, and it is ready for typing only once
        // its box has the focus.
        ASSERT_TRUE(waitUntil([&] {
            prompt = screen.findChild<SuspendSaleDialog*>();
            return prompt && prompt->isVisible() && prompt->referenceBox()->hasFocus();
        }));
        QTest::keyClicks(prompt->referenceBox(), reference);
        QTest::keyClick(prompt->referenceBox(), Qt::Key_Return);
        ASSERT_TRUE(waitUntil([&] { return stored().size() == before + 1; }));
        // Both the new row and the empty cart are waited for. A later scan must start from an
        // empty cart, or the test's wait for one line could be met by the old one.
        ASSERT_TRUE(waitUntil([&] { return cart().items.isEmpty(); }));
    }
    // Returns only when loading is over, so the titles or the message can be read at once. It may
    // return null after a timeout, so callers assert on it.
    SuspendedSalesDialog* openDialog(PosScreenDesktop& screen)
    {
        screen.showSuspendedSalesDialog();
        SuspendedSalesDialog* dialog = nullptr;
        EXPECT_TRUE(waitUntil([&] {
            dialog = screen.findChild<SuspendedSalesDialog*>();
            return dialog && dialog->isVisible() && !dialog->isLoading();
        }));
        return dialog;
    }
    // Counts every item in the list without asking whether it is visible, so the search is
    // expected to take rows out of the list, not to hide them.
    static QStringList titles(SuspendedSalesDialog* dialog)
    {
        QStringList out;
        for (int i = 0; i < dialog->list()->count(); ++i)
            out << dialog->list()->itemWidget(dialog->list()->item(i))
                       ->findChild<QLabel*>(QStringLiteral("suspendedSaleTitle"))
                       ->text();
        return out;
    }
};

TEST_F(SuspendedSalesDialogTest, SuspendTwoCartsThenFindAndResumeOneWithTheKeyboard)
{
    PosScreenDesktop& screen = openScreen();
    // Kept as a copy to compare with after the cart has been emptied.
    const std::optional<Contact> customer = cart().customer;
    scan(QStringLiteral("COLA330"), true);
    ASSERT_TRUE(waitUntil([&] { return cart().items.size() == 1; }));
    suspendWith(screen, QStringLiteral("Table 4"));
    EXPECT_EQ(infoBarText(), QStringLiteral("Sale has been suspended successfully"));
    EXPECT_EQ(cart().customer, customer) << "the customer stays on the emptied cart";

    scan(QStringLiteral("TSH-RED"), true);
    ASSERT_TRUE(waitUntil([&] { return cart().items.size() == 1; }));
    suspendWith(screen, QString());
    const QList<SuspendedSale> rows = stored();
    ASSERT_EQ(rows.size(), 2);
    // The newer sale comes first. The empty text typed into the prompt is stored as no note, and
    // the title below falls back to the id.
    EXPECT_EQ(rows[0].referenceNote, std::nullopt) << "an empty reference is stored as none";
    EXPECT_EQ(rows[1].referenceNote, QStringLiteral("Table 4"));

    SuspendedSalesDialog* dialog = openDialog(screen);
    ASSERT_TRUE(dialog);
    ASSERT_TRUE(waitUntil([&] { return dialog->searchBox()->hasFocus(); }));
    // A row without a note is titled by its id, one with a note by the note alone.
    const QStringList all = {QStringLiteral("Sale #%1").arg(rows[0].id), QStringLiteral("Table 4")};
    EXPECT_EQ(titles(dialog), all) << "newest first";
    QTest::keyClicks(dialog->searchBox(), QStringLiteral("TABLE"));
    EXPECT_EQ(titles(dialog), QStringList{QStringLiteral("Table 4")});
    // Typed behind the text already there, so the search is now "TABLEzzz" and matches nothing.
    QTest::keyClicks(dialog->searchBox(), QStringLiteral("zzz"));
    EXPECT_EQ(dialog->message(), QStringLiteral("No results found"));
    dialog->searchBox()->clear();
    EXPECT_EQ(titles(dialog), all);
    // Leaves a single row in the list, so Return has only one sale to resume.
    QTest::keyClicks(dialog->searchBox(), QStringLiteral("table"));

    QPointer<SuspendedSalesDialog> guard(dialog);
    QTest::keyClick(dialog->searchBox(), Qt::Key_Return);
    // 1010 is the variation of COLA330, the product suspended under "Table 4"; 1021 below is that
    // of TSH-RED and must stay out of the cart.
    ASSERT_TRUE(waitUntil([&] { return lineOf(1010) != nullptr; }));
    ASSERT_TRUE(waitUntil([&] { return infoBarText() == QStringLiteral("Sale resumed successfully."); }));
    EXPECT_EQ(lineOf(1021), nullptr);
    // Only the resumed sale leaves the store; the other one keeps its row and its id.
    ASSERT_EQ(stored().size(), 1);
    EXPECT_EQ(stored()[0].id, rows[0].id);
    // The focus goes back to the product search, so the next scan or typing lands there.
    ASSERT_TRUE(waitUntil([&] { return searchHoldsFocus(screen); }));
}

TEST_F(SuspendedSalesDialogTest, AResumedRowIsClaimedFirstSoItCannotBeResumedTwice)
{
    PosScreenDesktop& screen = openScreen();
    scan(QStringLiteral("COLA330"), true);
    ASSERT_TRUE(waitUntil([&] { return cart().items.size() == 1; }));
    suspendWith(screen, QStringLiteral("Mr. Silva"));
    // A copy of the row with its cart text, so the same sale can be offered again after its row is
    // gone.
    const SuspendedSale suspended = stored().at(0);

    // Calls the screen directly and not through the dialog, because an up-to-date list would no
    // longer offer the row the second time.
    awaitTask(screen.resumeSale(int(suspended.id), suspended.cartStateJson));
    ASSERT_NE(lineOf(1010), nullptr);
    EXPECT_TRUE(stored().isEmpty());

    // The cashier goes on selling; the same row offered again (a second
    // screen or a stale list) must not bring the old cart back.
    scan(QStringLiteral("COLA330"), true);
    // One from the resumed cart and one from this scan make 2.
    ASSERT_TRUE(waitUntil([&] { return lineOf(1010) && lineOf(1010)->quantity == 2; }));
    // Any question about replacing the cart is answered with yes, so the refusal below can only
    // come from the missing row.
    confirmAnswer_ = true;
    awaitTask(screen.resumeSale(int(suspended.id), suspended.cartStateJson));
    EXPECT_EQ(infoBarText(), QStringLiteral("Failed to resume sale: This suspended sale is no longer available."));
    ASSERT_NE(lineOf(1010), nullptr);
    // The old cart held a quantity of 1, so a 2 shows that it did not replace the present one.
    EXPECT_EQ(lineOf(1010)->quantity, 2);
}

TEST_F(SuspendedSalesDialogTest, AnUnreadableCartKeepsItsRowAndTheCurrentCart)
{
    PosScreenDesktop& screen = openScreen();
    // Put in through the DAO, as suspending from the screen would store a readable cart. The text
    // is cut off after its first word and is not valid JSON.
    const qint64 id = awaitTask(container().read(suspendedSaleDaoProvider)
                                    .suspendSale(SuspendedSalesTableCompanion::insert(QStringLiteral("{broken"), 1),
                                                 std::nullopt));
    scan(QStringLiteral("COLA330"), true);
    ASSERT_TRUE(waitUntil([&] { return cart().items.size() == 1; }));
    awaitTask(screen.resumeSale(int(id), QStringLiteral("{broken")));
    // Only the beginning is compared, since the rest is the reason given by the failed reading.
    EXPECT_TRUE(infoBarText().startsWith(QStringLiteral("Failed to resume sale: ")));
    EXPECT_EQ(cart().items.size(), 1);
    // The row must survive the failed attempt, or the suspended sale would be lost.
    EXPECT_EQ(stored().size(), 1);
}

TEST_F(SuspendedSalesDialogTest, CancellingTheConfirmationOrTheDialogChangesNothing)
{
    PosScreenDesktop& screen = openScreen();
    // Nothing suspended: the list says so whatever is typed.
    SuspendedSalesDialog* dialog = openDialog(screen);
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->message(), QStringLiteral("No suspended sales."));
    QTest::keyClicks(dialog->searchBox(), QStringLiteral("12"));
    // With no rows at all the message stays the same while typing; "No results found" is for a
    // search that misses among existing rows.
    EXPECT_EQ(dialog->message(), QStringLiteral("No suspended sales."));
    // Escape may destroy the dialog, and the guard then turns null where the raw pointer would
    // dangle.
    QPointer<SuspendedSalesDialog> guard(dialog);
    QTest::keyClick(dialog->searchBox(), Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([&] { return !guard || !guard->isVisible(); }));
    ASSERT_TRUE(waitUntil([&] { return searchHoldsFocus(screen); }));

    scan(QStringLiteral("COLA330"), true);
    ASSERT_TRUE(waitUntil([&] { return cart().items.size() == 1; }));
    suspendWith(screen, QStringLiteral("Later"));
    // A different product from the suspended one, so the checks can tell which of the two carts is
    // on screen.
    scan(QStringLiteral("TSH-RED"), true);
    ASSERT_TRUE(waitUntil([&] { return cart().items.size() == 1; }));
    const SuspendedSale suspended = stored().at(0);
    // The cart has a line, so resuming asks before replacing it, and here the cashier says no.
    confirmAnswer_ = false;
    awaitTask(screen.resumeSale(int(suspended.id), suspended.cartStateJson));
    EXPECT_NE(lineOf(1021), nullptr);
    EXPECT_EQ(lineOf(1010), nullptr);
    // The refused question leaves the row in the store, so the sale can still be resumed later.
    EXPECT_EQ(stored().size(), 1);
}

TEST_F(SuspendedSalesDialogTest, Screenshots)
{
    // Skipped unless POS_SHOTS holds a value; it writes pictures to look at and compares nothing.
    if (qEnvironmentVariableIsEmpty("POS_SHOTS"))
        GTEST_SKIP() << "set POS_SHOTS to render";
    const QString dir = qEnvironmentVariable("POS_SHOTS_DIR", QStringLiteral("/tmp/shots-dialogs-b"));
    QDir().mkpath(dir);
    PosScreenDesktop& screen = openScreen();
    scan(QStringLiteral("COLA330"), true);
    ASSERT_TRUE(waitUntil([&] { return cart().items.size() == 1; }));
    suspendWith(screen, QStringLiteral("Table 4"));
    scan(QStringLiteral("TSH-RED"), true);
    ASSERT_TRUE(waitUntil([&] { return cart().items.size() == 1; }));
    // One sale with a note and one without, so the pictures show both kinds of title.
    suspendWith(screen, QString());
    struct Variant {
        const char* name;
        bool dark;
        QLocale locale;
    };
    const Variant variants[] = {{"light", false, QLocale(QLocale::English, QLocale::UnitedStates)},
                                {"dark", true, QLocale(QLocale::English, QLocale::UnitedStates)},
                                {"arabic", false, QLocale(QLocale::Arabic, QLocale::Egypt)}};
    // Locale, theme and layout direction are set before the dialogs are built, so each is created
    // in its final look. Arabic turns the layout from right to left.
    for (const Variant& v : variants) {
        QLocale::setDefault(v.locale);
        AppTheme::apply(*qApp, v.dark);
        qApp->setLayoutDirection(v.locale.textDirection());
        SuspendedSalesDialog dialog(container(), 1);
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        // Without this wait the picture could show the list before its rows have arrived.
        ASSERT_TRUE(waitUntil([&] { return !dialog.isLoading(); }));
        runDueEvents(); // laid out and painted before the grab
        dialog.grab().save(QStringLiteral("%1/suspended_sales_%2.png").arg(dir, QLatin1String(v.name)));
        SuspendSaleDialog prompt;
        prompt.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&prompt));
        QTest::keyClicks(prompt.referenceBox(), QStringLiteral("Mr. Silva"));
        runDueEvents(); // laid out and painted before the grab
        prompt.grab().save(QStringLiteral("%1/suspend_prompt_%2.png").arg(dir, QLatin1String(v.name)));
    }
    // Locale, theme and direction hold for the whole application, so all three are put back for
    // the tests that follow.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    AppTheme::apply(*qApp, false);
    qApp->setLayoutDirection(Qt::LeftToRight);
}

} // namespace
