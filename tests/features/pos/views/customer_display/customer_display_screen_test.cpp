// The customer display window in this process: what it draws from the
// "update_display" messages, what it drops, and what the main window sends.
#include "test_support/wait.h"
#include "features/business_details/models/business_details.h"
#include "features/pos/views/customer_display/customer_display_app.h"
#include "features/pos/views/customer_display/customer_display_profile.h"
#include "features/pos/views/customer_display/customer_display_screen.h"
#include "test_support/fake_desktop_appearance.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Builds a cart line without a database. The product id comes from integer division of the
// variation id, so 1021 gives product 102 and 1010 gives product 101; variations that differ only
// in the last digit share a product.
CartItem line(int variationId, const QString& product, const QString& variation, double quantity, double price)
{
    Product p;
    p.id = variationId / 10;
    p.name = product;
    p.type = QStringLiteral("variable");
    VariationDetail v;
    v.id = variationId;
    v.name = variation;
    return CartItem(p, v, quantity, price);
}

// The default precision of 3 shows in the expected texts: a price of 12 reads "€ 12.000". Tests
// that want the usual two decimals pass 2.
QJsonObject profileJson(const QString& symbol = QStringLiteral("€"), int precision = 3)
{
    CustomerDisplayProfile p;
    p.name = QStringLiteral("Harbour Café");
    p.currencySymbol = symbol;
    p.currencyPrecision = precision;
    return p.toJson();
}

QString text(const QJsonObject& message)
{
    return QString::fromUtf8(QJsonDocument(message).toJson(QJsonDocument::Compact));
}

// Without a theme the "themeMode" key is left out altogether rather than sent empty, which is the
// case where the display has to keep the look it has.
QJsonObject message(const CartState& cart, const QJsonObject& profile, std::optional<QString> theme = std::nullopt)
{
    QJsonObject m{{QStringLiteral("cart"), cart.toJson()}, {QStringLiteral("businessDetails"), profile}};
    if (theme)
        m.insert(QStringLiteral("themeMode"), *theme);
    return m;
}

// Drives the display without a socket or a second process: send() hands a message straight to the
// screen's method handler, and shown() reads back what the window reports. The locale is fixed to
// US English so the expected texts do not depend on the machine's language.
class CustomerDisplayScreenTest : public ::testing::Test
{
protected:
    CustomerDisplayApp app{7, QLocale(QLocale::English, QLocale::UnitedStates)};
    CustomerDisplayScreen& screen() { return *app.screen(); }
    void send(const QJsonObject& m) { screen().handleMethodCall(QStringLiteral("update_display"), text(m)); }
    QJsonObject shown() { return app.shownState(); }
    // Keeps the keys in the order of the rows, so comparing the list checks the order of the
    // totals as well as which ones are present.
    static QStringList totalKeys(const QJsonObject& state)
    {
        QStringList keys;
        for (const QJsonValue& t : state.value(QStringLiteral("totals")).toArray())
            keys << t.toObject().value(QStringLiteral("key")).toString();
        return keys;
    }
};

TEST_F(CustomerDisplayScreenTest, StartsWaitingAndDrawsTheCartWithTheBusinessCurrency)
{
    // No message has arrived yet, so these are the built-in texts, with the program's name where
    // the business's name will stand.
    EXPECT_EQ(shown().value(QStringLiteral("view")), QStringLiteral("waiting"));
    EXPECT_EQ(shown().value(QStringLiteral("name")), QStringLiteral("Morquent POS"));
    EXPECT_EQ(shown().value(QStringLiteral("welcome")), QStringLiteral("Welcome! Please scan your items."));
    EXPECT_EQ(shown().value(QStringLiteral("title")), QStringLiteral("Customer Display"));

    CartState cart;
    cart.items = {line(1021, QStringLiteral("T-Shirt"), QStringLiteral("Red"), 1.5, 12),
                  line(1010, QStringLiteral("Cola"), QStringLiteral("DUMMY"), 2, 2.5)};
    send(message(cart, profileJson()));
    const QJsonObject state = shown();
    ASSERT_EQ(state.value(QStringLiteral("view")), QStringLiteral("invoice"));
    EXPECT_EQ(state.value(QStringLiteral("name")), QStringLiteral("Harbour Café"));
    EXPECT_EQ(state.value(QStringLiteral("columns")).toArray(),
              QJsonArray({QStringLiteral("Product"), QStringLiteral("Qty"), QStringLiteral("Price"), QStringLiteral("Subtotal")}));
    const QJsonArray lines = state.value(QStringLiteral("lines")).toArray();
    ASSERT_EQ(lines.size(), 2);
    const QJsonObject shirt = lines[0].toObject();
    EXPECT_EQ(shirt.value(QStringLiteral("product")), QStringLiteral("T-Shirt"));
    EXPECT_EQ(shirt.value(QStringLiteral("variation")), QStringLiteral("Red"));
    // The rounding is for show only: the line total below is still 1.5 × 12 = 18, not 2 × 12 = 24.
    EXPECT_EQ(shirt.value(QStringLiteral("quantity")), QStringLiteral("x 2")) << "1.5 is shown without decimals";
    EXPECT_EQ(shirt.value(QStringLiteral("price")), QStringLiteral("€ 12.000"));
    EXPECT_EQ(shirt.value(QStringLiteral("total")), QStringLiteral("€ 18.000"));
    EXPECT_FALSE(shirt.contains(QStringLiteral("discount")));
    EXPECT_FALSE(lines[1].toObject().contains(QStringLiteral("variation"))) << "a placeholder variation name is never shown";
    EXPECT_EQ(totalKeys(state), (QStringList{QStringLiteral("subtotal"), QStringLiteral("finalTotal")}))
        << "no discount, tax or shipping rows without amounts";
    // The final total is always the last row: 1.5 × 12 + 2 × 2.5 = 18 + 5 = 23.
    EXPECT_EQ(state.value(QStringLiteral("totals")).toArray().last().toObject().value(QStringLiteral("amount")),
              QStringLiteral("€ 23.000"));

    // An emptied cart brings the welcome back, now with the business's name.
    send(message(CartState(), profileJson()));
    EXPECT_EQ(shown().value(QStringLiteral("view")), QStringLiteral("waiting"));
    EXPECT_EQ(shown().value(QStringLiteral("name")), QStringLiteral("Harbour Café"));
}

// The counterpart of the plain cart above: each kind of amount is set once, and each adds its own
// row between the subtotal and the final total, in a fixed order.
TEST_F(CustomerDisplayScreenTest, DiscountsShippingAndTaxGetTheirRows)
{
    CartState cart;
    CartItem shirt = line(1021, QStringLiteral("T-Shirt"), QStringLiteral("Red"), 2, 10);
    // The discount counts per unit: 1 off each of 2 units gives the 2.00 expected both under the
    // line and in the "lineDiscounts" row.
    shirt.lineDiscountValue = 1;
    cart.items = {shirt};
    cart.overallDiscountType = CartItem::kFixed;
    cart.overallDiscountValue = 3;
    cart.shippingCharges = 4;
    cart.overallTaxId = 1;
    cart.overallTaxPercent = 10;
    send(message(cart, profileJson(QStringLiteral("$"), 2)));
    const QJsonObject state = shown();
    EXPECT_EQ(totalKeys(state), (QStringList{QStringLiteral("subtotal"), QStringLiteral("lineDiscounts"),
                                             QStringLiteral("overallDiscount"), QStringLiteral("tax"),
                                             QStringLiteral("shipping"), QStringLiteral("finalTotal")}));
    EXPECT_EQ(state.value(QStringLiteral("lines")).toArray()[0].toObject().value(QStringLiteral("discount")),
              QStringLiteral("Discount: -$ 2.00"));
    // Index 1 is the "lineDiscounts" row, as the key list checked just above shows. The sign is
    // written differently here: "- $ 2.00" in the totals, "-$ 2.00" under the line.
    EXPECT_EQ(state.value(QStringLiteral("totals")).toArray()[1].toObject().value(QStringLiteral("amount")),
              QStringLiteral("- $ 2.00"));
}

// A message counts as a whole or not at all. The state before shows Cola in the dark look, while
// every later message is derived from one with a T-Shirt and the light look, so a part taken over
// from a bad message would show as a difference from the saved state.
TEST_F(CustomerDisplayScreenTest, AMalformedMessageIsDroppedWhole)
{
    CartState cart;
    cart.items = {line(1010, QStringLiteral("Cola"), QStringLiteral("DUMMY"), 1, 2.5)};
    send(message(cart, profileJson(), QStringLiteral("dark")));
    const QJsonObject before = shown();
    ASSERT_EQ(before.value(QStringLiteral("view")), QStringLiteral("invoice"));

    CartState other;
    other.items = {line(1021, QStringLiteral("T-Shirt"), QStringLiteral("Red"), 1, 12)};
    const QJsonObject good = message(other, profileJson(), QStringLiteral("light"));
    QJsonObject noDetails = good;
    noDetails.remove(QStringLiteral("businessDetails"));
    QJsonObject cartNotMap = good;
    // The text "[]" is itself JSON, but the value under "cart" is a string and not an object, so
    // it must be refused.
    cartNotMap.insert(QStringLiteral("cart"), QStringLiteral("[]"));
    QJsonObject themeNotText = good;
    themeNotText.insert(QStringLiteral("themeMode"), 1);
    QJsonObject badProfile = good;
    // The details are an object this time, but the name inside is a number, so the check has to
    // reach the fields of the profile too.
    badProfile.insert(QStringLiteral("businessDetails"), QJsonObject{{QStringLiteral("name"), 5}});
    // The cases go from the outside in: an argument that is not text, text that is not JSON, JSON
    // that is not an object, then objects with exactly one part missing or of the wrong type.
    const QJsonValue arguments[] = {QJsonValue(42), QJsonValue(QStringLiteral("{not json")), QJsonValue(QStringLiteral("[1]")),
                                    QJsonValue(text(noDetails)), QJsonValue(text(cartNotMap)), QJsonValue(text(themeNotText)),
                                    QJsonValue(text(badProfile))};
    for (const QJsonValue& argument : arguments) {
        screen().handleMethodCall(QStringLiteral("update_display"), argument);
        EXPECT_EQ(shown(), before) << QJsonDocument(QJsonObject{{QStringLiteral("a"), argument}}).toJson().constData();
    }
    // The payload is the intact message here, so only the method name can be the reason why
    // nothing changes.
    screen().handleMethodCall(QStringLiteral("something_else"), text(good));
    EXPECT_EQ(shown(), before) << "other methods are ignored";
}

// The look starts at the system mode, and each message that names one replaces it. A message
// without the key leaves the last one in place, so light still holds after the third message.
TEST_F(CustomerDisplayScreenTest, ThemeFollowsTheMessagesAndStaysWhenNoneIsGiven)
{
    EXPECT_EQ(app.themeMode(), ThemeMode::System);
    send(message(CartState(), profileJson(), QStringLiteral("dark")));
    EXPECT_EQ(shown().value(QStringLiteral("theme")), QStringLiteral("dark"));
    send(message(CartState(), profileJson(), QStringLiteral("light")));
    EXPECT_EQ(shown().value(QStringLiteral("theme")), QStringLiteral("light"));
    send(message(CartState(), profileJson()));
    EXPECT_EQ(shown().value(QStringLiteral("theme")), QStringLiteral("light"));
    send(message(CartState(), profileJson(), QStringLiteral("sepia")));
    EXPECT_EQ(app.themeMode(), ThemeMode::Light) << "any text but \"dark\" is light";
}

// Before the main window names a look, the display follows the desktop's
// switches between light and dark; once it has named one, that one holds.
TEST_F(CustomerDisplayScreenTest, UnderTheSystemModeTheDesktopsSwitchesShowAtOnce)
{
    FakeDesktopAppearance desktop;
    // The app is still in system mode here, as no message has named a look, so the desktop's
    // scheme decides what is shown.
    app.followDesktop(&desktop);
    const QColor darkPage = AppTheme::colors(true).page;
    EXPECT_EQ(shown().value(QStringLiteral("theme")), QStringLiteral("light"));
    desktop.switchTo(DesktopAppearance::ColorScheme::Dark);
    EXPECT_EQ(shown().value(QStringLiteral("theme")), QStringLiteral("dark"));
    // The look is applied in two places, the palette and the style sheet. Both are checked, so a
    // switch that updates only one of them fails. The dark page colour serves as the mark of the
    // dark sheet, and it has to be gone again after the switch back.
    EXPECT_EQ(app.palette().color(QPalette::Window), AppTheme::palette(true).color(QPalette::Window));
    EXPECT_TRUE(app.styleSheet().contains(darkPage.name()));
    desktop.switchTo(DesktopAppearance::ColorScheme::Light);
    EXPECT_EQ(shown().value(QStringLiteral("theme")), QStringLiteral("light"));
    EXPECT_FALSE(app.styleSheet().contains(darkPage.name()));

    // The look named here equals the one already shown, so nothing visible changes; what changes
    // is that the desktop's next switch to dark no longer reaches the window.
    send(message(CartState(), profileJson(), QStringLiteral("light")));
    desktop.switchTo(DesktopAppearance::ColorScheme::Dark);
    EXPECT_EQ(shown().value(QStringLiteral("theme")), QStringLiteral("light"));
    // The desktop is local to this test, while the app is a member of the fixture and outlives it,
    // so the app has to let go of the desktop before it is destroyed.
    app.followDesktop(nullptr);
}

// A supported system language is taken as it is, like Arabic from Egypt, and an unsupported one
// such as German falls back to English. The language also decides the direction, so an Arabic
// window is laid out from right to left.
TEST(CustomerDisplayLanguage, TheSystemLanguageWhenSupportedElseEnglish)
{
    EXPECT_EQ(CustomerDisplayApp::displayLanguage(QLocale(QLocale::Arabic, QLocale::Egypt)).language(), QLocale::Arabic);
    EXPECT_EQ(CustomerDisplayApp::displayLanguage(QLocale(QLocale::German, QLocale::Germany)).language(), QLocale::English);
    CustomerDisplayApp arabic(1, QLocale(QLocale::Arabic, QLocale::Egypt));
    EXPECT_EQ(arabic.layoutDirection(), Qt::RightToLeft);
    EXPECT_NE(arabic.shownState().value(QStringLiteral("welcome")), QStringLiteral("Welcome! Please scan your items."));
}

// The profile crosses to another process, so it has to be a narrow selection and not a copy of the
// business details. The details are filled with values the display has no use for, and the test
// checks the exact set of keys as well as the written text.
TEST(CustomerDisplayProfileTest, CarriesOnlyWhatTheDisplayDrawsAndNoSecret)
{
    BusinessDetails details;
    details.name = QStringLiteral("Harbour Café");
    details.logo = QStringLiteral("https://shop.example/logo.png");
    BusinessDetailsCurrency currency;
    currency.symbol = QStringLiteral("€");
    currency.code = QStringLiteral("EUR");
    details.currency = currency;
    details.currencyPrecision = 2;
    details.woocommerceWhOcSecret = QStringLiteral("whsec-123");
    details.emailSettings = QJsonObject{{QStringLiteral("mail_password"), QStringLiteral("hunter2")}};
    details.posSettings = QJsonObject{{QStringLiteral("api_key"), QStringLiteral("key-999")}};
    details.taxNumber1 = QStringLiteral("PT-500100200");
    CartState cart;
    CartItem taxed = line(1021, QStringLiteral("T-Shirt"), QStringLiteral("Red"), 1, 12);
    // The line holds its product as a pointer to const, so the tax rate cannot be set in place:
    // the product is copied, changed, and put back as a new shared object.
    Product p = taxed.productRef();
    p.taxId = 4;
    taxed.product = std::make_shared<const Product>(p);
    cart.items = {taxed};
    // Two rates are known, but the only line uses tax 4, so rate 5 has to be left out. JSON object
    // keys are text, which is why the id comes back as "4".
    const QJsonObject sent = CustomerDisplayProfile::of(details, cart, {{4, 23.0}, {5, 6.0}}).toJson();
    QStringList keys = sent.keys();
    keys.sort();
    EXPECT_EQ(keys, (QStringList{QStringLiteral("currency"), QStringLiteral("currencyPrecision"), QStringLiteral("logo"),
                                 QStringLiteral("name"), QStringLiteral("taxRates")}));
    EXPECT_EQ(sent.value(QStringLiteral("currency")).toObject().keys(), QStringList{QStringLiteral("symbol")});
    EXPECT_EQ(sent.value(QStringLiteral("taxRates")).toObject(), (QJsonObject{{QStringLiteral("4"), 23.0}}))
        << "only the rates of the cart's lines";
    // Searching the whole serialised text finds a value under any key and at any depth, which a
    // look at the top-level keys would miss. "EUR" is among the values because only the currency's
    // symbol is sent, not its code.
    const QString written = text(sent);
    for (const char* secret : {"whsec-123", "hunter2", "key-999", "PT-500100200", "EUR"})
        EXPECT_FALSE(written.contains(QLatin1String(secret))) << secret;
    // The round trip gives back a profile equal to one built with rate 4 alone, so reading loses
    // nothing and the unused rate leaves no trace.
    EXPECT_EQ(CustomerDisplayProfile::fromJson(sent), CustomerDisplayProfile::of(details, cart, {{4, 23.0}}));
}

// Renders pictures to be looked at rather than checking what they contain. It is skipped while
// POS_SHOTS is unset or empty, so an ordinary run writes no files.
TEST(CustomerDisplayShots, LightDarkAndArabic)
{
    if (qEnvironmentVariableIsEmpty("POS_SHOTS"))
        GTEST_SKIP() << "set POS_SHOTS to render";
    const QString dir = qEnvironmentVariable("POS_SHOTS_DIR", QStringLiteral("/tmp/shots-dialogs-b"));
    QDir().mkpath(dir);
    struct Variant {
        const char* name;
        const char* theme;
        QLocale locale;
    };
    const Variant variants[] = {{"light", "light", QLocale(QLocale::English, QLocale::UnitedStates)},
                                {"dark", "dark", QLocale(QLocale::English, QLocale::UnitedStates)},
                                {"arabic", "light", QLocale(QLocale::Arabic, QLocale::Egypt)}};
    for (const Variant& v : variants) {
        // The locale is given to the constructor, so each variant gets its own window instead of
        // switching one.
        CustomerDisplayApp app(1, v.locale);
        app.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&app));
        CartState cart;
        CartItem shirt = line(1021, QStringLiteral("T-Shirt"), QStringLiteral("Red"), 2, 12);
        shirt.lineDiscountValue = 1;
        cart.items = {shirt, line(1010, QStringLiteral("Cola 330ml"), QStringLiteral("DUMMY"), 3, 2.5),
                      line(1030, QStringLiteral("Cheese"), QStringLiteral("DUMMY"), 1.25, 20)};
        cart.shippingCharges = 5;
        QJsonObject profile = profileJson(QStringLiteral("€"), 2);
        // The same window is drawn twice: first with an empty cart for the waiting view, then with
        // the filled one for the invoice. The theme travels in both messages.
        app.screen()->handleMethodCall(QStringLiteral("update_display"), text(message(CartState(), profile, QLatin1String(v.theme))));
        runDueEvents(); // laid out and painted before the grab
        app.grab().save(QStringLiteral("%1/customer_display_waiting_%2.png").arg(dir, QLatin1String(v.name)));
        app.screen()->handleMethodCall(QStringLiteral("update_display"), text(message(cart, profile, QLatin1String(v.theme))));
        runDueEvents(); // laid out and painted before the grab
        app.grab().save(QStringLiteral("%1/customer_display_%2.png").arg(dir, QLatin1String(v.name)));
    }
}

} // namespace
