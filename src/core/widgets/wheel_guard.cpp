#include "core/widgets/wheel_guard.h"

#include <QAbstractSpinBox>
#include <QComboBox>
#include <QEvent>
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
        // Handled here and ignored: the wheel goes on to the page around the box.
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
