// Renders the selling screen for a look by eye when MORQUENT_SCREENSHOT_DIR is
// set: light and dark, English and Arabic, at 1366×768 and 1920×1080, with a
// cart of a simple product with a line discount, a variation of a variable
// product and a weighed product, over a grid that scrolls.
#include "pos_screen_fixture.h"

#include "core/l10n/interface_locale.h"
#include "core/connectivity/connectivity_service.h"
#include "core/l10n/retranslate.h"
#include "core/theme/app_theme.h"
#include "core/theme/theme_provider.h"
#include "features/pos/providers/pos_providers.h"
#include "features/pos/views/screens/pos_screen_desktop.h"
#include "features/pos/views/widgets/pos_cart_items_list_desktop.h"
#include "features/pos/views/widgets/pos_product_card_desktop.h"
#include "features/pos/views/widgets/pos_product_panel_desktop.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QTest>

namespace {

// Four looks at two sizes give eight pictures. The checks cover only the number of cart lines, not
// the pixels, and being EXPECTs they let a picture be saved even when a line is missing.
TEST_F(PosScreenTest, Screenshots)
{
    const QString dir = qEnvironmentVariable("MORQUENT_SCREENSHOT_DIR");
    if (dir.isEmpty())
        GTEST_SKIP() << "MORQUENT_SCREENSHOT_DIR not set";
    QDir().mkpath(dir);
    struct Shot {
        const char* name;
        bool dark;
        const char* language;
    };
    addSimpleProduct(201, QStringLiteral("Butter Croissant"), QStringLiteral("MH0003"), 0.64, 150);
    addSimpleProduct(202, QStringLiteral("كرواسون بالزبدة الطازجة"), QStringLiteral("MH0004"), 0.7, 80);
    // Stored before the first openScreen(), so that its fetch finds them.
    for (int i = 0; i < 30; ++i)
        addSimpleProduct(300 + i, QStringLiteral("Sparkling Water %1").arg(i), QStringLiteral("SW%1").arg(i), 1, 20);
    const QList<QSize> sizes = {QSize(1366, 768), QSize(1920, 1080)};
    for (const Shot& shot : {Shot{"light", false, "en"}, Shot{"dark", true, "en"}, Shot{"arabic", false, "ar"},
                             Shot{"arabic_dark", true, "ar"}}) {
        for (const QSize& size : sizes) {
            // Theme, default locale and layout direction belong to the whole application, so they
            // are set before openScreen() and the new screen is built under them.
            AppTheme::apply(*qApp, shot.dark);
            const QLocale locale = l10n::interfaceLocale(QString::fromLatin1(shot.language));
            QLocale::setDefault(locale);
            QApplication::setLayoutDirection(locale.textDirection());
            l10n::broadcastLanguageChange();
            // The cart lives in the container and outlasts each screen. Left uncleared, it would
            // still hold the last round's three lines, and the first wait below would pass at
            // once.
            container().read(cartProvider).clearCartItems();
            PosScreenDesktop& screen = openScreen(size);
            scan(QStringLiteral("COLA330"), true);
            // A scanned product reaches the cart later than its keys, so each scan waits for its
            // own line before the next code is typed.
            EXPECT_TRUE(waitUntil([&] { return !cart().items.isEmpty(); }));
            scan(QStringLiteral("TSH-RED"), true);
            EXPECT_TRUE(waitUntil([&] { return cart().items.size() == 2; }));
            scan(QStringLiteral("201234502345"), true);
            EXPECT_TRUE(waitUntil([&] { return cart().items.size() == 3; }));
            // 1010 is the cola's variation id, not its product id 101. The line becomes 3 pieces
            // at 2.50 with 10 percent off.
            container().read(cartProvider).updateQuantity(1010, 3);
            container().read(cartProvider).updateLineDiscount(1010, QStringLiteral("percentage"), 10);
            // Handling one event can post others, such as a layout followed by a repaint, so
            // several rounds run before the picture is taken.
            for (int i = 0; i < 10; ++i)
                QCoreApplication::processEvents();
            const QString file = QStringLiteral("pos_%1_%2x%3.png")
                                     .arg(QString::fromLatin1(shot.name))
                                     .arg(size.width())
                                     .arg(size.height());
            screen.grab().save(QDir(dir).filePath(file));
        }
    }
    // These settings outlive the test, so later tests in the same process would otherwise start in
    // dark Arabic, the last look of the list.
    AppTheme::apply(*qApp, false);
    QLocale::setDefault(QLocale(QStringLiteral("en")));
    QApplication::setLayoutDirection(Qt::LeftToRight);
}

// A cart of 50 lines at 1366×768, scrolled to its last line as after a scan:
// light, dark, Arabic and touch mode.
TEST_F(PosScreenTest, ScreenshotsOfAFullCart)
{
    const QString dir = qEnvironmentVariable("MORQUENT_SCREENSHOT_DIR");
    if (dir.isEmpty())
        GTEST_SKIP() << "MORQUENT_SCREENSHOT_DIR not set";
    QDir().mkpath(dir);
    // Fifty different SKUs, so that each scan adds a line instead of raising a quantity. Prices
    // cycle from 1 to 7: item 6 costs 7 and item 7 costs 1 again.
    for (int i = 0; i < 50; ++i)
        addSimpleProduct(500 + i, QStringLiteral("Sparkling Water %1").arg(i), QStringLiteral("FW%1").arg(i), 1 + i % 7, 40);
    struct Shot {
        const char* name;
        bool dark;
        const char* language;
        bool touch;
    };
    for (const Shot& shot : {Shot{"light", false, "en", false}, Shot{"dark", true, "en", false},
                             Shot{"arabic", false, "ar", false}, Shot{"touch", false, "en", true}}) {
        AppTheme::apply(*qApp, shot.dark);
        const QLocale locale = l10n::interfaceLocale(QString::fromLatin1(shot.language));
        QLocale::setDefault(locale);
        QApplication::setLayoutDirection(locale.textDirection());
        l10n::broadcastLanguageChange();
        // Set in each round, before the screen is built, so only the last look has touch mode on.
        container().read(isTouchModeProvider).set(shot.touch);
        container().read(cartProvider).clearCartItems();
        PosScreenDesktop& screen = openScreen(QSize(1366, 768));
        for (int i = 0; i < 50; ++i) {
            scan(QStringLiteral("FW%1").arg(i), true);
            // ASSERT ends the test at the first scan that adds no line; otherwise each later scan
            // would also wait until its time ran out.
            ASSERT_TRUE(waitUntil([&] { return cart().items.size() == i + 1; }));
        }
        // The cart's state and the rows on screen are separate: the state can hold 50 lines before
        // the list has built its widgets.
        ASSERT_TRUE(waitUntil([&] { return screen.cartList()->rows().size() == 50; }));
        for (int i = 0; i < 10; ++i)
            QCoreApplication::processEvents();
        screen.grab().save(QDir(dir).filePath(QStringLiteral("pos_cart50_%1.png").arg(QString::fromLatin1(shot.name))));
    }
    // Touch mode was left on by the last look, so it is switched off along with the
    // application-wide settings.
    container().read(isTouchModeProvider).set(false);
    AppTheme::apply(*qApp, false);
    QLocale::setDefault(QLocale(QStringLiteral("en")));
    QApplication::setLayoutDirection(Qt::LeftToRight);
    l10n::broadcastLanguageChange();
}

} // namespace
