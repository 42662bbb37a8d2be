#include "core/utils/freed_memory.h"

#include <QCoreApplication>
#include <QPointer>
#include <QThread>
#include <QTimer>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace {
// Long enough for a run of clicks through the pane to end first.
constexpr int kGiveBackPauseMs = 1500;
} // namespace

namespace freed_memory {

void giveBack()
{
#if defined(__GLIBC__)
    // Every arena, the whole free pages inside them too, not only the top.
    malloc_trim(0);
#endif
}

void giveBackSoon()
{
    QCoreApplication* app = QCoreApplication::instance();
    // Off the event loop's thread there is no pause to wait for.
    if (!app || QThread::currentThread() != app->thread())
        return giveBack();
    static QPointer<QTimer> pending;
    if (!pending) {
        pending = new QTimer(app);
        pending->setSingleShot(true);
        pending->setInterval(kGiveBackPauseMs);
        QObject::connect(pending, &QTimer::timeout, app, [] { giveBack(); });
    }
    pending->start();
}

} // namespace freed_memory
