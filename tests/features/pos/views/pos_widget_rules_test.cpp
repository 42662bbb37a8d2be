// Rules of the selling screen's widgets that need no screen: scanner timing,
// typed amounts, units of a line, the margin, the variation choices and the
// invoice page and file name checks.
#include "features/pos/views/screens/pos_invoice_safety.h"
#include "features/pos/views/widgets/cart_table_row_desktop.h"
#include "features/pos/views/widgets/pos_cart_items_list_desktop.h"
#include "features/pos/views/widgets/pos_view_helpers.h"
#include "features/pos/views/widgets/product_search_box.h"
#include "features/pos/views/widgets/variation_choice_list.h"
#include "test_support/wait.h"

#include <QAbstractItemModel>
#include <QComboBox>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QApplication>
#include <QPointer>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

namespace {

struct ScanCase {
    const char* name;
    QList<QPair<int, qint64>> changes; // new length, time in ms
    bool scanner;
};

TEST(ScanDetector, TellsAScannerFromAPerson)
{
    const ScanCase cases[] = {
        {"a scanner's code", {{1, 0}, {2, 8}, {3, 16}, {4, 24}, {5, 32}, {6, 40}, {7, 48}, {8, 56}}, true},
        {"a slow scanner, every gap under 50 ms", {{1, 0}, {2, 45}, {3, 90}, {4, 135}, {5, 180}, {6, 225}}, true},
        {"a fast typist's short word", {{1, 0}, {2, 20}, {3, 40}, {4, 60}}, false},
        {"a fast typist averaging under 50 ms with one slower gap",
         {{1, 0}, {2, 20}, {3, 40}, {4, 120}, {5, 140}, {6, 160}, {7, 180}}, false},
        {"keys 50 ms apart are a person", {{1, 0}, {2, 50}, {3, 100}, {4, 150}, {5, 200}, {6, 250}}, false},
        {"a paste of three characters", {{3, 0}}, true},
        {"a pause restarts the measure", {{1, 0}, {2, 10}, {3, 20}, {4, 30}, {5, 400}, {6, 410}, {7, 420}}, false},
        {"after the pause fast keys count again",
         {{1, 0}, {2, 400}, {3, 410}, {4, 420}, {5, 430}, {6, 440}, {7, 450}}, true},
        {"deleting everything forgets the keys", {{1, 0}, {2, 10}, {3, 20}, {4, 25}, {0, 30}, {1, 40}, {2, 45}}, false},
    };
    for (const ScanCase& c : cases) {
        ScanDetector d;
        for (const auto& [length, ms] : c.changes)
            d.textChanged(length, ms * 1000);
        EXPECT_EQ(d.typedByScanner(), c.scanner) << c.name;
    }
}

TEST(PosTypedNumbers, KeepTheLongestAmountPrefix)
{
    EXPECT_EQ(posview::keepMoneyPrefix(QStringLiteral("12.345"), 2), QStringLiteral("12.34"));
    EXPECT_EQ(posview::keepMoneyPrefix(QStringLiteral("5,5"), 2), QStringLiteral("5,5"));
    EXPECT_EQ(posview::keepMoneyPrefix(QStringLiteral("1.2.3"), 2), QStringLiteral("1.2"));
    EXPECT_EQ(posview::keepMoneyPrefix(QStringLiteral("abc"), 2), QString());
    EXPECT_EQ(posview::keepMoneyPrefix(QStringLiteral("10.00051"), 4), QStringLiteral("10.0005"));
    EXPECT_EQ(posview::parseNumber(QStringLiteral("12,5")), 12.5);
    EXPECT_FALSE(posview::parseNumber(QStringLiteral("")));
    EXPECT_FALSE(posview::parseNumber(QStringLiteral("x")));
    EXPECT_EQ(posview::quantityText(3), QStringLiteral("3"));
    EXPECT_EQ(posview::quantityText(2.5), QStringLiteral("2.50"));
}

Unit unit(int id, const char* name, std::optional<int> base = std::nullopt)
{
    Unit u;
    u.id = id;
    u.actualName = QString::fromLatin1(name);
    u.shortName = QString::fromLatin1(name);
    u.baseUnitId = base;
    return u;
}

QStringList names(const QList<Unit>& units)
{
    QStringList out;
    for (const Unit& u : units)
        out.append(*u.shortName);
    return out;
}

TEST(CartLineUnits, BaseUnitFirstThenItsSubUnitsOnce)
{
    const QList<Unit> all = {unit(1, "Piece"), unit(2, "Box", 1), unit(3, "Dozen", 1), unit(4, "Litre")};
    Product p;
    p.unitId = 1;
    VariationDetail v;
    v.id = 9;
    CartItem line(p, v, 1, 1);
    EXPECT_EQ(names(PosCartItemsListDesktop::availableUnits(line, all)), (QStringList{"Piece", "Box", "Dozen"}));

    p.subUnitIds = QList<int>{3, 99, 1};
    line = CartItem(p, v, 1, 1);
    EXPECT_EQ(names(PosCartItemsListDesktop::availableUnits(line, all)), (QStringList{"Piece", "Dozen"}));

    Product without;
    line = CartItem(without, v, 1, 1);
    EXPECT_TRUE(PosCartItemsListDesktop::availableUnits(line, all).isEmpty());
}

// The purchase price carries no tax; a margin worked out against a price
// with tax would show a loss-making line as profitable.
TEST(CartRowMargin, ComparesPricesWithoutTax)
{
    Product p;
    p.type = QStringLiteral("single");
    TaxRate tax;
    tax.id = 5;
    tax.amount = 25;
    p.productTax = tax;
    VariationDetail v;
    v.id = 7;
    v.defaultPurchasePrice = QStringLiteral("10");
    // 12.00 with 25 % tax is 9.60 without: below the cost of 10.
    const CartItem taxed(p, v, 1, 12.0);
    ASSERT_TRUE(CartTableRowDesktop::profitMargin(taxed));
    EXPECT_NEAR(*CartTableRowDesktop::profitMargin(taxed), -4.0, 1e-9);

    Product untaxed;
    VariationDetail cheap = v;
    cheap.defaultPurchasePrice = QStringLiteral("8");
    EXPECT_NEAR(*CartTableRowDesktop::profitMargin(CartItem(untaxed, cheap, 1, 10.0)), 25.0, 1e-9);
    cheap.defaultPurchasePrice = QStringLiteral("not a number");
    EXPECT_FALSE(CartTableRowDesktop::profitMargin(CartItem(untaxed, cheap, 1, 10.0)));
    CartItem boxes(untaxed, v, 1, 130.0);
    boxes.unitMultiplier = 12; // a box of 12 costs 120
    EXPECT_NEAR(*CartTableRowDesktop::profitMargin(boxes), 130.0 / 120.0 * 100 - 100, 1e-9);
}

// A cart line of its own product, sold in pieces or boxes of them.
CartItem cartLine(int id, double quantity)
{
    Product p;
    p.name = QStringLiteral("Product %1").arg(id);
    p.sku = QStringLiteral("P%1").arg(id);
    p.type = QStringLiteral("single");
    p.unitId = 1;
    VariationDetail v;
    v.id = id;
    v.defaultPurchasePrice = QStringLiteral("2");
    return CartItem(p, v, quantity, 2.5);
}

// A scan changes one line or appends one: the other rows are left as drawn,
// the changed one is drawn once, without refilling its unit choice; other
// inputs draw every row again.
TEST(CartRows, AScanTouchesOnlyTheRowOfItsLine)
{
    PosCartItemsListDesktop list;
    list.resize(900, 600);
    PosCartItemsListDesktop::Inputs in;
    in.canViewPurchasePrice = true;
    in.allUnits = {unit(1, "Piece"), unit(2, "Box", 1)};
    QList<CartItem> cart{cartLine(1, 1), cartLine(2, 1)};
    list.setItems(cart, in);
    const QList<CartTableRowDesktop*> rows = list.rows();
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[1]->unitBox()->count(), 2);
    const int drawn0 = rows[0]->redraws(), drawn1 = rows[1]->redraws();
    int refills = 0;
    QObject::connect(rows[1]->unitBox()->model(), &QAbstractItemModel::rowsInserted, [&] { ++refills; });
    const QRect place1 = rows[1]->geometry();

    cart.append(cartLine(3, 1));
    list.setItems(cart, in);
    ASSERT_EQ(list.rows().size(), 3);
    EXPECT_EQ(list.rows().mid(0, 2), rows);
    EXPECT_EQ(rows[0]->redraws(), drawn0);
    EXPECT_EQ(rows[1]->redraws(), drawn1);
    EXPECT_EQ(rows[1]->geometry(), place1) << "a row below moves none above it";
    EXPECT_EQ(list.rows()[2]->geometry().top(), place1.bottom() + 1);

    cart[1] = cart[1].copyWith([](CartItem& i) { i.quantity = 2; });
    list.setItems(cart, in);
    EXPECT_EQ(rows[0]->redraws(), drawn0);
    EXPECT_EQ(rows[1]->redraws(), drawn1 + 1);
    EXPECT_EQ(rows[1]->quantityBox()->text(), QStringLiteral("2"));
    EXPECT_EQ(rows[1]->totalText(), in.money.format(5.0));
    EXPECT_EQ(refills, 0);
    EXPECT_EQ(rows[1]->unitBox()->count(), 2);

    // Sold in boxes now: the choice follows without being filled again.
    cart[1] = cart[1].copyWith([](CartItem& i) { i.selectedSubUnitId = 2; });
    list.setItems(cart, in);
    EXPECT_EQ(rows[1]->unitBox()->currentIndex(), 1);
    EXPECT_EQ(refills, 0);

    // Another money format is every row's.
    in.money.precision = 3;
    list.setItems(cart, in);
    EXPECT_EQ(rows[0]->totalText(), in.money.format(2.5));

    // A line gone: the rows after it show the lines now at their places.
    cart.removeAt(0);
    list.setItems(cart, in);
    ASSERT_EQ(list.rows().size(), 2);
    EXPECT_EQ(list.rows()[0]->item().variationId(), 2);
    EXPECT_EQ(list.rows()[1]->item().variationId(), 3);
}

// A line added below the rows in sight is scrolled into view: the new row has
// its place in the rows' layout by the time the scroll asks for it, whichever
// of the two the event loop runs first.
TEST(CartRows, AnAddedLineIsScrolledIntoView)
{
    PosCartItemsListDesktop list;
    list.resize(900, 400);
    list.show();
    PosCartItemsListDesktop::Inputs in;
    QList<CartItem> cart;
    for (int id = 1; id <= 30; ++id)
        cart.append(cartLine(id, 1));
    list.setItems(cart, in);
    runDueEvents();
    auto* scroll = list.findChild<QScrollArea*>(QStringLiteral("cartRows"));
    ASSERT_TRUE(scroll);
    const auto inView = [scroll](QWidget* row) {
        const QRect place(row->mapTo(scroll->viewport(), QPoint(0, 0)), row->size());
        return !row->isHidden() && scroll->viewport()->rect().contains(place);
    };
    // The cashier looks at the first lines again.
    scroll->verticalScrollBar()->setValue(0);
    ASSERT_FALSE(inView(list.rows().last())) << "the rows fit: nothing to scroll";

    cart.append(cartLine(31, 1));
    list.setItems(cart, in);
    CartTableRowDesktop* added = list.rows().last();
    EXPECT_FALSE(added->isHidden()) << "a hidden row has no place to scroll to";
    ASSERT_TRUE(waitUntil([&] { return inView(added); }));
    EXPECT_EQ(scroll->verticalScrollBar()->value(), scroll->verticalScrollBar()->maximum());
}

// What a row shows and offers, for comparing two rows of the same line.
QStringList shownState(const CartTableRowDesktop& row)
{
    QStringList out = row.paintedTexts();
    out << row.quantityBox()->text() << row.priceBox()->text() << QString::number(row.priceBox()->isReadOnly())
        << QString::number(row.increaseButton()->isEnabled()) << row.increaseButton()->toolTip() << row.accessibleName()
        << row.accessibleDescription() << QString::number(row.height()) << QString::number(row.isWide());
    const QComboBox* units = row.unitBox();
    const bool unitsShown = units && !units->isHidden();
    out << QString::number(unitsShown);
    if (unitsShown)
        out << QString::number(units->count()) << units->currentText() << QString::number(units->isEnabled());
    for (const QWidget* part : std::initializer_list<const QWidget*>{row.decreaseButton(), row.quantityBox(),
                                                                      row.increaseButton(), row.priceBox(),
                                                                      row.removeButton()}) {
        const QRect r = part->geometry();
        out << QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
    }
    return out;
}

// A list of `cart` shown at the size the tests use, its events run.
void showCart(PosCartItemsListDesktop& list, const QList<CartItem>& cart, const PosCartItemsListDesktop::Inputs& in)
{
    list.resize(900, 600);
    list.show();
    list.setItems(cart, in);
    runDueEvents();
}

// Making a row is most of what a scan's new line costs, so a row the cart
// gives up is kept hidden and takes the next new line: it must then show that
// line exactly as a row made for it does, whatever the old line had (a unit
// choice, a quantity being typed, another price and name).
TEST(CartRows, ARowGivenUpTakesTheNextNewLineAsANewRowWould)
{
    PosCartItemsListDesktop list;
    PosCartItemsListDesktop::Inputs in;
    in.canViewPurchasePrice = true;
    in.allUnits = {unit(1, "Piece"), unit(2, "Box", 1)};
    const CartItem boxes = cartLine(2, 3).copyWith([](CartItem& i) {
        i.selectedSubUnitId = 2;
        i.unitMultiplier = 12;
        i.unitPrice = 30;
    });
    QList<CartItem> cart{cartLine(1, 1), boxes};
    showCart(list, cart, in);
    ASSERT_TRUE(list.rows()[1]->unitBox() && !list.rows()[1]->unitBox()->isHidden());
    list.rows()[1]->quantityBox()->setText(QStringLiteral("9")); // typed, not committed

    cart.removeLast();
    list.setItems(cart, in);
    ASSERT_EQ(list.rows().size(), 1);
    // The row given up, or one made meanwhile from the same line.
    CartTableRowDesktop* spare = list.spareRow();
    ASSERT_TRUE(spare);
    EXPECT_TRUE(spare->isHidden());

    // A line of another product: no units, a long name, its own price and quantity.
    Product other;
    other.name = QStringLiteral("A sparkling mineral water from the high mountain springs, in a glass bottle");
    other.sku = QStringLiteral("W77");
    other.type = QStringLiteral("single");
    VariationDetail water;
    water.id = 77;
    cart.append(CartItem(other, water, 2, 4.75));
    list.setItems(cart, in);
    runDueEvents();
    ASSERT_EQ(list.rows().size(), 2);
    EXPECT_EQ(list.rows()[1], spare);
    EXPECT_FALSE(spare->isHidden());
    {
        PosCartItemsListDesktop fresh;
        showCart(fresh, cart, in);
        EXPECT_EQ(shownState(*spare), shownState(*fresh.rows()[1]));
        EXPECT_EQ(spare->geometry(), fresh.rows()[1]->geometry());
        EXPECT_EQ(spare->redraws(), fresh.rows()[1]->redraws());
    }

    // And back: a line with a unit choice on a row that had none.
    cart.removeLast();
    list.setItems(cart, in);
    spare = list.spareRow();
    ASSERT_TRUE(spare);
    cart.append(boxes);
    list.setItems(cart, in);
    runDueEvents();
    EXPECT_EQ(list.rows()[1], spare);
    PosCartItemsListDesktop fresh;
    showCart(fresh, cart, in);
    EXPECT_EQ(shownState(*spare), shownState(*fresh.rows()[1]));
}

// A row given up while its quantity is being typed takes the focus with it
// nowhere: the typed figure reaches no line, and no hidden box keeps taking
// the keys.
TEST(CartRows, ARowGivenUpWhileEditedCommitsNothingAndLetsTheFocusGo)
{
    PosCartItemsListDesktop list;
    PosCartItemsListDesktop::Inputs in;
    int quantityChanges = 0;
    in.setQuantity = [&](int, double) { ++quantityChanges; };
    QList<CartItem> cart{cartLine(1, 1), cartLine(2, 1)};
    showCart(list, cart, in);
    list.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&list));
    QPointer<QLineEdit> box = list.rows()[1]->quantityBox();
    box->setFocus();
    ASSERT_TRUE(waitUntil([&] { return box->hasFocus(); }));
    box->selectAll();
    QTest::keyClicks(box, QStringLiteral("7"));

    cart.removeLast();
    list.setItems(cart, in);
    runDueEvents();
    // Kept as the spare row, unless one was made meanwhile and this one deleted.
    if (box) {
        EXPECT_EQ(list.spareRow(), box->parentWidget());
        EXPECT_FALSE(box->hasFocus());
    }
    const QWidget* focused = QApplication::focusWidget();
    EXPECT_TRUE(!focused || focused->isVisible());
    EXPECT_EQ(quantityChanges, 0);
}

// With no row given up, one is made once the cart has settled, and the next
// new line takes it.
TEST(CartRows, ASpareRowIsMadeOnceTheCartSettles)
{
    PosCartItemsListDesktop list;
    PosCartItemsListDesktop::Inputs in;
    QList<CartItem> cart{cartLine(1, 1)};
    showCart(list, cart, in);
    ASSERT_TRUE(waitUntil([&] { return list.spareRow() != nullptr; }));
    CartTableRowDesktop* spare = list.spareRow();
    EXPECT_TRUE(spare->isHidden());
    EXPECT_FALSE(list.rows().contains(spare));

    cart.append(cartLine(2, 4));
    list.setItems(cart, in);
    runDueEvents();
    EXPECT_EQ(list.rows().last(), spare);
    EXPECT_FALSE(spare->isHidden());
    EXPECT_EQ(spare->nameLines(), QStringList{QStringLiteral("Product 2")});
    EXPECT_EQ(spare->quantityBox()->text(), QStringLiteral("4"));
}

// The list places its rows itself: right to left, each row mirrors (name at
// the right, the remove button at the left), and a row that grows (its unit
// choice appears) moves the rows below it, so that none overlap.
TEST(CartRows, RowsMirrorRightToLeftAndMakeRoomWhenOneGrows)
{
    PosCartItemsListDesktop list;
    list.setLayoutDirection(Qt::RightToLeft);
    list.resize(900, 600);
    list.show();
    PosCartItemsListDesktop::Inputs in;
    QList<CartItem> cart{cartLine(1, 1), cartLine(2, 1), cartLine(3, 1)};
    list.setItems(cart, in);
    runDueEvents();
    QList<CartTableRowDesktop*> rows = list.rows();
    ASSERT_EQ(rows.size(), 3);
    for (CartTableRowDesktop* row : rows) {
        EXPECT_LT(row->removeButton()->geometry().right(), row->priceBox()->geometry().left());
        EXPECT_LT(row->priceBox()->geometry().right(), row->quantityBox()->geometry().left());
        EXPECT_GT(row->marginRect().left(), row->removeButton()->geometry().right());
        EXPECT_GT(row->quantityBox()->geometry().left(), row->marginRect().right());
        EXPECT_TRUE(row->rect().contains(row->removeButton()->geometry()));
    }
    // The first line is sold in pieces or boxes now: its unit choice shows below its quantity.
    const int before = rows[0]->height();
    in.allUnits = {unit(1, "Piece"), unit(2, "Box", 1)};
    list.setItems(cart, in);
    runDueEvents();
    ASSERT_NE(rows[0]->unitBox(), nullptr);
    EXPECT_GT(rows[0]->height(), before);
    EXPECT_TRUE(rows[0]->rect().contains(rows[0]->unitBox()->geometry()));
    for (int i = 1; i < rows.size(); ++i)
        EXPECT_EQ(rows[i]->geometry().top(), rows[i - 1]->geometry().bottom() + 1) << i;
}

TEST(VariationChoices, StockLeftAfterTheCartDecides)
{
    Product p;
    p.type = QStringLiteral("variable");
    p.enableStock = true;
    auto variation = [](int id, double stock) {
        VariationDetail v;
        v.id = id;
        v.sellPriceIncTax = QStringLiteral("10");
        VariationLocationDetail d;
        d.locationId = 1;
        d.variationId = id;
        d.qtyAvailable = stock;
        v.variationLocationDetails = {d};
        return v;
    };
    ProductVariation group;
    group.variations = {variation(1, 3), variation(2, 10), variation(3, 10), variation(4, 2.5), variation(5, -4)};
    p.productVariations = {group};
    CartState cart;
    cart.items = {CartItem(p, group.variations[0], 3, 10), CartItem(p, group.variations[1], 6, 10),
                  CartItem(p, group.variations[2], 4, 10)};
    const QList<VariationChoice> choices = VariationChoice::of(p, cart, 1, false);
    ASSERT_EQ(choices.size(), 5);
    EXPECT_FALSE(choices[0].selectable);
    EXPECT_TRUE(choices[1].selectable && choices[1].lowStock);
    EXPECT_EQ(choices[1].remaining, 4);
    EXPECT_TRUE(choices[2].selectable && !choices[2].lowStock);
    EXPECT_TRUE(choices[3].lowStock);
    EXPECT_EQ(choices[4].remaining, 0);
    EXPECT_FALSE(choices[4].selectable);
    for (const VariationChoice& c : VariationChoice::of(p, cart, 1, true))
        EXPECT_TRUE(c.selectable && !c.showStock);
}

TEST(InvoiceSafety, ThePageComesOnlyFromTheConfiguredServer)
{
    const QUrl server(QStringLiteral("https://shop.example.com/api"));
    struct Case {
        const char* url;
        bool allowed;
    } cases[] = {
        {"https://shop.example.com/invoice/abc", true},
        {"https://SHOP.example.com:443/invoice/abc", true},
        {"http://shop.example.com/invoice/abc", false},
        {"https://shop.example.com.evil.net/invoice", false},
        {"https://evil.net/?u=shop.example.com", false},
        {"https://shop.example.com:8443/invoice", false},
        {"https://user@shop.example.com/invoice", false},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(posinvoice::isAllowedInvoiceUrl(QUrl(QString::fromLatin1(c.url)), server), c.allowed) << c.url;
}

TEST(InvoiceSafety, AnInvoiceNumberBecomesAPlainFileName)
{
    EXPECT_EQ(posinvoice::receiptFileName(QStringLiteral("OFFLINE-261215-101500")),
              QStringLiteral("Invoice_OFFLINE-261215-101500.pdf"));
    const QString climbing = posinvoice::receiptFileName(QStringLiteral("../../etc/passwd"));
    EXPECT_FALSE(climbing.contains(QLatin1Char('/')) || climbing.contains(QStringLiteral(".."))) << climbing.toStdString();
    EXPECT_TRUE(climbing.startsWith(QStringLiteral("Invoice_")) && climbing.endsWith(QStringLiteral("etc_passwd.pdf")));
    EXPECT_EQ(posinvoice::receiptFileName(QStringLiteral("A/B\\C:D")), QStringLiteral("Invoice_A_B_C_D.pdf"));
    EXPECT_EQ(posinvoice::receiptFileName(QString()), QStringLiteral("Invoice_receipt.pdf"));
    EXPECT_LE(posinvoice::receiptFileName(QString(500, QLatin1Char('9'))).size(), 80 + 12);
}

} // namespace

// A variation's line under a narrow cart column: its SKU, variation and
// sub-SKU are one text cut once at its end, never three pieces each cut to a
// few letters ("DAY00  Re  SKU: DAY002-I").
TEST(CartRow, TheDetailsAreOneTextCutOnce)
{
    Product p;
    p.name = QStringLiteral("Day Candle");
    p.sku = QStringLiteral("DAY002");
    p.type = QStringLiteral("variable");
    VariationDetail v;
    v.id = 7;
    v.name = QStringLiteral("Red");
    v.subSku = QStringLiteral("DAY002-R");
    v.sellPriceIncTax = QStringLiteral("6");
    CartTableRowDesktop row(CartItem(p, v, 1, 6.0), CartTableRowDesktop::Inputs{});
    row.resize(560, 80); // a cart column on a 1366-wide screen
    row.show();
    QCoreApplication::processEvents();
    const QString details = row.detailsText();
    EXPECT_TRUE(details.startsWith(QStringLiteral("DAY002  \u00B7  Red  \u00B7  "))) << details.toStdString();
    EXPECT_TRUE(details.contains(QStringLiteral("DAY002-R")));
    EXPECT_TRUE(row.shownDetails().startsWith(QStringLiteral("DAY002"))) << row.shownDetails().toStdString();
}
