/*
 * Runs sign-in, the user request and password reset against a sandbox server, and provokes
 * failures by queuing faults or stopping that server. AuthServiceTest starts the server in SetUp;
 * its loginFailure turns the outcome of a sign-in into a plain value, so one test can check
 * several failures in a row. The JSON test needs no server, and the certificate test starts its
 * own with TLS options.
 */
#include "auth_fixture.h"

#include "features/auth/service/auth_service.h"
#include "features/auth/service/password_reset_service.h"
#include "features/auth/views/login_screen_desktop.h"
#include "generated/l10n/s.h"
#include "sandbox_server/test_certificates.h"

using authtest::AuthTest;

class AuthServiceTest : public AuthTest
{
protected:
    void SetUp() override
    {
        AuthTest::SetUp();
        startSandbox();
    }
    AuthService& service() { return container().read(authServiceProvider); }

    // Status and unreachable carry information only when typed is true, that is, for a
    // LoginFailure. For other AppExceptions they are filled with nullopt and false.
    struct Failure {
        QString message{};
        std::optional<int> status{};
        bool unreachable = false;
        bool typed = false;
    };
    // Handlers are tried in order, so a LoginFailure is taken by the first and whatever else is an
    // AppException by the second. Other exception types leave the helper and fail the test.
    Failure loginFailure(const QString& user, const QString& password)
    {
        try {
            authtest::sync(service().login(user, password));
        } catch (const LoginFailure& e) {
            return {e.message(), e.statusCode(), e.serverUnreachable(), true};
        } catch (const AppException& e) {
            return {e.message(), std::nullopt, false, false};
        }
        // Marks an unexpected success: typed stays false and the message matches no expected text.
        return {QStringLiteral("<signed in>")};
    }
};

TEST_F(AuthServiceTest, PasswordGrantGivesTokensAndTheUser)
{
    const AuthResponse tokens = authtest::sync(service().login("cashier", "cashier-demo"));
    EXPECT_EQ(tokens.tokenType, "Bearer");
    EXPECT_GT(tokens.expiresIn, 0);
    EXPECT_FALSE(tokens.accessToken.isEmpty());
    ASSERT_TRUE(tokens.refreshToken.has_value());

    // The user request takes no token argument and login's result is not stored by this test until
    // here, so the token must be in storage before the next call.
    authtest::sync(storage().setToken(tokens.accessToken));
    const User user = authtest::sync(service().getLoggedInUser());
    EXPECT_EQ(user.id, 2);
    EXPECT_EQ(user.businessId, std::optional<qint64>(1));
    EXPECT_EQ(user.username, std::optional<QString>("cashier"));
}

TEST_F(AuthServiceTest, FailuresOfTheTokenRequest)
{
    // A 400 is an answer about the credentials, so it does not count as unreachable; the server's
    // own text follows the prefix.
    const Failure wrong = loginFailure("cashier", "not-the-password");
    EXPECT_TRUE(wrong.typed);
    EXPECT_EQ(wrong.message, "Failed to login: The user credentials were incorrect.");
    EXPECT_EQ(wrong.status, std::optional<int>(400));
    EXPECT_FALSE(wrong.unreachable);

    // The credentials are right from here on, so what fails is the request itself. A 5xx answer
    // keeps its status yet counts as unreachable.
    server_->addFault(sandbox::FaultRule::fail(503, 1, "/oauth/token"));
    const Failure down = loginFailure("cashier", "cashier-demo");
    EXPECT_TRUE(down.typed);
    EXPECT_EQ(down.status, std::optional<int>(503));
    EXPECT_TRUE(down.unreachable);

    server_->addFault(sandbox::FaultRule::fail(500, 1, "/oauth/token"));
    EXPECT_TRUE(loginFailure("cashier", "cashier-demo").unreachable);

    // An answer that cannot be read is neither a refusal nor an outage: it arrives as a plain
    // AppException with a general message.
    server_->addFault(sandbox::FaultRule::malformed(1, "/oauth/token"));
    const Failure malformed = loginFailure("cashier", "cashier-demo");
    EXPECT_FALSE(malformed.typed);
    EXPECT_EQ(malformed.message, "An unexpected error occurred during login.");

    // Without any answer there is no status to report. This comes last because nothing after it
    // could reach the server.
    server_->stop();
    const Failure refused = loginFailure("cashier", "cashier-demo");
    EXPECT_TRUE(refused.typed);
    EXPECT_EQ(refused.status, std::nullopt);
    EXPECT_TRUE(refused.unreachable);
    EXPECT_TRUE(refused.message.startsWith("Failed to login: ")) << refused.message;
}

TEST_F(AuthServiceTest, UserRequestWithoutTokenFails)
{
    authtest::sync(storage().deleteTokens());
    try {
        authtest::sync(service().getLoggedInUser());
        // FAIL records the failure and returns instead of throwing, so the handler below does not
        // mistake it for the expected exception.
        FAIL() << "no failure";
    } catch (const AppException& e) {
        EXPECT_TRUE(e.message().startsWith("Failed to get user details: ")) << e.message();
    }
}

TEST(AuthResponseJson, RequiredKeysAndNumbers)
{
    const AuthResponse r = AuthResponse::fromJson(
        QJsonObject{{"token_type", "Bearer"}, {"expires_in", 3600.0}, {"access_token", "a"}});
    EXPECT_EQ(r.expiresIn, 3600);
    EXPECT_EQ(r.refreshToken, std::nullopt);
    // QJsonObject::value gives Undefined for a missing key, and isNull is false for that, so this
    // requires the key to be written with an explicit null.
    EXPECT_TRUE(r.toJson().value("refresh_token").isNull());
    EXPECT_EQ(AuthResponse::fromJson(r.toJson()), r);
    EXPECT_THROW(AuthResponse::fromJson(QJsonObject{{"expires_in", 1}, {"access_token", "a"}}), AppException);
    // The string "1" is not converted: expires_in has to be a JSON number, while 3600.0 above is
    // read as 3600.
    EXPECT_THROW(AuthResponse::fromJson(QJsonObject{{"token_type", "B"}, {"expires_in", "1"}, {"access_token", "a"}}),
                 AppException);
}

TEST_F(AuthServiceTest, PasswordResetThroughTheWebForm)
{
    PasswordResetService reset(QString::fromStdString(server_->baseUrl()));
    EXPECT_EQ(authtest::sync(reset.sendResetLink("cashier@harbour-store.test")),
              "We have emailed your password reset link.");
    try {
        authtest::sync(reset.sendResetLink("nobody@harbour-store.test"));
        FAIL() << "no failure";
    } catch (const AppException& e) {
        EXPECT_EQ(e.message(), "We can't find a user with that email address.");
    }
    // An outage has its own exception type, whether the server answers 503 or refuses the
    // connection; the unknown address above is reported with the server's sentence instead.
    server_->addFault(sandbox::FaultRule::fail(503, 1, "/password/reset"));
    EXPECT_THROW(authtest::sync(reset.sendResetLink("cashier@harbour-store.test")), PasswordResetTransportError);
    server_->stop();
    EXPECT_THROW(authtest::sync(reset.sendResetLink("cashier@harbour-store.test")), PasswordResetTransportError);
}

// A server whose certificate is not trusted: the sign-in says so, nothing
// about the credentials, and no offline sign-in stands in for it.
class UntrustedServerSignInTest : public AuthTest
{
};

TEST_F(UntrustedServerSignInTest, SaysItIsTheServersCertificate)
{
    const auto certs = sandbox::makeTestCertificates(dir_.filePath("tls").toStdString());
    sandbox::SandboxOptions options;
    options.certFile = certs.certFile;
    options.keyFile = certs.keyFile;
    startServer(options);
    QString message;
    // Starts as true so that the check for false below passes only if the LoginFailure handler has
    // run.
    bool unreachable = true;
    try {
        authtest::sync(container().read(authServiceProvider).login("cashier", "cashier-demo"));
    } catch (const LoginFailure& e) {
        message = e.message();
        unreachable = e.serverUnreachable();
    }
    const S& s = S::of(nullptr);
    EXPECT_EQ(message, s.loginFailed_serverCertificate());
    EXPECT_FALSE(unreachable);
    // The screen gets nothing but the message, so it must recognise the certificate case by that
    // text to choose the matching detail.
    const auto [title, detail] = LoginScreenDesktop::errorTexts(nullptr, message);
    EXPECT_EQ(title, s.loginFailed_serverCertificate());
    EXPECT_EQ(detail, s.loginFailed_serverCertificateDetail());
    EXPECT_NE(detail, s.loginFailedMessage());
}
