// The till's discount figures read against the totals' background in both
// looks, and follow a change of look while the screen is open.
#include "core/theme/app_theme.h"
#include "core/theme/contrast.h"
#include "features/pos/views/widgets/classic_action_bar.h"
#include "features/pos/views/widgets/pos_totals_details_desktop.h"
#include "test_support/wait.h"

#include <QApplication>
#include <QLabel>

#include <gtest/gtest.h>

namespace {

// Both tests set a look on the whole application, run the due events, then measure the colour a
// live widget gives its figures against that look's backgrounds. The bar is 4.5, the WCAG AA ratio
// for normal text. The look is shared state, so each test puts the light one back when it ends.
TEST(PosTotalsContrast, TheDiscountFiguresReadInLightAndDarkAndFollowTheLook)
{
    // A destructor also runs when ASSERT_NE returns early. Declared before the widget, it fires
    // after the widget is gone.
    struct Restore {
        ~Restore() { AppTheme::apply(*qApp, false); }
    } restore;
    AppTheme::apply(*qApp, false);
    PosTotalsDetailsDesktop totals;
    totals.show();
    // Starting from light, this order makes every pass a real change, in both directions, on the
    // same open widget.
    for (bool dark : {true, false, true}) {
        AppTheme::apply(*qApp, dark);
        runDueEvents();
        const QColor control(AppTheme::tokens(dark).value(QStringLiteral("control")));
        for (const char* key : {"totals_lineItemsDiscount", "totals_additionalDiscountValue", "totals_totalDiscounts"}) {
            QLabel* value = totals.value(QString::fromLatin1(key));
            ASSERT_NE(value, nullptr) << key;
            // Style sheet colours reach the palette on polishing, so it must come before the read.
            value->ensurePolished();
            const QColor text = value->palette().color(value->foregroundRole());
            for (const QColor& back : {control, AppTheme::colors(dark).card, AppTheme::colors(dark).page})
                EXPECT_GE(contrastRatio(text, back), 4.5)
                    << key << (dark ? " dark " : " light ") << qPrintable(text.name()) << " on " << qPrintable(back.name());
        }
    }
}

// The total payable's green reads on the bar in both looks.
TEST(PosTotalsContrast, TheTotalPayableReadsInLightAndDark)
{
    struct Restore {
        ~Restore() { AppTheme::apply(*qApp, false); }
    } restore;
    for (bool dark : {false, true}) {
        AppTheme::apply(*qApp, dark);
        // Built anew after each change of look, so no switch on an open bar is exercised here.
        ClassicActionBar bar;
        bar.show();
        runDueEvents();
        const QColor figure = bar.totalFigureColour();
        for (const QColor& back : {AppTheme::colors(dark).card, AppTheme::colors(dark).page})
            EXPECT_GE(contrastRatio(figure, back), 4.5) << (dark ? "dark " : "light ") << qPrintable(figure.name()) << " on "
                                                        << qPrintable(back.name());
        // Contrast alone would also accept black, white or grey; equal channels fail here.
        EXPECT_GT(figure.green(), figure.red()) << "still green";
    }
}

} // namespace
