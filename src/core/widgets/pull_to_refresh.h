#pragma once

#include <QObject>

class QAbstractScrollArea;

// Pulling a scroll area down past its top, as a touch list is pulled: the
// wheel (or a touchpad) turned up while the area cannot scroll further, about
// two notches' worth, asks for a refresh. Scrolling down, or up while there
// is still room, starts the count again. Lives as long as the area.
class PullToRefresh : public QObject
{
    Q_OBJECT
public:
    // Wheel travel past the top, in eighths of a degree, that makes a pull.
    static constexpr int kPullTravel = 240;

    explicit PullToRefresh(QAbstractScrollArea* area);

Q_SIGNALS:
    void pulled();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QAbstractScrollArea* area_;
    int travel_ = 0;
};
