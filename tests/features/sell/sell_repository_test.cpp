/*
 * Checks the repository's static conversions and the retry rules of a failed sale without a server
 * or a database. The records are built in memory, from JSON or field by field, passed to
 * listItemOf or detailsOf, and the resulting models are compared. The last test feeds status codes
 * into a SellCreationException and asks how the failure is classed.
 */
#include "features/sell/repositories/sell_repository.h"
#include "features/sell/service/sell_creation_exception.h"
#include "core/sync/sync_errors.h"

#include <QJsonDocument>
#include <gtest/gtest.h>

namespace {

QJsonObject objectOf(const char* text) { return QJsonDocument::fromJson(QByteArray(text)).object(); }

TEST(SellRepositoryConversions, ListItemSumsPaymentsWithoutRefunds)
{
    // The returned 5.00 is left out: 30.00 counts as paid, and 50 less 30 leaves 20 due.
    const Sell sale = Sell::fromJson(objectOf(R"({"id":4,"finalTotal":50,"transactionDate":"2024-03-05 10:00:00",
        "paymentLines":[{"id":1,"amount":"30.00"},{"id":2,"amount":"5.00","isReturn":true}]})"));
    const SalesListItem item = SellRepository::listItemOf(sale);
    EXPECT_EQ(item.totalPaid, 30.0);
    EXPECT_EQ(item.totalDue, 20.0);
    ASSERT_TRUE(item.transactionDate);
    EXPECT_EQ(item.transactionDate->time().hour(), 10);
}

// Local ids are negated so that they cannot be mistaken for server ids. Without a server id or an
// invoice number, sale 12 becomes -12 and "Local12".
TEST(SellRepositoryConversions, LocalSaleRebuildsWithNegatedIdsAndPlaceholders)
{
    SellWithLinesAndCustomer record;
    record.sell.localId = 12;
    record.sell.contactLocalId = 3;
    record.sell.status = QStringLiteral("final");
    record.sell.finalTotal = 9.5;
    record.sell.transactionDate = QDateTime::currentDateTime();
    record.sell.lastModifiedOffline = QDateTime(QDate(2024, 3, 5), QTime(9, 0));
    SellLineDbEntity line;
    line.localId = 7;
    line.variationServerId = 5;
    line.quantity = 2;
    record.lines.append(line);
    SellPaymentLineDbEntity pay;
    pay.localId = 8;
    pay.amount = 9.5;
    pay.method = QStringLiteral("cash");
    pay.paidOn = QDateTime::currentDateTime();
    const SellDetailsModel d = SellRepository::detailsOf(record, {pay}, {}, {});
    EXPECT_EQ(d.id, -12);
    EXPECT_EQ(d.invoiceNo, QStringLiteral("Local12"));
    EXPECT_EQ(d.contactId, -3);
    EXPECT_EQ(d.createdAt, record.sell.lastModifiedOffline);
    ASSERT_EQ(d.sellLines.size(), 1);
    EXPECT_EQ(d.sellLines.first().id, -7);
    // No product is linked to the line, so -1 takes its place.
    EXPECT_EQ(d.sellLines.first().productId, -1);
    EXPECT_FALSE(d.sellLines.first().product);
    ASSERT_EQ(d.paymentLines.size(), 1);
    EXPECT_FALSE(d.paymentLines.first().isReturn);
    EXPECT_EQ(d.paymentLines.first().id, -8);
}

TEST(SellCreationExceptionTest, RetryTestFollowsTheCause)
{
    // A refusal wrapped in a success (no cause, no status) is not a lost connection.
    EXPECT_FALSE(isTransientSyncError(SellCreationException(QStringLiteral("Stock is short"), std::nullopt, std::nullopt)));
    // 500 counts as a network error but not as transient, so the two answers must be kept apart.
    const struct {
        int status;
        bool transient;
        bool network;
    } cases[] = {{503, true, true}, {429, true, true}, {500, false, true}, {422, false, false}};
    for (const auto& c : cases) {
        const SellCreationException e(QStringLiteral("x"), c.status, std::nullopt);
        EXPECT_EQ(isTransientSyncError(e), c.transient) << c.status;
        EXPECT_EQ(e.isNetworkError(), c.network) << c.status;
    }
}

} // namespace
