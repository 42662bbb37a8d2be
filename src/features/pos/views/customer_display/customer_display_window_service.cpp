/*
 * Runs the customer display as a detached second process and drives it over a local socket with
 * framed JSON messages. open() picks an id whose channel nobody answers on, starts the program
 * with that id and retries the connection until the new process listens. Only then are windowId_
 * and socket_ set, and forget() clears them together, so sendUpdate() and close() can judge the
 * window by isOpen(). A connection that drops by itself leads to forget() and windowClosed(),
 * while close() ends it without that signal.
 */
#include "features/pos/views/customer_display/customer_display_window_service.h"

#include "generated/l10n/s.h"

#include "core/logging/logger.h"
#include "core/utils/app_exception.h"
#include "features/pos/views/customer_display/customer_display_channel.h"

#include <QCoreApplication>
#include <QCoroTimer>
#include <QDeadlineTimer>
#include <QJsonDocument>
#include <QLocalSocket>
#include <QProcess>

#include <chrono>

namespace {
// Connects and drops the connection at once, so true means that a server of that name is
// listening. The wait blocks the caller for up to 50 ms.
bool answers(const QString& name)
{
    QLocalSocket probe;
    probe.connectToServer(name);
    const bool up = probe.waitForConnected(50);
    probe.abort();
    return up;
}
} // namespace

CustomerDisplayWindowService::CustomerDisplayWindowService(QObject* parent)
    : QObject(parent), program_(QCoreApplication::applicationFilePath())
{
    if (QCoreApplication::instance())
        connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, this, &CustomerDisplayWindowService::close);
}

// close() may already have run on aboutToQuit; a second run finds nothing open and just calls
// forget().
CustomerDisplayWindowService::~CustomerDisplayWindowService() { close(); }

bool CustomerDisplayWindowService::isOpen() const
{
    return windowId_ && socket_ && socket_->state() == QLocalSocket::ConnectedState;
}

int CustomerDisplayWindowService::freeWindowId() const
{
    // Ids start from this process's id, so two point-of-sale programs of one
    // user do not meet on the same channel.
    const int start = int(QCoreApplication::applicationPid() % 100000) * 10 + 1;
    // Process id 123456 gives 23456 * 10 + 1 = 234561, so ids 234561 to 235560 are tried. The
    // ranges of neighbouring process ids overlap, which is why each id is probed and not simply
    // taken.
    for (int id = start; id < start + 1000; ++id)
        if (!answers(customer_display::serverName(id)))
            return id;
    throw AppException(S::of(nullptr).customerDisplay_noChannel());
}

void CustomerDisplayWindowService::forget()
{
    windowId_.reset();
    if (socket_) {
        // The signals are cut before abort(), which would otherwise emit disconnected() and bring
        // the handler from open() back in here. deleteLater() is used because that handler calls
        // forget() while the socket is still emitting.
        socket_->disconnect(this);
        socket_->abort();
        socket_->deleteLater();
    }
    socket_ = nullptr;
}

QCoro::Task<bool> CustomerDisplayWindowService::open()
{
    // open() gives control back to the event loop while it waits, so a second call can arrive
    // during a start. It must not launch another process.
    if (opening_)
        co_return false;
    if (windowId_) {
        if (isOpen()) {
            logger().info(QStringLiteral("Customer display (ID: %1) exists. Bringing to front.").arg(*windowId_));
            socket_->write(customer_display::frame(QJsonObject{{QStringLiteral("method"), QStringLiteral("show")}}));
            socket_->flush();
            co_return false;
        }
        logger().warning(QStringLiteral("Stale window ID (%1) found. Resetting provider.").arg(*windowId_));
        forget();
    }
    opening_ = true;
    // The service can be destroyed while the coroutine is suspended. Done therefore clears
    // opening_ through a QPointer, and as a destructor it does so on every way out, exceptions
    // included.
    QPointer<CustomerDisplayWindowService> self(this);
    struct Done {
        QPointer<CustomerDisplayWindowService> s;
        ~Done()
        {
            if (s)
                s->opening_ = false;
        }
    } done{self};

    const int id = freeWindowId();
    const QString name = customer_display::serverName(id);
    const QStringList arguments = {QStringLiteral("multi_window"), QString::number(id),
                                   QStringLiteral("{\"args1\":\"customer_display\"}")};
    if (!QProcess::startDetached(program_, arguments))
        throw AppException(S::of(nullptr).customerDisplay_startFailed());

    auto* socket = new QLocalSocket(this);
    QPointer<QLocalSocket> guard(socket);
    // One deadline covers the whole start. Failed attempts are expected at first, as the new
    // process needs time before it listens.
    QDeadlineTimer deadline(kStartTimeoutMs);
    bool connected = false;
    while (!deadline.hasExpired()) {
        socket->connectToServer(name);
        if (socket->waitForConnected(100)) {
            connected = true;
            break;
        }
        // The socket has to be back in the unconnected state before the next connectToServer().
        socket->abort();
        co_await QCoro::sleepFor(std::chrono::milliseconds(50));
        // After the pause the service may be gone, and the socket, its child, with it; neither may
        // be touched before this check.
        if (!self || !guard)
            co_return false;
    }
    if (!connected) {
        delete socket;
        throw AppException(S::of(nullptr).customerDisplay_noAnswer());
    }
    socket_ = socket;
    windowId_ = id;
    // The comparison ignores a signal from a socket that is no longer the current one. forget()
    // runs before windowClosed(), so listeners already see isOpen() as false.
    connect(socket, &QLocalSocket::disconnected, this, [this, socket] {
        if (socket_ != socket)
            return;
        logger().info(QStringLiteral("Customer display window ID %1 was closed.").arg(windowId_.value_or(0)));
        forget();
        Q_EMIT windowClosed();
    });
    // Replies (to "state") are not used here.
    connect(socket, &QLocalSocket::readyRead, socket, [socket] { socket->readAll(); });
    socket->write(customer_display::frame(QJsonObject{{QStringLiteral("method"), QStringLiteral("attach")}}));
    socket->flush();
    logger().info(QStringLiteral("New customer display window created with ID: %1.").arg(id));
    co_return true;
}

bool CustomerDisplayWindowService::sendUpdate(const QJsonObject& message)
{
    if (!windowId_)
        return false;
    if (!isOpen()) {
        logger().warning(QStringLiteral("Customer display window ID %1 not found. Resetting state.").arg(*windowId_));
        forget();
        Q_EMIT windowClosed();
        return false;
    }
    // The message travels as a JSON text inside the frame's JSON, not as a nested object, because
    // the receiver parses the argument itself.
    const QString argument = QString::fromUtf8(QJsonDocument(message).toJson(QJsonDocument::Compact));
    socket_->write(customer_display::frame(QJsonObject{{QStringLiteral("method"), QLatin1String(customer_display::kUpdateDisplay)},
                                                       {QStringLiteral("argument"), argument}}));
    socket_->flush();
    return true;
}

void CustomerDisplayWindowService::close()
{
    if (!isOpen()) {
        forget();
        return;
    }
    QLocalSocket* socket = socket_;
    // Cutting the signals first keeps a close asked for here from being reported as
    // windowClosed().
    socket->disconnect(this);
    socket->write(customer_display::frame(QJsonObject{{QStringLiteral("method"), QStringLiteral("close")}}));
    socket->flush();
    // forget() aborts the socket, which drops unsent bytes, so the "close" message gets up to 500
    // ms to leave first.
    socket->waitForBytesWritten(500);
    forget();
}

const Provider<CustomerDisplayWindowService> customerDisplayWindowProvider{
    QStringLiteral("customerWindowId"), [](Ref&) { return std::make_unique<CustomerDisplayWindowService>(); }};

#include "moc_customer_display_window_service.cpp"
