#pragma once

#include "core/providers/provider.h"

#include <QCoroTask>
#include <QJsonObject>
#include <QObject>
#include <QPointer>
#include <QString>

#include <optional>

class QLocalSocket;

// The main window's side of the customer display: starts the display as a
// second process of this program ("multi_window", its window id and
// {"args1": "customer_display"}), keeps its id for the whole run (selling
// screens come and go), sends it the cart, and notices when it is closed.
// Leaving the program closes the display too.
class CustomerDisplayWindowService : public QObject
{
    Q_OBJECT
public:
    static constexpr int kStartTimeoutMs = 30'000;

    explicit CustomerDisplayWindowService(QObject* parent = nullptr);
    ~CustomerDisplayWindowService() override;

    // The program started for the display: this program unless set.
    void setProgram(const QString& program) { program_ = program; }
    QString program() const { return program_; }

    // The id of the open display window, if any.
    std::optional<int> windowId() const { return windowId_; }
    bool isOpen() const;

    // Brings the open window to the front (false), or starts a new one and
    // waits until it answers (true). Throws AppException when it cannot.
    QCoro::Task<bool> open();
    // Sends "update_display" with `message` as its JSON text. False, and the
    // id forgotten, when the window is no longer there.
    bool sendUpdate(const QJsonObject& message);
    // Closes the display window, if one is open.
    void close();

Q_SIGNALS:
    // The display window went away (closed by the user, or its process ended).
    void windowClosed();

private:
    int freeWindowId() const;
    void forget();

    QString program_;
    std::optional<int> windowId_;
    QPointer<QLocalSocket> socket_;
    bool opening_ = false;
};

extern const Provider<CustomerDisplayWindowService> customerDisplayWindowProvider;
