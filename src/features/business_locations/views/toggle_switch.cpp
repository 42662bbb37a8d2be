/*
 * Paints a checkable button as a track with a sliding knob, in palette colours and at the fixed
 * size from sizeHint; checking and clicking come from QAbstractButton.
 */
#include "features/business_locations/views/toggle_switch.h"

#include <QPainter>

ToggleSwitch::ToggleSwitch(QWidget* parent) : QAbstractButton(parent)
{
    setCheckable(true);
    setCursor(Qt::PointingHandCursor);
    setFixedSize(sizeHint());
}

void ToggleSwitch::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF track = QRectF(rect()).adjusted(1, 1, -1, -1);
    const qreal radius = track.height() / 2;
    const QColor accent = palette().color(QPalette::Highlight);
    const QColor off = palette().color(QPalette::Mid);
    if (isChecked()) {
        p.setPen(Qt::NoPen);
        p.setBrush(isEnabled() ? accent : off);
    } else {
        p.setPen(QPen(off, 1));
        p.setBrush(Qt::NoBrush);
    }
    p.drawRoundedRect(track, radius, radius);

    const qreal knob = track.height() - 8;
    // On means right, mirrored in right-to-left layouts. At 40 by 20 the track is 38 by 18 and the
    // knob 10 wide, at x = 25 on the right and 5 on the left.
    const bool right = isChecked() != (layoutDirection() == Qt::RightToLeft);
    const qreal x = right ? track.right() - 4 - knob : track.left() + 4;
    p.setPen(Qt::NoPen);
    p.setBrush(isChecked() ? palette().color(QPalette::HighlightedText) : palette().color(QPalette::WindowText));
    p.drawEllipse(QRectF(x, track.top() + 4, knob, knob));
}

#include "moc_toggle_switch.cpp"
