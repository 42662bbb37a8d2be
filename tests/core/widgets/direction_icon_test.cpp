#include "core/widgets/direction_icon.h"
#include "core/widgets/widget_icons.h"

#include <QPushButton>
#include <QWidget>
#include <gtest/gtest.h>

namespace {
bool showsGlyph(const QPushButton& button, char16_t code)
{
    return button.icon().pixmap(24, 24).toImage() == WidgetIcons::glyph(code).pixmap(24, 24).toImage();
}
} // namespace

// A back arrow points left in a left-to-right page and right in a right-to-left
// one, also when the button was made before its page turned or before it was
// placed in a right-to-left window.
TEST(DirectionIcon, TheBackArrowTurnsWithThePage)
{
    QWidget page;
    page.setLayoutDirection(Qt::LeftToRight);
    auto* back = new QPushButton(&page);
    direction_icon::followBack(back);
    EXPECT_TRUE(showsGlyph(*back, direction_icon::kArrowBack));
    page.setLayoutDirection(Qt::RightToLeft);
    EXPECT_TRUE(showsGlyph(*back, direction_icon::kArrowForward));
    page.setLayoutDirection(Qt::LeftToRight);
    EXPECT_TRUE(showsGlyph(*back, direction_icon::kArrowBack));

    QWidget window;
    window.setLayoutDirection(Qt::RightToLeft);
    auto* made = new QWidget; // in the application's direction, left to right here
    auto* later = new QPushButton(made);
    direction_icon::followBack(later);
    ASSERT_TRUE(showsGlyph(*later, direction_icon::kArrowBack));
    made->setParent(&window);
    EXPECT_TRUE(showsGlyph(*later, direction_icon::kArrowForward)) << "placed in a right-to-left window";
}
