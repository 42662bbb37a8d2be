#pragma once

#include "core/providers/provider_container.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QObject>
#include <QPointer>

#include <coroutine>
#include <memory>

// What a call of a screen, a form or a notifier waits on in its container (a
// gate, the server's answer): the container's end wakes the waiter through
// the event loop, as the program's waits and an aborted reply's end do.
class WakesAsItGoes : public QObject
{
public:
    struct Gone {
        QPointer<WakesAsItGoes> of;
        bool await_ready() const noexcept { return of.isNull(); }
        void await_suspend(std::coroutine_handle<> handle)
        {
            QObject::connect(of.data(), &QObject::destroyed, QCoreApplication::instance(), [handle] {
                QMetaObject::invokeMethod(QCoreApplication::instance(), [handle] { handle.resume(); },
                                          Qt::QueuedConnection);
            });
        }
        void await_resume() const noexcept {}
    };
};

inline const Provider<WakesAsItGoes> wakesAsItGoesProvider{"testWakesAsItGoes",
                                                           [](Ref&) { return std::make_unique<WakesAsItGoes>(); }};
