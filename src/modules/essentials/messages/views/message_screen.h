#pragma once

#include "core/online_resource/online_screen_frame.h"
#include "core/providers/task_scope.h"

#include <QPointer>
#include <QTimer>

class ChatList;
class ProgressRing;
class ProviderContainer;
class QPlainTextEdit;
class QPushButton;
class QStackedWidget;

// The business's message board: the messages as bubbles with the last in
// view, read anew each time the screen is shown and every 60 s while it is;
// below them, for "Admin" or holders of "essentials.create_message" and
// while the server can be reached, the input row. A send takes the text
// trimmed; while it runs the box is read-only and the send button sends
// nothing more.
class MessageScreen : public OnlineScreenFrame
{
public:
    explicit MessageScreen(ProviderContainer& container, QWidget* parent = nullptr);

    ChatList* list() const { return list_; }
    OnlineStateView* state() const { return state_; }
    QPlainTextEdit* input() const { return input_; }
    QPushButton* sendButton() const { return send_; }
    QWidget* inputRow() const { return inputRow_; }
    bool sending() const { return sending_; }
    // The refresh interval (60 s); tests shorten it.
    void setRefreshInterval(int ms) { refresh_.setInterval(ms); }
    bool refreshing() const { return refresh_.isActive(); }

    // What the send button runs.
    QCoro::Task<void> sendMessage();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void build();
    void retranslate();
    void render();
    void renderBoard();
    void renderInput();
    void fetchNewMessages();
    bool maySend() const;
    std::optional<qint64> ownUserId() const;

    ProviderContainer& container_;
    ChatList* list_ = nullptr;
    OnlineStateView* state_ = nullptr;
    QWidget* inputRow_ = nullptr;
    QPlainTextEdit* input_ = nullptr;
    QStackedWidget* sendStack_ = nullptr;
    QPushButton* send_ = nullptr;
    QTimer refresh_;
    bool sending_ = false;
    // The board has been shown: a later failed read keeps it.
    bool shownOnce_ = false;
    bool readFailed_ = false;
    // A send whose answer was lost: the next read of the board says how it went.
    bool sayMaybeSentOnceRead_ = false;
    // The text of a send whose outcome is unknown, until the board shows it.
    std::optional<QString> unsure_;
    // The reads and calls this object starts and does not await; they end with it.
    TaskScope calls_;
};
