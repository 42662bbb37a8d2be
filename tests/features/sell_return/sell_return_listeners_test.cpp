#include "core/providers/provider_container.h"
#include "features/sell/providers/sell_providers.h"
#include "features/sell_return/providers/sell_return_providers.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

// The listeners told of a return that reached the server are each
// container's own: a second container (a restart, the next test) neither
// calls the first one's nor lacks its own.
TEST(SellReturnSyncedListeners, EachContainerCallsOnlyItsOwn)
{
    ProviderContainer first;
    ProviderContainer second;
    QList<std::optional<qint64>> toldFirst;
    int toldSecond = 0;
    addSellReturnSyncedListener(first, [&](ProviderContainer& c, std::optional<qint64> saleId) {
        EXPECT_EQ(&c, &first);
        toldFirst << saleId;
    });
    addSellReturnSyncedListener(second, [&](ProviderContainer&, std::optional<qint64>) { ++toldSecond; });

    invalidateAfterSellReturn(first, 42);
    invalidateAfterSellReturn(first, std::nullopt);
    ASSERT_EQ(toldFirst.size(), 2);
    EXPECT_EQ(toldFirst[0].value_or(0), 42);
    EXPECT_FALSE(toldFirst[1].has_value());
    EXPECT_EQ(toldSecond, 0);

    ProviderContainer third;
    invalidateAfterSellReturn(third, 7);
    EXPECT_EQ(toldFirst.size(), 2);
    EXPECT_EQ(toldSecond, 0);
}

// The receipt document a container's set-up installs draws with that
// container: another container has none until its own set-up gives it one.
TEST(SellReceiptDocument, IsEachContainersOwn)
{
    ProviderContainer first;
    ProviderContainer second;
    setSellReceiptDocument(first, [](SellRepository&, qint64, QString) -> QCoro::Task<QByteArray> { co_return QByteArray("1"); });
    EXPECT_TRUE(bool(first.read(sellReceiptDocumentProvider).document));
    EXPECT_FALSE(bool(second.read(sellReceiptDocumentProvider).document));
}

} // namespace
