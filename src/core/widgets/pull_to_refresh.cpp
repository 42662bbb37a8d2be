#include "core/widgets/pull_to_refresh.h"

#include <QAbstractScrollArea>
#include <QScrollBar>
#include <QWheelEvent>

PullToRefresh::PullToRefresh(QAbstractScrollArea* area) : QObject(area), area_(area)
{
    area_->viewport()->installEventFilter(this);
}

bool PullToRefresh::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == area_->viewport() && event->type() == QEvent::Wheel) {
        const int dy = static_cast<QWheelEvent*>(event)->angleDelta().y();
        const QScrollBar* bar = area_->verticalScrollBar();
        if (dy > 0 && bar->value() == bar->minimum()) {
            travel_ += dy;
            if (travel_ >= kPullTravel) {
                travel_ = 0;
                Q_EMIT pulled();
            }
        } else if (dy != 0) {
            travel_ = 0;
        }
    }
    return QObject::eventFilter(watched, event);
}
