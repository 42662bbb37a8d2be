/*
 * Checks how payment-method lists are parsed, relabelled, cached and narrowed to a location. The
 * first two tests call the pure map functions directly, while the rest run through a fixture whose
 * container talks to a sandbox server and keeps settings in a database. Tests steer that fixture
 * by switching connectivity, adding server faults and feeding the business profile through a
 * notifier. The profile comes first in the repository tests, because an unsettled one holds up the
 * list.
 */
#include "core/database/app_database.h"
#include "core/database/app_settings_dao.h"
#include "core/database/app_settings_table.h"
#include "core/database/database_providers.h"
#include "core/database/schema.h"
#include <QCoroTimer>
#include "features/business_details/providers/business_details_provider.h"
#include "features/payment_methods/providers/payment_methods_providers.h"
#include "test_support/sandbox_fixture.h"
#include "core/database/core_dao_providers.h"

namespace {
// Keeps the map's iteration order, so comparing the result also checks the order of the entries.
QStringList keysOf(const PaymentMethodMap& map)
{
    QStringList keys;
    for (const auto& entry : map)
        keys << entry.first;
    return keys;
}

// A missing key gives an empty string, the same result as an entry whose label is empty.
QString labelOf(const PaymentMethodMap& map, const QString& key)
{
    for (const auto& [k, v] : map)
        if (k == key)
            return v;
    return {};
}

class PaymentMethodsTest : public SandboxTest
{
protected:
    PaymentMethodsTest()
    {
        auto schema = std::make_shared<Schema>(1);
        schema->table(appSettingsTable);
        setup_.schema = schema;
        setup_.connectivityService = true;
        setup_.testOwnsSession = true;
        setup_.signIn = true;
    }

    void configure(ProviderContainer& container) override
    {
        // The business profile: none until a test gives one.
        auto profile = std::make_unique<BusinessDetailsNotifier>();
        // The pointer is taken before the move, which leaves the unique_ptr empty; the container
        // then owns the notifier.
        profile_ = profile.get();
        container.overrideWith(businessDetailsProvider, std::move(profile));
    }

    PaymentMethodsRepository& repository() { return container().read(paymentMethodsRepositoryProvider); }
    AppSettingsDao& settings() { return container().read(appSettingsDaoProvider); }

    // Not owned, and null until configure() has run.
    BusinessDetailsNotifier* profile_ = nullptr;
};
} // namespace

TEST(PaymentMethodsMap, KeepsTheServersOrderThroughTheSetting)
{
    // The "}" inside a string would end "mid" too early for a scanner that only counts braces, and
    // "n" would be lost. QJsonObject can't supply this order, as it sorts its keys.
    const QByteArray text = R"({"zeta":"Z","alpha":"A","mid":{"x":[1,"}"]},"n":5})";
    EXPECT_EQ(payment_methods::objectKeyOrder(text), (QStringList{"zeta", "alpha", "mid", "n"}));
    EXPECT_EQ(payment_methods::objectKeyOrder(R"({"success":true,"data":{"b":"1","a":"2"}})", "data"),
              (QStringList{"b", "a"}));
    EXPECT_EQ(payment_methods::objectKeyOrder("[1]"), std::nullopt);
    // "zeta" before "alpha" shows that the round trip doesn't sort, and the inner quotes show that
    // labels are escaped.
    const PaymentMethodMap map{{"zeta", "Z \"quoted\""}, {"alpha", "A"}};
    EXPECT_EQ(payment_methods::fromJsonText(payment_methods::toJsonText(map)), map);
    EXPECT_THROW(payment_methods::fromJsonText("not json"), AppException);
}

TEST(PaymentMethodsMap, CustomLabels)
{
    const PaymentMethodMap server{{"cash", "Cash"}, {"custom_pay_1", "Custom Payment 1"}, {"custom_pay_2", "Custom Payment 2"}};
    // One case each: " Mobile wallet " is trimmed, a blank label leaves the server's "Custom
    // Payment 2", and "ghost" adds no entry because the server doesn't list it.
    const QJsonObject labels{{"payments", QJsonObject{{"custom_pay_1", " Mobile wallet "}, {"custom_pay_2", "   "}, {"ghost", "X"}}}};
    const PaymentMethodMap out = PaymentMethodsRepository::relabel(server, labels);
    EXPECT_EQ(out, (PaymentMethodMap{{"cash", "Cash"}, {"custom_pay_1", "Mobile wallet"}, {"custom_pay_2", "Custom Payment 2"}}));
    EXPECT_EQ(PaymentMethodsRepository::relabel(server, QJsonObject{{"payments", "not a map"}}), server);
}

TEST_F(PaymentMethodsTest, OnlineListIsKeptForOfflineUse)
{
    // Settles the profile as absent, so the repository has nothing to wait for and no labels to
    // apply.
    profile_->setData(std::nullopt);
    const PaymentMethodMap online = awaitTask(repository().getPaymentMethods());
    EXPECT_EQ(keysOf(online).mid(0, 2), (QStringList{"cash", "card"})) << "the server's order";
    EXPECT_EQ(labelOf(online, "custom_pay_1"), "Custom Payment 1");
    const auto stored = awaitTask(settings().getValue(PaymentMethodsRepository::kCacheKey));
    ASSERT_TRUE(stored.has_value());

    adapters_->setAdapters({ConnectivityResult::none});
    // Taken after the online call, so an equal count later proves that the offline answer sent no
    // request.
    const int before = server_->stats().requestCount("/payment-methods");
    EXPECT_EQ(awaitTask(repository().getPaymentMethods()), online);
    EXPECT_EQ(server_->stats().requestCount("/payment-methods"), before);

    // A server failure online falls back to the same copy.
    adapters_->setAdapters({ConnectivityResult::wifi});
    server_->addFault(sandbox::FaultRule::fail(500, 1, "/payment-methods"));
    EXPECT_EQ(awaitTask(repository().getPaymentMethods()), online);
}

TEST_F(PaymentMethodsTest, OfflineWithoutCopyOrWithBrokenCopy)
{
    profile_->setData(std::nullopt);
    adapters_->setAdapters({ConnectivityResult::none});
    EXPECT_TRUE(awaitTask(repository().getPaymentMethods()).isEmpty());
    // fromJsonText throws on text that isn't JSON, yet here an unreadable copy must end as an
    // empty list, not an exception.
    awaitTask(settings().setValue(PaymentMethodsRepository::kCacheKey, "{broken"));
    EXPECT_TRUE(awaitTask(repository().getPaymentMethods()).isEmpty());
}

TEST_F(PaymentMethodsTest, LabelsWaitForTheProfileAtMostAWhile)
{
    // Shorter than the one-second load below, so the wait runs out first and the server's own
    // labels are returned.
    repository().profileWait = std::chrono::milliseconds(200);
    // A profile still on its way; awaited at the end, so that no load is
    // left suspended when the test ends.
    QCoro::Task<void> slowProfile = profile_->load([]() -> QCoro::Task<std::optional<BusinessDetails>> {
        co_await QCoro::sleepFor(std::chrono::seconds(1));
        co_return std::nullopt;
    });
    QElapsedTimer timer;
    timer.start();
    const PaymentMethodMap plain = awaitTask(repository().getPaymentMethods());
    // The lower bound proves that the call did wait; 190 instead of 200 leaves room for timer
    // rounding.
    EXPECT_GE(timer.elapsed(), 190);
    EXPECT_EQ(labelOf(plain, "custom_pay_1"), "Custom Payment 1");

    BusinessDetails details;
    details.customLabels = QJsonObject{{"payments", QJsonObject{{"custom_pay_1", "Mobile wallet"}}}};
    // Set while the slow load is still sleeping; the next read must pick up the label without
    // waiting for that load.
    profile_->setData(details);
    EXPECT_EQ(labelOf(awaitTask(repository().getPaymentMethods()), "custom_pay_1"), "Mobile wallet");
    awaitTask(std::move(slowProfile));
}

TEST_F(PaymentMethodsTest, PointOfSaleListFollowsTheLocation)
{
    // Differs from location 1's list on purpose: it has "cheque" and lacks "custom_pay_1", so a
    // fallback to it can't pass for the server's answer.
    const PaymentMethodMap full{{"cash", "Cash"}, {"card", "Card"}, {"cheque", "Cheque"}};
    const PaymentMethodMap atMain = awaitTask(posPaymentMethodsFor(client(), 1, full));
    EXPECT_TRUE(keysOf(atMain).contains("custom_pay_1"));
    EXPECT_FALSE(keysOf(atMain).contains("cheque")) << "disabled at location 1";
    EXPECT_EQ(awaitTask(posPaymentMethodsFor(client(), 0, full)), full);
    EXPECT_EQ(awaitTask(posPaymentMethodsFor(client(), std::nullopt, full)), full);
    EXPECT_EQ(awaitTask(posPaymentMethodsFor(client(), 999, full)), full) << "an unknown location answers 404";

    // Offline the cached copy of the location's list still answers; another location has none.
    adapters_->setAdapters({ConnectivityResult::none});
    // Relies on the online call for location 1 above, which left the copy.
    EXPECT_EQ(awaitTask(posPaymentMethodsFor(client(), 1, full)), atMain);
    // Location 2 was not requested before, and the expected result is location 1's list rather
    // than the full one.
    EXPECT_EQ(awaitTask(posPaymentMethodsFor(client(), 2, full)), atMain) << "closest copy of the same path";
}
