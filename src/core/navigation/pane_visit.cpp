#include "core/navigation/pane_visit.h"

#include <QObject>
#include <QPointer>

namespace {
constexpr char kPaneScreenLeft[] = "paneScreenLeft";
constexpr char kPaneVisitHooks[] = "paneVisitHooks";

class PaneVisitHooks : public QObject
{
public:
    PaneVisitHooks(QWidget* widget, std::function<void()> left, std::function<void()> back)
        : QObject(widget), left_(std::move(left)), back_(std::move(back))
    {
        setObjectName(QLatin1String(kPaneVisitHooks));
    }
    void run(bool leaving) const
    {
        const std::function<void()>& hook = leaving ? left_ : back_;
        if (hook)
            hook();
    }

private:
    std::function<void()> left_;
    std::function<void()> back_;
};

void runPaneVisitHooks(QWidget* screen, bool leaving)
{
    if (!screen || screen->property(kPaneScreenLeft).toBool() == leaving)
        return;
    screen->setProperty(kPaneScreenLeft, leaving);
    // A hook may remake widgets of the screen: each one is asked whether it
    // is still there when its turn comes.
    QList<QPointer<PaneVisitHooks>> hooks;
    // Found by name: the class has no meta-object of its own to be found by.
    for (QObject* o : screen->findChildren<QObject*>(QLatin1String(kPaneVisitHooks)))
        if (auto* h = dynamic_cast<PaneVisitHooks*>(o))
            hooks.append(h);
    for (const QPointer<PaneVisitHooks>& h : hooks)
        if (h)
            h->run(leaving);
}
} // namespace

void pane_visit::leave(QWidget* screen) { runPaneVisitHooks(screen, true); }

void pane_visit::enter(QWidget* screen) { runPaneVisitHooks(screen, false); }

bool pane_visit::isLeft(const QWidget* widget)
{
    for (const QWidget* w = widget; w; w = w->parentWidget())
        if (w->property(kPaneScreenLeft).toBool())
            return true;
    return false;
}

void pane_visit::follow(QWidget* widget, std::function<void()> left, std::function<void()> back)
{
    new PaneVisitHooks(widget, std::move(left), std::move(back));
}
