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
    // The type first: while the area is being destroyed its viewport still
    // sends events here, and the area is no longer one to ask.
    if (event->type() == QEvent::Wheel && watched == area_->viewport()) {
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

#include "moc_pull_to_refresh.cpp"
