// The selling screen's bottom bar at the narrowest supported window: every
// action stays whole and clickable in every language, with the held count shown.
#include "core/l10n/retranslate.h"
#include "features/pos/views/widgets/classic_action_bar.h"
#include "test_support/wait.h"

#include <QApplication>
#include <QJsonObject>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>

#include <gtest/gtest.h>

namespace {

// Puts the process-wide locale and layout direction back to English and left to right when it goes
// out of scope. A failed ASSERT returns from the test in the middle of the language loop, and the
// destructor still runs then, so later tests in the same process do not inherit Arabic or Chinese.
struct ActionBarLanguage {
    ~ActionBarLanguage()
    {
        QLocale::setDefault(QLocale(QStringLiteral("en")));
        QApplication::setLayoutDirection(Qt::LeftToRight);
        l10n::broadcastLanguageChange();
    }
    // Locale and direction are set before the broadcast, so whatever retranslates on it already
    // reads the new values. Only "ar" mirrors the layout.
    void use(const QString& code)
    {
        QLocale::setDefault(QLocale(code));
        QApplication::setLayoutDirection(code == QLatin1String("ar") ? Qt::RightToLeft : Qt::LeftToRight);
        l10n::broadcastLanguageChange();
    }
};

TEST(ClassicActionBar, EveryActionFitsA1366WideTillWithTheHeldCountInEveryLanguage)
{
    ActionBarLanguage language;
    for (const char* code : {"en", "ar", "es", "fr", "pt", "hi", "zh"}) {
        language.use(QString::fromLatin1(code));
        ClassicActionBar bar;
        ClassicActionBar::Inputs in;
        in.permissions = PosPermissions(true, {}, QJsonObject());
        in.actionsEnabled = true;
        in.totalText = QStringLiteral("€ 12,345.67");
        in.heldCount = 12;
        bar.setInputs(in);
        // The till's window is 1366 wide; the bar sits inside its 10 px frame.
        bar.resize(1346, bar.sizeHint().height());
        bar.show();
        ASSERT_TRUE(waitUntil([&] { return bar.isVisible(); }));
        runDueEvents();

        auto* scroll = bar.findChild<QScrollArea*>();
        ASSERT_NE(scroll, nullptr);
        EXPECT_FALSE(scroll->horizontalScrollBar()->isVisible()) << code;
        // Viewport, buttons and total have different parents, so their rectangles are all mapped
        // to the bar's coordinates before they are compared.
        const QRect view(scroll->viewport()->mapTo(&bar, QPoint()), scroll->viewport()->size());
        for (const char* role : {"cancel", "draft", "quotation", "suspend", "credit", "card", "hold", "held", "recent",
                                 "multiplePay", "cash"}) {
            QPushButton* b = bar.button(QString::fromLatin1(role));
            ASSERT_TRUE(b->isVisible()) << code << " " << role;
            const QRect r(b->mapTo(&bar, QPoint()), b->size());
            EXPECT_TRUE(view.contains(r)) << code << " " << role;
            // Lying inside the viewport is not enough: a layout could also squeeze a button below
            // the size its content needs.
            EXPECT_GE(b->width(), b->minimumSizeHint().width()) << code << " " << role;
            // A button that gave up its label still names its action.
            if (b->text().isEmpty()) {
                EXPECT_FALSE(b->toolTip().isEmpty()) << code << " " << role;
            }
        }
        const QRect total(bar.totalLabel()->mapTo(&bar, QPoint()), bar.totalLabel()->size());
        EXPECT_TRUE(bar.rect().contains(total)) << code;
        // The total must stay outside the scrolling part: wholly inside the bar, yet not
        // overlapping the viewport that holds the buttons.
        EXPECT_FALSE(total.intersects(view)) << code;
        EXPECT_GE(bar.totalLabel()->width(), bar.totalLabel()->sizeHint().width()) << code;
    }
}

} // namespace
