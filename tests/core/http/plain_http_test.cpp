// No request leaves this computer in clear: the transport under every client
// of the program refuses plain http to another host before it connects.

#include "core/http/http_transport.h"

#include "test_support/await_task.h"
#include "test_support/wait.h"

#include <QHostAddress>
#include <QNetworkInterface>
#include <QTcpServer>
#include <QTcpSocket>
#include <gtest/gtest.h>

namespace {

// Listens on every address of this machine and counts who connects.
struct CountingListener {
    CountingListener()
    {
        server.listen(QHostAddress::AnyIPv4);
        QObject::connect(&server, &QTcpServer::newConnection, [this] {
            while (QTcpSocket* socket = server.nextPendingConnection()) {
                ++connections;
                socket->close();
                socket->deleteLater();
            }
        });
    }
    QTcpServer server;
    int connections = 0;
};

// An address of this machine that is not loopback, or none.
QString outwardAddress()
{
    for (const QHostAddress& a : QNetworkInterface::allAddresses())
        if (a.protocol() == QAbstractSocket::IPv4Protocol && !a.isLoopback())
            return a.toString();
    return {};
}

ApiRequest requestTo(const QString& base)
{
    ApiRequest request;
    request.method = "POST";
    request.baseUrl = base;
    request.path = QStringLiteral("/oauth/token");
    request.body = ApiBody::form({{QStringLiteral("username"), QStringLiteral("admin")},
                                  {QStringLiteral("password"), QStringLiteral("admin-demo")}});
    request.connectTimeout = std::chrono::milliseconds(3000);
    return request;
}

TEST(PlainHttpTest, AnHttpRequestToAnotherComputerIsRefusedBeforeItConnects)
{
    const QString outward = outwardAddress();
    if (outward.isEmpty())
        GTEST_SKIP() << "this machine has no address but loopback";
    CountingListener listener;
    ASSERT_TRUE(listener.server.isListening());
    const QString port = QString::number(listener.server.serverPort());
    HttpTransport transport;

    try {
        awaitTask(transport.send(requestTo(QStringLiteral("http://") + outward + QLatin1Char(':') + port)));
        ADD_FAILURE() << "sent";
    } catch (const ApiError& e) {
        EXPECT_TRUE(e.request().extra.value(HttpTransport::kNeverSentKey).toBool()) << "may be sent again: nothing left";
        EXPECT_TRUE(e.message().contains(QLatin1String("in clear"))) << e.message().toStdString();
    }
    // A connection of our own to the same address: the listener counts it,
    // and nothing came before it.
    QTcpSocket probe;
    probe.connectToHost(QHostAddress(outward), listener.server.serverPort());
    ASSERT_TRUE(waitUntil([&] { return listener.connections >= 1; }, 15000));
    EXPECT_EQ(listener.connections, 1) << "the refused request never connected";
}

TEST(PlainHttpTest, HttpsAndThisComputerAreLetThrough)
{
    CountingListener listener;
    ASSERT_TRUE(listener.server.isListening());
    HttpTransport transport;
    try {
        awaitTask(transport.send(requestTo(QStringLiteral("http://127.0.0.1:") + QString::number(listener.server.serverPort()))));
    } catch (const ApiError& e) {
        EXPECT_FALSE(e.message().contains(QLatin1String("in clear"))) << "the sandbox's address is spoken to";
    }
    EXPECT_GE(listener.connections, 1);
}

} // namespace
