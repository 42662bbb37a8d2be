// Held orders and suspended carts: round trips, order, and the separation of
// businesses on one computer.

#include "pos_test_support.h"

#include "core/database/app_settings_dao.h"
#include "features/pos/database/suspended_sale_dao.h"
#include "features/pos/providers/cart_notifier.h"
#include "features/pos/providers/held_orders_notifier.h"
#include "features/pos/repositories/suspended_sales_store.h"
#include "core/providers/task_scope.h"
#include "test_support/wait.h"

#include <QJsonDocument>
#include <gtest/gtest.h>

using namespace postest;

namespace {

// Runs held orders and suspended carts against a temporary database and checks both the state in
// memory and what is stored. The business in use is itself a stored setting, so a test changes
// business by rewriting it through signInTo and then building a new notifier or store. A second
// notifier over the same settings stands for a restarted program, since it can know only what the
// first one wrote. Suspended carts share this setup but live in rows of their own, reached through
// a store or directly through the DAO.
class HeldOrdersTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ensureLogging();
        // The hand-written records further down carry business_id 1, so they belong to the
        // business signed in here.
        signInTo(QStringLiteral("1"));
    }
    AppSettingsDao& settings() { return temp.db->appSettingsDao(); }
    void signInTo(const QString& business) { await(settings().setValue(CartNotifier::kBusinessIdKey, business)); }
    // Waits for the read to finish, so the returned state is what storage held at that moment. The
    // test that drops a notifier halfway calls start() instead, which does not wait.
    std::unique_ptr<HeldOrdersNotifier> loaded()
    {
        auto n = std::make_unique<HeldOrdersNotifier>(&stored);
        await(n->load());
        return n;
    }
    // Line i costs 10 * i and is taken i times, so it adds 10 * i * i: three lines give 10 + 40 +
    // 90 = 140. The same count builds an equal cart, which lets a test compare a restored cart
    // with a new one.
    static CartState cartWith(int lines)
    {
        CartState c;
        for (int i = 1; i <= lines; ++i)
            c.items.append(line(10 * i, i, 0, CartItem::kFixed, 0, i));
        // The contact has both a person's and a business name, to show that the held order
        // displays the business name.
        Contact supplier = customer(6, QStringLiteral("Lena Brandt"));
        supplier.supplierBusinessName = QStringLiteral("Brandt Catering");
        c.customer = supplier;
        return c;
    }
    // Must stay above the repository: members are built in the order they are declared, and the
    // repository takes its DAO from this database.
    TempDatabase temp;
    PosSettingsRepository stored{temp.db->appSettingsDao()};
};

TEST_F(HeldOrdersTest, HoldTakeRenameAndRemoveSurviveARestart)
{
    auto held = loaded();
    const HeldOrder first = await(held->hold(cartWith(3), QStringLiteral("  Mrs. Ana  ")));
    EXPECT_EQ(first.label, QStringLiteral("Mrs. Ana"));
    EXPECT_EQ(first.items, 3);
    EXPECT_EQ(first.customer, QStringLiteral("Brandt Catering"));
    EXPECT_DOUBLE_EQ(first.total, 10 + 40 + 90);
    // An order without a label is accepted and still gets an id of its own.
    const HeldOrder second = await(held->hold(cartWith(1), QString()));
    EXPECT_NE(second.id, first.id);
    await(held->rename(first.id, QStringLiteral(" Ana ")));

    auto again = loaded();
    ASSERT_EQ(again->state().size(), 2);
    // The newest order comes first, and renaming the older one does not move it up.
    EXPECT_EQ(again->state()[0].id, second.id);
    EXPECT_EQ(again->state()[1].label, QStringLiteral("Ana"));
    const std::optional<CartState> cart = await(again->take(first.id));
    ASSERT_TRUE(cart.has_value());
    EXPECT_EQ(*cart, cartWith(3));
    // Taking an order also removes it, so a second take finds nothing and answers with an empty
    // optional, not an exception.
    EXPECT_EQ(await(again->take(first.id)), std::nullopt);
    await(again->remove(second.id));
    // When the last order goes, the setting itself is deleted; no empty list stays behind.
    EXPECT_FALSE(await(settings().getValue(HeldOrdersNotifier::kKey)).has_value());
    EXPECT_TRUE(loaded()->state().isEmpty());
}

TEST_F(HeldOrdersTest, AnotherBusinessNeitherSeesNorOverwritesThem)
{
    await(loaded()->hold(cartWith(2), QStringLiteral("first business")));
    signInTo(QStringLiteral("2"));
    auto other = loaded();
    EXPECT_TRUE(other->state().isEmpty());
    await(other->hold(cartWith(1), QStringLiteral("second business")));
    // Removing the only order deletes the setting in the test above, so this is the step that
    // could take the first business's orders along.
    await(other->remove(other->state()[0].id));

    signInTo(QStringLiteral("1"));
    auto back = loaded();
    ASSERT_EQ(back->state().size(), 1);
    EXPECT_EQ(back->state()[0].label, QStringLiteral("first business"));
}

TEST_F(HeldOrdersTest, AnUnreadableRecordLoadsNothingAndDeletesNothing)
{
    // The order has no cart, which makes the record unreadable. This local hides the fixture's
    // repository of the same name, but loaded() still uses the member.
    const QString stored = QStringLiteral(R"({"business_id":"1","orders":[{"id":"1","label":"x"}]})");
    await(settings().setValue(HeldOrdersNotifier::kKey, stored));
    EXPECT_TRUE(loaded()->state().isEmpty());
    // Loading must not write back the empty list it ended with; the text stays exactly as it was.
    EXPECT_EQ(await(settings().getValue(HeldOrdersNotifier::kKey)), stored);

    // A record without "held_at" reads with the current time.
    const HeldOrder o = HeldOrder::fromJson({{QStringLiteral("id"), 12}, {QStringLiteral("cart"), QJsonObject()}});
    EXPECT_EQ(o.id, QStringLiteral("12"));
    EXPECT_LE(qAbs(o.heldAt.secsTo(QDateTime::currentDateTime())), 5);
}

// Dropped while it reads its orders (the business's state reset at a
// sign-out): the read started as it was built is held until it ends, and
// then asks nothing of the notifier that is gone (the sanitizer build sees a
// use of the freed notifier).
TEST_F(HeldOrdersTest, DroppedWhileItReadsItsReadEndsWithoutIt)
{
    await(loaded()->hold(cartWith(1), QStringLiteral("kept")));
    // Taken after the hold has ended, so the counts below differ only by the read under test.
    const int before = task_scope::unfinished();
    auto held = std::make_unique<HeldOrdersNotifier>(&stored);
    held->start();
    EXPECT_EQ(task_scope::unfinished(), before + 1) << "the read is held";
    held.reset();
    ASSERT_TRUE(waitUntil([&] { return task_scope::unfinished() == before; })) << "and it ends";
    ASSERT_EQ(loaded()->state().size(), 1) << "the orders stay as stored";
}

// Resuming is one step: an order whose cart does not read stays held and the
// cart on screen is not put aside; one that reads comes back while the cart
// on screen takes its place, both in the list and in what is stored.
TEST_F(HeldOrdersTest, ResumeSwapsTheCartsInOneStepOrChangesNothing)
{
    // Here the cart is present but holds a number where an item belongs: the order is listed, and
    // only resuming it fails.
    const QString broken = QStringLiteral(R"({"business_id":"1","orders":[{"id":"7","label":"broken","cart":{"items":[1]}}]})");
    await(settings().setValue(HeldOrdersNotifier::kKey, broken));
    auto held = loaded();
    ASSERT_EQ(held->state().size(), 1);
    EXPECT_THROW(await(held->resume(QStringLiteral("7"), cartWith(2), QStringLiteral("Order in progress"))), std::exception);
    ASSERT_EQ(held->state().size(), 1);
    EXPECT_EQ(held->state()[0].id, QStringLiteral("7"));
    EXPECT_EQ(await(settings().getValue(HeldOrdersNotifier::kKey)), broken);

    const HeldOrder table = await(held->hold(cartWith(1), QStringLiteral("Table 3")));
    // Table 3 leaves the list and the two-line cart enters at the front, ahead of the broken
    // order, which shows 0 items because its record gives no count.
    const std::optional<CartState> back = await(held->resume(table.id, cartWith(2), QStringLiteral("Order in progress")));
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(*back, cartWith(1));
    const auto labels = [](const QList<HeldOrder>& orders) {
        QStringList out;
        for (const HeldOrder& o : orders)
            out << o.label + QLatin1Char('/') + QString::number(o.items);
        return out;
    };
    const QStringList expected{QStringLiteral("Order in progress/2"), QStringLiteral("broken/0")};
    EXPECT_EQ(labels(held->state()), expected);
    EXPECT_EQ(labels(loaded()->state()), expected);

    // An order no longer held: nothing happens, the cart on screen is not held.
    EXPECT_EQ(await(held->resume(table.id, cartWith(3), QStringLiteral("Order in progress"))), std::nullopt);
    EXPECT_EQ(labels(held->state()), expected);
}

class SuspendedSalesTest : public HeldOrdersTest
{
protected:
    SuspendedSaleDao& dao() { return temp.db->dao<SuspendedSaleDao>(); }
    // Each call makes a new store over the same database, so nothing carries over except what was
    // written.
    SuspendedSalesStore store() { return SuspendedSalesStore(dao(), settings()); }
};

TEST_F(SuspendedSalesTest, ListedPerLocationNewestFirstAndResumedOnce)
{
    SuspendedSalesStore s = store();
    EXPECT_TRUE(await(s.list(1)).isEmpty());
    // An empty note is read back as no note at all, as the check on rows[1] shows.
    const qint64 a = await(s.suspend(cartWith(1), 1, QString()));
    const qint64 b = await(s.suspend(cartWith(2), 1, QStringLiteral("table 4")));
    await(s.suspend(cartWith(1), 2, std::nullopt));
    const QList<SuspendedSale> rows = await(s.list(1));
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0].id, b);
    EXPECT_EQ(rows[1].id, a);
    EXPECT_EQ(rows[1].referenceNote, std::nullopt);
    EXPECT_EQ(rows[0].referenceNote, QStringLiteral("table 4"));
    EXPECT_LE(qAbs(rows[0].suspendedAt.secsTo(QDateTime::currentDateTime())), 5);

    EXPECT_EQ(await(s.resume(rows[0])), cartWith(2));
    EXPECT_EQ(await(s.list(1)).size(), 1);
    // The first resume deleted the row. Unlike taking a held order twice, resuming again with the
    // old row throws.
    EXPECT_THROW(await(s.resume(rows[0])), AppException);
    EXPECT_EQ(await(dao().deleteSuspendedSale(9999, QStringLiteral("1"))), 0);
}

TEST_F(SuspendedSalesTest, AnotherBusinessNeitherListsNorResumesThem)
{
    await(store().suspend(cartWith(1), 1, QStringLiteral("mine")));
    signInTo(QStringLiteral("2"));
    EXPECT_TRUE(await(store().list(1)).isEmpty());
    signInTo(QStringLiteral("1"));
    const QList<SuspendedSale> mine = await(store().list(1));
    ASSERT_EQ(mine.size(), 1);
    signInTo(QStringLiteral("2"));
    // The row was listed while business 1 was signed in; holding it is not enough, as resuming
    // goes by the business signed in now.
    EXPECT_THROW(await(store().resume(mine[0])), AppException);
    signInTo(QStringLiteral("1"));
    EXPECT_EQ(await(store().list(1)).size(), 1);
}

TEST_F(SuspendedSalesTest, ADamagedCartStaysSuspended)
{
    // Written through the DAO, because the store takes a cart and could not produce text that is
    // not JSON.
    SuspendedSalesTableCompanion row = SuspendedSalesTableCompanion::insert(QStringLiteral("{broken"), 1);
    const qint64 id = await(dao().suspendSale(row, QStringLiteral("1")));
    // Listing does not depend on a readable cart, so the damaged sale stays visible.
    const QList<SuspendedSale> rows = await(store().list(1));
    ASSERT_EQ(rows.size(), 1);
    EXPECT_THROW(await(store().resume(rows[0])), AppException);
    EXPECT_EQ(await(store().list(1))[0].id, id);
}

} // namespace
