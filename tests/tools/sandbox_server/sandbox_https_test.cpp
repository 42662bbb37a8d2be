// HTTPS with a throw-away authority: trusted through its CA file, never by
// switching verification off.

#include "test_support/sandbox_fixture.h"
#include "test_support/sandbox_client.h"

#include "sandbox_server/test_certificates.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QTimer>

using namespace sandbox;
using namespace sandbox::testing;

namespace {

// Runs the sandbox server over HTTPS with a certificate made in a temporary directory, and checks
// which clients can reach it. SetUp() writes the certificate files first, serverOptions() then
// names them by path, and the tests connect to the server's base URL with or without the CA file.
// httplib clients take that CA file directly, while qtGet() drives Qt's network stack and hands
// back the error and the HTTP status together.
class SandboxHttpsTest : public SandboxTest
{
protected:
    SandboxOptions serverOptions() const override
    {
        SandboxOptions o = SandboxTest::serverOptions();
        o.certFile = tlsFile("cert.pem");
        o.keyFile = tlsFile("key.pem");
        return o;
    }

    void SetUp() override
    {
        ASSERT_TRUE(dir_.isValid());
        // The files have to exist before the base SetUp() runs, because serverOptions() names
        // their paths and creates nothing. The check below ties the two together: the maker's path
        // must equal the one tlsFile() builds.
        certs_ = makeTestCertificates(dir_.filePath(QStringLiteral("tls")).toStdString());
        ASSERT_EQ(certs_.certFile, tlsFile("cert.pem"));
        SandboxTest::SetUp();
    }

    std::string tlsFile(const char* name) const
    {
        return dir_.filePath(QStringLiteral("tls/") + QLatin1String(name)).toStdString();
    }

    // A GET through Qt's network stack, trusting `caFile` when given.
    std::pair<QNetworkReply::NetworkError, int> qtGet(const QString& path, const std::string& caFile)
    {
        QNetworkAccessManager manager;
        QNetworkRequest request(QUrl(QString::fromStdString(server().baseUrl()) + path));
        if (!caFile.empty()) {
            QSslConfiguration ssl = QSslConfiguration::defaultConfiguration();
            ssl.addCaCertificates(QSslCertificate::fromPath(QString::fromStdString(caFile)));
            request.setSslConfiguration(ssl);
        }
        QNetworkReply* reply = manager.get(request);
        QEventLoop loop;
        QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
        // Bounds the wait to ten seconds. If the timer ends the loop first, the unfinished reply
        // still reports NoError but has no status, which reads as 0, so a success needs both
        // values checked.
        QTimer::singleShot(10000, &loop, &QEventLoop::quit);
        loop.exec();
        const auto result = std::make_pair(reply->error(), reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt());
        delete reply;
        return result;
    }

    TestCertificates certs_;
};

TEST_F(SandboxHttpsTest, ServesHttpsToAClientThatTrustsTheTestAuthority)
{
    // Searching backwards from position 0 can match only at the start, so this is a prefix test
    // that leaves the port open.
    EXPECT_EQ(server().baseUrl().rfind("https://127.0.0.1:", 0), 0u);

    httplib::Client trusting(server().baseUrl());
    trusting.set_ca_cert_path(certs_.caFile.c_str());
    trusting.enable_server_certificate_verification(true);
    const Answer ping = toAnswer(trusting.Get("/desktopapi/api/ping"));
    EXPECT_EQ(ping.status, 200);

    const auto [error, status] = qtGet(QStringLiteral("/desktopapi/api/ping"), certs_.caFile);
    EXPECT_EQ(error, QNetworkReply::NoError);
    EXPECT_EQ(status, 200);
}

TEST_F(SandboxHttpsTest, ClientsWithoutTheAuthorityRefuseTheCertificate)
{
    const auto [error, status] = qtGet(QStringLiteral("/desktopapi/api/ping"), {});
    EXPECT_EQ(error, QNetworkReply::SslHandshakeFailedError);
    // The handshake fails before an HTTP request is sent, so the route must have counted nothing.
    EXPECT_EQ(server().stats().requestCount("/desktopapi/api/ping"), 0);

    // A certificate from another throw-away authority does not help either.
    const TestCertificates other = makeTestCertificates(dir_.filePath(QStringLiteral("other")).toStdString());
    EXPECT_EQ(qtGet(QStringLiteral("/desktopapi/api/ping"), other.caFile).first, QNetworkReply::SslHandshakeFailedError);
}

TEST_F(SandboxHttpsTest, SignedSignInWorksOverHttps)
{
    SandboxClient secure(server().baseUrl());
    secure.http().set_ca_cert_path(certs_.caFile.c_str());
    secure.http().enable_server_certificate_verification(true);
    ASSERT_EQ(secure.login("cashier", "cashier-demo").status, 200);
    EXPECT_EQ(secure.api("GET", "/user/loggedin").data().toObject().value(QStringLiteral("username")).toString(),
              QStringLiteral("cashier"));
}

} // namespace
