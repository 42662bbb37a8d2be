#pragma once

#include <QColor>

#include <algorithm>
#include <cmath>

// How well two colours read against each other, as the accessibility
// guidelines measure it: from 1 (the same) to 21 (black on white). Body text
// wants 4.5 or more.
inline double relativeLuminance(const QColor& c)
{
    auto channel = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
}

inline double contrastRatio(const QColor& a, const QColor& b)
{
    const double la = relativeLuminance(a), lb = relativeLuminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// `colour`, lightened on a dark background or darkened on a light one as far
// as it takes to read at `ratio` against `background` (body text by
// default): a status colour chosen for one theme stays legible in the other.
inline QColor readableOn(const QColor& colour, const QColor& background, double ratio = 4.5)
{
    QColor c = colour;
    const bool darkBackground = relativeLuminance(background) < 0.18;
    for (int step = 0; step < 40 && contrastRatio(c, background) < ratio; ++step)
        c = darkBackground ? c.lighter(110) : c.darker(110);
    // A colour with no light of its own (black) does not lighten: mix toward white instead.
    for (int step = 0; step < 20 && contrastRatio(c, background) < ratio; ++step) {
        const QColor towards = darkBackground ? QColor(Qt::white) : QColor(Qt::black);
        c = QColor::fromRgbF(float((c.redF() + towards.redF()) / 2), float((c.greenF() + towards.greenF()) / 2),
                             float((c.blueF() + towards.blueF()) / 2));
    }
    return c;
}
