#include "core/widgets/wheel_guard.h"

#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QScrollBar>
#include <QWidget>

namespace {

bool isGuardedBox(QObject* object)
{
    return qobject_cast<QAbstractSpinBox*>(object) || qobject_cast<QComboBox*>(object);
}

class ApplicationWheelGuard : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const QEvent::Type type = event->type();
        if (type != QEvent::Wheel && type != QEvent::Polish)
            return false;
        if (!isGuardedBox(watched))
            return false;
        auto* box = static_cast<QWidget*>(watched);
        if (type == QEvent::Polish) {
            // A wheel turned over the box must not give it the focus first,
            // or the guard below would let that same turn through.
            if (box->focusPolicy() & Qt::WheelFocus & ~Qt::StrongFocus)
                box->setFocusPolicy(Qt::StrongFocus);
            return false;
        }
        if (box->hasFocus())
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

} // namespace

namespace wheel_guard {

void guardApplication()
{
    static ApplicationWheelGuard* installed = nullptr;
    if (installed || !qApp)
        return;
    installed = new ApplicationWheelGuard(qApp);
    qApp->installEventFilter(installed);
}

} // namespace wheel_guard
