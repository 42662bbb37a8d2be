/*
 * Tells whether the program is in use, from the time of the last input and the visibility of its
 * windows. An event filter on the application object stamps the time, and notInUse() looks at the
 * windows first and at the age of that stamp second. All of it goes through one shared state,
 * whose clock and visibility test can be replaced.
 */
#include "core/utils/user_activity.h"

#include <QEvent>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QWindow>

#include <optional>

namespace {
struct State {
    std::optional<QDateTime> lastInput;
    std::function<QDateTime()> clock;
    std::function<bool()> hidden;
    bool installed = false;
};

State& state()
{
    static State s;
    return s;
}

// Stamping and checking both read this clock, so a replaced one governs both sides of the
// comparison.
QDateTime now() { return state().clock ? state().clock() : QDateTime::currentDateTime(); }

class InputFilter : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::TabletPress:
        case QEvent::TabletMove:
        case QEvent::Wheel:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
            UserActivity::recordInput();
            break;
        case QEvent::MouseMove:
            // Hovering does not count; dragging with a button down does.
            if (static_cast<QMouseEvent*>(event)->buttons() != Qt::NoButton)
                UserActivity::recordInput();
            break;
        default:
            break;
        }
        // The base class returns false, so the event still reaches its target; this filter only
        // watches.
        return QObject::eventFilter(watched, event);
    }
};
} // namespace

void UserActivity::init()
{
    // The core application, not qApp: where the widgets are linked qApp casts
    // to QApplication, which this library does not link.
    QCoreApplication* app = QCoreApplication::instance();
    // Without an application object `installed` stays false, so a later call can still install the
    // filter.
    if (state().installed || !app)
        return;
    app->installEventFilter(new InputFilter(app));
    state().installed = true;
}

void UserActivity::recordInput() { state().lastInput = now(); }

bool UserActivity::windowHidden()
{
    if (state().hidden)
        return state().hidden();
    const auto appState = QGuiApplication::applicationState();
    if (appState == Qt::ApplicationHidden || appState == Qt::ApplicationSuspended)
        return true;
    const auto windows = QGuiApplication::topLevelWindows();
    bool anyShown = false;
    for (QWindow* w : windows) {
        // Tooltips and popups don't count as a shown window, so one left open doesn't hide that
        // the rest is minimized.
        if (w->isVisible() && w->visibility() != QWindow::Minimized && w->type() != Qt::ToolTip
            && w->type() != Qt::Popup) {
            anyShown = true;
            break;
        }
    }
    return !anyShown;
}

bool UserActivity::notInUse()
{
    if (windowHidden())
        return true;
    State& s = state();
    const QDateTime current = now();
    // With no input recorded yet, the first check starts the idle period, so a fresh start isn't
    // idle at once.
    if (!s.lastInput)
        s.lastInput = current;
    return s.lastInput->msecsTo(current) > kIdleLimitMs;
}

void UserActivity::setClockForTesting(std::function<QDateTime()> clock) { state().clock = std::move(clock); }
void UserActivity::setWindowHiddenForTesting(std::function<bool()> hidden) { state().hidden = std::move(hidden); }
// `installed` is kept because the filter is still on the application; clearing it would let init()
// add a second one.
void UserActivity::resetForTesting()
{
    state().lastInput.reset();
    state().clock = nullptr;
    state().hidden = nullptr;
}
