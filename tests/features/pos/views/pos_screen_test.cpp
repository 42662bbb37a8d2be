// The selling screen driven as a cashier and a scanner drive it: key events
// into the search box, clicks on cards, rows and the action bar.
#include "pos_screen_fixture.h"

#include "core/connectivity/connectivity_service.h"
#include "features/business_details/providers/business_details_provider.h"
#include "core/database/connection.h"
#include "core/keyboard/virtual_keyboard_util.h"
#include "core/l10n/retranslate.h"
#include "core/sync/sync_status.h"
#include "features/permissions_profile/providers/user_auth_profile_provider.h"
#include "features/pos/providers/pos_providers.h"
#include "features/pos/providers/pos_sale_providers.h"
#include "features/pos/views/screens/pos_screen_hooks.h"
#include "features/pos/views/widgets/cart_table_row_desktop.h"
#include "features/pos/views/widgets/classic_action_bar.h"
#include "features/pos/views/widgets/pos_cart_items_list_desktop.h"
#include "features/pos/views/widgets/pos_product_card_desktop.h"
#include "features/pos/views/widgets/pos_product_panel_desktop.h"
#include "features/pos/views/widgets/pos_screen_header_desktop.h"
#include "features/pos/views/widgets/pos_sound_player.h"
#include "features/pos/views/widgets/pos_totals_details_desktop.h"
#include "features/pos/views/widgets/product_search_box.h"
#include "features/pos/views/widgets/variation_choice_list.h"

#include "generated/l10n/s.h"
#include "test_support/keyboard_recorder.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QAction>
#include <QMenu>
#include <QComboBox>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <QWheelEvent>

#include <gmock/gmock.h>

#include <functional>
#include <utility>

namespace {

// Gives null while the cart holds no line for that variation, so the tests wait for a non-null
// result before reading the line's quantity or price. The ids are variation ids, not product ids:
// product 101's line is found under 1010.
const CartItem* lineOf(const CartState& cart, int variationId) { return cart.lineOf(variationId); }

// Searches the cards the panel holds at this moment and gives null for a product that has no card
// yet. Tests therefore use it twice over: as the condition that the grid's page has loaded, and as
// the way to the card.
PosProductCardDesktop* cardOf(PosScreenDesktop& screen, int productId)
{
    for (PosProductCardDesktop* card : screen.productPanel()->cards())
        if (card->product().id == productId)
            return card;
    return nullptr;
}

// --- scanning and searching ------------------------------------------------------------

TEST_F(PosScreenTest, AScannerAddsASkuWithoutEnterAndTheBoxIsReadyForTheNext)
{
    PosScreenDesktop& screen = openScreen();
    // The second argument says whether Enter ends the code. Here it does not, so the add has to
    // come from the search box settling on the scanned text by itself.
    scan(QStringLiteral("COLA330"), false);
    ASSERT_TRUE(waitUntil([&] { return lineOf(cart(), 1010) != nullptr; }));
    EXPECT_EQ(lineOf(cart(), 1010)->quantity, 1);
    EXPECT_TRUE(screen.searchField()->text().isEmpty());
    EXPECT_EQ(infoBarText(), QStringLiteral("Cola 330ml (COLA330) added to cart"));
    ASSERT_TRUE(waitUntil([&] { return screen.searchField()->hasFocus(); }));
    // The same code again raises the line.
    scan(QStringLiteral("COLA330"), true);
    // The null test comes first because the condition is polled; a line that is missing for a
    // moment then counts as not yet instead of being dereferenced.
    ASSERT_TRUE(waitUntil([&] { return lineOf(cart(), 1010) && lineOf(cart(), 1010)->quantity == 2; }));
    ASSERT_EQ(screen.cartList()->rows().size(), 1);
    EXPECT_EQ(screen.cartList()->rows()[0]->quantityBox()->text(), QStringLiteral("2"));
}

// A notice after a notice is told in the bar already on show, not in a new window.
TEST_F(PosScreenTest, ANoticeAfterANoticeTakesTheBarOnShow)
{
    PosScreenDesktop& screen = openScreen();
    scan(QStringLiteral("COLA330"), true);
    ASSERT_TRUE(waitUntil([&] { return infoBarText() == QStringLiteral("Cola 330ml (COLA330) added to cart"); }));
    // A QPointer turns null when the bar is destroyed. That lets the test tell a reused bar from a
    // new one, and later wait for the real end of the closed bar.
    QPointer<PosInfoBar> first = screen.infoBar();
    ASSERT_TRUE(first && first->isVisible());
    scan(QStringLiteral("999000111"), true);
    ASSERT_TRUE(waitUntil([&] { return infoBarText().contains(QStringLiteral("999000111")); }));
    // Comparing addresses proves the reuse: the warning is shown by the very object that showed
    // the success notice, with its severity and title changed in place.
    EXPECT_EQ(screen.infoBar(), first.data());
    EXPECT_EQ(first->severity(), PosSeverity::warning);
    EXPECT_EQ(first->title(), QStringLiteral("Warning"));
    // Closed, the next notice comes in a bar of its own.
    first->close();
    // Waiting for the pointer to turn null asks for more than a hidden bar: closing has to delete
    // it. The visible bar checked further down is then certainly another one.
    ASSERT_TRUE(waitUntil([&] { return first.isNull(); }));
    scan(QStringLiteral("COLA330"), true);
    ASSERT_TRUE(waitUntil([&] { return infoBarText().contains(QStringLiteral("added to cart")); }));
    EXPECT_TRUE(screen.infoBar()->isVisible());
    EXPECT_EQ(screen.infoBar()->severity(), PosSeverity::success);
}

TEST_F(PosScreenTest, ASubSkuAddsThatVariationAndAScaleLabelItsWeight)
{
    PosScreenDesktop& screen = openScreen();
    scan(QStringLiteral("TSH-RED"), true);
    ASSERT_TRUE(waitUntil([&] { return lineOf(cart(), 1021) != nullptr; }));
    // Scanning one variation's own code must not bring in its sibling, so 1022 of the same shirt
    // has to stay out of the cart.
    EXPECT_EQ(lineOf(cart(), 1022), nullptr);

    scan(QStringLiteral("201234502345"), true);
    ASSERT_TRUE(waitUntil([&] { return lineOf(cart(), 1030) != nullptr; }));
    // The last digits of the label, 02345, turn up as the quantity 2.345. The comparison allows
    // 1e-9 because 2.345 has no exact binary value.
    EXPECT_NEAR(lineOf(cart(), 1030)->quantity, 2.345, 1e-9);
    EXPECT_EQ(screen.cartList()->rows().size(), 2);
    // The expected text is built from the stored quantity instead of being written out: at two
    // decimals, whether 2.345 reads as 2.34 or 2.35 depends on the binary value behind it.
    EXPECT_EQ(screen.cartList()->rows()[1]->quantityBox()->text(), QString::number(lineOf(cart(), 1030)->quantity, 'f', 2));
}

TEST_F(PosScreenTest, ACodeThatMatchesNothingSaysSoAndStaysSelected)
{
    PosScreenDesktop& screen = openScreen();
    // Counted before the scan, because opening the screen may already have played something. Only
    // growth beyond this figure is put down to the unknown code.
    const int sounds = screen.soundPlayer()->playCount();
    scan(QStringLiteral("999000111"), true);
    ASSERT_TRUE(waitUntil([&] { return infoBarText().contains(QStringLiteral("999000111")); }));
    EXPECT_EQ(screen.infoBar()->severity(), PosSeverity::warning);
    EXPECT_EQ(screen.soundPlayer()->lastPlayed(), PosSeverity::warning);
    EXPECT_GT(screen.soundPlayer()->playCount(), sounds);
    EXPECT_EQ(screen.searchField()->selectedText(), QStringLiteral("999000111"));
    EXPECT_TRUE(cart().items.isEmpty());
    // The next scan replaces the code.
    scan(QStringLiteral("COLA330"), true);
    ASSERT_TRUE(waitUntil([&] { return lineOf(cart(), 1010) != nullptr; }));
}

// However the text ends, a text that finds nothing is told (warning sound and
// notice) once; a scanned or submitted code stays selected for the next
// scan, a person's typing is left alone.
TEST_F(PosScreenTest, NothingFoundIsToldWhetherTheTextEndsWithEnterOrTheSearchSettles)
{
    // One way for a text to end. text is typed or scanned, enter says whether Return follows it,
    // and selected is what the field must show afterwards: the whole text selected, or no
    // selection.
    struct Case {
        const char* name;
        const char* text;
        bool scanner;
        bool enter;
        bool selected;
    };
    const Case cases[] = {
        {"a scanner without Enter", "999000222", true, false, true},
        {"typing that pauses", "Zqx", false, false, false},
        {"typing ended with Enter", "Qzx", false, true, true},
        // A quick typist's short word is theirs to go on with: not selected to be replaced by a scan.
        {"fast typing", "Zxqw", false, false, false},
    };
    PosScreenDesktop& screen = openScreen();
    QLineEdit* field = screen.searchField();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString text = QString::fromLatin1(c.text);
        field->clear();
        // Moves the fake clock well on, so that the first key of this case does not seem to follow
        // closely on the last key of the case before. Without the gap, two cases could run
        // together as one burst of keys.
        fakeNowUs_ += 1'000'000;
        const int sounds = screen.soundPlayer()->playCount();
        // Scanned text goes through scan, which sends its own Enter when asked. Typed text goes in
        // at a step of 120, except Zxqw at 25: faster than the others, yet still to be treated as
        // a person's typing.
        if (c.scanner)
            scan(text, c.enter);
        else
            typeSlowly(text, text == QLatin1String("Zxqw") ? 25 : 120);
        // For typing, Return is a separate key after the text; for a scan it was already sent
        // along with the code.
        if (!c.scanner && c.enter)
            QTest::keyClick(field, Qt::Key_Return);
        // Each case uses a text of its own and the notice quotes it, so a notice left over from
        // the case before cannot satisfy this wait.
        ASSERT_TRUE(waitUntil([&] { return infoBarText() == QStringLiteral("No product matches the code %1.").arg(text); }));
        EXPECT_EQ(screen.soundPlayer()->lastPlayed(), PosSeverity::warning);
        EXPECT_EQ(field->text(), text);
        EXPECT_EQ(field->selectedText(), c.selected ? text : QString());
        // Told once: the list settling again for the same text stays quiet.
        const int told = screen.soundPlayer()->playCount();
        EXPECT_GT(told, sounds);
        // Two reloads that could tell the same failure again: the screen's own first page, then a
        // fetch with the very term that found nothing.
        screen.fetchInitialProducts();
        container().read(paginatedProductsProvider).fetchInitial(screen.searchBox()->filterWithSearchTerm(text));
        ASSERT_TRUE(waitUntil([&] { return !container().read(paginatedProductsProvider).state().isLoadingInitial; }));
        // Handlers queued by the finished load run here. Comparing the sound count before they had
        // run would prove nothing about a second warning.
        QCoreApplication::processEvents();
        EXPECT_EQ(screen.soundPlayer()->playCount(), told);
    }
    EXPECT_TRUE(cart().items.isEmpty());
}

// Text and Enter arrive together, before the name search can have answered. The Enter must be
// remembered until the list is there and then pick its one product, instead of being judged
// against an empty list.
TEST_F(PosScreenTest, EnterBeforeTheListArrivesWaitsForItInsteadOfSayingNothingMatches)
{
    PosScreenDesktop& screen = openScreen();
    // Not a code: the name search lists one product, which Enter then picks.
    scan(QStringLiteral("Cola"), true);
    ASSERT_TRUE(waitUntil([&] { return lineOf(cart(), 1010) != nullptr; }));
    EXPECT_FALSE(infoBarText().startsWith(QStringLiteral("No product matches")));
    // The box empties itself just after the pick (on the next turn of the event loop).
    EXPECT_TRUE(waitUntil([&] { return screen.searchField()->text().isEmpty(); }));
}

TEST_F(PosScreenTest, SlowTypingSearchesButAddsNothingUntilEnter)
{
    PosScreenDesktop& screen = openScreen();
    typeSlowly(QStringLiteral("Col"), 80);
    // Both parts are needed. The term must be the full Col, since a result for a shorter piece of
    // it may arrive first, and the load must be over. The filter is tested before it is read
    // because there may be none yet.
    ASSERT_TRUE(waitUntil([&] {
        const auto& f = container().read(paginatedProductsProvider).state();
        return !f.isLoadingInitial && f.currentFilter && f.currentFilter->searchTerm == QStringLiteral("Col");
    }));
    EXPECT_TRUE(cart().items.isEmpty());
    // The search box fills its own list after the provider has its result, so the tile is waited
    // for separately. Enter sent before that would be the waiting case tested above, not the
    // picking of a listed product.
    ASSERT_TRUE(waitUntil([&] { return screen.searchBox()->tiles().size() == 1; }));
    // One product listed: Enter picks it.
    QTest::keyClick(screen.searchField(), Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return lineOf(cart(), 1010) != nullptr; }));
}

TEST_F(PosScreenTest, MutedSoundsStaySilentButTheNoticeShows)
{
    PosScreenDesktop& screen = openScreen();
    // toggleMute flips the current setting and does not set a given value, so the test calls it a
    // second time at its end to leave the sounds as it found them.
    container().read(soundMutedProvider).toggleMute();
    const int sounds = screen.soundPlayer()->playCount();
    scan(QStringLiteral("COLA330"), true);
    ASSERT_TRUE(waitUntil([&] { return lineOf(cart(), 1010) != nullptr; }));
    EXPECT_FALSE(infoBarText().isEmpty());
    // An unchanged count, read after the line is in the cart and the notice has text, shows that
    // the notice does not depend on the sound.
    EXPECT_EQ(screen.soundPlayer()->playCount(), sounds);
    container().read(soundMutedProvider).toggleMute();
}

// --- products and variations --------------------------------------------------------------

TEST_F(PosScreenTest, AVariableProductAsksForItsVariationAndAnEmptyOneCannotBePicked)
{
    PosScreenDesktop& screen = openScreen();
    // The first page of products loads after the screen has opened, so the card has to be waited
    // for before it can be clicked.
    ASSERT_TRUE(waitUntil([&] { return cardOf(screen, 102) != nullptr; }));
    QTest::mouseClick(cardOf(screen, 102), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return screen.openVariationDialog() != nullptr; }));
    VariationSelectionDialogDesktop* dialog = screen.openVariationDialog();
    // Opening the dialog must not add anything yet; the product goes into the cart through the
    // variation chosen in it.
    EXPECT_TRUE(cart().items.isEmpty());
    ASSERT_EQ(dialog->entries().size(), 2);
    VariationChoiceEntry* blue = dialog->entries()[1];
    EXPECT_EQ(blue->stockText(), QStringLiteral("Out of Stock"));
    // A click on the sold-out choice must do nothing: no line is added and the dialog stays open,
    // which the click on the red choice further down relies on.
    QTest::mouseClick(blue, Qt::LeftButton);
    EXPECT_TRUE(cart().items.isEmpty());
    VariationChoiceEntry* red = dialog->entries()[0];
    EXPECT_EQ(red->stockText(), QStringLiteral("Low Stock: 3"));
    QTest::mouseClick(red, Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return lineOf(cart(), 1021) != nullptr; }));
    // The dialog goes away by itself once a choice is taken. It is waited for, as closing may take
    // another turn of the event loop after the line has been added.
    ASSERT_TRUE(waitUntil([&] { return screen.openVariationDialog() == nullptr; }));
    EXPECT_EQ(infoBarText(), QStringLiteral("T-Shirt (Red) added to cart"));
    ASSERT_TRUE(waitUntil([&] { return searchHoldsFocus(screen); }));
}

// A cashier with a scanner in one hand picks the variation by keyboard: the
// first choice that can be taken has the focus and Enter takes it.
TEST_F(PosScreenTest, TheVariationIsPickedWithTheKeyboard)
{
    PosScreenDesktop& screen = openScreen();
    ASSERT_TRUE(waitUntil([&] { return cardOf(screen, 102) != nullptr; }));
    QTest::mouseClick(cardOf(screen, 102), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return screen.openVariationDialog() != nullptr; }));
    VariationSelectionDialogDesktop* dialog = screen.openVariationDialog();
    // The dialog's own focus, as with the search field (see searchHoldsFocus).
    ASSERT_TRUE(waitUntil([&] { return dialog->focusWidget() == dialog->entries()[0]; }));
    QTest::keyClick(dialog->entries()[0], Qt::Key_Down); // the other one is out of stock
    // Down finds no other choice that can be taken, so the focus stays on the first entry instead
    // of landing on the sold-out one, where Enter would have nothing to add.
    EXPECT_EQ(dialog->focusWidget(), dialog->entries()[0]);
    QTest::keyClick(dialog->focusWidget(), Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return lineOf(cart(), 1021) != nullptr; }));
    ASSERT_TRUE(waitUntil([&] { return screen.openVariationDialog() == nullptr; }));
}

TEST_F(PosScreenTest, ACardShowsStockLeftAfterTheCartAndRefusesWhenNoneIsLeft)
{
    PosScreenDesktop& screen = openScreen();
    ASSERT_TRUE(waitUntil([&] { return cardOf(screen, 101) != nullptr; }));
    EXPECT_EQ(cardOf(screen, 103)->stockText(), QStringLiteral("No stock tracking"));
    // The last argument is the quantity: 40 pieces, the product's whole stock, so that exactly
    // nothing is left. Adding through the notifier skips the screen's own checks and gets to that
    // edge in one step.
    container().read(cartProvider).addItem(cardOf(screen, 101)->product(),
                                           cardOf(screen, 101)->product().productVariations[0].variations[0], 1, 40);
    // Checked without waiting: the card has to follow the cart within the same call, so that a
    // click straight afterwards is already refused.
    EXPECT_TRUE(cardOf(screen, 101)->isOutOfStock());
    EXPECT_EQ(cardOf(screen, 101)->stockText(), QStringLiteral("0.00 UN in stock"));
    QTest::mouseClick(cardOf(screen, 101), Qt::LeftButton);
    // Still 40, not 41: the click on a card with nothing left changed neither the line nor its
    // quantity.
    EXPECT_EQ(lineOf(cart(), 1010)->quantity, 40);
}

// A variable product's stock is the same figure in the search list as on its
// card: all its variations at the screen's location (not its first
// variation's alone, nor another location's), less what the cart holds.
TEST_F(PosScreenTest, TheSearchListAndTheCardShowOneStockOfTheLocation)
{
    // Each inner list is one variation, with pairs of location and stock. At location 1 that makes
    // 2 + 3 + 4 = 9. The 30 and the 1 belong to location 2 and would show up as 40 if locations
    // were mixed; the first variation alone would show 2.
    addVariableProduct(105, QStringLiteral("Hoodie"), {{{1, 2}, {2, 30}}, {{1, 3}, {2, 1}}, {{1, 4}}});
    PosScreenDesktop& screen = openScreen();
    ASSERT_TRUE(waitUntil([&] { return cardOf(screen, 105) != nullptr; }));
    // Gives an empty text unless exactly one tile is listed, so a list that is still filling, or
    // still shows other products, reads as not ready and the helper can be polled.
    const auto tileStock = [&] {
        const auto tiles = screen.searchBox()->tiles();
        return tiles.size() == 1 ? tiles.first()->findChild<QLabel*>(QStringLiteral("tileStock"))->text() : QString();
    };
    typeSlowly(QStringLiteral("Hood"), 80);
    ASSERT_TRUE(waitUntil([&] { return !tileStock().isEmpty(); }));
    EXPECT_EQ(tileStock(), QStringLiteral("In stock: 9"));
    EXPECT_EQ(cardOf(screen, 105)->stockText(), QStringLiteral("9.00 UN in stock"));

    const Product hoodie = cardOf(screen, 105)->product();
    // Two of the second variation, so the total falls from 9 to 7. Taking them from a variation
    // other than the first shows that the cart's share is counted over the whole product.
    container().read(cartProvider).addItem(hoodie, hoodie.productVariations[0].variations[1], 1, 2);
    EXPECT_EQ(cardOf(screen, 105)->stockText(), QStringLiteral("7.00 UN in stock"));
    // The term is changed from Hood to Hoodi to get a fresh search, whose tile must already take
    // the cart into account.
    screen.searchField()->clear();
    typeSlowly(QStringLiteral("Hoodi"), 80);
    ASSERT_TRUE(waitUntil([&] { return tileStock() == QStringLiteral("In stock: 7"); })) << tileStock().toStdString();
}

// A product stored behind the grid's back shows once the grid is pulled down
// at its top: two notches of the wheel up over a card, as the wheel of a
// touchpad pulls. One notch, or a turn downwards between, is not a pull.
TEST_F(PosScreenTest, PullingTheGridDownAtItsTopLoadsItsFirstPageAgain)
{
    PosScreenDesktop& screen = openScreen();
    ASSERT_TRUE(waitUntil([&] { return cardOf(screen, 101) != nullptr; }));
    addSimpleProduct(190, QStringLiteral("Almond Biscotti"), QStringLiteral("BISC01"), 2.5, 12);
    // Lets the pending database writes finish first. The grid is then checked to be still without
    // the product, so that its later appearance can only come from the pull.
    settleLocalWrites();
    ASSERT_EQ(cardOf(screen, 190), nullptr);
    QScrollBar* bar = screen.productPanel()->grid()->verticalScrollBar();
    // The pull counts at the top of the grid, so the test makes sure it starts there before it
    // turns the wheel.
    ASSERT_EQ(bar->value(), bar->minimum());

    // A wheel turned over a card goes on from the card, which takes no wheel,
    // to the grid's viewport. A sent event stops at its receiver, so it is
    // sent where the turn ends up, at the point over the card.
    auto turn = [&](int delta) {
        // The card's position is worked out anew for each turn, in viewport coordinates, so the
        // event still lies over the card if the grid has moved meanwhile.
        QWidget* viewport = screen.productPanel()->grid()->viewport();
        const QPoint over = cardOf(screen, 101)->mapTo(viewport, QPoint(10, 10));
        QWheelEvent wheel(QPointF(over), viewport->mapToGlobal(QPointF(over)), QPoint(), QPoint(0, delta), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(viewport, &wheel);
    };
    // A wheel notch is 120 in Qt's angle units. The sequence is up, down, up, up: the turn down
    // cancels the first notch, the third turn counts as the first again, and the fourth completes
    // the two that make a pull.
    turn(120);
    turn(-120);
    turn(120);
    EXPECT_FALSE(container().read(paginatedProductsProvider).state().isLoadingInitial) << "no pull yet";
    turn(120);
    // Read in the same call as the turn, before any event can finish the load. A wait here could
    // miss the short time in which the loading state is set.
    EXPECT_TRUE(container().read(paginatedProductsProvider).state().isLoadingInitial) << "the ring shows while it loads";
    ASSERT_TRUE(waitUntil([&] { return cardOf(screen, 190) != nullptr; }));
    EXPECT_FALSE(container().read(paginatedProductsProvider).state().isLoadingInitial);
}

// --- cart rows ----------------------------------------------------------------------------------

TEST_F(PosScreenTest, ARowTakesTypedQuantitiesAndRefusesMoreThanTheStock)
{
    PosScreenDesktop& screen = openScreen();
    scan(QStringLiteral("TSH-RED"), true);
    ASSERT_TRUE(waitUntil([&] { return screen.cartList()->rows().size() == 1; }));
    CartTableRowDesktop* row = screen.cartList()->rows()[0];
    QLineEdit* qty = row->quantityBox();

    // The text is selected so that the typed figure replaces the old one instead of being added to
    // it. The comma counts as a decimal sign, and on Return the box rewrites 2,5 as 2.50.
    qty->setFocus();
    qty->selectAll();
    QTest::keyClicks(qty, QStringLiteral("2,5"));
    QTest::keyClick(qty, Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return lineOf(cart(), 1021)->quantity == 2.5; }));
    EXPECT_EQ(qty->text(), QStringLiteral("2.50"));

    // The stock at the location is 3.
    qty->setFocus();
    qty->selectAll();
    QTest::keyClicks(qty, QStringLiteral("4"));
    QTest::keyClick(qty, Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return infoBarText() == QStringLiteral("Maximum available stock is 3."); }));
    EXPECT_EQ(screen.infoBar()->severity(), PosSeverity::error);
    // A quantity above the stock is refused whole, not cut down to 3: the line keeps 2.5 and the
    // box goes back to showing it.
    EXPECT_EQ(lineOf(cart(), 1021)->quantity, 2.5);
    EXPECT_EQ(qty->text(), QStringLiteral("2.50"));

    // Zero is no way to remove a line: the box returns to the last accepted quantity. Removing is
    // left to the decrease button, tested at the end.
    qty->setFocus();
    qty->selectAll();
    QTest::keyClicks(qty, QStringLiteral("0"));
    QTest::keyClick(qty, Qt::Key_Return);
    EXPECT_EQ(qty->text(), QStringLiteral("2.50"));

    // The step is not cut back to the stock; at the stock the button stops.
    QTest::mouseClick(row->increaseButton(), Qt::LeftButton);
    // 2.5 plus one step gives 3.5, above the stock of 3. Typing and stepping follow different
    // rules here: a typed 4 is refused, while a step may pass the limit once and then finds its
    // button disabled.
    ASSERT_TRUE(waitUntil([&] { return lineOf(cart(), 1021)->quantity == 3.5; }));
    EXPECT_FALSE(screen.cartList()->rows()[0]->increaseButton()->isEnabled());
    EXPECT_EQ(screen.cartList()->rows()[0]->increaseButton()->toolTip(), QStringLiteral("Maximum available stock is 3."));
    // 1 or less: decreasing removes the line.
    container().read(cartProvider).updateQuantity(1021, 1);
    // The quantity was set to exactly 1 through the notifier, the upper edge of the range in which
    // a decrease removes the line instead of lowering it.
    QTest::mouseClick(screen.cartList()->rows()[0]->decreaseButton(), Qt::LeftButton);
    EXPECT_TRUE(cart().items.isEmpty());
}

TEST_F(PosScreenTest, ARowSendsAChangedPriceAndIgnoresATinyOne)
{
    PosScreenDesktop& screen = openScreen();
    scan(QStringLiteral("COLA330"), true);
    ASSERT_TRUE(waitUntil([&] { return screen.cartList()->rows().size() == 1; }));
    QLineEdit* price = screen.cartList()->rows()[0]->priceBox();
    EXPECT_EQ(price->text(), QStringLiteral("2.50"));
    price->setFocus();
    price->selectAll();
    // 2.5004 differs from the current price by 0.0004, which two decimals cannot show. The line
    // must keep exactly 2.5, so leaving the box with such a value is no price change.
    QTest::keyClicks(price, QStringLiteral("2.5004"));
    QTest::keyClick(price, Qt::Key_Return);
    EXPECT_EQ(lineOf(cart(), 1010)->unitPrice, 2.5);
    price->setFocus();
    price->selectAll();
    QTest::keyClicks(price, QStringLiteral("3,25"));
    QTest::keyClick(price, Qt::Key_Return);
    // The percentage checked next is the gain over the cost: (3.25 - 1.5) / 1.5 = 1.1667, shown as
    // 116.7%.
    ASSERT_TRUE(waitUntil([&] { return lineOf(cart(), 1010)->unitPrice == 3.25; }));
    // Margin 1.5 → 3.25 without tax.
    EXPECT_TRUE(screen.cartList()->rows()[0]->marginText().contains(QStringLiteral("116.7%")));
}

TEST_F(PosScreenTest, ARowOffersTheUnitsOfItsProduct)
{
    Unit piece;
    piece.id = 1;
    piece.actualName = QStringLiteral("Piece");
    piece.shortName = QStringLiteral("pc");
    // Copied from the piece and then changed, so the box starts with the same remaining fields.
    // Its base unit is the piece, and one box stands for 6 of them.
    Unit box = piece;
    box.id = 2;
    box.actualName = QStringLiteral("Box");
    box.shortName = QStringLiteral("box");
    box.baseUnitId = 1;
    box.baseUnitMultiplier = 6;
    PosScreenDesktop& screen = openScreen();
    ASSERT_TRUE(waitUntil([&] { return cardOf(screen, 103) != nullptr; }));
    // A copy of the card's product, given its units by hand. The cart line then carries a second
    // unit that the stored product does not need to have.
    Product cheese = cardOf(screen, 103)->product();
    cheese.unit = piece;
    cheese.subUnitIds = QList<int>{2};
    container().read(cartProvider).addItem(cheese, cheese.productVariations[0].variations[0], 1, 1);
    // The list of every unit has not loaded: only the product's own unit is known.
    ASSERT_EQ(screen.cartList()->rows().size(), 1);
    QComboBox* units = screen.cartList()->rows()[0]->unitBox();
    EXPECT_EQ(units->count(), 1);
    // With a single unit there is nothing to choose, so the box is shown but disabled.
    EXPECT_FALSE(units->isEnabled());

    // Hands the list its inputs directly, as if every unit had loaded. The product's sub-unit id 2
    // can now be resolved to the box, and setUnit carries the choice back to the cart.
    PosCartItemsListDesktop::Inputs in;
    in.allUnits = {piece, box};
    in.setUnit = [this](int id, const Unit& u, int base) { container().read(cartProvider).setItemUnit(id, u, base); };
    screen.cartList()->setItems(cart().items, in);
    // Fetched again after setItems, so the checks look at the row now shown and not at a widget
    // that may have been replaced.
    units = screen.cartList()->rows()[0]->unitBox();
    ASSERT_EQ(units->count(), 2);
    EXPECT_TRUE(units->isEnabled());
    // The choice is made as a user makes it: open the list, Down from Piece to Box, Return.
    // Setting the index by code would not count as the user's activation in a QComboBox.
    units->showPopup();
    QTest::keyClick(units->view(), Qt::Key_Down);
    QTest::keyClick(units->view(), Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return lineOf(cart(), 1030)->unitMultiplier == 6; }));
    EXPECT_EQ(lineOf(cart(), 1030)->selectedSubUnitId, 2);
}

// Stock counts base units; a line sold in boxes of 12 holds at most what the
// pieces make up: 20 boxes are refused with 20 pieces in stock, and the card
// counts a box in the cart as 12 of its pieces.
TEST_F(PosScreenTest, LimitsCountTheStockInTheUnitTheLineIsSoldIn)
{
    // 20 pieces in stock with 12 to a box: a stock that is not a whole number of boxes, so that
    // counting in the wrong unit gives a visibly different figure.
    addSimpleProduct(150, QStringLiteral("Eggs"), QStringLiteral("EGG12"), 0.3, 20);
    Unit piece;
    piece.id = 1;
    piece.actualName = QStringLiteral("Piece");
    Unit box = piece;
    box.id = 2;
    box.actualName = QStringLiteral("Box");
    box.baseUnitId = 1;
    box.baseUnitMultiplier = 12;
    PosScreenDesktop& screen = openScreen();
    ASSERT_TRUE(waitUntil([&] { return cardOf(screen, 150) != nullptr; }));
    const Product eggs = cardOf(screen, 150)->product();
    CartNotifier& notifier = container().read(cartProvider);
    notifier.addItem(eggs, eggs.productVariations[0].variations[0], 1, 1);
    notifier.setItemUnit(1500, box, 1);
    ASSERT_EQ(lineOf(cart(), 1500)->unitMultiplier, 12);
    // One box takes 12 of the 20 pieces and leaves 8. Counted as one unit, the card would read 19.
    EXPECT_EQ(cardOf(screen, 150)->stockText(), QStringLiteral("8.00 UN in stock"));

    ASSERT_EQ(screen.cartList()->rows().size(), 1);
    CartTableRowDesktop* row = screen.cartList()->rows()[0];
    // The row's limit is in the line's own unit: 20 pieces / 12 = 1.6667 boxes, kept unrounded.
    EXPECT_NEAR(row->maxQuantity(), 20.0 / 12.0, 1e-9);
    QLineEdit* qty = row->quantityBox();
    qty->setFocus();
    qty->selectAll();
    QTest::keyClicks(qty, QStringLiteral("20"));
    QTest::keyClick(qty, Qt::Key_Return);
    // The limit is told as 1.66, cut off and not rounded. 1.67 boxes would be 20.04 pieces, more
    // than there are.
    ASSERT_TRUE(waitUntil([&] { return infoBarText() == QStringLiteral("Maximum available stock is 1.66."); }));
    EXPECT_EQ(lineOf(cart(), 1500)->quantity, 1);
    EXPECT_EQ(qty->text(), QStringLiteral("1"));

    // A second box would need 24 pieces: the card is out of stock with one more.
    notifier.updateQuantity(1500, 2);
    EXPECT_FALSE(screen.cartList()->rows()[0]->increaseButton()->isEnabled());
    // Two boxes were set through the notifier, which takes them although they pass the limit. With
    // less than nothing left, the card has to read as out of stock, just as it does at zero.
    EXPECT_TRUE(cardOf(screen, 150)->isOutOfStock());
}

// --- totals and actions -----------------------------------------------------------------------

TEST_F(PosScreenTest, TypedDiscountReachesTheCartOnlyWhenCommitted)
{
    PosScreenDesktop& screen = openScreen();
    scan(QStringLiteral("COLA330"), true);
    ASSERT_TRUE(waitUntil([&] { return !cart().items.isEmpty(); }));
    QLineEdit* discount = screen.discountField();
    discount->setFocus();
    QTest::keyClicks(discount, QStringLiteral("12,345"));
    // The field takes two decimals, so the last typed 5 is dropped. The comma stays as typed until
    // the value is committed.
    EXPECT_EQ(discount->text(), QStringLiteral("12,34"));
    EXPECT_EQ(cart().overallDiscountValue, 0);
    // An index set by code does not count as the user's choice in QComboBox, so the test sends the
    // panel's signal itself. Changing the type also commits the pending text: the cart gets
    // percentage and 12.34 together, before Return is pressed.
    screen.totals()->discountTypeBox()->setCurrentIndex(1);
    Q_EMIT screen.totals()->discountTypeChanged(QStringLiteral("percentage"));
    EXPECT_EQ(cart().overallDiscountType, QStringLiteral("percentage"));
    EXPECT_NEAR(cart().overallDiscountValue, 12.34, 1e-9);
    QTest::keyClick(discount, Qt::Key_Return);
    // 12.34 percent of one cola at 2.50 is 0.3085.
    EXPECT_NEAR(cart().overallDiscountAmount(), 2.5 * 0.1234, 1e-9);
}

// Whenever the cart is replaced (a completed sale, a suspended or held one, a
// resumed order) the discount and shipping boxes show the new cart's own
// values, and leaving a box then applies nothing of the previous cart.
TEST_F(PosScreenTest, TheTotalsBoxesFollowTheCartWhenItIsReplaced)
{
    PosScreenDesktop& screen = openScreen();
    CartNotifier& notifier = container().read(cartProvider);
    // A state without lines but with charges of its own: 3 percent discount and 2 shipping. These
    // differ from what each round types, so values left over from the previous cart cannot pass
    // for them.
    CartState resumed;
    resumed.overallDiscountType = CartItem::kPercentage;
    resumed.overallDiscountValue = 3;
    resumed.shippingCharges = 2;
    // One way to replace the cart, and what the two boxes and the discount type must show right
    // after it. Empty texts stand for a cart without discount and shipping.
    struct Case {
        const char* how;
        std::function<void()> replace;
        QString discount, shipping, type;
    };
    // The lambdas capture by reference and run later in the loop, so the notifier and the resumed
    // state must stay in scope until the loop is done.
    const Case cases[] = {
        {"a completed sale", [&] { awaitTask(notifier.resetCartAndCustomer()); }, QString(), QString(), CartItem::kFixed},
        {"a suspended sale", [&] { notifier.resetCart(); }, QString(), QString(), CartItem::kFixed},
        {"a held order",
         [&] {
             // The name must be set before the key goes out, as F8 asks for it. An ASSERT in here
             // leaves this lambda and not the test; the checks after the replacement still run.
             holdAnswer_ = QStringLiteral("Table 1");
             QTest::keyClick(screen.searchField(), Qt::Key_F8);
             ASSERT_TRUE(waitUntil([&] { return cart().items.isEmpty(); }));
         },
         QString(), QString(), CartItem::kFixed},
        {"a resumed order", [&] { notifier.updateCartState(resumed); }, QStringLiteral("3.00"), QStringLiteral("2.00"),
         CartItem::kPercentage},
    };
    QLineEdit* discount = screen.discountField();
    QLineEdit* shipping = screen.shippingField();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        scan(QStringLiteral("COLA330"), true);
        ASSERT_TRUE(waitUntil([&] { return !cart().items.isEmpty(); }));
        // Each round commits shipping 4 and a discount of 1.5 first, so that there is an old value
        // in both boxes which could leak into the new cart.
        shipping->setFocus();
        shipping->selectAll();
        QTest::keyClicks(shipping, QStringLiteral("4"));
        QTest::keyClick(shipping, Qt::Key_Return);
        discount->setFocus();
        discount->selectAll();
        QTest::keyClicks(discount, QStringLiteral("1,5"));
        QTest::keyClick(discount, Qt::Key_Return);
        ASSERT_EQ(cart().overallDiscountValue, 1.5);
        ASSERT_EQ(cart().shippingCharges, 4);
        // Leaves the discount box before the cart is replaced. Otherwise its own loss of focus
        // would come after the replacement and mix with the focus moves made below.
        screen.searchField()->setFocus();

        c.replace();
        EXPECT_EQ(discount->text(), c.discount);
        EXPECT_EQ(shipping->text(), c.shipping);
        EXPECT_EQ(screen.selectedDiscountType(), c.type);
        // A copy, not a reference: the comparison needs the values as they were before the focus
        // moved through the boxes.
        const CartState replaced = cart();
        // Into each box and out again: the cart keeps its own values.
        discount->setFocus();
        shipping->setFocus();
        screen.searchField()->setFocus();
        EXPECT_EQ(cart().overallDiscountValue, replaced.overallDiscountValue);
        EXPECT_EQ(cart().overallDiscountType, replaced.overallDiscountType);
        EXPECT_EQ(cart().shippingCharges, replaced.shippingCharges);
        // The resumed order brings charges with it, so the whole cart is cleared and not just its
        // lines; the next round then starts from nothing.
        notifier.clearEntireCart();
    }
}

// F8 with the focus still in the discount box: what was typed there belongs
// to the order held, and the next customer's box starts empty.
TEST_F(PosScreenTest, AHoldTakesTheDiscountStillBeingTyped)
{
    PosScreenDesktop& screen = openScreen();
    scan(QStringLiteral("COLA330"), true);
    ASSERT_TRUE(waitUntil([&] { return !cart().items.isEmpty(); }));
    QLineEdit* discount = screen.discountField();
    discount->setFocus();
    // No Return follows: the 1 exists in the box alone when F8 arrives, and the hold has to commit
    // it before it stores the cart.
    QTest::keyClicks(discount, QStringLiteral("1"));
    holdAnswer_ = QStringLiteral("Table 2");
    QTest::keyClick(discount, Qt::Key_F8);
    ASSERT_TRUE(waitUntil([&] { return container().read(heldOrdersProvider).state().size() == 1 && cart().items.isEmpty(); }));
    // Reads the stored order back from its JSON, which shows that the discount was in the cart
    // before it was written, not merely in the live state.
    EXPECT_EQ(CartState::fromJson(container().read(heldOrdersProvider).state()[0].cart).overallDiscountValue, 1);
    EXPECT_TRUE(discount->text().isEmpty());
    // The late loss of focus is the risk: after the hold, leaving the box must not apply the held
    // order's 1 to the empty cart of the next customer.
    screen.searchField()->setFocus();
    EXPECT_EQ(cart().overallDiscountValue, 0);
}

TEST_F(PosScreenTest, TheActionBarFollowsTheCartAndItsFinalSaleRules)
{
    PosScreenDesktop& screen = openScreen();
    ClassicActionBar* bar = screen.actionBar();
    // With an empty cart there is nothing to cancel, save, hold or pay. The held and recent
    // buttons lead to other sales, so they stay enabled.
    for (const char* role : {"cancel", "draft", "quotation", "suspend", "credit", "card", "hold", "multiplePay", "cash"})
        EXPECT_FALSE(bar->button(QString::fromLatin1(role))->isEnabled()) << role;
    EXPECT_TRUE(bar->button(QStringLiteral("held"))->isEnabled());
    EXPECT_TRUE(bar->button(QStringLiteral("recent"))->isEnabled());
    scan(QStringLiteral("COLA330"), true);
    ASSERT_TRUE(waitUntil([&] { return bar->button(QStringLiteral("cash"))->isEnabled(); }));
    EXPECT_TRUE(bar->totalLabel()->text().contains(QStringLiteral("Total Payable: ")));

    // Inputs are given to the bar directly, which sets the two counts without a server or stored
    // orders. actionsEnabled stays true, so the payment buttons can be disabled only by the
    // overdue rule.
    ClassicActionBar::Inputs overdue;
    overdue.permissions = PosPermissions(true, {}, QJsonObject());
    overdue.actionsEnabled = true;
    overdue.overdueCount = 2;
    overdue.heldCount = 3;
    bar->setInputs(overdue);
    EXPECT_TRUE(bar->button(QStringLiteral("draft"))->isEnabled());
    EXPECT_FALSE(bar->button(QStringLiteral("cash"))->isEnabled());
    EXPECT_FALSE(bar->button(QStringLiteral("credit"))->isEnabled());
    EXPECT_EQ(bar->overdueNote()->text(), QStringLiteral("2 overdue invoices: Draft or Quotation only"));
    EXPECT_FALSE(bar->overdueNote()->isHidden());
    EXPECT_EQ(bar->heldBadge()->text(), QStringLiteral("3"));
    // The count sits on the button's outer corner, off its label.
    QPushButton* held = bar->button(QStringLiteral("held"));
    ASSERT_TRUE(waitUntil([&] { return bar->heldBadge()->isVisible(); }));
    // Both rectangles are mapped into the bar's coordinates, since the badge and the button need
    // not share a parent. The centre of the badge must lie on the button's top right corner, with
    // a pixel of tolerance for QRect's inclusive edges.
    const QRect badge(bar->heldBadge()->mapTo(bar, QPoint()), bar->heldBadge()->size());
    const QRect button(held->mapTo(bar, QPoint()), held->size());
    EXPECT_GE(badge.center().x(), button.right() - 1);
    EXPECT_LE(badge.center().y(), button.top() + 1);
}

// The figures keep their cells while a new figure fits and widen for a
// longer one: after each scan every figure reads the new cart, whole.
TEST_F(PosScreenTest, TheTotalsAndThePayableTotalShowEachScansSumWhole)
{
    // A price long enough to outgrow cells that fit 2.50: with the cola it makes 123459.28.
    addSimpleProduct(901, QStringLiteral("Grand Piano"), QStringLiteral("PIANO901"), 123456.78, 5);
    PosScreenDesktop& screen = openScreen();
    PosTotalsDetailsDesktop* totals = screen.totals();
    QLabel* payable = screen.actionBar()->totalLabel();
    // sizeHint is the room the label asks for its present text, so a label smaller than that in
    // either direction is cutting its figure.
    const auto shownWhole = [](QLabel* label) {
        return label->width() >= label->sizeHint().width() && label->height() >= label->sizeHint().height();
    };
    // The line count is waited for first and the sums are read after it, so they are compared with
    // the cart of this scan. An ASSERT inside leaves the lambda, not the test.
    const auto expectFigures = [&](int lines) {
        const MoneyFormat money = currentMoneyFormat(container());
        QLabel* count = totals->value(QStringLiteral("totals_itemsCount"));
        QLabel* before = totals->value(QStringLiteral("totals_totalBeforeDiscount"));
        ASSERT_TRUE(waitUntil([&] { return count->text() == QString::number(lines); }));
        EXPECT_EQ(before->text(), money.format(cart().subtotalBeforeDiscounts()));
        // The payable label holds markup, so the formatted amount is escaped the same way before
        // it is looked for; a currency sign or space that needs escaping would otherwise not
        // match.
        EXPECT_TRUE(payable->text().contains(money.format(cart().finalTotal()).toHtmlEscaped()));
        for (QLabel* label : {count, before, payable}) {
            ASSERT_TRUE(waitUntil([&] { return shownWhole(label); })) << label->objectName().toStdString();
            // A label can have its full size and still be covered or clipped by its parent; an
            // empty visible region catches that.
            EXPECT_FALSE(label->visibleRegion().isEmpty()) << label->objectName().toStdString();
        }
    };
    scan(QStringLiteral("COLA330"), true);
    ASSERT_TRUE(waitUntil([&] { return cart().items.size() == 1; }));
    expectFigures(1);
    scan(QStringLiteral("PIANO901"), true);
    ASSERT_TRUE(waitUntil([&] { return cart().items.size() == 2; }));
    expectFigures(2);
    // 9010 is the piano's variation. Going back to one line checks that the figures also read
    // whole when they get shorter.
    container().read(cartProvider).removeItem(9010);
    ASSERT_TRUE(waitUntil([&] { return cart().items.size() == 1; }));
    expectFigures(1);
}

TEST_F(PosScreenTest, ACustomerWithOverdueInvoicesIsShownAndMayOnlySaveADraftOrQuotation)
{
    PosScreenDesktop& screen = openScreen();
    ClassicActionBar* bar = screen.actionBar();
    scan(QStringLiteral("COLA330"), true);
    ASSERT_TRUE(waitUntil([&] { return bar->button(QStringLiteral("cash"))->isEnabled(); }));
    // A copy of the customer the cart opened with, kept so the test can return to it after the two
    // others.
    const Contact walkIn = *cart().customer;
    // The sandbox holds one overdue invoice of 250.50 for customer 3.
    Contact owing;
    owing.id = 3;
    owing.name = QStringLiteral("Sam Okafor");
    owing.type = QStringLiteral("customer");
    container().read(cartProvider).setCustomer(owing);
    // The count comes from the server, so the bar is checked only once it is there. One invoice
    // gives the singular wording, where the bar's own test had the plural.
    ASSERT_TRUE(waitUntil([&] { return screen.customerOverdueCount() == 1; }));
    EXPECT_EQ(bar->overdueNote()->text(), QStringLiteral("1 overdue invoice: Draft or Quotation only"));
    EXPECT_FALSE(bar->overdueNote()->isHidden());
    for (const char* role : {"cash", "card", "credit", "multiplePay"})
        EXPECT_FALSE(bar->button(QString::fromLatin1(role))->isEnabled()) << role;
    EXPECT_TRUE(bar->button(QStringLiteral("draft"))->isEnabled());
    EXPECT_FALSE(screen.customerOverdueLabel()->isHidden());
    EXPECT_TRUE(screen.customerOverdueLabel()->text().startsWith(QStringLiteral("1 overdue · ")));
    EXPECT_TRUE(screen.customerOverdueLabel()->text().contains(QStringLiteral("250.50")));

    // A customer known only on this computer is not asked about.
    Contact local = owing;
    // A negative id marks a customer the server does not know. The previous customer's count must
    // drop to 0 at once, with no answer to wait for, and the payment buttons must come free again.
    local.id = -4;
    container().read(cartProvider).setCustomer(local);
    EXPECT_EQ(screen.customerOverdueCount(), 0);
    EXPECT_TRUE(bar->button(QStringLiteral("cash"))->isEnabled());
    EXPECT_TRUE(screen.customerOverdueLabel()->isHidden());
    container().read(cartProvider).setCustomer(walkIn);
    // The second request for customer 1: the first went out when the screen opened with the
    // walk-in customer. Waiting for it also gives a wrong request for -4 time to show up before
    // its count is read.
    ASSERT_TRUE(waitUntil([&] { return server().stats().requestCount("/customers/1/overdue") == 2; }));
    EXPECT_EQ(server().stats().requestCount("/customers/-4/overdue"), 0);
    EXPECT_EQ(screen.customerOverdueCount(), 0);
    EXPECT_TRUE(bar->overdueNote()->isHidden());
    EXPECT_TRUE(bar->button(QStringLiteral("cash"))->isEnabled());
}

TEST_F(PosScreenTest, SwapPanelsPutsTheCartOnTheOtherSideAndTheNextScreenKeepsIt)
{
    // A pointer and not a reference, because the screen is destroyed and opened again below. The
    // lambdas capture the pointer itself by reference and so look at the new screen afterwards.
    PosScreenDesktop* screen = &openScreen();
    auto x = [&](const char* name) { return screen->findChild<QWidget*>(QString::fromLatin1(name))->geometry().x(); };
    // trigger returns nothing, so returning its result just ends the lambda at the first match.
    // Falling out of the loop means the menu has no such item, and the test fails.
    auto swap = [&] {
        for (QAction* a : screen->header()->mainMenu()->actions())
            if (a->text() == QStringLiteral("Swap Panels"))
                return a->trigger();
        FAIL() << "no Swap Panels item";
    };
    EXPECT_TRUE(screen->isCartOnLeft());
    EXPECT_LT(x("posCartPanel"), x("posProductCard"));
    swap();
    // The stored choice changes at once, while the panels move when the layout next runs; hence a
    // plain check here and a wait for the positions.
    EXPECT_FALSE(container().read(posLayoutProvider).state().isCartOnLeft);
    ASSERT_TRUE(waitUntil([&] { return x("posCartPanel") > x("posProductCard"); }));
    EXPECT_FALSE(screen->isCartOnLeft());
    // The choice outlives the screen.
    screen_.reset();
    screen = &openScreen();
    ASSERT_TRUE(waitUntil([&] { return x("posCartPanel") > x("posProductCard"); }));
    // Swapped back through the menu, which also checks that the item works on a screen that opened
    // with the cart on the other side.
    swap();
    ASSERT_TRUE(waitUntil([&] { return x("posCartPanel") < x("posProductCard"); }));
    EXPECT_TRUE(container().read(posLayoutProvider).state().isCartOnLeft);
}

TEST_F(PosScreenTest, TheDirectPrintingItemSwitchesDirectPrintingAndShowsItsState)
{
    PosScreenDesktop& screen = openScreen();
    const QString on = QStringLiteral("Direct Printing ON (Click to show print dialog)");
    const QString off = QStringLiteral("Direct Printing OFF (Click to enable direct printing)");
    // Looked up anew for each check, by either of its two texts, since the text changes with the
    // state and a rebuilt menu may hold another action.
    auto item = [&]() -> QAction* {
        for (QAction* a : screen.header()->mainMenu()->actions())
            if (a->text() == on || a->text() == off)
                return a;
        return nullptr;
    };
    ASSERT_NE(item(), nullptr);
    EXPECT_EQ(item()->text(), off);
    EXPECT_TRUE(item()->isEnabled());
    item()->trigger();
    EXPECT_TRUE(directPrint_);
    EXPECT_EQ(item()->text(), on);
    // A change made elsewhere (the printer settings) shows at once.
    awaitTask(container().read(posScreenHooksProvider).directPrint.set(container(), false));
    EXPECT_EQ(item()->text(), off);
    // On and off again: the item must switch from the state it now shows, which the change made
    // elsewhere has altered, and not from the one it last set itself.
    item()->trigger();
    item()->trigger();
    EXPECT_FALSE(directPrint_);
    EXPECT_EQ(item()->text(), off);
    // It sits between the printer settings and the sound item.
    const auto entries = screen.header()->menuEntries();
    int index = -1;
    for (int i = 0; i < entries.size(); ++i)
        if (entries[i].first == off)
            index = i;
    // Found and not the first, so that reading the entry before it is valid.
    ASSERT_GT(index, 0);
    EXPECT_EQ(entries[index - 1].first, QStringLiteral("Printer Settings"));
    EXPECT_EQ(entries[index + 1].first, QStringLiteral("Mute Sounds"));
}

TEST_F(PosScreenTest, TheHeaderShowsPrintingAndSyncingWithoutMovingItsButtons)
{
    PosScreenDesktop& screen = openScreen();
    PosScreenHeaderDesktop* header = screen.header();
    // Taken before anything is shown, as the place the button must keep while the printing
    // indicator fades in and out beside it.
    const QRect sync = header->syncButton()->geometry();
    EXPECT_EQ(header->printingOpacity(), 0.0);
    // setFlags replaces the whole set, so the selected location is given along with the printing
    // flag; left out, it would fall back to its default.
    PosScreenHeaderDesktop::Flags flags;
    flags.selectedLocationId = 1;
    flags.printing = true;
    header->setFlags(flags);
    // Waits for the full opacity, the end of the fade, before the geometry is compared. A shift
    // could otherwise still come after the check.
    ASSERT_TRUE(waitUntil([&] { return header->printingOpacity() == 1.0; }));
    EXPECT_EQ(header->syncButton()->geometry(), sync);
    flags.printing = false;
    header->setFlags(flags);
    header->setFlags(flags); // a rebuild meanwhile does not restart the fade
    ASSERT_TRUE(waitUntil([&] { return header->printingOpacity() == 0.0; }));
    EXPECT_EQ(header->syncButton()->geometry(), sync) << "faded out, the indicator keeps its place";

    // The signed-in user's line draws its green dot: the program's style
    // shows a label of automatic format as plain text, markup and all.
    const auto* user = header->findChild<QLabel*>(QStringLiteral("headerUser"));
    ASSERT_NE(user, nullptr);
    EXPECT_EQ(user->textFormat(), Qt::RichText);

    EXPECT_TRUE(header->syncRing()->isHidden());
    container().read(syncStatusProvider).set(SyncStatus::syncing);
    // The header follows the sync state within the same call. The button is locked meanwhile, so a
    // second sync cannot be started from it.
    EXPECT_FALSE(header->syncRing()->isHidden());
    EXPECT_FALSE(header->syncButton()->isEnabled());
    container().read(syncStatusProvider).set(SyncStatus::idle);
    EXPECT_TRUE(header->syncRing()->isHidden());
}

TEST_F(PosScreenTest, TheMenuFollowsTheRolesAndABusyHeaderLocksWhatCouldChangeTheSale)
{
    const QStringList admin = {QStringLiteral("Refresh Data"), QStringLiteral("Close Shift"), QStringLiteral("Suspended Sales"),
                               QStringLiteral("Swap Panels"), QStringLiteral("Drafts"), QStringLiteral("Quotations"),
                               QStringLiteral("Customer Display"), QStringLiteral("Printer Settings"),
                               QStringLiteral("Direct Printing OFF (Click to enable direct printing)"),
                               QStringLiteral("Mute Sounds"), QStringLiteral("Show All Products"),
                               QStringLiteral("Shift Details"), QStringLiteral("Calculator"), QStringLiteral("Add Expense")};
    // Drops the enabled marks, so that the order of the items can be compared on its own; whether
    // they can be used is checked separately.
    auto texts = [](const QList<QPair<QString, bool>>& entries) {
        QStringList out;
        for (const auto& [text, enabled] : entries)
            out << text;
        return out;
    };
    PosScreenDesktop& screen = openScreen();
    PosScreenHeaderDesktop* header = screen.header();
    // The sandbox's admin holds the role "Admin": every item, in priority order.
    ASSERT_TRUE(waitUntil([&] { return texts(header->menuEntries()) == admin; })) << texts(header->menuEntries()).join(u',').toStdString();
    for (const auto& [text, enabled] : header->menuEntries())
        EXPECT_TRUE(enabled) << text.toStdString();
    // A cashier without permissions is not offered the register and expense items.
    QStringList plain = admin;
    for (const char* gated : {"Close Shift", "Shift Details", "Add Expense"})
        plain.removeAll(QString::fromLatin1(gated));
    // Signing in does not by itself replace a profile already loaded, so the provider is
    // invalidated to make it read the cashier's. The menu then loses its gated items on the open
    // screen, without a restart.
    signIn(QStringLiteral("cashier"), QStringLiteral("cashier-demo"));
    container().invalidate(userAuthProfileProvider);
    ASSERT_TRUE(waitUntil([&] { return texts(header->menuEntries()) == plain; })) << texts(header->menuEntries()).join(u',').toStdString();

    PosScreenHeaderDesktop::Flags flags;
    flags.selectedLocationId = 1;
    flags.allowOverselling = true;
    header->setFlags(flags);
    // With overselling allowed the item for showing all products is not offered. The size check
    // below makes sure that it is the only one gone.
    EXPECT_FALSE(texts(header->menuEntries()).contains(QStringLiteral("Show All Products")));
    EXPECT_EQ(header->menuEntries().size(), plain.size() - 1);

    flags.saleInProgress = true;
    header->setFlags(flags);
    // During a sale the menu keeps its items but each of them is disabled, along with the
    // calculator, location, sync and back controls. The keyboard and full-screen buttons cannot
    // change the sale and stay usable.
    for (const auto& [text, enabled] : header->menuEntries())
        EXPECT_FALSE(enabled) << text.toStdString();
    EXPECT_FALSE(header->calculatorButton()->isEnabled());
    EXPECT_FALSE(header->locationBox()->isEnabled());
    EXPECT_FALSE(header->syncButton()->isEnabled());
    EXPECT_FALSE(header->backButton()->isEnabled());
    EXPECT_TRUE(header->keyboardButton()->isEnabled());
    EXPECT_TRUE(header->fullScreenButton()->isEnabled());
    // Refresh Data stays locked while a refresh runs, the rest is free again.
    flags.saleInProgress = false;
    flags.refreshing = true;
    header->setFlags(flags);
    // With a refresh running and no sale in progress, the menu's entries are expected to be
    // disabled just the same. Clearing the flag frees Refresh Data and the back button.
    for (const auto& [text, enabled] : header->menuEntries())
        EXPECT_FALSE(enabled) << text.toStdString();
    flags.refreshing = false;
    header->setFlags(flags);
    EXPECT_TRUE(header->backButton()->isEnabled());
    EXPECT_EQ(header->menuEntries().first(), qMakePair(QStringLiteral("Refresh Data"), true));
}

// A hook no feature registered is no button that does nothing: the screen
// refuses to start and names it.
TEST_F(PosScreenTest, AScreenWithAHookLeftOutRefusesToStart)
{
    // Each entry removes one hook and gives the name that the error must contain, so that the
    // message points to the missing registration.
    const std::pair<const char*, std::function<void(PosScreenHooks&)>> leftOut[] = {
        {"directPrint", [](PosScreenHooks& h) { h.directPrint.watch = nullptr; }},
        {"paymentDialog", [](PosScreenHooks& h) { h.paymentDialog = nullptr; }},
        {"receipt", [](PosScreenHooks& h) { h.receipt = nullptr; }},
    };
    for (const auto& [name, clear] : leftOut) {
        SCOPED_TRACE(name);
        // A reference to the provider's own hooks, so clearing one here is what the new screen
        // sees. The copy taken next allows the set to be made whole again.
        PosScreenHooks& hooks = container().read(posScreenHooksProvider);
        const PosScreenHooks whole = hooks;
        clear(hooks);
        try {
            // Built directly and not through openScreen: the constructor is expected to throw, so
            // no screen comes to exist. ADD_FAILURE is used because it does not return, and the
            // hooks below are restored in either case.
            PosScreenDesktop screen(container(), 0);
            ADD_FAILURE() << "the screen started";
        } catch (const std::logic_error& e) {
            EXPECT_THAT(e.what(), ::testing::HasSubstr(name));
        }
        hooks = whole;
    }
}

TEST_F(PosScreenTest, ANoticeLeftByASaleIsShownOnceOnTheScreen)
{
    PosScreenDesktop& screen = openScreen();
    const QString text = QStringLiteral("A rounding difference of 0.01 was recorded as paid (cash) on invoice 0042.");
    // Set while the screen is open: the bar must show the notice within the call, and the provider
    // must be empty afterwards, so that a later screen does not tell it again.
    container().read(posSaleNoticeProvider).set(text);
    EXPECT_EQ(infoBarText(), text);
    EXPECT_EQ(screen.infoBar()->severity(), PosSeverity::info);
    EXPECT_FALSE(container().read(posSaleNoticeProvider).state());
}

TEST_F(PosScreenTest, QuickCashOfflineSavesTheSaleLocallyAndEmptiesTheCart)
{
    // Cut off before the screen opens, so the whole sale runs offline from the first load to the
    // saved invoice.
    setConnected(false);
    PosScreenDesktop& screen = openScreen();
    scan(QStringLiteral("COLA330"), true);
    ASSERT_TRUE(waitUntil([&] { return screen.actionBar()->button(QStringLiteral("cash"))->isEnabled(); }));
    // Asks for the payment lines the quick button would use, without starting a sale: one cash
    // line over the full total of 2.50.
    const QList<QJsonObject> lines = screen.prepareQuickPayment(QStringLiteral("cash"));
    ASSERT_EQ(lines.size(), 1);
    EXPECT_EQ(lines[0].value(QStringLiteral("amount")).toDouble(), 2.5);
    EXPECT_EQ(lines[0].value(QStringLiteral("method")).toString(), QStringLiteral("cash"));
    // The spy is connected before the click, so a sale that finishes quickly cannot be missed.
    QSignalSpy finished(&screen, &PosScreenDesktop::saleFinished);
    QTest::mouseClick(screen.actionBar()->button(QStringLiteral("cash")), Qt::LeftButton);
    // Read straight after the click, without a wait: the screen must count as busy and be covered
    // before the first event runs, or a second click could start another sale.
    EXPECT_TRUE(screen.isProcessingSale());
    EXPECT_TRUE(screen.processingCover()->isVisible());
    ASSERT_TRUE(waitUntil([&] { return finished.count() == 1; }, 15000));
    EXPECT_TRUE(finished.at(0).at(0).toBool());
    EXPECT_FALSE(screen.isProcessingSale());
    // The number in the middle is made when the sale is saved, so only the fixed beginning and end
    // of the notice are compared.
    EXPECT_TRUE(infoBarText().startsWith(QStringLiteral("Invoice OFFLINE-")));
    EXPECT_TRUE(infoBarText().endsWith(QStringLiteral(" saved locally.")));
    EXPECT_EQ(screen.infoBar()->severity(), PosSeverity::warning);
    EXPECT_TRUE(cart().items.isEmpty());
    // Looks into the database itself: the notice and the empty cart would also appear if the sale
    // had been dropped, and exactly one queued operation rules out a double save.
    const qint64 queued = db().runBlocking([](Connection& c) {
        return c.scalar(QStringLiteral("SELECT COUNT(*) FROM queued_operations_table WHERE operation_type = 'createSell'"))
            ->toInt64();
    });
    EXPECT_EQ(queued, 1);
    ASSERT_TRUE(waitUntil([&] { return container().read(unsyncedSellsProvider).state().sells.size() == 1; }));
}

TEST_F(PosScreenTest, ClearingTheCartAsksAndKeepsTheChargesOfTheCart)
{
    PosScreenDesktop& screen = openScreen();
    scan(QStringLiteral("COLA330"), true);
    ASSERT_TRUE(waitUntil([&] { return !cart().items.isEmpty(); }));
    container().read(cartProvider).applyShippingCharges(10);
    // The cart and the box are set separately because text set by code does not count as edited by
    // the user and would not bring the charge into the cart.
    screen.shippingField()->setText(QStringLiteral("10"));
    // The answer the fixture gives to the question. Refused first, the same click must leave the
    // line in place; the second time it is accepted.
    confirmAnswer_ = false;
    QTest::mouseClick(screen.actionBar()->button(QStringLiteral("cancel")), Qt::LeftButton);
    EXPECT_EQ(cart().items.size(), 1);
    confirmAnswer_ = true;
    QTest::mouseClick(screen.actionBar()->button(QStringLiteral("cancel")), Qt::LeftButton);
    EXPECT_TRUE(cart().items.isEmpty());
    EXPECT_TRUE(screen.shippingField()->text().isEmpty());
    EXPECT_EQ(infoBarText(), QStringLiteral("Cart cleared"));
}

// --- a stored sale opened for editing ----------------------------------------------------------------

TEST_F(PosScreenTest, TheEditingBannerNamesTheSaleAndF8DoesNothingWhileEditing)
{
    SellDetailsModel sale;
    sale.id = 88;
    sale.invoiceNo = QStringLiteral("0042");
    sale.contactId = 1;
    sale.isQuotation = 1;
    sale.status = QStringLiteral("draft");
    // Set before the screen is opened, so the banner has to be there from the start and not merely
    // react to a change.
    container().read(posEditingSaleProvider).set(sale);
    PosScreenDesktop& screen = openScreen();
    ASSERT_FALSE(screen.editingBanner()->isHidden());
    EXPECT_EQ(screen.editingBannerText()->text(),
              QStringLiteral("Editing quotation 0042. Cash, Card or Multiple Pay saves it as a final sale; Draft or "
                             "Quotation saves it as such."));
    scan(QStringLiteral("COLA330"), true);
    ASSERT_TRUE(waitUntil([&] { return !cart().items.isEmpty(); }));
    // A name is ready for the hold, so if F8 did hold the order it would go through. The line
    // staying in the cart then shows that the key itself is ignored while a sale is edited.
    holdAnswer_ = QStringLiteral("Table 4");
    QTest::keyClick(screen.searchField(), Qt::Key_F8);
    EXPECT_EQ(cart().items.size(), 1);
    EXPECT_TRUE(container().read(heldOrdersProvider).state().isEmpty());

    // The status is draft in both cases; it is the isQuotation flag that decides between the words
    // quotation and draft. The open banner must follow the change.
    sale.isQuotation = 0;
    container().read(posEditingSaleProvider).set(sale);
    EXPECT_TRUE(screen.editingBannerText()->text().startsWith(QStringLiteral("Editing draft 0042.")));

    QTest::mouseClick(screen.cancelEditingButton(), Qt::LeftButton);
    EXPECT_FALSE(container().read(posEditingSaleProvider).state());
    // Cancelling brings back a fresh cart, which is complete only when it has a customer again.
    // Waiting for the empty lines alone could end too early.
    ASSERT_TRUE(waitUntil([&] { return cart().items.isEmpty() && cart().customer; }));
    EXPECT_TRUE(screen.editingBanner()->isHidden());
}

TEST_F(PosScreenTest, F8HoldsTheOrderWhenNoSaleIsEdited)
{
    PosScreenDesktop& screen = openScreen();
    scan(QStringLiteral("COLA330"), true);
    ASSERT_TRUE(waitUntil([&] { return !cart().items.isEmpty(); }));
    holdAnswer_ = QStringLiteral("Table 4");
    // The same key and answer as in the editing test, but with no sale being edited; the pair
    // shows that the editing state alone makes the difference.
    QTest::keyClick(screen.searchField(), Qt::Key_F8);
    ASSERT_TRUE(waitUntil([&] { return container().read(heldOrdersProvider).state().size() == 1; }));
    ASSERT_TRUE(waitUntil([&] { return cart().items.isEmpty(); }));
}

// --- layout ------------------------------------------------------------------------------------

// On a 768-pixel-high screen the cart shows at least six whole lines, and a
// scanned line stays in view: a new one at the bottom, and one raised again
// after the list was scrolled away from it.
TEST_F(PosScreenTest, TheCartShowsSixLinesAndKeepsTheScannedOneInView)
{
    // More lines than a 768-pixel screen shows at once.
    for (int i = 0; i < 14; ++i)
        addSimpleProduct(400 + i, QStringLiteral("Mineral Water %1").arg(i), QStringLiteral("MW%1").arg(i), 1, 50);
    PosScreenDesktop& screen = openScreen(QSize(1366, 768));
    QScrollArea* rows = screen.cartList()->rowsArea();
    // True only if the whole row lies inside the viewport; a row cut at an edge does not count. A
    // line that has no row yet gives false, so the check can be polled while the list is built.
    auto inView = [&](int line) {
        const QList<CartTableRowDesktop*> all = screen.cartList()->rows();
        if (line >= all.size())
            return false;
        const QRect r(all[line]->mapTo(rows->viewport(), QPoint(0, 0)), all[line]->size());
        return rows->viewport()->rect().contains(r);
    };
    for (int i = 0; i < 14; ++i) {
        // MW1 is also the beginning of MW10 to MW13, so the cart must grow by exactly one line for
        // each full code.
        scan(QStringLiteral("MW%1").arg(i), true);
        ASSERT_TRUE(waitUntil([&] { return cart().items.size() == i + 1; }));
        EXPECT_TRUE(waitUntil([&] { return inView(i); })) << "line " << i + 1 << " is out of view";
    }
    const int rowHeight = screen.cartList()->rows().first()->height();
    EXPECT_GE(rows->viewport()->height(), 6 * rowHeight) << "the cart shows fewer than six lines";

    // Without something to scroll, the first line could not leave the view and the check that it
    // comes back would pass for nothing.
    ASSERT_GT(rows->verticalScrollBar()->maximum(), 0) << "the lines fill more than the cart's height";
    rows->verticalScrollBar()->setValue(rows->verticalScrollBar()->maximum());
    ASSERT_FALSE(inView(0));
    scan(QStringLiteral("MW0"), true);
    // The first line reaching 2 shows that the scan raised it where it stands and did not add a
    // line at the bottom, where the list is scrolled to.
    ASSERT_TRUE(waitUntil([&] { return cart().items.first().quantity == 2; }));
    EXPECT_TRUE(waitUntil([&] { return inView(0); })) << "the raised line is out of view";
}

// Every card's picture, name, SKU and stock line stand one below the other
// inside the card, each tall and wide enough for its text.
void expectCardsReadable(PosScreenDesktop& screen)
{
    for (PosProductCardDesktop* card : screen.productPanel()->cards()) {
        SCOPED_TRACE(card->product().name.toStdString());
        // Listed from top to bottom, as the loop compares each part with the one before. The SKU
        // is left out of the list for a card that has none.
        QList<QWidget*> parts = {card->pictureLabel(), card->nameLabel()};
        if (QLabel* sku = card->findChild<QLabel*>(QStringLiteral("cardSku")))
            parts.append(sku);
        parts.append(card->findChild<QLabel*>(QStringLiteral("cardStock")));
        // Starts at -1 so that a first part at 0 passes. QRect's bottom is the last row inside, so
        // parts may touch but not share a row.
        int bottom = -1;
        for (QWidget* part : parts) {
            const QRect r = part->geometry();
            EXPECT_TRUE(card->contentsRect().contains(r)) << part->objectName().toStdString();
            EXPECT_GT(r.top(), bottom) << part->objectName().toStdString() << " overlaps the line above it";
            bottom = r.bottom();
            if (auto* label = qobject_cast<QLabel*>(part); label && !label->text().isEmpty()) {
                // Measures the text in the label's own width with practically unlimited height.
                // Without a wrap flag only the line breaks already in the text count, so a line
                // that is too long shows up as needed width.
                const QRect needed =
                    label->fontMetrics().boundingRect(QRect(0, 0, r.width(), 10000), int(label->alignment()), label->text());
                EXPECT_LE(needed.height(), r.height()) << label->text().toStdString();
                EXPECT_LE(needed.width(), r.width()) << label->text().toStdString();
            }
        }
        EXPECT_GE(card->pictureLabel()->height(), 24);
        // The stock line is never cut: a long one wraps.
        const QString stock = card->findChild<QLabel*>(QStringLiteral("cardStock"))->text();
        // The label may break the stock text over lines. With the breaks turned back into spaces
        // it must equal the full text, which shows that nothing was cut.
        EXPECT_EQ(QString(stock).replace(QLatin1Char('\n'), QLatin1Char(' ')), card->stockText());
    }
}

// At both screen sizes, in English and in Arabic, a long product name takes
// at most two lines of its card and is cut at its end, no line of a card
// runs into the next, also once enough products to scroll have narrowed the
// grid, and the cart's column titles stand over their columns without being cut.
TEST_F(PosScreenTest, LongNamesAndColumnTitlesFitTheirPlaces)
{
    // Puts the language and direction back when the test ends, also when an ASSERT returns early.
    // Both are settings of the whole process, so the tests after this one would otherwise run in
    // the last language used here.
    struct Restore {
        ~Restore()
        {
            QLocale::setDefault(QLocale(QStringLiteral("en")));
            QApplication::setLayoutDirection(Qt::LeftToRight);
            l10n::broadcastLanguageChange();
        }
    } restore;
    addSimpleProduct(201, QStringLiteral("Butter Croissant"), QStringLiteral("MH0003"), 0.64, 150);
    addSimpleProduct(202, QStringLiteral("كرواسون بالزبدة الطازجة"), QStringLiteral("MH0004"), 0.7, 80);
    for (int i = 0; i < 40; ++i)
        addSimpleProduct(300 + i, QStringLiteral("Sparkling Water %1").arg(i), QStringLiteral("SW%1").arg(i), 1, 20);
    for (const char* language : {"en", "ar"}) {
        SCOPED_TRACE(language);
        const QLocale locale(QString::fromLatin1(language));
        // Locale and direction come before the broadcast, so that whoever reacts to the language
        // change already reads the new settings.
        QLocale::setDefault(locale);
        QApplication::setLayoutDirection(locale.textDirection());
        l10n::broadcastLanguageChange();
        for (const QSize size : {QSize(1366, 768), QSize(1920, 1080)}) {
            SCOPED_TRACE(size.width());
            PosScreenDesktop& screen = openScreen(size);
            // Product 339 is the last of the forty added above (300 + 39). Once its card is there,
            // the grid is long enough to scroll and has its narrowed width.
            ASSERT_TRUE(waitUntil([&] { return cardOf(screen, 104) != nullptr && cardOf(screen, 339) != nullptr; }));
            QCoreApplication::processEvents();
            QLabel* name = cardOf(screen, 104)->nameLabel();
            // The card breaks the name itself, with a line break in the label's text, so the lines
            // can be counted and measured one by one. The second ends in an ellipsis, which shows
            // the cut is at the end of the name.
            const QStringList lines = name->text().split(QLatin1Char('\n'));
            ASSERT_EQ(lines.size(), 2) << name->text().toStdString();
            EXPECT_TRUE(lines[0].startsWith(QStringLiteral("EXTRA VIRGIN")));
            EXPECT_TRUE(lines[1].endsWith(QChar(0x2026)));
            for (const QString& line : lines)
                EXPECT_LE(name->fontMetrics().horizontalAdvance(line), name->width()) << line.toStdString();
            // A short name stays whole on one line.
            EXPECT_EQ(cardOf(screen, 101)->nameLabel()->text(), QStringLiteral("COLA 330ML"));
            EXPECT_TRUE(screen.productPanel()->grid()->verticalScrollBar()->isVisible()) << "the grid scrolls";
            expectCardsReadable(screen);

            scan(QStringLiteral("COLA330"), true);
            ASSERT_TRUE(waitUntil([&] { return screen.cartList()->rows().size() == 1; }));
            QCoreApplication::processEvents();
            // Found by its translated text, so that the same search works in both languages.
            QLabel* marginTitle = nullptr;
            const QString marginText = S::of(&screen).cart_profitMarginHeader();
            for (QLabel* l : screen.cartList()->findChildren<QLabel*>())
                if (l->text() == marginText)
                    marginTitle = l;
            ASSERT_NE(marginTitle, nullptr);
            const CartTableRowDesktop* row = screen.cartList()->rows()[0];
            // The title and the margin badge are mapped into the cart list's coordinates. Their
            // centres may differ by up to 16 pixels, which leaves room for padding but not for a
            // title over the neighbouring column.
            const QRect badgeRect(row->mapTo(screen.cartList(), row->marginRect().topLeft()), row->marginRect().size());
            const QRect titleRect(marginTitle->mapTo(screen.cartList(), QPoint(0, 0)), marginTitle->size());
            EXPECT_LE(std::abs(titleRect.center().x() - badgeRect.center().x()), 16);
            const QRect needed = marginTitle->fontMetrics().boundingRect(QRect(0, 0, marginTitle->width(), 1000),
                                                                         Qt::TextWordWrap, marginTitle->text());
            EXPECT_LE(needed.width(), marginTitle->width());
            EXPECT_LE(needed.height(), marginTitle->height());
            // The cart outlives the screen. Left in place, this line would meet the next size,
            // where the test expects its own scan to bring the first row.
            container().read(cartProvider).clearCartItems();
            screen_.reset();
        }
    }
}

// --- languages -------------------------------------------------------------------------------

TEST_F(PosScreenTest, InArabicTheScreenShowsNoneOfItsEnglishLabels)
{
    // Undoes the process-wide language and direction on every way out of the test, as in the
    // layout test above.
    struct Restore {
        ~Restore()
        {
            QLocale::setDefault(QLocale(QStringLiteral("en")));
            QApplication::setLayoutDirection(Qt::LeftToRight);
            l10n::broadcastLanguageChange();
        }
    } restore;
    QLocale::setDefault(QLocale(QStringLiteral("ar")));
    QApplication::setLayoutDirection(Qt::RightToLeft);
    l10n::broadcastLanguageChange();
    PosScreenDesktop& screen = openScreen();
    scan(QStringLiteral("COLA330"), true);
    ASSERT_TRUE(waitUntil([&] { return screen.cartList()->rows().size() == 1; }));
    EXPECT_EQ(screen.actionBar()->button(QStringLiteral("hold"))->text(), QStringLiteral("حجز"));
    EXPECT_EQ(screen.actionBar()->button(QStringLiteral("held"))->text(), QStringLiteral("المحجوزة"));
    EXPECT_EQ(screen.header()->backButton()->text(), QStringLiteral("رجوع"));
    const QStringList english = {QStringLiteral("Go Back"), QStringLiteral("Hold"), QStringLiteral("Held"),
                                 QStringLiteral("Profit Margin"), QStringLiteral("Margin"), QStringLiteral("Full screen"),
                                 QStringLiteral("Hold order (F8)"), QStringLiteral("Held orders (F9)")};
    // Goes through each descendant, hidden ones included, so texts that appear later are checked
    // too. Widgets that are neither label nor button keep an empty text, which is not in the list;
    // their tooltips are still compared.
    for (QWidget* w : screen.findChildren<QWidget*>()) {
        QString text;
        if (auto* label = qobject_cast<QLabel*>(w))
            text = label->text();
        else if (auto* button = qobject_cast<QAbstractButton*>(w))
            text = button->text();
        EXPECT_FALSE(english.contains(text)) << w->objectName().toStdString() << ": " << text.toStdString();
        EXPECT_FALSE(english.contains(w->toolTip())) << w->objectName().toStdString() << ": " << w->toolTip().toStdString();
    }
    // The rows paint their texts: none of them is English either.
    for (CartTableRowDesktop* row : screen.cartList()->rows())
        for (const QString& text : row->paintedTexts())
            EXPECT_FALSE(english.contains(text)) << text.toStdString();
}

} // namespace

// --- the on-screen keyboard ---------------------------------------------------------------

// In touch mode the keyboard opens for the search, shipping and discount boxes
// and closes when the focus leaves them; with a keyboard at hand it stays shut.
TEST_F(PosScreenTest, TheOnScreenKeyboardFollowsTheThreeBoxesInTouchModeOnly)
{
    // Declared before the recorder that writes into it through a pointer. The backend is set back
    // to null at the end of the test, before this list goes out of scope.
    QStringList calls;
    VirtualKeyboardService::setBackendForTesting(std::make_unique<KeyboardRecorder>(&calls));
    PosScreenDesktop& screen = openScreen();
    // Focus events reach a widget only in the active window; without this, setFocus would merely
    // note the wish and the keyboard would not be asked for.
    QApplication::setActiveWindow(screen.window());
    screen.searchBox()->field()->setFocus();
    screen.totals()->shippingBox()->setFocus();
    QCoreApplication::processEvents();
    EXPECT_TRUE(calls.isEmpty()) << "touch mode off";

    container().read(isTouchModeProvider).set(true);
    // The focus rests on the shipping box from the part above, so starting with the search field
    // makes every step a real change. Setting the focus on a box that already has it sends no
    // event, and nothing would be recorded.
    for (QLineEdit* box : {screen.searchBox()->field(), screen.totals()->shippingBox(), screen.totals()->discountBox()}) {
        SCOPED_TRACE(box->objectName().toStdString());
        // Emptied before each box, so that the show being waited for was caused by this box and
        // not by the one before.
        calls.clear();
        box->setFocus();
        ASSERT_TRUE(waitUntil([&] { return calls.contains(QStringLiteral("show")); }));
    }
    calls.clear();
    // Moves the focus to something that is none of the three boxes, which is when the keyboard has
    // to close.
    screen.actionBar()->setFocus();
    ASSERT_TRUE(waitUntil([&] { return calls.contains(QStringLiteral("hide")); }));
    container().read(isTouchModeProvider).set(false);
    VirtualKeyboardService::setBackendForTesting(nullptr);
}

// On a 1366 screen the customer box shows the walk-in customer's name whole,
// clear of the box's glyph and its clear button.
TEST_F(PosScreenTest, TheCustomerBoxShowsTheDefaultCustomerWholeAt1366)
{
    PosScreenDesktop& screen = openScreen(QSize(1366, 768));
    auto* field = screen.findChild<QLineEdit*>(QStringLiteral("posCustomerField"));
    ASSERT_NE(field, nullptr);
    // The walk-in customer is filled in after the screen opens; measuring an empty field would
    // pass whatever its width.
    ASSERT_TRUE(waitUntil([&] { return field->text() == QStringLiteral("Walk-In Customer"); })) << qPrintable(field->text());
    runDueEvents();
    const QMargins margins = field->textMargins();
    // The room for text: the box less its frame, the leading glyph and the clear button's margin.
    const int room = field->width() - margins.left() - margins.right() - 14 - 12 - 8;
    // The check compares the name's drawn width with the room left, so it also holds for another
    // font, where a fixed pixel width would not.
    EXPECT_GE(room, field->fontMetrics().horizontalAdvance(field->text())) << "box " << field->width();
    // The name is shown from its start.
    field->home(false);
    EXPECT_EQ(field->cursorPosition(), 0);
}
