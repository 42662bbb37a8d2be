/*
 * Reads the adapter state from QNetworkInformation and turns it into ConnectivityResult lists,
 * next to the helpers that print such lists and pick one kind out of them. checkConnectivity()
 * loads the platform backend at once or, while no window is exposed yet, installs an application
 * event filter that puts the load off, and answers from current() either way. Once the backend is
 * there, its change signals are passed on as changed(). Two flags keep the filter and the signal
 * connections from being set up twice.
 */
#include "core/connectivity/network_status_source.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QNetworkInformation>
#include <QStringList>
#include <QTimer>
#include <QWindow>

#include <algorithm>

QString connectivityResultName(ConnectivityResult result)
{
    switch (result) {
    case ConnectivityResult::ethernet: return QStringLiteral("ethernet");
    case ConnectivityResult::wifi: return QStringLiteral("wifi");
    case ConnectivityResult::mobile: return QStringLiteral("mobile");
    case ConnectivityResult::vpn: return QStringLiteral("vpn");
    case ConnectivityResult::bluetooth: return QStringLiteral("bluetooth");
    case ConnectivityResult::other: return QStringLiteral("other");
    case ConnectivityResult::none: break;
    }
    return QStringLiteral("none");
}

// An empty list gives "[]"; wifi and vpn give "[ConnectivityResult.wifi, ConnectivityResult.vpn]".
QString connectivityListText(const QList<ConnectivityResult>& list)
{
    QStringList names;
    for (ConnectivityResult r : list)
        names << QStringLiteral("ConnectivityResult.") + connectivityResultName(r);
    return QLatin1Char('[') + names.join(QStringLiteral(", ")) + QLatin1Char(']');
}

ConnectivityResult primaryKind(const QList<ConnectivityResult>& list)
{
    // The order of this list decides, not the order of the argument: {vpn, wifi} gives wifi.
    for (ConnectivityResult preferred : {ConnectivityResult::ethernet, ConnectivityResult::wifi,
                                         ConnectivityResult::mobile, ConnectivityResult::vpn})
        if (list.contains(preferred))
            return preferred;
    // Of the enum's kinds just `other` can still match here, so {bluetooth, other} gives other.
    for (ConnectivityResult r : list)
        if (r != ConnectivityResult::none && r != ConnectivityResult::bluetooth)
            return r;
    if (list.contains(ConnectivityResult::bluetooth))
        return ConnectivityResult::bluetooth;
    return ConnectivityResult::none;
}

QList<ConnectivityResult> QtNetworkStatusSource::current() const
{
    QNetworkInformation* info = QNetworkInformation::instance();
    if (!info)
        return {ConnectivityResult::other};
    const auto reach = info->reachability();
    // Disconnected alone means none; an unknown or merely local reachability goes on to the medium
    // below.
    if (reach == QNetworkInformation::Reachability::Disconnected)
        return {ConnectivityResult::none};
    if (!info->supports(QNetworkInformation::Feature::TransportMedium))
        return {ConnectivityResult::other};
    switch (info->transportMedium()) {
    case QNetworkInformation::TransportMedium::Ethernet: return {ConnectivityResult::ethernet};
    case QNetworkInformation::TransportMedium::WiFi: return {ConnectivityResult::wifi};
    case QNetworkInformation::TransportMedium::Cellular: return {ConnectivityResult::mobile};
    case QNetworkInformation::TransportMedium::Bluetooth: return {ConnectivityResult::bluetooth};
    default: break;
    }
    return {ConnectivityResult::other};
}

namespace {
// A program with windows none of which is on the screen yet.
bool firstWindowPending()
{
    // A program without a GUI application has no window to wait for, so the backend must not be
    // put off.
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return false;
    const QWindowList windows = QGuiApplication::topLevelWindows();
    // none_of is true for an empty list, so a GUI program that has not created its window yet
    // counts as pending too.
    return std::none_of(windows.cbegin(), windows.cend(), [](const QWindow* w) { return w->isExposed(); });
}
} // namespace

QCoro::Task<QList<ConnectivityResult>> QtNetworkStatusSource::checkConnectivity()
{
    if (!QNetworkInformation::instance() && !waitingForWindow_) {
        if (firstWindowPending()) {
            waitingForWindow_ = true;
            QCoreApplication::instance()->installEventFilter(this);
        } else {
            loadBackend();
        }
    }
    co_return current();
}

void QtNetworkStatusSource::loadBackend()
{
    if (!QNetworkInformation::instance())
        QNetworkInformation::loadDefaultBackend();
    QNetworkInformation* info = QNetworkInformation::instance();
    if (info && !subscribed_) {
        subscribed_ = true;
        connect(info, &QNetworkInformation::reachabilityChanged, this, [this] { Q_EMIT changed(current()); });
        connect(info, &QNetworkInformation::transportMediumChanged, this, [this] { Q_EMIT changed(current()); });
    }
}

bool QtNetworkStatusSource::eventFilter(QObject* watched, QEvent* event)
{
    // An expose event also comes when a window is hidden, so the deferred step asks
    // firstWindowPending() again. Several events may queue several such steps; the first that gets
    // through clears the flag and the others return.
    if (waitingForWindow_ && event->type() == QEvent::Expose && watched->isWindowType()) {
        // After this pass, once the window has been drawn.
        QTimer::singleShot(0, this, [this] {
            if (!waitingForWindow_ || firstWindowPending())
                return;
            waitingForWindow_ = false;
            QCoreApplication::instance()->removeEventFilter(this);
            // Without a backend this is "other", so listeners hear of the load just when it finds
            // something else.
            const QList<ConnectivityResult> before = current();
            loadBackend();
            if (const QList<ConnectivityResult> now = current(); now != before)
                Q_EMIT changed(now);
        });
    }
    // The filter watches the whole application and must let each event through.
    return false;
}

#include "moc_network_status_source.cpp"
