#pragma once

// The confirmation a command asks for, as a user finds it on screen.

#include "core/widgets/confirm_dialog.h"
#include "test_support/wait.h"

#include <QWidget>

// The confirmation shown over `page`'s window, once it is there; null when
// none comes.
inline ConfirmDialog* visibleConfirmDialog(QWidget* page)
{
    ConfirmDialog* found = nullptr;
    waitUntil([&] {
        for (ConfirmDialog* d : page->window()->findChildren<ConfirmDialog*>())
            if (d->isVisible())
                found = d;
        return found != nullptr;
    });
    return found;
}
