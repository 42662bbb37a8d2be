/*
 * Checks the records behind offline sign-in: hashing a password, remembering, verifying and
 * forgetting a user. The hash tests call static functions on fixed input; the others work on the
 * fixture's storage, where one JSON object holds the records under trimmed, lower-case names.
 * Records come from remember, or are built by record and stored by putRecord with a low iteration
 * count. failureOf then runs verify and gives back its message, so refusals can be compared as
 * strings.
 */
#include "auth_fixture.h"

#include "core/secrets/secret_protector.h"
#include "features/auth/service/offline_logins.h"
#include "features/auth/service/user_data_keys.h"

#include <QJsonDocument>
#include <QMessageAuthenticationCode>

using authtest::AuthTest;

namespace {

// Password and salt are C strings that end at the first zero byte, so a vector with an embedded
// zero cannot be written here. The hex has to be lower case, as toHex produces it.
struct Vector {
    const char* password;
    const char* salt;
    int iterations;
    const char* hex;
};

// Published PBKDF2-HMAC-SHA256 vectors (32-byte outputs).
constexpr Vector kVectors[] = {
    {"password", "salt", 1, "1205e6fc161dddfb14f8287977a37bcd63783cab6d92f937beb974ae29ac28af"},
    {"password", "salt", 2, "ae47278a53b4057655595c429dcdabb20d3bd8ece4dcaa1d80193424c1e15c69"},
    {"password", "salt", 4096, "c5e99f135ad1f1ab1a7a8b1647f2e6c444cbc2788dc83cdd2b05aa5405d79f43"},
    {"passwd", "salt", 1, "55a1fa4ae808556f7f2768adb58865222bdc39ffaea92a38ec66276b6d81d7a5"},
};

} // namespace

TEST(OfflineLoginsHash, MatchesPublishedVectors)
{
    for (const Vector& v : kVectors)
        EXPECT_EQ(OfflineLogins::hashPassword(QString::fromLatin1(v.password), QByteArray(v.salt), v.iterations).toHex(),
                  QByteArray(v.hex))
            << v.password << " " << v.iterations;
}

TEST(OfflineLoginsHash, CountOfOneOrLessIsTheFirstBlock)
{
    // In PBKDF2 the first block starts as the HMAC, keyed with the password, of the salt followed
    // by the block number 00000001. SHA-256 yields 32 bytes, so one block is the whole result, and
    // with a count of 1 it is u1 itself. The umlauts show that the password is hashed as UTF-8.
    const QByteArray salt = QByteArray::fromHex("00112233445566778899aabbccddeeff");
    const QByteArray u1 = QMessageAuthenticationCode::hash(salt + QByteArray::fromHex("00000001"),
                                                           QStringLiteral("pässwörd").toUtf8(), QCryptographicHash::Sha256);
    EXPECT_EQ(OfflineLogins::hashPassword(QStringLiteral("pässwörd"), salt, 1), u1);
    // Counts below 1 give the same result as 1, not an empty hash or an error.
    EXPECT_EQ(OfflineLogins::hashPassword(QStringLiteral("pässwörd"), salt, 0), u1);
    EXPECT_EQ(OfflineLogins::hashPassword(QStringLiteral("pässwörd"), salt, -3), u1);
}

TEST(OfflineLoginsHash, ComparisonNeedsSameLengthAndBytes)
{
    EXPECT_TRUE(OfflineLogins::constantTimeEquals("abc", "abc"));
    EXPECT_FALSE(OfflineLogins::constantTimeEquals("abc", "abd"));
    // Here and in the next line the shorter value is a prefix of the longer one, so a comparison
    // that stopped at the shorter length would wrongly report a match.
    EXPECT_FALSE(OfflineLogins::constantTimeEquals("abc", "ab"));
    EXPECT_FALSE(OfflineLogins::constantTimeEquals(QByteArray(32, 'x'), QByteArray(31, 'x')));
}

class OfflineLoginsTest : public AuthTest
{
protected:
    // The username is "cashier" whatever key the record is later stored under; verify finds a
    // record by its key, so one stored as "three" still signs in.
    User user(qint64 id, std::optional<qint64> business)
    {
        User u;
        u.id = id;
        u.username = QStringLiteral("cashier");
        u.firstName = QStringLiteral("Casey");
        u.businessId = business;
        return u;
    }

    // A record written by hand (a low count keeps the test fast).
    void putRecord(const QString& key, QJsonObject record)
    {
        // Existing records are read back first, so several calls add up. A missing or unparsable
        // entry counts as an empty object. The key is inserted as given, so callers must pass it
        // already trimmed and in lower case.
        QJsonObject all = QJsonDocument::fromJson(secret(SecureStorageService::kOfflineLoginsKey).value_or("{}").toUtf8()).object();
        all.insert(key, record);
        authtest::sync(storage().setOfflineLogins(QString::fromUtf8(QJsonDocument(all).toJson())));
    }
    // Builds a record that verify accepts for this password: the hash is computed with the same
    // salt and count that are stored. The tokens are left in clear, and a missing business becomes
    // JSON null.
    QJsonObject record(const QString& password, int iterations, std::optional<qint64> business,
                       const QString& accessToken = QStringLiteral("tok-A"))
    {
        const QByteArray salt = QByteArray::fromHex("0102030405060708090a0b0c0d0e0f10");
        QJsonObject r{{"salt", QString::fromLatin1(salt.toBase64())},
                      {"hash", QString::fromLatin1(OfflineLogins::hashPassword(password, salt, iterations).toBase64())},
                      {"user", user(5, business).toJson()},
                      {"business_id", business ? QJsonValue(*business) : QJsonValue()},
                      {"access_token", accessToken},
                      {"saved_at", "2024-01-01T10:00:00.000"}};
        // At the default count the field is left out, which yields the kind of record that has no
        // count of its own.
        if (iterations != OfflineLogins::kIterations)
            r.insert("iterations", iterations);
        return r;
    }
    // Uses a new OfflineLogins for each call, so the outcome rests on what is in storage.
    // Exceptions other than OfflineLoginException pass through and fail the test.
    QString failureOf(std::optional<qint64> business, const QString& password, const QString& name)
    {
        try {
            authtest::sync(OfflineLogins(storage()).verify(business, password, name));
        } catch (const OfflineLoginException& e) {
            return e.message();
        }
        return QStringLiteral("<no failure>");
    }
};

TEST_F(OfflineLoginsTest, RememberedLoginVerifiesUnderAnySpellingOfTheName)
{
    OfflineLogins logins(storage());
    // The data key has to be opened first, with the same user and password, because remember seals
    // the tokens under it.
    const QByteArray dataKey = authtest::sync(UserDataKeys(storage()).open("cashier", "s3cret pass"));
    authtest::sync(logins.remember("access-1", "s3cret pass", QString("refresh-1"), user(5, 7), "  Cashier ", dataKey));
    const QJsonObject stored =
        QJsonDocument::fromJson(secret(SecureStorageService::kOfflineLoginsKey)->toUtf8()).object().value("cashier").toObject();
    // Written as a number rather than as kIterations, because records without a count rely on this
    // value staying the same.
    EXPECT_EQ(stored.value("iterations").toInt(), 60000);
    EXPECT_EQ(QByteArray::fromBase64(stored.value("salt").toString().toLatin1()).size(), 16);
    EXPECT_EQ(QByteArray::fromBase64(stored.value("hash").toString().toLatin1()).size(), 32);
    EXPECT_FALSE(stored.value("hash").toString().contains("s3cret"));
    EXPECT_EQ(stored.value("business_id").toInt(), 7);
    // The tokens are sealed under the user's key, which only the password opens.
    for (const char* token : {"access-1", "refresh-1"})
        EXPECT_FALSE(secret(SecureStorageService::kOfflineLoginsKey)->contains(QLatin1String(token))) << token;
    EXPECT_TRUE(SecretProtector::isProtected(stored.value("refresh_token").toString()));
    // The record's keys are written in their documented order.
    const QString text = *secret(SecureStorageService::kOfflineLoginsKey);
    // The raw text is searched because QJsonObject does not keep the order in which keys were
    // written. A missing key gives -1, which is never greater than last, so it fails too. The
    // quotes and colon keep "user" from matching a longer name.
    qsizetype last = -1;
    for (const char* key : {"salt", "iterations", "hash", "user", "business_id", "access_token", "refresh_token", "saved_at"}) {
        const qsizetype at = text.indexOf(QStringLiteral("\"%1\":").arg(QLatin1String(key)));
        EXPECT_GT(at, last) << key << " in " << text.toStdString();
        last = at;
    }

    const OfflineLogin login = authtest::sync(logins.verify(7, "s3cret pass", "CASHIER"));
    EXPECT_EQ(login.user.id, 5);
    EXPECT_EQ(login.accessToken, "access-1");
    EXPECT_EQ(login.refreshToken, std::optional<QString>("refresh-1"));
    // The password is compared as typed: surrounding blanks are part of it.
    EXPECT_EQ(failureOf(7, " s3cret pass", "cashier"), OfflineLogins::kWrongPasswordMessage);
}

TEST_F(OfflineLoginsTest, VerifyRefusals)
{
    putRecord("cashier", record("right", 3, 7));
    putRecord("notoken", record("right", 3, 7, QString()));
    putRecord("nobusiness", record("right", 3, std::nullopt));
    // The rows also fix the order of the checks: business 9 with a wrong password reports the
    // password, so the other business is named only to someone who knows it. If either side has no
    // business, that check is skipped and the sign-in succeeds.
    struct Case {
        std::optional<qint64> localBusiness;
        const char* password;
        const char* name;
        QString expected;
    } cases[] = {
        {7, "right", "stranger", OfflineLogins::kUnknownUserMessage},
        {7, "wrong", "cashier", OfflineLogins::kWrongPasswordMessage},
        {9, "right", "cashier", OfflineLogins::kOtherBusinessMessage},
        {9, "wrong", "cashier", OfflineLogins::kWrongPasswordMessage},
        {7, "right", "notoken", OfflineLogins::kNoTokenMessage},
        {std::nullopt, "right", "cashier", "<no failure>"},
        {9, "right", "nobusiness", "<no failure>"},
        {7, "right", "cashier", "<no failure>"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(failureOf(c.localBusiness, c.password, c.name), c.expected) << c.name << " " << c.password;
}

TEST_F(OfflineLoginsTest, StoredCountIsUsedAndMissingCountMeans60000)
{
    // Were the stored 3 ignored in favour of the default, the hash would differ and verify would
    // report a wrong password.
    putRecord("three", record("pw", 3, 1));
    EXPECT_EQ(failureOf(1, "pw", "three"), "<no failure>");
    QJsonObject noCount = record("pw", 60000, 1);
    // Guards the premise: if kIterations were no longer 60000, record would write the count and
    // the check below would prove nothing about a missing one.
    ASSERT_FALSE(noCount.contains("iterations"));
    putRecord("default", noCount);
    EXPECT_EQ(failureOf(1, "pw", "default"), "<no failure>");
}

TEST_F(OfflineLoginsTest, ShortStoredHashNeverMatches)
{
    QJsonObject r = record("pw", 2, 1);
    QByteArray hash = QByteArray::fromBase64(r.value("hash").toString().toLatin1());
    // The 31 bytes that remain are all correct, so only the length check can refuse them. The
    // result is an ordinary wrong password, not an error about the record.
    r.insert("hash", QString::fromLatin1(hash.left(31).toBase64()));
    putRecord("short", r);
    EXPECT_EQ(failureOf(1, "pw", "short"), OfflineLogins::kWrongPasswordMessage);
}

TEST_F(OfflineLoginsTest, BrokenStoreReadsAsNoRecordsAndBrokenRecordFails)
{
    authtest::sync(storage().setOfflineLogins(QStringLiteral("not json")));
    EXPECT_EQ(failureOf(1, "pw", "any"), OfflineLogins::kUnknownUserMessage);

    QJsonObject r = record("pw", 2, 1);
    // Not valid base64. The store parses again here, since putRecord replaces the broken text, so
    // this failure belongs to the one record. EXPECT_THROW also accepts derived types, so no
    // particular message is fixed.
    r.insert("salt", "***");
    putRecord("broken", r);
    EXPECT_THROW(authtest::sync(OfflineLogins(storage()).verify(1, "pw", "broken")), AppException);
}

TEST_F(OfflineLoginsTest, ForgettingRemovesOnlyThatNameAndTheLastDeletesTheEntry)
{
    putRecord("a", record("pw", 2, 1));
    putRecord("b", record("pw", 2, 1));
    OfflineLogins logins(storage());
    // Kept as raw text to show that forgetting an unknown name leaves the entry exactly as it was.
    const QString before = *secret(SecureStorageService::kOfflineLoginsKey);
    authtest::sync(logins.forget("nobody"));
    EXPECT_EQ(*secret(SecureStorageService::kOfflineLoginsKey), before);
    // The name is trimmed and lower-cased here as well, so " A " removes "a" and leaves "b" alone.
    authtest::sync(logins.forget(" A "));
    EXPECT_EQ(failureOf(1, "pw", "a"), OfflineLogins::kUnknownUserMessage);
    EXPECT_EQ(failureOf(1, "pw", "b"), "<no failure>");
    authtest::sync(logins.forget("b"));
    // With the last record gone the entry itself is deleted, rather than left behind as an empty
    // object.
    EXPECT_FALSE(secret(SecureStorageService::kOfflineLoginsKey).has_value());

    putRecord("c", record("pw", 2, 1));
    authtest::sync(logins.forgetAll());
    EXPECT_FALSE(secret(SecureStorageService::kOfflineLoginsKey).has_value());
}

// A record whose tokens an older run kept in clear signs in as before and is
// sealed under the user's key at once; only the password opens that key.
TEST_F(OfflineLoginsTest, ARecordWithTokensInClearIsSealedAtTheNextSignIn)
{
    QJsonObject r = record("pw", 2, 1);
    r.insert("refresh_token", "refresh-A");
    putRecord("cashier", r);
    const OfflineLogin first = authtest::sync(OfflineLogins(storage()).verify(1, "pw", "cashier"));
    EXPECT_EQ(first.accessToken, "tok-A");
    EXPECT_EQ(first.refreshToken, std::optional<QString>("refresh-A"));
    // Asserted before the keys are compared, because two empty keys would be equal as well.
    ASSERT_EQ(first.dataKey.size(), SecretProtector::kKeyLength);
    // Searches every entry of the secret store, not just the offline records, so a clear copy left
    // under another key would be found too.
    for (const QString& key : secrets_->entries().keys())
        for (const char* token : {"tok-A", "refresh-A"})
            EXPECT_FALSE(secrets_->entries().value(key).contains(QLatin1String(token))) << token << " in " << key;

    // This sign-in reads the sealed record, so the tokens come back only if the password opens the
    // stored key. A newly made key could not open what the first sign-in sealed.
    const OfflineLogin again = authtest::sync(OfflineLogins(storage()).verify(1, "pw", "cashier"));
    EXPECT_EQ(again.accessToken, "tok-A");
    EXPECT_EQ(again.refreshToken, std::optional<QString>("refresh-A"));
    EXPECT_EQ(again.dataKey, first.dataKey) << "the same key, opened again with the password";

    // The wrapped key in the keyring is no key: the record's tokens do not open with it.
    const QJsonObject keys =
        QJsonDocument::fromJson(secret(SecureStorageService::kUserKeysKey)->toUtf8()).object().value("cashier").toObject();
    EXPECT_FALSE(keys.value("key").toString().contains(QString::fromLatin1(first.dataKey.toBase64())));
    // The wrapped key has its own iteration count, separate from the 60000 used for the password
    // hash in the offline record.
    EXPECT_GE(keys.value("iterations").toInt(), 200000);
}
