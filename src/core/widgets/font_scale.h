#pragma once

#include <QFont>
#include <QtMath>

// `font` grown or shrunk by `factor`, whether its size is in points or, as
// under a style sheet's font-size in px, in pixels (a pixel-sized font has
// no point size to multiply).
inline QFont scaledFont(QFont font, qreal factor)
{
    if (font.pointSizeF() > 0)
        font.setPointSizeF(font.pointSizeF() * factor);
    else if (font.pixelSize() > 0)
        font.setPixelSize(qMax(1, qRound(font.pixelSize() * factor)));
    return font;
}
