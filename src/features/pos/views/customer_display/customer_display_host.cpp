/*
 * Runs the display's end of the socket: listen() claims the name, accept() gives each new
 * connection its own buffer, and read() cuts the arriving bytes into messages that handle()
 * carries out in order. The connection that last sent "attach" is the owner, and its disconnection
 * closes the window.
 */
#include "features/pos/views/customer_display/customer_display_host.h"

#include "core/logging/logger.h"
#include "features/pos/views/customer_display/customer_display_app.h"
#include "features/pos/views/customer_display/customer_display_channel.h"
#include "features/pos/views/customer_display/customer_display_screen.h"

#include <QLocalServer>
#include <QLocalSocket>

CustomerDisplayHost::CustomerDisplayHost(int windowId, CustomerDisplayApp* app)
    : QObject(app), app_(app), name_(customer_display::serverName(windowId))
{
}

CustomerDisplayHost::~CustomerDisplayHost()
{
    if (server_)
        server_->close();
}

bool CustomerDisplayHost::listen()
{
    if (server_ && server_->isListening())
        return true;
    if (!server_) {
        server_ = new QLocalServer(this);
        // The access option takes effect when listening starts, so it has to be set before
        // listen().
        server_->setSocketOptions(QLocalServer::UserAccessOption);
        connect(server_, &QLocalServer::newConnection, this, &CustomerDisplayHost::accept);
    }
    if (server_->listen(name_))
        return true;
    // A socket file left by a display that ended without closing: nobody
    // answers on it, so it is taken over.
    QLocalSocket probe;
    probe.connectToServer(name_);
    if (probe.waitForConnected(200)) {
        logger().error(QStringLiteral("[CustomerDisplay] Another display already answers on ") + name_);
        return false;
    }
    // The file of a dead server makes listen() fail on this name until it is removed. This must
    // stay behind the probe, or a running display would lose its socket.
    QLocalServer::removeServer(name_);
    if (server_->listen(name_))
        return true;
    logger().error(QStringLiteral("[CustomerDisplay] Cannot listen on ") + name_ + QStringLiteral(": ")
                   + server_->errorString());
    return false;
}

void CustomerDisplayHost::accept()
{
    // Takes all waiting connections, until nextPendingConnection() gives null.
    while (QLocalSocket* socket = server_->nextPendingConnection()) {
        buffers_.insert(socket, QByteArray());
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { read(socket); });
        connect(socket, &QLocalSocket::disconnected, this, [this, socket] {
            buffers_.remove(socket);
            const bool wasOwner = owner_ == socket;
            // The socket is still emitting its signal here, so it may not be deleted on the spot.
            socket->deleteLater();
            if (wasOwner) {
                logger().info(QStringLiteral("[CustomerDisplay] The point of sale went away; closing."));
                app_->close();
            }
        });
        // Bytes that came in before readyRead was connected would otherwise wait for the next
        // signal.
        if (socket->bytesAvailable() > 0)
            read(socket);
    }
}

void CustomerDisplayHost::read(QLocalSocket* socket)
{
    auto it = buffers_.find(socket);
    if (it == buffers_.end())
        return;
    it->append(socket->readAll());
    const std::optional<QList<QJsonObject>> messages = customer_display::takeMessages(*it);
    if (!messages) {
        logger().warning(QStringLiteral("[CustomerDisplay] A message over the size limit; connection closed."));
        // Goes before abort(), which can emit disconnected at once and run the handler above.
        // Either way `it` is no longer valid after this line.
        buffers_.remove(socket);
        socket->abort();
        return;
    }
    // Turns null if the socket is destroyed while a message is handled; the rest of the batch is
    // then dropped.
    QPointer<QLocalSocket> alive(socket);
    for (const QJsonObject& message : *messages) {
        if (!alive)
            return;
        handle(socket, message);
    }
}

void CustomerDisplayHost::handle(QLocalSocket* socket, const QJsonObject& message)
{
    const QString method = message.value(QStringLiteral("method")).toString();
    ++handled_;
    if (method == QLatin1String("attach")) {
        // A later "attach" takes over: the earlier owner's disconnection then no longer closes the
        // window.
        owner_ = socket;
    } else if (method == QLatin1String("state")) {
        socket->write(customer_display::frame(app_->shownState()));
        socket->flush();
    } else if (method == QLatin1String("show")) {
        app_->showNormal();
        app_->raise();
        app_->activateWindow();
    } else if (method == QLatin1String("close")) {
        app_->close();
    } else {
        // A line that was no JSON object arrives here with an empty method, which the screen
        // ignores like any other name it does not know.
        app_->screen()->handleMethodCall(method, message.value(QStringLiteral("argument")));
    }
}

#include "moc_customer_display_host.cpp"
