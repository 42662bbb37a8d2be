#pragma once

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QString>

// The kind of the machine's network adapter, as the connectivity result names it.
enum class ConnectivityResult { ethernet, wifi, mobile, vpn, bluetooth, other, none };

QString connectivityResultName(ConnectivityResult result);
QString connectivityListText(const QList<ConnectivityResult>& list);
// ethernet, else wifi, else mobile, else vpn, else the first that is neither
// none nor bluetooth, else bluetooth, else none.
ConnectivityResult primaryKind(const QList<ConnectivityResult>& list);

// The platform's view of the adapters: asked once, then followed through `changed`.
class NetworkStatusSource : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
    // The active adapters now. May throw when the platform's interface fails.
    virtual QCoro::Task<QList<ConnectivityResult>> checkConnectivity() = 0;

Q_SIGNALS:
    void changed(const QList<ConnectivityResult>& adapters);
    void failed(const QString& error);
};

// QNetworkInformation. Without a backend on this platform the adapter state is
// unknown ("other"), and the server probes alone decide. The backend is a
// module that brings a dozen libraries with it: asked for before the first
// window is on the screen, it is loaded once that window is drawn, and the
// state is "other" until then (`changed` tells what it finds).
class QtNetworkStatusSource : public NetworkStatusSource
{
    Q_OBJECT
public:
    QCoro::Task<QList<ConnectivityResult>> checkConnectivity() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QList<ConnectivityResult> current() const;
    void loadBackend();
    bool subscribed_ = false;
    bool waitingForWindow_ = false;
};

// An adapter list set by hand (tests, platforms without any status).
class ManualNetworkStatusSource : public NetworkStatusSource
{
    Q_OBJECT
public:
    explicit ManualNetworkStatusSource(QList<ConnectivityResult> adapters = {ConnectivityResult::other})
        : adapters_(std::move(adapters))
    {
    }
    QCoro::Task<QList<ConnectivityResult>> checkConnectivity() override { co_return QList<ConnectivityResult>(adapters_); }
    void setAdapters(QList<ConnectivityResult> adapters)
    {
        adapters_ = std::move(adapters);
        Q_EMIT changed(adapters_);
    }

private:
    QList<ConnectivityResult> adapters_;
};
