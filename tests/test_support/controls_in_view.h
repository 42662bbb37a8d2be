#pragma once
// Whether a screen shows its controls whole: every visible button and text
// box outside a scrolling area (a table, a scrolled body) lies inside the
// screen's own rectangle. Reported as a GoogleTest failure naming each one
// that does not.

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QLineEdit>
#include <QWidget>

#include <gtest/gtest.h>

inline void expectControlsInView(QWidget* screen)
{
    for (QWidget* w : screen->findChildren<QWidget*>()) {
        auto* button = qobject_cast<QAbstractButton*>(w);
        if (!w->isVisibleTo(screen) || !(button || qobject_cast<QLineEdit*>(w)))
            continue;
        bool scrolled = false;
        for (QWidget* p = w->parentWidget(); p && p != screen; p = p->parentWidget())
            scrolled = scrolled || qobject_cast<QAbstractScrollArea*>(p);
        if (scrolled)
            continue;
        const QRect r(w->mapTo(screen, QPoint(0, 0)), w->size());
        EXPECT_TRUE(screen->rect().contains(r))
            << w->metaObject()->className() << " \"" << (button ? button->text() : w->objectName()).toStdString()
            << "\" at x " << r.x() << " to " << r.right() << ", y " << r.y() << " to " << r.bottom() << " of a "
            << screen->width() << "x" << screen->height() << " screen";
    }
}
