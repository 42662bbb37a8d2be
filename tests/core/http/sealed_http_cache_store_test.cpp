// The offline read cache as it is kept on disk: every copy sealed, none served
// that cannot be opened here.

#include "core/http/sealed_http_cache_store.h"

#include "core/secrets/secret_protector.h"
#include "core/secrets/secure_store_backend.h"

#include "test_support/await_task.h"

#include <gtest/gtest.h>

namespace {

const QString kPay = QStringLiteral(R"({"data":[{"final_total":"2083.28","bank_details":{"account_number":"DE89370400440532013000"}}]})");

struct Sealed {
    explicit Sealed(std::shared_ptr<MemorySecureStoreBackend> keyring = std::make_shared<MemorySecureStoreBackend>())
        : keyring(keyring), protector(keyring)
    {
        auto owned = std::make_unique<MemoryHttpCacheStore>();
        inner = owned.get();
        store = std::make_unique<SealedHttpCacheStore>(std::move(owned), protector);
    }
    std::shared_ptr<MemorySecureStoreBackend> keyring;
    SecretProtector protector;
    MemoryHttpCacheStore* inner = nullptr;
    std::unique_ptr<SealedHttpCacheStore> store;
};

TEST(SealedHttpCacheStoreTest, CopiesAreKeptSealedAndReadBackAsTheyCame)
{
    Sealed s;
    awaitTask(s.store->put({QStringLiteral("u:1|/desktopapi/api/payrolls?page=1"), kPay, QStringLiteral("2026-03-02T14:00:00.000")}));
    awaitTask(s.store->put({QStringLiteral("u:1|/desktopapi/api/payrolls?page=2"), QStringLiteral("[]"), QStringLiteral("2026-03-02T14:00:01.000")}));
    ASSERT_EQ(s.inner->rows().size(), 2);
    for (const HttpCacheRow& row : s.inner->rows()) {
        EXPECT_TRUE(SecretProtector::isProtected(row.body)) << row.body.toStdString();
        EXPECT_FALSE(row.body.contains(QLatin1String("2083.28")));
        EXPECT_FALSE(row.body.contains(QLatin1String("DE8937")));
    }
    EXPECT_EQ(s.inner->rows().first().key, QStringLiteral("u:1|/desktopapi/api/payrolls?page=1")) << "keys stay findable";

    const std::optional<HttpCacheRow> found = awaitTask(s.store->find(QStringLiteral("u:1|/desktopapi/api/payrolls?page=1")));
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(found->body, kPay);
    EXPECT_EQ(found->savedAt, QStringLiteral("2026-03-02T14:00:00.000"));
    const QList<HttpCacheRow> pages = awaitTask(s.store->withKeyPrefix(QStringLiteral("u:1|/desktopapi/api/payrolls?")));
    ASSERT_EQ(pages.size(), 2);
    EXPECT_EQ(pages.at(1).body, QStringLiteral("[]"));
}

// A copy in clear (an older run's), one sealed under a key this keyring no
// longer has (a restart without a keyring, a reset keyring) and one altered
// are each no copy; the others are still served.
TEST(SealedHttpCacheStoreTest, ACopyThatCannotBeOpenedHereIsNoCopy)
{
    Sealed before;
    awaitTask(before.store->put({QStringLiteral("u:1|/a?x=1"), kPay, QStringLiteral("t")}));

    Sealed now; // another keyring: the key of the first run is gone
    awaitTask(now.inner->put(before.inner->rows().first()));
    awaitTask(now.inner->put({QStringLiteral("u:1|/a?x=2"), kPay, QStringLiteral("t")}));
    awaitTask(now.store->put({QStringLiteral("u:1|/a?x=3"), QStringLiteral("{\"ok\":1}"), QStringLiteral("t")}));
    HttpCacheRow altered = now.inner->rows().last();
    altered.key = QStringLiteral("u:1|/a?x=4");
    altered.body[altered.body.size() - 3] = altered.body.at(altered.body.size() - 3) == QLatin1Char('A') ? QLatin1Char('B')
                                                                                                          : QLatin1Char('A');
    awaitTask(now.inner->put(altered));

    for (const char* key : {"u:1|/a?x=1", "u:1|/a?x=2", "u:1|/a?x=4"})
        EXPECT_FALSE(awaitTask(now.store->find(QString::fromLatin1(key))).has_value()) << key;
    const QList<HttpCacheRow> rows = awaitTask(now.store->withKeyPrefix(QStringLiteral("u:1|/a?")));
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows.first().body, QStringLiteral("{\"ok\":1}"));

    // The first run's keyring still opens its own copy.
    Sealed again(before.keyring);
    awaitTask(again.inner->put(before.inner->rows().first()));
    ASSERT_TRUE(awaitTask(again.store->find(QStringLiteral("u:1|/a?x=1"))).has_value());
}

} // namespace
