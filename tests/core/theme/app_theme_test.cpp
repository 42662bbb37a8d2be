// What the themes draw where Qt's own style would leave too little contrast.
#include "core/theme/app_theme.h"

#include <QApplication>
#include <QCheckBox>
#include <QImage>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>

#include <gtest/gtest.h>

#include <memory>

namespace {

// How many pixels of the indicator stand out from the page: Qt's light
// edge differs from a white page by some 55 of 255 in lightness, the old
// dark one from its page by under 20.
int pixelsStandingOut(QAbstractButton& button, QStyle::SubElement indicatorElement, const QColor& page)
{
    button.resize(button.sizeHint());
    const QImage image = button.grab().toImage();
    QStyleOptionButton option;
    option.initFrom(&button);
    const QRect box = button.style()->subElementRect(indicatorElement, &option, &button);
    int count = 0;
    for (int y = box.top(); y <= box.bottom(); ++y)
        for (int x = box.left(); x <= box.right(); ++x)
            if (image.rect().contains(x, y) && std::abs(image.pixelColor(x, y).lightness() - page.lightness()) > 40)
                ++count;
    return count;
}

TEST(AppThemeIndicators, AnUntickedBoxStandsOutFromThePageInBothThemes)
{
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    ASSERT_NE(app, nullptr);
    for (const bool dark : {false, true}) {
        SCOPED_TRACE(dark ? "dark" : "light");
        AppTheme::apply(*app, dark);
        const QColor page = AppTheme::colors(dark).page;
        QCheckBox check(QStringLiteral("Remember me"));
        QRadioButton radio(QStringLiteral("Cash"));
        // The edge of a 13-16 px box is some 40 pixels; the light theme's is
        // what Qt draws, the bar the dark one must reach too.
        EXPECT_GT(pixelsStandingOut(check, QStyle::SE_CheckBoxIndicator, page), 20);
        EXPECT_GT(pixelsStandingOut(radio, QStyle::SE_RadioButtonIndicator, page), 20);
    }
    AppTheme::apply(*app, false);
}

TEST(AppThemeIndicators, ApplyingAgainKeepsOneStyle)
{
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    ASSERT_NE(app, nullptr);
    AppTheme::apply(*app, true);
    const QStyle* first = app->style();
    AppTheme::apply(*app, false);
    EXPECT_EQ(app->style(), first) << "switching the theme made a new style";
}

} // namespace
