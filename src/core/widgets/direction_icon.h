#pragma once

// A button glyph that points along the reading direction: a back arrow points
// left, and right in a right-to-left page. The glyph is chosen again whenever
// the button's direction changes (a page made before it is placed in a
// right-to-left window, a change of language), not only when it is made.

#include <QColor>

class QAbstractButton;

namespace direction_icon {

inline constexpr char16_t kArrowBack = 0xe5c4;    // arrow_back
inline constexpr char16_t kArrowForward = 0xe5c8; // arrow_forward

// `leftToRight` in a left-to-right page, `rightToLeft` in a right-to-left one,
// in `colour` (invalid: the palette's text colour).
void follow(QAbstractButton* button, char16_t leftToRight, char16_t rightToLeft, const QColor& colour = QColor());

// The back arrow.
inline void followBack(QAbstractButton* button, const QColor& colour = QColor())
{
    follow(button, kArrowBack, kArrowForward, colour);
}

} // namespace direction_icon
