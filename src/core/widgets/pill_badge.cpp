/*
 * Paints a pill-shaped label by itself, sized from the font and text.
 */
#include "core/widgets/pill_badge.h"

#include <QPainter>

PillBadge::PillBadge(const QString& text, bool filled, QWidget* parent) : QLabel(text, parent), filled_(filled)
{
    setProperty("accent", true);
    setProperty("filled", filled);
    setAlignment(Qt::AlignCenter);
}

QSize PillBadge::sizeHint() const
{
    const QFontMetrics fm(font());
    const int h = fm.height() + 6;
    // Never narrower than high: with a font 16 high, h is 22, so a text 3 wide gives a 22 by 22
    // circle and one 40 wide a pill of 58.
    return QSize(qMax(h, fm.horizontalAdvance(text()) + 18), h);
}

void PillBadge::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QColor accent = palette().color(QPalette::Highlight);
    QColor fill = accent;
    if (!filled_)
        fill.setAlphaF(0.15f);
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    // Half a pixel inward keeps the antialiased edge inside the widget.
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    p.drawRoundedRect(r, r.height() / 2, r.height() / 2);
    p.setPen(filled_ ? palette().color(QPalette::HighlightedText) : accent);
    p.drawText(rect(), Qt::AlignCenter, text());
}

#include "moc_pill_badge.cpp"
