/*
 * Checks when the application counts as not in use: after more than 600 seconds without input, or
 * at once when its window is hidden. The state belongs to the whole process, so each test resets
 * it first. The fixture replaces the clock and the hidden check with its own members, and tests
 * move time by changing now.
 */
#include "core/utils/user_activity.h"

#include <QApplication>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

class UserActivityTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        UserActivity::resetForTesting();
        UserActivity::init();
        // Both functions capture this and read the members at each call, so they must not be
        // called once the fixture is gone.
        UserActivity::setClockForTesting([this] { return now; });
        UserActivity::setWindowHiddenForTesting([this] { return hidden; });
    }
    void TearDown() override { UserActivity::resetForTesting(); }

    QDateTime now = QDateTime(QDate(2026, 1, 31), QTime(9, 0));
    bool hidden = false;
};

TEST_F(UserActivityTest, IdleOnlyAfterMoreThanSixHundredSeconds)
{
    QWidget w;
    w.show();
    QTest::keyClick(&w, Qt::Key_A);
    now = now.addSecs(600);
    EXPECT_FALSE(UserActivity::notInUse()) << "exactly 600 s counts as in use";
    // Idle time is compared finer than whole seconds; 600.001 s cut to 600 would still count as in
    // use.
    now = now.addMSecs(1);
    EXPECT_TRUE(UserActivity::notInUse());
}

TEST_F(UserActivityTest, HoverDoesNotCountButDragAndScrollDo)
{
    QWidget w;
    w.resize(200, 200);
    w.show();
    UserActivity::recordInput();
    now = now.addSecs(700);
    QMouseEvent hover(QEvent::MouseMove, QPointF(10, 10), QPointF(10, 10), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(&w, &hover);
    EXPECT_TRUE(UserActivity::notInUse());

    // The same event type as the hover, but with the left button held, which makes it input and
    // ends the 700 idle seconds.
    QMouseEvent drag(QEvent::MouseMove, QPointF(12, 12), QPointF(12, 12), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&w, &drag);
    EXPECT_FALSE(UserActivity::notInUse());

    now = now.addSecs(700);
    QWheelEvent wheel(QPointF(10, 10), QPointF(10, 10), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(&w, &wheel);
    EXPECT_FALSE(UserActivity::notInUse());
}

TEST_F(UserActivityTest, AHiddenWindowIsNotInUseAtOnce)
{
    UserActivity::recordInput();
    hidden = true;
    EXPECT_TRUE(UserActivity::notInUse());
}

TEST_F(UserActivityTest, TheFirstQuestionStartsTheClock)
{
    // With no input since the reset, this call itself sets the starting time, so 601 seconds later
    // the limit is passed.
    EXPECT_FALSE(UserActivity::notInUse());
    now = now.addSecs(601);
    EXPECT_TRUE(UserActivity::notInUse());
}

TEST(UserActivityRealWindowTest, AMinimisedWindowCountsAsHidden)
{
    UserActivity::resetForTesting();
    QWidget w;
    w.show();
    EXPECT_FALSE(UserActivity::windowHidden());
    w.showMinimized();
    EXPECT_TRUE(UserActivity::windowHidden());
}

} // namespace
