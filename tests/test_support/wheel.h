#pragma once
// The mouse wheel over a form: one notch as the window system sends it, and
// the check that every choice box the wheel passes over (without having the
// focus) keeps its choice, so that scrolling a form changes nothing unseen.

#include <QApplication>
#include <QComboBox>
#include <QWheelEvent>
#include <QWidget>

#include <gtest/gtest.h>

// One notch over the middle of `w`: down (towards the next item) for a
// negative `notches`, up for a positive one.
inline void turnWheel(QWidget* w, int notches)
{
    const QPointF at = QRectF(w->rect()).center();
    QWheelEvent wheel(at, w->mapToGlobal(at), QPoint(), QPoint(0, 120 * notches), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(w, &wheel);
}

// Turns the wheel over each enabled choice box under `root` that has more
// than one item, towards an item it does not show; answers how many boxes
// were tried. A box that changes is reported as a failure naming it.
inline int expectWheelKeepsEveryChoice(QWidget* root)
{
    int tried = 0;
    for (QComboBox* box : root->findChildren<QComboBox*>()) {
        if (!box->isEnabled() || box->count() < 2)
            continue;
        box->clearFocus();
        const int before = box->currentIndex();
        turnWheel(box, before < box->count() - 1 ? -1 : 1);
        EXPECT_EQ(box->currentIndex(), before) << "the wheel changed \"" << box->objectName().toStdString() << "\" ("
                                               << box->parentWidget()->objectName().toStdString() << ")";
        ++tried;
    }
    return tried;
}
