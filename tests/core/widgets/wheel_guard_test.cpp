/*
 * Turns the wheel over a choice, a number and a date box on a scrolling page, and checks that the
 * page moves while the box keeps its value until it has the focus. A table pairs each kind's
 * factory with a reader giving its value as text, so one loop takes them all through the same
 * steps.
 */
#include "core/widgets/wheel_guard.h"

#include "test_support/wheel.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <functional>

namespace {

struct WheelBox {
    const char* name;
    std::function<QWidget*(QWidget*)> make;
    std::function<QString(QWidget*)> value;
};

QWidget* comboOf(QWidget* parent)
{
    auto* box = new QComboBox(parent);
    box->addItems({QStringLiteral("Bakery"), QStringLiteral("Clothing"), QStringLiteral("Dairy")});
    // The middle entry leaves room for a turn in either direction; at an end, a turn could leave
    // the text as it was.
    box->setCurrentIndex(1);
    return box;
}

QWidget* spinOf(QWidget* parent)
{
    auto* box = new QDoubleSpinBox(parent);
    box->setRange(0, 100);
    box->setValue(5);
    return box;
}

QWidget* dateOf(QWidget* parent)
{
    auto* box = new QDateEdit(QDate(2026, 3, 15), parent);
    return box;
}

const WheelBox kWheelBoxes[] = {
    {"choice", comboOf, [](QWidget* w) { return static_cast<QComboBox*>(w)->currentText(); }},
    {"number", spinOf, [](QWidget* w) { return static_cast<QAbstractSpinBox*>(w)->text(); }},
    {"date", dateOf, [](QWidget* w) { return static_cast<QAbstractSpinBox*>(w)->text(); }},
};

} // namespace

// A box made by any form, long after the start-up guarded the application,
// keeps its value while the wheel scrolls the page over it; clicked into, it
// takes the wheel.
TEST(WheelGuard, EveryBoxOfAPageKeepsItsValueUntilItHasTheFocus)
{
    wheel_guard::guardApplication();
    for (const WheelBox& kind : kWheelBoxes) {
        SCOPED_TRACE(kind.name);
        QScrollArea area;
        auto* page = new QWidget;
        auto* column = new QVBoxLayout(page);
        column->addSpacing(900);
        QWidget* box = kind.make(page);
        column->addWidget(box);
        column->addSpacing(900);
        area.setWidget(page);
        area.resize(300, 300);
        area.show();
        // The box sits about 900 pixels down, so at 700 it lies within the 300 pixel window, with
        // room left to scroll on.
        area.verticalScrollBar()->setValue(700);
        ASSERT_FALSE(box->hasFocus());

        const QString before = kind.value(box);
        turnWheel(box, -1);
        EXPECT_EQ(kind.value(box), before);
        EXPECT_GT(area.verticalScrollBar()->value(), 700) << "the page did not scroll";
        // WheelFocus is StrongFocus plus the wheel's own bit, so the mask leaves that bit alone:
        // StrongFocus gives 0 and passes.
        EXPECT_FALSE(box->focusPolicy() & Qt::WheelFocus & ~Qt::StrongFocus) << "a turn would give it the focus";

        box->setFocus();
        if (!box->hasFocus()) // the offscreen window may not be active
            continue;
        turnWheel(box, -1);
        EXPECT_NE(kind.value(box), before);
    }
}
