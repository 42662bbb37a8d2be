/*
 * Animates an arc by stepping angle_ on a 40 ms timer that runs only between the show and hide
 * events, so a hidden ring asks for no repaints.
 */
#include "core/widgets/progress_ring.h"

#include <QPainter>

ProgressRing::ProgressRing(QWidget* parent, int diameter) : QWidget(parent), diameter_(diameter)
{
    setObjectName(QStringLiteral("ProgressRing"));
    setFixedSize(diameter, diameter);
    timer_.setInterval(40);
    connect(&timer_, &QTimer::timeout, this, [this] {
        angle_ = (angle_ + 12) % 360;
        update();
    });
}

void ProgressRing::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const int pen = qMax(2, diameter_ / 8);
    const QRectF r = QRectF(rect()).adjusted(pen, pen, -pen, -pen);
    p.setPen(QPen(palette().color(QPalette::Highlight), pen, Qt::SolidLine, Qt::RoundCap));
    // Qt counts arc angles in sixteenths of a degree, counter-clockwise when positive, so the
    // negated start turns the ring clockwise; 30 steps of 12 degrees make one turn in about 1.2 s.
    p.drawArc(r, -angle_ * 16, 270 * 16);
}

void ProgressRing::showEvent(QShowEvent*) { timer_.start(); }
void ProgressRing::hideEvent(QHideEvent*) { timer_.stop(); }

#include "moc_progress_ring.cpp"
