#include "core/widgets/wheel_guard.h"

#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QCoreApplication>
#include <QComboBox>
#include <QEvent>
#include <QScrollBar>
#include <QWidget>

namespace {

class WheelGuard : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::Wheel)
            return false;
        auto* box = qobject_cast<QWidget*>(watched);
        if (!box || box->hasFocus())
            return false;
        // The page around the box scrolls. Sent to its scroll bar, not left to
        // propagate: Qt passes only a wheel event from the window system on to
        // the parent.
        for (QWidget* w = box->parentWidget(); w; w = w->parentWidget()) {
            if (auto* area = qobject_cast<QAbstractScrollArea*>(w)) {
                QCoreApplication::sendEvent(area->verticalScrollBar(), event);
                return true;
            }
        }
        event->ignore();
        return true;
    }
};

WheelGuard* guardFor()
{
    static WheelGuard* shared = new WheelGuard;
    return shared;
}

} // namespace

namespace wheel_guard {

void guard(QWidget* box)
{
    if (!box)
        return;
    box->setFocusPolicy(Qt::StrongFocus);
    box->removeEventFilter(guardFor());
    box->installEventFilter(guardFor());
}

void guardAllIn(QWidget* root)
{
    if (!root)
        return;
    for (QAbstractSpinBox* box : root->findChildren<QAbstractSpinBox*>())
        guard(box);
    for (QComboBox* box : root->findChildren<QComboBox*>())
        guard(box);
}

} // namespace wheel_guard
