/*
 * Paints a faint disc with an icon centred on it, both in one colour; without a given colour the
 * palette is read at each paint.
 */
#include "core/widgets/circle_badge.h"

#include <QPainter>
#include <QPixmap>

CircleBadge::CircleBadge(QIcon icon, std::optional<QColor> color, int diameter, QWidget* parent)
    : QWidget(parent), icon_(std::move(icon)), color_(color), diameter_(diameter)
{
    setObjectName(QStringLiteral("CircleBadge"));
    setFixedSize(diameter, diameter);
}

void CircleBadge::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QColor tint = color_ ? *color_ : palette().color(QPalette::Highlight);
    tint.setAlphaF(0.14f);
    p.setPen(Qt::NoPen);
    p.setBrush(tint);
    p.drawEllipse(rect());
    // With a diameter of 40 the icon is 20 pixels and starts at (40 - 20) / 2 = 10.
    const int icon = diameter_ / 2;
    const QRect target((width() - icon) / 2, (height() - icon) / 2, icon, icon);
    // The icon takes the badge's colour (the accent unless one was given).
    QPixmap pm = icon_.pixmap(target.size(), devicePixelRatioF());
    {
        QPainter tint(&pm);
        // SourceIn keeps the pixmap's alpha and replaces its colour, so only the icon's shape is
        // filled.
        tint.setCompositionMode(QPainter::CompositionMode_SourceIn);
        tint.fillRect(pm.rect(), color_ ? *color_ : palette().color(QPalette::Highlight));
    }
    p.drawPixmap(target, pm);
}

#include "moc_circle_badge.cpp"
