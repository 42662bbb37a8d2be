// The calculator, the shipping details and the additional options, opened
// from the selling screen's own buttons and worked with the keyboard.
#include "features/pos/views/pos_screen_fixture.h"

#include "features/pos/models/sell_payload_mapper.h"
#include "features/pos/providers/pos_providers.h"
#include "features/pos/views/dialogs/additional_options_dialog.h"
#include "features/pos/views/dialogs/pos_calculator_dialog_desktop.h"
#include "features/pos/views/dialogs/pos_dialogs.h"
#include "features/pos/views/screens/pos_screen_hooks.h"
#include "features/pos/views/dialogs/shipping_details_dialog_desktop.h"
#include "features/pos/views/widgets/pos_screen_header_desktop.h"
#include "features/pos/views/widgets/pos_totals_details_desktop.h"
#include "core/l10n/interface_locale.h"
#include "core/l10n/retranslate.h"
#include "core/theme/app_theme.h"
#include "test_support/wait.h"

#include <QDir>

#include <QAbstractItemView>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

// A fresh calculator takes each row's keys one at a time, and only the text left at the end is
// compared. The rows fix a calculator that holds a single pending operation and never chains.
TEST(PosCalculator, OneOperationAtATime)
{
    // One row: the keys to press in order and the text the display must end with.
    struct Case {
        const char* keys; // one key per character; "<" is "⌫"
        const char* display;
    };
    // A second operator does not work out the first: "1+2-" shows 2, and "2+3+4=" is 3+4 = 7, not
    // 9. A digit after "=" is appended to the result, so "2+3=1" gives 51 and "3-5=1" gives -21,
    // while an operator carries the result on: "2+3=*2=" is 5*2 = 10. Whole results drop their
    // decimals after rounding to two places, so 12.999 shows as 13 but 2.5 as 2.50. "Error"
    // outlasts another "=" or "+"; "C" clears it.
    const Case cases[] = {
        {"7/2=", "3.50"},      {"6/3=", "2"},         {"1/3=", "0.33"},     {"3-5=", "-2"},     {"3-5=1", "-21"},
        {"1.2.3", "1.23"},     {"5<", "0"},           {"0<", "0"},          {"0", "0"},         {".", "0."},
        {"007", "7"},          {"2+3+4=", "7"},       {"5+=", "5"},         {"5/=", "Error"},   {"5/0==", "Error"},
        {"5/0=C", "0"},        {"5/0=+", "Error"},    {"12.999*1=", "13"},  {"2.5*1=", "2.50"}, {".1+.2=", "0.30"},
        {"7=", "7"},           {"2+3=1", "51"},       {"2+3=*2=", "10"},    {"2+3=<", "0"},     {"12+3=<", "1"},
        {"9*", "9"},           {"9*4", "4"},          {"1+2-", "2"},
    };
    for (const Case& c : cases) {
        PosCalculator calc;
        // "⌫" has no Latin-1 code, so the table writes it as "<" to keep one character per key;
        // here it becomes the text press() is given.
        for (const QChar k : QString::fromLatin1(c.keys))
            calc.press(k == u'<' ? QStringLiteral("⌫") : QString(k));
        EXPECT_EQ(calc.display(), QString::fromLatin1(c.display)) << c.keys;
    }
    // "C" after a division by zero clears the pending "/".
    PosCalculator calc;
    for (const char* k : {"5", "/", "0", "=", "C"})
        calc.press(QString::fromLatin1(k));
    // The row "5/0=C" above sees only the display; this looks at the operator itself, which would
    // otherwise act on the next number typed.
    EXPECT_TRUE(calc.pendingOperator().isEmpty());
    // The product is too large for a double and becomes infinity, which has to read as "Error"
    // like a division by zero.
    EXPECT_EQ(PosCalculator::formatResult(1e300 * 1e300), QStringLiteral("Error"));
}

// Runs the real dialogs behind the selling screen's buttons: SetUp registers them, then a test
// opens the screen, clicks a button, gets the dialog from waitForDialog and checks the cart after
// it closes.
class CartDialogsTest : public PosScreenTest
{
protected:
    void SetUp() override
    {
        // The base goes first because the next line needs the container it provides.
        PosScreenTest::SetUp();
        // Registered before a test opens the screen, so the buttons have dialogs to show by the
        // time they are clicked.
        addPosDialogs(container().read(posScreenHooksProvider), container());
    }
    // Finds the dialog by its type among the descendants of the screen's window and waits until it
    // is visible. The first match wins, so an earlier dialog of the same type has to be deleted
    // before the next is opened; the tests wait for that. After a time-out the result can be null,
    // which is why the tests assert on it.
    template <class D>
    D* waitForDialog(PosScreenDesktop& screen)
    {
        D* dialog = nullptr;
        // EXPECT and not ASSERT, because a fatal assertion returns without a value and this
        // function has one to return.
        EXPECT_TRUE(waitUntil([&] {
            dialog = screen.window()->findChild<D*>();
            return dialog && dialog->isVisible();
        }));
        return dialog;
    }
    // Picks an entry the way a user does. An entry that is not in the list fails the test, but
    // ASSERT leaves just this helper and the caller runs on.
    static void chooseItem(QComboBox* box, const QString& text)
    {
        const int index = box->findText(text);
        ASSERT_GE(index, 0) << text.toStdString();
        box->setFocus();
        box->setCurrentIndex(index);
        // Qt emits activated() for a user's choice but not for setCurrentIndex(), so it is sent by
        // hand for the handlers that listen to it.
        Q_EMIT box->activated(index);
    }
    static QStringList items(QComboBox* box)
    {
        QStringList out;
        for (int i = 0; i < box->count(); ++i)
            out << box->itemText(i);
        return out;
    }
};

TEST_F(CartDialogsTest, CalculatorFromTheHeaderWorksWithTheKeyboard)
{
    PosScreenDesktop& screen = openScreen();
    screen.header()->findChild<QToolButton*>(QStringLiteral("headerCalculator"))->click();
    auto* dialog = waitForDialog<PosCalculatorDialogDesktop>(screen);
    ASSERT_TRUE(dialog);
    // The dialog has to take the focus by itself, so that typing works without a click first.
    ASSERT_TRUE(waitUntil([&] { return dialog->keyInput()->hasFocus(); }));
    EXPECT_EQ(dialog->displayText(), QStringLiteral("0"));
    QWidget* keys = dialog->keyInput();
    QTest::keyClicks(keys, QStringLiteral("12*3"));
    QTest::keyClick(keys, Qt::Key_Return);
    EXPECT_EQ(dialog->displayText(), QStringLiteral("36"));
    // Backspace after "=" edits the result's text: 36 becomes 3, and the 5 pressed next makes it
    // 35.
    QTest::keyClick(keys, Qt::Key_Backspace);
    EXPECT_EQ(dialog->displayText(), QStringLiteral("3"));
    // A key held down enters its character once.
    QTest::keyPress(keys, Qt::Key_5, Qt::NoModifier);
    // The last argument marks the event as an auto-repeat, as the system sends while a key is
    // held. If it were entered too, the display would read 355.
    QKeyEvent repeat(QEvent::KeyPress, Qt::Key_5, Qt::NoModifier, QStringLiteral("5"), true);
    QCoreApplication::sendEvent(keys, &repeat);
    QTest::keyRelease(keys, Qt::Key_5, Qt::NoModifier);
    EXPECT_EQ(dialog->displayText(), QStringLiteral("35"));
    // The on-screen keys work as the keyboard does.
    for (QPushButton* b : dialog->findChildren<QPushButton*>(QStringLiteral("calculatorKey")))
        if (b->property("key").toString() == QLatin1String("C"))
            b->click();
    EXPECT_EQ(dialog->displayText(), QStringLiteral("0"));
    // QPointer turns null when its object is deleted, so the wait below is for the dialog's end
    // and not just for its hiding.
    QPointer<PosCalculatorDialogDesktop> guard(dialog);
    QTest::keyClick(keys, Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([&] { return !guard; }));
    // Closing the dialog must give the focus back to the search field; that may take a few turns
    // of the event loop, hence the wait.
    EXPECT_TRUE(waitUntil([&] { return searchHoldsFocus(screen); }));
}

TEST_F(CartDialogsTest, ShippingDetailsReachTheCartAndTheSale)
{
    PosScreenDesktop& screen = openScreen();
    scan(QStringLiteral("COLA330"), true);
    // The scanned product reaches the cart some time after the scan, so the test waits for a line
    // before it goes on.
    ASSERT_TRUE(waitUntil([&] { return !cart().items.isEmpty(); }));
    // A copy, taken before the dialog opens, to compare with after Cancel.
    const CartState before = cart();

    // Cancel leaves the cart as it was.
    screen.totals()->findChild<QToolButton*>(QStringLiteral("shippingDetailsButton"))->click();
    auto* dialog = waitForDialog<ShippingDetailsDialogDesktop>(screen);
    ASSERT_TRUE(dialog);
    EXPECT_TRUE(dialog->detailsBox()->toPlainText().isEmpty());
    EXPECT_EQ(dialog->statusBox()->currentIndex(), -1); // the placeholder
    // Gives Cancel something to drop; an untouched dialog would pass the check below in any case.
    QTest::keyClicks(dialog->detailsBox(), QStringLiteral("Express"));
    QPointer<ShippingDetailsDialogDesktop> guard(dialog);
    QTest::keyClick(dialog->detailsBox(), Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([&] { return !guard; }));
    // The cart's inputs (its JSON form): the tax-rate table the screen loads
    // may reach the lines after the scan, which is no change of the dialog's.
    EXPECT_EQ(cart().toJson(), before.toJson());

    // Saving trims the texts and stores the chosen status's key.
    screen.totals()->findChild<QToolButton*>(QStringLiteral("shippingDetailsButton"))->click();
    dialog = waitForDialog<ShippingDetailsDialogDesktop>(screen);
    ASSERT_TRUE(dialog);
    QTest::keyClicks(dialog->detailsBox(), QStringLiteral("  Express  "));
    dialog->addressBox()->setFocus();
    QTest::keyClicks(dialog->addressBox(), QStringLiteral("Rua Augusta 12, Lisboa "));
    dialog->recipientBox()->setFocus();
    QTest::keyClicks(dialog->recipientBox(), QStringLiteral("  Maria Lopes "));
    chooseItem(dialog->statusBox(), QStringLiteral("Delivered"));
    // The guard has to be pointed at the new dialog. It is still null from the first one, and the
    // wait below would end at once, before the save is done.
    guard = dialog;
    QTest::keyClick(dialog->recipientBox(), Qt::Key_Return); // Enter confirms
    ASSERT_TRUE(waitUntil([&] { return !guard; }));
    EXPECT_EQ(cart().shippingDetails, QStringLiteral("Express"));
    EXPECT_EQ(cart().shippingAddress, QStringLiteral("Rua Augusta 12, Lisboa"));
    EXPECT_EQ(cart().deliveredTo, QStringLiteral("Maria Lopes"));
    EXPECT_EQ(cart().shippingStatus, QStringLiteral("delivered"));
    // Builds the sale's JSON straight from the cart, so the fields are checked without going
    // through a payment.
    const QJsonObject sale = SellPayloadMapper::fromCartState(cart(), std::nullopt, 1, QStringLiteral("final"));
    EXPECT_EQ(sale.value(QStringLiteral("shipping_details")).toString(), QStringLiteral("Express"));
    EXPECT_EQ(sale.value(QStringLiteral("shipping_status")).toString(), QStringLiteral("delivered"));
    EXPECT_EQ(sale.value(QStringLiteral("delivered_to")).toString(), QStringLiteral("Maria Lopes"));

    // Reopened, it shows what the cart holds; saving it unchanged changes nothing.
    const CartState saved = cart();
    screen.totals()->findChild<QToolButton*>(QStringLiteral("shippingDetailsButton"))->click();
    dialog = waitForDialog<ShippingDetailsDialogDesktop>(screen);
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->statusBox()->currentText(), QStringLiteral("Delivered"));
    EXPECT_EQ(dialog->recipientBox()->text(), QStringLiteral("Maria Lopes"));
    guard = dialog;
    dialog->findChild<QPushButton*>(QStringLiteral("shippingSave"))->click();
    ASSERT_TRUE(waitUntil([&] { return !guard; }));
    // Compares the whole state with its own operator, not the JSON form used after the Cancel
    // above.
    EXPECT_EQ(cart(), saved);
}

TEST_F(CartDialogsTest, AdditionalOptionsChangeTheCart)
{
    PosScreenDesktop& screen = openScreen();
    scan(QStringLiteral("COLA330"), true);
    ASSERT_TRUE(waitUntil([&] { return !cart().items.isEmpty(); }));
    // Written to the cart directly, so the dialog has a note to show when it opens and to keep
    // when it is cancelled.
    container().read(cartProvider).setSaleNote(QStringLiteral("gift wrap"));

    screen.totals()->findChild<QToolButton*>(QStringLiteral("additionalOptionsButton"))->click();
    auto* dialog = waitForDialog<AdditionalOptionsDialog>(screen);
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->saleNoteBox()->toPlainText(), QStringLiteral("gift wrap"));
    // The lists are filled after the dialog opens. Entry 0 of the tax box is "None", so a count
    // above 1 means that the rates are there.
    ASSERT_TRUE(waitUntil([&] { return dialog->taxBox()->count() > 1 && dialog->agentBox()->count() > 0; }));
    EXPECT_EQ(dialog->taxBox()->itemText(0), QStringLiteral("None"));

    // A tax rate applies at once and stays after Cancel, as does an agent.
    const QString rate = dialog->taxBox()->itemText(1);
    chooseItem(dialog->taxBox(), rate);
    ASSERT_TRUE(cart().overallTaxId.has_value());
    EXPECT_GT(cart().overallTaxPercent, 0.0);
    EXPECT_GT(cart().totalTax(), 0.0);
    chooseItem(dialog->agentBox(), dialog->agentBox()->itemText(1));
    ASSERT_TRUE(cart().commissionAgentId.has_value());
    // Kept to show below that the choice outlives both the Cancel and the second opening, and
    // reaches the sale.
    const int agent = *cart().commissionAgentId;
    // Notes typed, then cancelled: the notes stay as they were.
    dialog->saleNoteBox()->setFocus();
    // Selected so that the typing replaces "gift wrap" instead of being added to it.
    dialog->saleNoteBox()->selectAll();
    QTest::keyClicks(dialog->saleNoteBox(), QStringLiteral("changed"));
    QPointer<AdditionalOptionsDialog> guard(dialog);
    dialog->findChild<QPushButton*>(QStringLiteral("optionsCancel"))->click();
    ASSERT_TRUE(waitUntil([&] { return !guard; }));
    EXPECT_EQ(cart().saleNote, QStringLiteral("gift wrap"));
    EXPECT_TRUE(cart().overallTaxId.has_value());
    EXPECT_EQ(cart().commissionAgentId, agent);

    // Reopened: the choices show the cart; "None" clears the tax; Save writes the notes.
    screen.totals()->findChild<QToolButton*>(QStringLiteral("additionalOptionsButton"))->click();
    dialog = waitForDialog<AdditionalOptionsDialog>(screen);
    ASSERT_TRUE(dialog);
    // The reopened dialog loads its rates anew, so the cart's rate may be selected a moment after
    // the dialog appears.
    ASSERT_TRUE(waitUntil([&] { return dialog->taxBox()->currentText() == rate; }));
    chooseItem(dialog->taxBox(), QStringLiteral("None"));
    EXPECT_FALSE(cart().overallTaxId.has_value());
    // The percentage must go together with the id; left behind, it would still describe a tax that
    // is no longer chosen.
    EXPECT_EQ(cart().overallTaxPercent, 0.0);
    dialog->saleNoteBox()->clear();
    dialog->staffNoteBox()->setFocus();
    QTest::keyClicks(dialog->staffNoteBox(), QStringLiteral("call before delivery"));
    guard = dialog;
    dialog->findChild<QPushButton*>(QStringLiteral("optionsSave"))->click();
    ASSERT_TRUE(waitUntil([&] { return !guard; }));
    // Qt treats a null and an empty QString as equal, so the check holds for either form of a
    // cleared note.
    EXPECT_EQ(cart().saleNote, QString());
    EXPECT_EQ(cart().staffNote, QStringLiteral("call before delivery"));
    const QJsonObject sale = SellPayloadMapper::fromCartState(cart(), std::nullopt, 1, QStringLiteral("final"));
    EXPECT_EQ(sale.value(QStringLiteral("staff_note")).toString(), QStringLiteral("call before delivery"));
    EXPECT_EQ(sale.value(QStringLiteral("commission_agent")).toInt(), agent);
}

// The exchange rate box starts from the cart and is written by "Save" only;
// what does not read as a rate above 0 gives 1, which the sale leaves out.
TEST_F(CartDialogsTest, TheExchangeRateBoxReachesTheCartAndTheSale)
{
    PosScreenDesktop& screen = openScreen();
    scan(QStringLiteral("COLA330"), true);
    ASSERT_TRUE(waitUntil([&] { return !cart().items.isEmpty(); }));
    auto open = [&] {
        screen.totals()->findChild<QToolButton*>(QStringLiteral("additionalOptionsButton"))->click();
        return waitForDialog<AdditionalOptionsDialog>(screen);
    };
    // Clears the box first, because it opens with the cart's rate and the typed keys would be
    // added to that.
    auto type = [](AdditionalOptionsDialog* dialog, const QString& text) {
        dialog->exchangeRateBox()->setFocus();
        dialog->exchangeRateBox()->clear();
        QTest::keyClicks(dialog->exchangeRateBox(), text);
    };
    // Clicks the named button and returns true once the dialog is deleted, so that the next open()
    // cannot find the old one.
    auto close = [&](AdditionalOptionsDialog* dialog, const char* button) {
        QPointer<AdditionalOptionsDialog> guard(dialog);
        dialog->findChild<QPushButton*>(QString::fromLatin1(button))->click();
        return waitUntil([&] { return !guard; });
    };
    // A function and not a value: the payload is built from the cart as it stands at the moment of
    // the call.
    auto sale = [&] { return SellPayloadMapper::fromCartState(cart(), std::nullopt, 1, QStringLiteral("final")); };

    AdditionalOptionsDialog* dialog = open();
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->exchangeRateBox()->text(), QStringLiteral("1.0"));
    // A comma typed as the decimal sign is understood: 3,75 is stored as 3.75, and the reopened
    // box shows it with a point.
    type(dialog, QStringLiteral("3,75"));
    ASSERT_TRUE(close(dialog, "optionsSave"));
    EXPECT_DOUBLE_EQ(cart().exchangeRate, 3.75);
    EXPECT_DOUBLE_EQ(sale().value(QStringLiteral("exchange_rate")).toDouble(), 3.75);

    dialog = open();
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->exchangeRateBox()->text(), QStringLiteral("3.75"));
    type(dialog, QStringLiteral("9"));
    ASSERT_TRUE(close(dialog, "optionsCancel"));
    EXPECT_DOUBLE_EQ(cart().exchangeRate, 3.75) << "Cancel drops the typed rate";

    for (const char* unreadable : {"abc", "-2", ""}) {
        // Put back on every turn, so the 1 found afterwards comes from this Save and not from the
        // turn before.
        container().read(cartProvider).setExchangeRate(3.75);
        dialog = open();
        ASSERT_TRUE(dialog);
        type(dialog, QString::fromLatin1(unreadable));
        ASSERT_TRUE(close(dialog, "optionsSave"));
        EXPECT_DOUBLE_EQ(cart().exchangeRate, 1.0) << unreadable;
        EXPECT_FALSE(sale().contains(QStringLiteral("exchange_rate"))) << unreadable;
    }
}

// Checks the reading of the text by itself, without a dialog. Spaces around the number are
// ignored, a comma is a decimal sign even in English, where it normally groups thousands, and
// infinity, though above 0, gives 1.
TEST(AdditionalOptionsChoices, ExchangeRateText)
{
    const QLocale english(QLocale::English);
    // Egyptian Arabic writes numbers with its own digits and decimal sign. The table has a number
    // in that form, made by toString(), and a plain "2", since both can be typed under this
    // locale.
    const QLocale arabic(QLocale::Arabic, QLocale::Egypt);
    const struct {
        QString text;
        QLocale locale;
        double rate;
    } cases[] = {
        {QStringLiteral("1.5"), english, 1.5},
        {QStringLiteral(" 1,5 "), english, 1.5},
        {QStringLiteral("2"), arabic, 2},
        {arabic.toString(2.5), arabic, 2.5},
        {QStringLiteral("abc"), english, 1},
        {QString(), english, 1},
        {QStringLiteral("inf"), english, 1},
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(AdditionalOptionsDialog::exchangeRateFrom(c.text, c.locale), c.rate) << c.text.toStdString();
}

TEST(AdditionalOptionsChoices, TaxAndPriceGroupEntries)
{
    TaxRate vat;
    vat.id = 3;
    vat.name = QStringLiteral("VAT");
    vat.amount = 15;
    TaxRate low;
    low.id = 4;
    low.name = QStringLiteral("Low");
    low.amount = 12.5;
    const auto taxes = AdditionalOptionsDialog::taxChoices({vat, low});
    // "None" comes first and has no id, followed by the two rates in the order given.
    ASSERT_EQ(taxes.size(), 3);
    EXPECT_EQ(taxes[0], (AdditionalOptionsDialog::Choice{std::nullopt, QStringLiteral("None")}));
    // The percentage is written with one decimal even when it is whole: 15 becomes 15.0%.
    EXPECT_EQ(taxes[1], (AdditionalOptionsDialog::Choice{3, QStringLiteral("VAT (15.0%)")}));
    EXPECT_EQ(taxes[2].label, QStringLiteral("Low (12.5%)"));

    auto group = [](std::optional<qint64> spg, std::optional<QString> name) {
        CustomerGroup g;
        g.sellingPriceGroupId = spg;
        g.sellingPriceGroupName = name;
        return g;
    };
    // Four customer groups give two choices: the two that share price group 2 become one entry,
    // the one without a price group is left out, and price group 7, whose name has no text, is
    // labelled by its id.
    const auto groups = AdditionalOptionsDialog::priceGroupChoices(
        {group(2, QStringLiteral("Wholesale")), group(2, QStringLiteral("Wholesale")), group(std::nullopt, std::nullopt),
         group(7, QString())});
    ASSERT_EQ(groups.size(), 2);
    EXPECT_EQ(groups[0], (AdditionalOptionsDialog::Choice{2, QStringLiteral("Wholesale")}));
    EXPECT_EQ(groups[1], (AdditionalOptionsDialog::Choice{7, QStringLiteral("Price group 7")}));
}

// Renders the three dialogs in light, dark and Arabic to /tmp/shots-dialogs-a
// when POS_SHOTS is set, for a look by eye.
TEST_F(CartDialogsTest, Screenshots)
{
    // True for a variable that is unset and for one that is set but empty; both skip the test.
    if (qEnvironmentVariableIsEmpty("POS_SHOTS"))
        GTEST_SKIP() << "set POS_SHOTS to render";
    QDir().mkpath(QStringLiteral("/tmp/shots-dialogs-a"));
    PosScreenDesktop& screen = openScreen();
    scan(QStringLiteral("COLA330"), true);
    ASSERT_TRUE(waitUntil([&] { return !cart().items.isEmpty(); }));
    // Fills the shipping dialog for the pictures. The address is the first argument, ahead of the
    // details, and the status is given by its key, not its label.
    container().read(cartProvider).updateShippingDetails(QStringLiteral("Rua Augusta 12, Lisboa"),
                                                         QStringLiteral("Express"), QStringLiteral("Maria Lopes"),
                                                         QStringLiteral("shipped"));
    struct Variant {
        const char* name;
        bool dark;
        QLocale locale;
    };
    const Variant variants[] = {{"light", false, QLocale(QLocale::English)},
                                {"dark", true, QLocale(QLocale::English)},
                                {"arabic", false, l10n::interfaceLocale(QLocale(QLocale::Arabic))},
                                {"arabic_dark", true, l10n::interfaceLocale(QLocale(QLocale::Arabic))}};
    // Locale, theme and direction are in place before the language change is broadcast, so the
    // screen relabels itself with the new settings.
    for (const Variant& v : variants) {
        QLocale::setDefault(v.locale);
        screen.setLocale(v.locale);
        AppTheme::apply(*qApp, v.dark);
        qApp->setLayoutDirection(v.locale.textDirection());
        // As a switch of language in the program does: the screen relabels itself.
        l10n::broadcastLanguageChange();
        // Saves a picture of the dialog, then closes it and waits until it is deleted, since the
        // next variant looks for a dialog of the same type. A failed ASSERT in here leaves just
        // this function, not the test.
        auto shoot = [&](QDialog* d, const char* what) {
            ASSERT_TRUE(d);
            d->adjustSize();
            runDueEvents(); // laid out and painted before the grab
            d->grab().save(QStringLiteral("/tmp/shots-dialogs-a/%1_%2.png").arg(QLatin1String(what), QLatin1String(v.name)));
            QPointer<QDialog> guard(d);
            // Rejected and not saved, so the cart's details are the same for the next variant.
            d->reject();
            ASSERT_TRUE(waitUntil([&] { return !guard; }));
        };
        screen.header()->findChild<QToolButton*>(QStringLiteral("headerCalculator"))->click();
        auto* calc = waitForDialog<PosCalculatorDialogDesktop>(screen);
        QTest::keyClicks(calc->keyInput(), QStringLiteral("7/2="));
        shoot(calc, "calculator");
        screen.totals()->findChild<QToolButton*>(QStringLiteral("shippingDetailsButton"))->click();
        shoot(waitForDialog<ShippingDetailsDialogDesktop>(screen), "shipping");
        screen.totals()->findChild<QToolButton*>(QStringLiteral("additionalOptionsButton"))->click();
        auto* options = waitForDialog<AdditionalOptionsDialog>(screen);
        // Waits for the rates, so the picture is taken with the list filled.
        waitUntil([&] { return options->taxBox()->count() > 1; });
        shoot(options, "options");
    }
    // The default locale, the theme and the layout direction belong to the whole process. The last
    // variant leaves them Arabic, dark and right to left, and tests that run later in this program
    // would inherit that.
    QLocale::setDefault(QLocale(QLocale::English));
    screen.setLocale(QLocale(QLocale::English));
    AppTheme::apply(*qApp, false);
    qApp->setLayoutDirection(Qt::LeftToRight);
}

} // namespace
