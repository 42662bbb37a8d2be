// What the themes draw where Qt's own style would leave too little contrast.
#include "core/theme/app_theme.h"
#include "core/theme/contrast.h"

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

TEST(AppThemeIndicators, ADeleteButtonsWhiteTextCanBeReadInBothThemes)
{
    inBothThemes([](bool) {
        QPushButton button(QStringLiteral("Delete"));
        button.setProperty("danger", true);
        button.resize(120, 36);
        const QImage image = button.grab().toImage();
        // Inside the border, left of the centred text: the button's fill.
        const QColor fill = image.pixelColor(6, image.height() / 2);
        EXPECT_GE(contrastRatio(fill, Qt::white), 4.5) << qPrintable(fill.name());
    });
}

// A chip's text on its tint (the details page's stock and type, the
// history's summary) reads in both themes, for every tone.
TEST(AppThemeChips, EachToneReadsOnItsTintInBothThemes)
{
    const std::pair<const char*, const char*> tones[] = {
        {"accentText", "accentBack"}, {"success", "successBack"}, {"warning", "warningBack"}, {"danger", "errorBack"}};
    for (const bool dark : {false, true}) {
        const auto tokens = AppTheme::tokens(dark);
        for (const auto& [text, back] : tones) {
            const QColor t(tokens.value(QString::fromLatin1(text))), b(tokens.value(QString::fromLatin1(back)));
            ASSERT_TRUE(t.isValid() && b.isValid()) << text;
            EXPECT_GE(contrastRatio(t, b), 4.5) << (dark ? "dark " : "light ") << text << " " << qPrintable(t.name())
                                                << " on " << qPrintable(b.name());
        }
    }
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
