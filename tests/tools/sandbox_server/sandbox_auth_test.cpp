// Sign-in, tokens and the request signature, as the desktop client meets them.

#include "test_support/sandbox_fixture.h"
#include "test_support/sandbox_client.h"
#include "sandbox_server/crypto_utils.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTimer>

#include <chrono>

using namespace sandbox;
using namespace sandbox::testing;

namespace {

// Exercises a running sandbox server through HTTP clients, and calls the signature and password
// functions directly, to fix which requests are let in and how the others are refused. Most server
// tests call rawSignIn() first, which leaves a token in rawClient() for the api() calls that
// follow; they then alter one thing, such as the secret, the token or the clock, and look at the
// status. The server's counters, its request log and its database rows are read beside the
// answers, so that what the server kept is tested as well as what it said. The
// RequestSignatureTest cases use no server.
class SandboxAuthTest : public SandboxTest
{
protected:
    // Starts from the base fixture's options, so whatever they set stays in force, and replaces
    // the lifetime alone. Other tests depend on the 120 seconds: one expects it back as
    // expires_in, another moves the clock by 110 and then 11 seconds to pass it.
    SandboxOptions serverOptions() const override
    {
        SandboxOptions o = SandboxTest::serverOptions();
        o.accessTokenLifetimeSeconds = 120;
        return o;
    }
};

// The canonical string and key are those the client uses; these digests were
// computed independently (Python's hmac module).
TEST(RequestSignatureTest, MatchesIndependentlyComputedDigests)
{
    // A call without a body is signed with an empty string in the body's place, and the path is
    // given without the /desktopapi/api prefix.
    EXPECT_EQ(requestSignature("k3y-secret", "GET", "/business-details", "", "1700000000"),
              "9e84b8553a53b5dfb12dfc851369ce26c42c4711979053f1cbd6dc4aef0adfdd");
    // The body holds the two UTF-8 bytes of an accented e, so the digest matches only if the raw
    // bytes are hashed. In an edit, keep a hex digit from following the escape directly: C++ would
    // read it as part of the escape.
    EXPECT_EQ(requestSignature("k3y-secret", "POST", "/sell", "{\"note\":\"caf\xc3\xa9\"}", "1700000001"),
              "fd42412f35880785e0b6f64d9ffdbf9359c2adaaeea39a2a7674e560a9cdd330");
}

// Each refused row differs from an accepted one in a single respect where it can, so a wrong
// verdict points at the part of the check that let it through.
TEST(RequestSignatureTest, VerifiesTheClientsPathFormsAndRefusesTheRest)
{
    // A fixed moment is passed in as the present, so the verdicts do not depend on the machine's
    // clock. Rows that use `time` are exactly 0 seconds old.
    const std::int64_t now = 1700000000;
    const std::string time = "1700000000";
    const std::string body = R"({"a":1})";
    // The client may sign the path with or without the prefix. Both signatures must be accepted
    // for a request that arrives at the full path.
    const std::string bareSig = requestSignature("s", "POST", "/sell", body, time);
    const std::string fullSig = requestSignature("s", "POST", "/desktopapi/api/sell", body, time);
    // For multipart the signature covers an empty body although the request carries one; the
    // matching row sends raw text and must still pass.
    const std::string multipartSig = requestSignature("s", "POST", "/sell", "", time);
    struct Case
    {
        const char* name;
        std::string method, path, body, contentType, time, signature;
        // The greatest age in seconds, with 0 turning the age check off. The stale rows are
        // 1700000000 - 1699999000 = 1000 seconds old: refused with 300, accepted with 0.
        int skew;
        bool ok;
    };
    // The stale rows are signed for their own time, so age is the one reason to refuse them. The
    // "time changed" row is the reverse: one second lies well within 300, so the signature must be
    // what fails.
    const Case cases[] = {
        {"first attempt, caller's path", "POST", "/desktopapi/api/sell", body, "application/json", time, bareSig, 300, true},
        {"re-sent, prefixed path", "POST", "/desktopapi/api/sell", body, "application/json", time, fullSig, 300, true},
        {"upper-case hex", "POST", "/desktopapi/api/sell", body, "application/json", time,
         QString::fromStdString(bareSig).toUpper().toStdString(), 300, true},
        {"multipart signs an empty body", "POST", "/desktopapi/api/sell", "--x\r\nraw", "multipart/form-data; boundary=x", time, multipartSig, 300, true},
        {"body changed", "POST", "/desktopapi/api/sell", R"({"a":2})", "application/json", time, bareSig, 300, false},
        {"method changed", "PUT", "/desktopapi/api/sell", body, "application/json", time, bareSig, 300, false},
        {"other path", "POST", "/desktopapi/api/sells", body, "application/json", time, bareSig, 300, false},
        {"time changed", "POST", "/desktopapi/api/sell", body, "application/json", "1700000001", bareSig, 300, false},
        {"no signature", "POST", "/desktopapi/api/sell", body, "application/json", time, "", 300, false},
        {"time not a number", "POST", "/desktopapi/api/sell", body, "application/json", "17e8", bareSig, 300, false},
        {"stale time", "POST", "/desktopapi/api/sell", body, "application/json", "1699999000",
         requestSignature("s", "POST", "/sell", body, "1699999000"), 300, false},
        {"stale time, window off", "POST", "/desktopapi/api/sell", body, "application/json", "1699999000",
         requestSignature("s", "POST", "/sell", body, "1699999000"), 0, true},
    };
    for (const Case& c : cases) {
        const SignatureCheck check =
            verifyRequestSignature("s", c.method, c.path, c.body, c.contentType, c.time, c.signature, c.skew, now);
        EXPECT_EQ(check.ok, c.ok) << c.name << ": " << check.reason;
    }
}

TEST_F(SandboxAuthTest, PasswordGrantAnswersTheTokenShape)
{
    const Answer answer = rawClient().login("admin", "admin-demo");
    // An assertion that stops the test, with the body printed, since the checks below would say
    // little about an error answer.
    ASSERT_EQ(answer.status, 200) << answer.body;
    const QJsonObject token = answer.object();
    EXPECT_EQ(token.value(QStringLiteral("token_type")).toString(), QStringLiteral("Bearer"));
    EXPECT_EQ(token.value(QStringLiteral("expires_in")).toInt(), 120);
    EXPECT_FALSE(token.value(QStringLiteral("access_token")).toString().isEmpty());
    EXPECT_FALSE(token.value(QStringLiteral("refresh_token")).toString().isEmpty());
    // Exactly one grant is counted for the one login above.
    EXPECT_EQ(server().stats().passwordGrants(), 1);
}

TEST_F(SandboxAuthTest, RefusedSignInsAnswerLikeTheOAuthServer)
{
    struct Case
    {
        const char* name;
        // The whole form is spelled out in each row, so that a field can be left out, as "missing
        // password" does, or the grant type changed.
        httplib::Params form;
        int status;
        const char* error;
    };
    // Bad client credentials answer 401, the other refusals 400. An unknown user, a wrong password
    // and a disabled login share invalid_grant, so the code does not tell them apart. The disabled
    // row sends that account's right password, so it is the account that is refused.
    const Case cases[] = {
        {"wrong password", {{"grant_type", "password"}, {"client_id", kRawClientId}, {"client_secret", kRawSecret}, {"username", "admin"}, {"password", "nope"}}, 400, "invalid_grant"},
        {"unknown user", {{"grant_type", "password"}, {"client_id", kRawClientId}, {"client_secret", kRawSecret}, {"username", "ghost"}, {"password", "admin-demo"}}, 400, "invalid_grant"},
        {"login not allowed", {{"grant_type", "password"}, {"client_id", kRawClientId}, {"client_secret", kRawSecret}, {"username", "disabled"}, {"password", "disabled-demo"}}, 400, "invalid_grant"},
        {"missing password", {{"grant_type", "password"}, {"client_id", kRawClientId}, {"client_secret", kRawSecret}, {"username", "admin"}}, 400, "invalid_request"},
        {"wrong client secret", {{"grant_type", "password"}, {"client_id", kRawClientId}, {"client_secret", "x"}, {"username", "admin"}, {"password", "admin-demo"}}, 401, "invalid_client"},
        {"wrong client id", {{"grant_type", "password"}, {"client_id", "99"}, {"client_secret", kRawSecret}, {"username", "admin"}, {"password", "admin-demo"}}, 401, "invalid_client"},
        {"other grant", {{"grant_type", "client_credentials"}, {"client_id", kRawClientId}, {"client_secret", kRawSecret}}, 400, "unsupported_grant_type"},
        {"unknown refresh token", {{"grant_type", "refresh_token"}, {"client_id", kRawClientId}, {"client_secret", kRawSecret}, {"refresh_token", "abc"}}, 400, "invalid_grant"},
    };
    for (const Case& c : cases) {
        const Answer answer = rawClient().tokenRequest(c.form);
        EXPECT_EQ(answer.status, c.status) << c.name;
        const QJsonObject body = answer.object();
        EXPECT_EQ(body.value(QStringLiteral("error")).toString().toStdString(), c.error) << c.name;
        EXPECT_FALSE(body.value(QStringLiteral("error_description")).toString().isEmpty()) << c.name;
        // The same text must stand under both keys. The check above is needed for this one to mean
        // anything, because two absent values would also compare equal.
        EXPECT_EQ(body.value(QStringLiteral("message")), body.value(QStringLiteral("error_description"))) << c.name;
    }
    // The counter counts grants given, not attempts: after eight refusals it is still 0.
    EXPECT_EQ(server().stats().passwordGrants(), 0);
}

TEST_F(SandboxAuthTest, ApiCallsNeedSignatureAndBearer)
{
    rawSignIn();
    // The same call with nothing altered succeeds, so the 401 answers below come from what each
    // step changes.
    EXPECT_EQ(rawClient().api("GET", "/business-details").status, 200);

    // A valid token with a wrong secret: the signature is the one thing amiss, and the message
    // confirms that it is what was refused.
    SandboxClient unsigned_(server().baseUrl(), "another secret");
    unsigned_.setToken(rawClient().token());
    const Answer badSignature = unsigned_.api("GET", "/business-details");
    EXPECT_EQ(badSignature.status, 401);
    EXPECT_EQ(badSignature.object().value(QStringLiteral("message")).toString(), QStringLiteral("Invalid request signature."));

    // Here the bearer token is good, but the request has neither a time nor a signature header.
    const Answer noHeaders = rawClient().send("GET", "/desktopapi/api/business-details",
                                           {{"Authorization", "Bearer " + rawClient().token()}});
    EXPECT_EQ(noHeaders.status, 401);

    // These clients sign with the default secret, so they get past the signature check, and the
    // message is the one for a missing sign-in. An empty token and an unknown one are answered
    // alike.
    for (const std::string& token : {std::string(), std::string("garbage")}) {
        SandboxClient anonymous(server().baseUrl());
        anonymous.setToken(token);
        const Answer answer = anonymous.api("GET", "/business-details");
        EXPECT_EQ(answer.status, 401) << token;
        EXPECT_EQ(answer.object().value(QStringLiteral("message")).toString(), QStringLiteral("Unauthenticated."));
    }
}

// The bytes Qt puts on the wire are the bytes the signature covers.
TEST_F(SandboxAuthTest, QtClientsSignedJsonPostIsAccepted)
{
    rawSignIn();
    // Serialised once and kept, because the same bytes are signed and then posted; a second
    // serialisation in another format would break the signature. The u-umlaut becomes two bytes in
    // UTF-8.
    const QByteArray body = QJsonDocument(QJsonObject{{"name", QStringLiteral("Kiosk \u00fc")}, {"city", "Town"}})
                                .toJson(QJsonDocument::Compact);
    // One string serves both the header and the signature. Reading the clock twice could give two
    // different seconds, and the signature would not match.
    const std::string time = std::to_string(std::time(nullptr));
    QNetworkRequest request(QUrl(QString::fromStdString(server().baseUrl() + "/desktopapi/api/business-locations")));
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
    request.setRawHeader("Accept", "application/json");
    request.setRawHeader("X-Request-Time", QByteArray::fromStdString(time));
    // Signed over the path without the prefix, while the URL has it.
    request.setRawHeader("X-Signature", QByteArray::fromStdString(requestSignature(kRawSecret, "POST", "/business-locations", body.toStdString(), time)));
    request.setRawHeader("Authorization", QByteArray::fromStdString("Bearer " + rawClient().token()));
    QNetworkAccessManager manager;
    // Declared after the manager, so the reply is destroyed first. The manager is the reply's
    // parent and would otherwise delete it, leaving the pointer to delete it again.
    std::unique_ptr<QNetworkReply> reply(manager.post(request, body));
    QEventLoop loop;
    QObject::connect(reply.get(), &QNetworkReply::finished, &loop, &QEventLoop::quit);
    // Ends the wait after five seconds if no answer comes. The status attribute is then unset and
    // reads as 0, which fails against 201 instead of hanging the test.
    QTimer::singleShot(5000, &loop, &QEventLoop::quit);
    loop.exec();
    EXPECT_EQ(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 201) << reply->readAll().toStdString();
    // The newest entry of the server's request log must hold the posted bytes unchanged.
    EXPECT_EQ(server().stats().requests().back().body, body.toStdString());
}

TEST_F(SandboxAuthTest, ProbesNeedNeitherSignatureNorToken)
{
    // This client never signs in, and send() is given no signature or authorization header.
    SandboxClient bare(server().baseUrl());
    const Answer head = bare.send("HEAD", "/favicon.ico", {});
    EXPECT_EQ(head.status, 200);
    // An answer to HEAD carries headers but no body.
    EXPECT_TRUE(head.body.empty());
    const Answer ping = bare.send("GET", "/desktopapi/api/ping", {{"Accept", "application/json"}});
    EXPECT_EQ(ping.status, 200);
    EXPECT_TRUE(ping.json().isObject());
}

TEST_F(SandboxAuthTest, RefreshRotatesBothTokens)
{
    rawSignIn();
    // Both tokens are copied before the renewal, so that the old ones can be tried again
    // afterwards.
    const std::string oldAccess = rawClient().token();
    const std::string oldRefresh = rawClient().refreshToken();

    const Answer renewed = rawClient().refresh(oldRefresh);
    ASSERT_EQ(renewed.status, 200) << renewed.body;
    const std::string newAccess = renewed.object().value(QStringLiteral("access_token")).toString().toStdString();
    const std::string newRefresh = renewed.object().value(QStringLiteral("refresh_token")).toString().toStdString();
    EXPECT_NE(newAccess, oldAccess);
    EXPECT_NE(newRefresh, oldRefresh);
    EXPECT_EQ(server().stats().tokenRenewals(), 1);

    // The used refresh token and the access token issued with it are spent.
    EXPECT_EQ(rawClient().refresh(oldRefresh).status, 400);
    // The client still sends the old access token here, since the renewed one is set by hand on
    // the next line. The renewal has ended it long before its lifetime ran out.
    EXPECT_EQ(rawClient().api("GET", "/user/loggedin").status, 401);
    rawClient().setToken(newAccess);
    EXPECT_EQ(rawClient().api("GET", "/user/loggedin").status, 200);
    EXPECT_EQ(rawClient().refresh(newRefresh).status, 200);
    // Two renewals succeeded; the refused reuse of the old refresh token in between is not
    // counted.
    EXPECT_EQ(server().stats().tokenRenewals(), 2);
}

TEST_F(SandboxAuthTest, ExpiredAccessTokenIsRefusedUntilRenewed)
{
    rawSignIn();
    // The tokens are expired on the server's side; the client knows nothing of it and goes on
    // sending the one it has.
    server().expireAllTokens();
    EXPECT_EQ(rawClient().api("GET", "/business-details").status, 401);

    // The refresh token must outlast this expiry, or the client could not recover without a new
    // password sign-in.
    const Answer renewed = rawClient().refresh(rawClient().refreshToken());
    ASSERT_EQ(renewed.status, 200);
    rawClient().setToken(renewed.object().value(QStringLiteral("access_token")).toString().toStdString());
    EXPECT_EQ(rawClient().api("GET", "/business-details").status, 200);
}

TEST_F(SandboxAuthTest, TokensRunOutWithTheirLifetime)
{
    rawSignIn();
    // A few seconds short of the lifetime, so that a slow machine's own time
    // between the sign-in and the call does not run it out.
    server().advanceClock(110);
    EXPECT_EQ(rawClient().api("GET", "/user/loggedin").status, 200);
    // 110 + 11 = 121 seconds, one past the lifetime of 120. Real time spent in the test can only
    // add to that, so the refusal is certain.
    server().advanceClock(11);
    EXPECT_EQ(rawClient().api("GET", "/user/loggedin").status, 401);
    // The refresh token lives much longer.
    EXPECT_EQ(rawClient().refresh(rawClient().refreshToken()).status, 200);
}

TEST_F(SandboxAuthTest, ControlEndpointExpiresTokens)
{
    rawSignIn();
    SandboxClient control(server().baseUrl());
    // Posted straight through the HTTP client, without a token or signature headers: the control
    // path lies outside /desktopapi/api.
    const Answer answer = toAnswer(control.http().Post("/__sandbox/faults", R"({"expire_tokens": true})", "application/json"));
    ASSERT_EQ(answer.status, 200);
    EXPECT_EQ(rawClient().api("GET", "/user/loggedin").status, 401);
}

TEST_F(SandboxAuthTest, UsersSeeTheirOwnBusinessOnly)
{
    struct Case
    {
        const char* user;
        const char* password;
        int businessId;
        const char* businessName;
    };
    // Two users share business 1 and a third belongs to business 2, so an answer that ignored who
    // is asking would fail in at least one row.
    const Case cases[] = {
        {"admin", "admin-demo", 1, "Morning Harbour Store"},
        {"cashier", "cashier-demo", 1, "Morning Harbour Store"},
        {"otheradmin", "other-demo", 2, "Second Street Traders"},
    };
    for (const Case& c : cases) {
        // A new client for each row, so that no token is carried over from the user before.
        SandboxClient user(server().baseUrl());
        ASSERT_EQ(user.login(c.user, c.password).status, 200) << c.user;
        const QJsonObject me = user.api("GET", "/user/loggedin").data().toObject();
        EXPECT_EQ(me.value(QStringLiteral("username")).toString().toStdString(), c.user);
        EXPECT_EQ(me.value(QStringLiteral("businessId")).toInt(), c.businessId);
        const QJsonObject business = user.api("GET", "/business-details").data().toObject();
        EXPECT_EQ(business.value(QStringLiteral("id")).toInt(), c.businessId) << c.user;
        EXPECT_EQ(business.value(QStringLiteral("name")).toString().toStdString(), c.businessName);
    }
}

TEST_F(SandboxAuthTest, PasswordsAreStoredOnlyAsSaltedHashes)
{
    const QJsonArray users = server().database().rows("SELECT username, password_hash FROM users ORDER BY id");
    ASSERT_EQ(users.size(), 7);
    QStringList hashes;
    for (const QJsonValue& u : users) {
        const QString hash = u.toObject().value(QStringLiteral("password_hash")).toString();
        EXPECT_TRUE(hash.startsWith(QStringLiteral("pbkdf2_sha256$")));
        EXPECT_FALSE(hash.contains(QStringLiteral("demo")));
        // Takes the third field between the dollar signs as the salt: "pbkdf2_sha256$A$B$C" gives
        // "B".
        hashes << hash.section(QLatin1Char('$'), 2, 2);
    }
    // Two accounts with the same salt would leave fewer than seven entries.
    hashes.removeDuplicates();
    EXPECT_EQ(hashes.size(), 7) << "every password has its own salt";
    // The seed's hashes are made once: each is the hash of the password the
    // demo accounts are documented with, and of no other.
    const std::pair<const char*, const char*> documented[] = {
        {"admin", "admin-demo"},          {"cashier", "cashier-demo"}, {"disabled", "disabled-demo"},
        {"otheradmin", "other-demo"},     {"priya.shah", "priya-demo"}, {"tom.becker", "tom-demo"},
        {"ana.silva", "ana-demo"},
    };
    for (const auto& [user, password] : documented) {
        const auto row = server().database().row("SELECT password_hash FROM users WHERE username = ?", {std::string(user)});
        ASSERT_TRUE(row) << user;
        const std::string hash = row->value(QStringLiteral("password_hash")).toString().toStdString();
        EXPECT_TRUE(sandbox::verifyPassword(password, hash)) << user;
        // One letter more must be refused, which catches a check that compares a prefix or accepts
        // everything.
        EXPECT_FALSE(sandbox::verifyPassword(std::string(password) + "x", hash)) << user;
    }
    // Tokens are kept as digests too.
    rawSignIn();
    // The sign-in just before ensures that a token has been issued; looking for its plain text in
    // the digest column must find no row.
    EXPECT_FALSE(server().database().row("SELECT 1 FROM oauth_access_tokens WHERE token_hash = ?", {rawClient().token()}));
}

} // namespace
