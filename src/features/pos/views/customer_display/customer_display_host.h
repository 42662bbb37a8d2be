#pragma once

#include <QByteArray>
#include <QHash>
#include <QJsonObject>
#include <QObject>
#include <QPointer>

class CustomerDisplayApp;
class QLocalServer;
class QLocalSocket;

// The display process's end of the channel: a local server, reachable only
// by the same desktop user, that hands "update_display" to the screen,
// answers "state", brings the window up on "show" and closes it on "close"
// or when the main window that attached to it goes away.
class CustomerDisplayHost : public QObject
{
    Q_OBJECT
public:
    CustomerDisplayHost(int windowId, CustomerDisplayApp* app);
    ~CustomerDisplayHost() override;

    bool listen();
    QString serverName() const { return name_; }
    int messagesHandled() const { return handled_; }

private:
    void accept();
    void read(QLocalSocket* socket);
    void handle(QLocalSocket* socket, const QJsonObject& message);

    CustomerDisplayApp* app_;
    QString name_;
    QLocalServer* server_ = nullptr;
    QHash<QLocalSocket*, QByteArray> buffers_;
    QPointer<QLocalSocket> owner_;
    int handled_ = 0;
};
