#pragma once

// For the start-up benchmark (MORQUENT_REPORT_TYPED=1): where a text field
// draws the first glyph typed into it, so that the benchmark can watch those
// pixels of the window from outside and time when the glyph is on the screen.
// One line on the output, in the window's own coordinates:
//   FIELD_BOX <window id> <x0> <y0> <x1> <y1> <tail x0> <tail x1>
// the box of the first glyph, and the columns (on the same rows) where the
// field's placeholder ends, which hold ink until typing replaces it (-1 -1
// without a placeholder).

#include <QFontMetrics>
#include <QRect>
#include <QString>

#include <cstdio>

inline void printTypedGlyphBox(unsigned long long window, const QRect& cursor, const QFontMetrics& metrics,
                               const QString& placeholder)
{
    // The rectangle a line edit gives for its cursor is wider than the
    // caret and not centred on it (in this toolkit it starts just after the
    // caret): the glyph starts at its left, give or take a column.
    const int x0 = cursor.left() - 1;
    const int x1 = x0 + metrics.horizontalAdvance(QLatin1Char('w')) + 1;
    const int y0 = cursor.top() + 2;
    const int y1 = cursor.bottom() - 2;
    const int width = placeholder.isEmpty() ? 0 : metrics.horizontalAdvance(placeholder);
    const int tail0 = width > 0 ? x0 + width / 2 : -1;
    const int tail1 = width > 0 ? x0 + width * 9 / 10 : -1;
    std::printf("FIELD_BOX %llu %d %d %d %d %d %d\n", window, x0, y0, x1, y1, tail0, tail1);
    std::fflush(stdout);
}
