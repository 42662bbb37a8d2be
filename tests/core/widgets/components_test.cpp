/*
 * Checks which label the page-size box shows for a starting value and which number it reports when
 * a row is picked.
 */
#include "core/widgets/page_size_box.h"
#include "widgets_test_support.h"

#include <QComboBox>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

TEST(PageSizeBox, ShowsAChoiceAndReportsPicks)
{
    struct Case { int value; QString shown; };
    for (const Case& c : {Case{30, "50"}, Case{-1, "All"}, Case{250, "250"}, Case{25, "25"}}) {
        PageSizeBox box(c.value);
        EXPECT_EQ(box.currentText(), c.shown) << c.value;
    }
    PageSizeBox box(50);
    ASSERT_EQ(box.count(), 5);
    QSignalSpy spy(&box, &PageSizeBox::changed);
    box.setCurrentIndex(4);
    // Qt emits activated() for user picks but not for setCurrentIndex(), so the test sends it
    // itself.
    Q_EMIT box.activated(4);
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(spy.at(0).at(0).toInt(), -1);
}

