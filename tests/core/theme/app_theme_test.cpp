// What the themes draw where Qt's own style would leave too little contrast.
#include "core/theme/app_theme.h"

#include <QApplication>
#include <QCheckBox>
#include <QImage>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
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

// Runs `check` under the light theme, then the dark one, and leaves the light one on.
void inBothThemes(const std::function<void(bool dark)>& check)
{
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    ASSERT_NE(app, nullptr);
    for (const bool dark : {false, true}) {
        SCOPED_TRACE(dark ? "dark" : "light");
        AppTheme::apply(*app, dark);
        check(dark);
    }
    AppTheme::apply(*app, false);
}

TEST(AppThemeIndicators, AnUntickedBoxStandsOutFromThePageInBothThemes)
{
    inBothThemes([](bool dark) {
        const QColor page = AppTheme::colors(dark).page;
        QCheckBox check(QStringLiteral("Remember me"));
        QRadioButton radio(QStringLiteral("Cash"));
        // The edge of a 13-16 px box is some 40 pixels; the light theme's is
        // what Qt draws, the bar the dark one must reach too.
        EXPECT_GT(pixelsStandingOut(check, QStyle::SE_CheckBoxIndicator, page), 20);
        EXPECT_GT(pixelsStandingOut(radio, QStyle::SE_RadioButtonIndicator, page), 20);
    });
}

double relativeLuminance(const QColor& c)
{
    auto channel = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
}

double contrast(const QColor& a, const QColor& b)
{
    const double la = relativeLuminance(a), lb = relativeLuminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

TEST(AppThemeIndicators, ADeleteButtonsWhiteTextCanBeReadInBothThemes)
{
    inBothThemes([](bool) {
        QPushButton button(QStringLiteral("Delete"));
        button.setProperty("danger", true);
        button.resize(120, 36);
        const QImage image = button.grab().toImage();
        // Inside the border, left of the centred text: the button's fill.
        const QColor fill = image.pixelColor(6, image.height() / 2);
        EXPECT_GE(contrast(fill, Qt::white), 4.5) << qPrintable(fill.name());
    });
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
