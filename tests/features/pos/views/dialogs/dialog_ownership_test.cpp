// The payment and held-orders dialogs belong to the window, not to the
// selling screen: the screen is replaced when the connection comes or goes,
// possibly while one of them is open. Answering the dialog afterwards must
// neither touch the gone screen nor lose the dialog under its reader.
#include "features/pos/views/pos_screen_fixture.h"

#include "features/pos/providers/pos_providers.h"
#include "features/pos/views/dialogs/held_orders_dialog_desktop.h"
#include "features/pos/views/dialogs/payment_dialog_desktop.h"
#include "features/pos/views/dialogs/pos_dialogs.h"
#include "features/pos/views/screens/pos_screen_hooks.h"
#include "test_support/wait.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

class DialogOwnershipTest : public PosScreenTest
{
protected:
    void SetUp() override
    {
        PosScreenTest::SetUp();
        addPosDialogs(container().read(posScreenHooksProvider), container());
    }
    void TearDown() override
    {
        screen_.reset();
        host_.reset();
        PosScreenTest::TearDown();
    }
    // The screen inside a window of its own, as the app shows it.
    PosScreenDesktop& openInWindow()
    {
        PosScreenDesktop& screen = openScreen();
        host_ = std::make_unique<QWidget>();
        host_->resize(1366, 768);
        screen.setParent(host_.get());
        host_->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(host_.get()));
        return screen;
    }
    template <class Dialog>
    Dialog* waitForDialog()
    {
        Dialog* dialog = nullptr;
        EXPECT_TRUE(waitUntil([&] {
            dialog = host_->findChild<Dialog*>();
            return dialog && dialog->isVisible();
        }));
        return dialog;
    }
    std::unique_ptr<QWidget> host_;
};

TEST_F(DialogOwnershipTest, PaymentAnsweredAfterTheScreenWentIsDroppedSafely)
{
    PosScreenDesktop& screen = openInWindow();
    scan(QStringLiteral("COLA330"), true);
    ASSERT_TRUE(waitUntil([&] { return !cart().items.isEmpty(); }));
    QCoro::Task<void> payment = screen.showPaymentDialog();
    PaymentDialogDesktop* dialog = waitForDialog<PaymentDialogDesktop>();
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->parentWidget(), host_.get());

    screen_.reset(); // the connection changed: a new screen replaces this one
    QPointer<PaymentDialogDesktop> guard(dialog);
    ASSERT_TRUE(guard) << "the dialog went with the screen";
    ASSERT_TRUE(waitUntil([&] { return dialog->findChild<QPushButton*>(QStringLiteral("confirmPaymentButton"))->isEnabled(); }));
    QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("confirmPaymentButton")), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return !guard; })); // freed once answered and read
    ASSERT_TRUE(waitUntil([&] { return payment.isReady(); })) << "the payment step ends";
    EXPECT_FALSE(lastRecord("/sell")); // no sale from a screen that is gone
    EXPECT_FALSE(cart().items.isEmpty());
}

TEST_F(DialogOwnershipTest, HeldOrderResumedAfterTheScreenWentReachesTheCart)
{
    PosScreenDesktop& screen = openInWindow();
    scan(QStringLiteral("COLA330"), true);
    ASSERT_TRUE(waitUntil([&] { return !cart().items.isEmpty(); }));
    holdAnswer_ = QStringLiteral("Table 9");
    QTest::keyClick(screen.searchField(), Qt::Key_F8);
    ASSERT_TRUE(waitUntil([&] { return container().read(heldOrdersProvider).state().size() == 1 && cart().items.isEmpty(); }));

    screen.showHeldOrders();
    HeldOrdersDialogDesktop* dialog = waitForDialog<HeldOrdersDialogDesktop>();
    ASSERT_TRUE(dialog);
    screen_.reset();
    QPointer<HeldOrdersDialogDesktop> guard(dialog);
    ASSERT_TRUE(guard) << "the dialog went with the screen";
    QPushButton* resume = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (resume = dialog->findChild<QPushButton*>(QStringLiteral("resumeButton"))) != nullptr; }));
    QTest::mouseClick(resume, Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return !guard; }));
    EXPECT_TRUE(waitUntil([&] { return cart().items.size() == 1; }));
    EXPECT_TRUE(container().read(heldOrdersProvider).state().isEmpty());
}

} // namespace
