#include "core/secrets/secret_protector.h"
#include "core/secrets/secure_store_backend.h"
#include "test_support/await_task.h"
#include "test_support/logging.h"

#include <gtest/gtest.h>

namespace {

class SecretProtectorTest : public ::testing::Test
{
protected:
    void SetUp() override { ensureLogging(); }
    std::shared_ptr<MemorySecureStoreBackend> store_ = std::make_shared<MemorySecureStoreBackend>();
};

} // namespace

TEST_F(SecretProtectorTest, SealsUnderOneKeptKeyAndOpensAgainAfterARestart)
{
    SecretProtector first(store_);
    const QString sealed = awaitTask(first.protect(QStringLiteral("s3cret-pässword")));
    EXPECT_TRUE(sealed.startsWith(SecretProtector::kPrefix));
    EXPECT_FALSE(sealed.contains(QStringLiteral("s3cret")));
    // Two seals of one text differ (a fresh nonce each time).
    EXPECT_NE(sealed, awaitTask(first.protect(QStringLiteral("s3cret-pässword"))));
    ASSERT_TRUE(store_->entries().contains(SecretProtector::kKeyName));
    // The protector that sealed it opens it, again and again (its kept key stays).
    EXPECT_EQ(awaitTask(first.unprotect(sealed)), QStringLiteral("s3cret-pässword"));
    EXPECT_EQ(awaitTask(first.unprotect(sealed)), QStringLiteral("s3cret-pässword"));

    // A new protector over the same keyring (the next run) opens it.
    SecretProtector again(store_);
    EXPECT_EQ(awaitTask(again.unprotect(sealed)), QStringLiteral("s3cret-pässword"));
}

TEST_F(SecretProtectorTest, AClearLegacyValuePassesAndABrokenOneIsRefused)
{
    SecretProtector protector(store_);
    EXPECT_EQ(awaitTask(protector.unprotect(QStringLiteral("typed-before-sealing"))), QStringLiteral("typed-before-sealing"));

    QString sealed = awaitTask(protector.protect(QStringLiteral("abcdef")));
    // Flip one byte of the sealed body itself: a changed base64 letter can land
    // on padding bits that decode to the same bytes.
    QByteArray bytes = QByteArray::fromBase64(sealed.mid(SecretProtector::kPrefix.size()).toLatin1());
    bytes[bytes.size() / 2] = char(bytes.at(bytes.size() / 2) ^ 0x01);
    const QString altered = SecretProtector::kPrefix + QString::fromLatin1(bytes.toBase64());
    EXPECT_THROW(awaitTask(protector.unprotect(altered)), SecretUnreadableError);
    EXPECT_THROW(awaitTask(protector.unprotect(SecretProtector::kPrefix + QStringLiteral("AAAA"))), SecretUnreadableError);

    // The keyring lost its key: the value cannot be opened, and says so.
    auto other = std::make_shared<MemorySecureStoreBackend>();
    SecretProtector elsewhere(other);
    EXPECT_THROW(awaitTask(elsewhere.unprotect(sealed)), SecretUnreadableError);
}

TEST_F(SecretProtectorTest, TwoSealsStartedTogetherShareOneKey)
{
    SecretProtector protector(store_);
    QCoro::Task<QString> a = protector.protect(QStringLiteral("one"));
    QCoro::Task<QString> b = protector.protect(QStringLiteral("two"));
    const QString sealedA = awaitTask(std::move(a));
    const QString sealedB = awaitTask(std::move(b));
    SecretProtector later(store_);
    EXPECT_EQ(awaitTask(later.unprotect(sealedA)), QStringLiteral("one"));
    EXPECT_EQ(awaitTask(later.unprotect(sealedB)), QStringLiteral("two"));
}

