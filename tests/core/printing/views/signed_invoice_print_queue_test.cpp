/*
 * Tests that the queue shows published invoices one dialog at a time, holds them back while its
 * window is hidden and stops listening when the window goes. The tests publish through the
 * fixture's channel and read the queue's current dialog and waiting count. A dialog may open some
 * time after the event that calls for it, so several checks wait.
 */
#include "core/printing/views/signed_invoice_print_queue.h"

#include "test_support/wait.h"

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

SignedInvoice invoice(const QString& number) { return SignedInvoice{1, number, {}}; }

class SignedInvoicePrintQueueTest : public ::testing::Test
{
protected:
    // Declared first and so destroyed last: the channel outlives the window and the queue the
    // window owns as its child.
    SignedInvoicePrints channel;
    QWidget window;
};

TEST_F(SignedInvoicePrintQueueTest, RequestsAreShownOneAtATimeInTheOrderTheyCame)
{
    window.show();
    auto* queue = new SignedInvoicePrintQueue(&window, channel);
    channel.publish(invoice(QStringLiteral("INV-1")));
    channel.publish(invoice(QStringLiteral("INV-2")));

    ASSERT_TRUE(queue->current());
    EXPECT_EQ(queue->current()->windowTitle(), QStringLiteral("Fatura INV-1"));
    EXPECT_TRUE(queue->current()->isModal());
    // The invoice on screen does not count as waiting: of two published, one waits.
    EXPECT_EQ(queue->waiting(), 1);

    // A guarded pointer, since the dialog may be deleted during the wait; the condition asks for a
    // dialog other than this one.
    QPointer<QDialog> first = queue->current();
    first->reject();
    ASSERT_TRUE(waitUntil([&] { return queue->current() && queue->current() != first.data(); }));
    EXPECT_EQ(queue->current()->windowTitle(), QStringLiteral("Fatura INV-2"));
    EXPECT_EQ(queue->waiting(), 0);
    queue->current()->reject();
    ASSERT_TRUE(waitUntil([&] { return !queue->current(); }));
}

TEST_F(SignedInvoicePrintQueueTest, RequestsWaitWhileTheWindowIsHiddenAndEarlierOnesAreNotReplayed)
{
    channel.publish(invoice(QStringLiteral("BEFORE")));
    auto* queue = new SignedInvoicePrintQueue(&window, channel);
    channel.publish(invoice(QStringLiteral("INV-3")));
    EXPECT_FALSE(queue->current());
    // BEFORE was published when no queue was listening, so the count is 1 and not 2.
    EXPECT_EQ(queue->waiting(), 1);

    window.show();
    ASSERT_TRUE(waitUntil([&] { return queue->current() != nullptr; }));
    EXPECT_EQ(queue->current()->windowTitle(), QStringLiteral("Fatura INV-3"));
    EXPECT_EQ(queue->waiting(), 0);
    queue->current()->reject();
}

TEST_F(SignedInvoicePrintQueueTest, TheSubscriptionEndsWithTheWindow)
{
    auto* other = new QWidget;
    other->show();
    QPointer<SignedInvoicePrintQueue> queue = new SignedInvoicePrintQueue(other, channel);
    delete other;
    // Deleting the window deletes its child queue, which turns the guarded pointer null.
    EXPECT_FALSE(queue);
    channel.publish(invoice(QStringLiteral("AFTER"))); // no listener left: nothing to crash
}

} // namespace
