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
    for (const HttpCacheRow& row : s.inner->rows())
        EXPECT_TRUE(row.key.startsWith(QStringLiteral("u:1|/desktopapi/api/payrolls?#"))) << row.key.toStdString();

    const std::optional<HttpCacheRow> found = awaitTask(s.store->find(QStringLiteral("u:1|/desktopapi/api/payrolls?page=1")));
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(found->body, kPay);
    EXPECT_EQ(found->savedAt, QStringLiteral("2026-03-02T14:00:00.000"));
    const QList<HttpCacheRow> pages = awaitTask(s.store->withKeyPrefix(QStringLiteral("u:1|/desktopapi/api/payrolls?")));
    ASSERT_EQ(pages.size(), 2);
    EXPECT_EQ(pages.at(1).body, QStringLiteral("[]"));
    EXPECT_EQ(pages.at(1).key, QStringLiteral("u:1|/desktopapi/api/payrolls?page=2")) << "read back with its own key";
}

// A search typed into a list (a lead's mobile number, a name) is part of the
// copy's key: stored as a fingerprint, it is found again by the same search
// and read by nobody; the user and path stay readable for the offline list.
TEST(SealedHttpCacheStoreTest, TheSearchWordsOfAKeyAreNotKeptReadable)
{
    Sealed s;
    const QString byMobile = QStringLiteral("u:1|/desktopapi/api/crm/leads?name=+49 176 4242 7781&page=1");
    const QString byName = QStringLiteral("u:1|/desktopapi/api/crm/leads?name=Scanlead&page=1");
    awaitTask(s.store->put({byMobile, QStringLiteral("{\"data\":[]}"), QStringLiteral("t1")}));
    awaitTask(s.store->put({byName, QStringLiteral("{\"data\":[1]}"), QStringLiteral("t2")}));
    ASSERT_EQ(s.inner->rows().size(), 2);
    for (const HttpCacheRow& row : s.inner->rows()) {
        EXPECT_FALSE(row.key.contains(QLatin1String("4242"))) << row.key.toStdString();
        EXPECT_FALSE(row.key.contains(QLatin1String("Scanlead"))) << row.key.toStdString();
    }
    EXPECT_NE(s.inner->rows().at(0).key, s.inner->rows().at(1).key);
    EXPECT_EQ(awaitTask(s.store->find(byName))->body, QStringLiteral("{\"data\":[1]}"));
    EXPECT_FALSE(awaitTask(s.store->find(QStringLiteral("u:1|/desktopapi/api/crm/leads?name=Scan&page=1"))).has_value());
    const QList<HttpCacheRow> all = awaitTask(s.store->withKeyPrefix(QStringLiteral("u:1|/desktopapi/api/crm/leads?")));
    ASSERT_EQ(all.size(), 2);
    EXPECT_EQ(all.at(0).key, byMobile);
    // A prefix that reaches into the query is compared once the keys are open.
    const QList<HttpCacheRow> named = awaitTask(s.store->withKeyPrefix(QStringLiteral("u:1|/desktopapi/api/crm/leads?name=Scan")));
    ASSERT_EQ(named.size(), 1);
    EXPECT_EQ(named.first().key, byName);
    EXPECT_TRUE(awaitTask(s.store->withKeyPrefix(QStringLiteral("u:2|/desktopapi/api/crm/leads?"))).isEmpty()) << "another user's";

    // Sealed by an older run with the search in its key: no copy.
    HttpCacheRow older{byName, awaitTask(s.protector.protect(QStringLiteral("{\"data\":[2]}"))), QStringLiteral("t0")};
    awaitTask(s.inner->put(older));
    EXPECT_EQ(awaitTask(s.store->withKeyPrefix(QStringLiteral("u:1|/desktopapi/api/crm/leads?"))).size(), 2);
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

// Each user's copies under that user's own key: another user's key (or
// none, while nobody is signed in) opens nothing. Copies an older run sealed
// under the computer's key are sealed anew under their user's key the first
// time that user uses the cache, and the old rows go; another user's older
// copies wait for that user.
TEST(SealedHttpCacheStoreTest, EachUsersCopiesOpenOnlyWithThatUsersKeyAndOlderOnesMoveOver)
{
    auto keyring = std::make_shared<MemorySecureStoreBackend>();
    Sealed older(keyring); // the computer's key, as an older run sealed with it
    awaitTask(older.store->put({QStringLiteral("u:1|/desktopapi/api/payrolls?page=1"), kPay, QStringLiteral("t1")}));
    awaitTask(older.store->put({QStringLiteral("u:2|/desktopapi/api/todos?"), QStringLiteral("[2]"), QStringLiteral("t2")}));

    std::optional<QByteArray> signedIn;
    SecretProtector users([&signedIn] { return signedIn; });
    SecretProtector computer(keyring);
    auto owned = std::make_unique<MemoryHttpCacheStore>();
    MemoryHttpCacheStore* inner = owned.get();
    for (const HttpCacheRow& row : older.inner->rows())
        awaitTask(inner->put(row));
    SealedHttpCacheStore store(std::move(owned), users, &computer);

    EXPECT_FALSE(awaitTask(store.find(QStringLiteral("u:1|/desktopapi/api/payrolls?page=1")))) << "nobody signed in";
    EXPECT_THROW(awaitTask(store.put({QStringLiteral("u:1|/x?"), QStringLiteral("[]"), QStringLiteral("t")})),
                 SecretUnreadableError);

    const QByteArray admin = SecretProtector::newKey();
    signedIn = admin;
    const std::optional<HttpCacheRow> moved = awaitTask(store.find(QStringLiteral("u:1|/desktopapi/api/payrolls?page=1")));
    ASSERT_TRUE(moved);
    EXPECT_EQ(moved->body, kPay);
    EXPECT_EQ(moved->savedAt, QStringLiteral("t1")) << "the copy keeps when it was saved";
    ASSERT_EQ(inner->rows().size(), 2);
    for (const HttpCacheRow& row : inner->rows()) {
        if (row.key.startsWith(QStringLiteral("u:1|"))) {
            EXPECT_THROW(awaitTask(computer.unprotect(row.body)), SecretUnreadableError) << "no longer the computer's";
            EXPECT_NO_THROW(SecretProtector::openWith(admin, row.body));
        } else {
            EXPECT_NO_THROW(awaitTask(computer.unprotect(row.body))) << "user 2's waits for user 2";
        }
    }

    signedIn = SecretProtector::newKey(); // the next user
    EXPECT_FALSE(awaitTask(store.find(QStringLiteral("u:1|/desktopapi/api/payrolls?page=1"))));
    signedIn = admin;
    EXPECT_TRUE(awaitTask(store.find(QStringLiteral("u:1|/desktopapi/api/payrolls?page=1"))));
}

} // namespace
