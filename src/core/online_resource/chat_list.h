#pragma once

// A chat list of a server-only board: one bubble per message, the reader's
// own at the end side in the accent colour, the others' at the start side
// with the sender above the text. Texts are drawn as plain text, never as
// markup. After every change of what it shows the list is at its end (the
// last message in view); a refresh that brings the same messages changes
// nothing and repaints nothing, and a reader who scrolled up stays there
// until the messages change.
//
// The rows are painted by a delegate, not made of widgets, so a board of
// thousands of messages lays out in a few milliseconds.

#include <QListView>

#include <memory>

struct ChatEntry {
    bool own = false;
    QString sender; // shown above the text of others' messages; empty: none
    QString text;   // plain text
    QString time;   // as the server sent it
    bool operator==(const ChatEntry&) const = default;
};

namespace chat_text {
// The text with every markup tag ("<...>") removed: "<b>hi</b>" gives "hi".
QString withoutTags(const QString& text);
} // namespace chat_text

class ChatListModel;
class ChatBubbleDelegate;

class ChatList : public QListView
{
    Q_OBJECT
public:
    explicit ChatList(QWidget* parent = nullptr);
    ~ChatList() override;

    // Shows `entries` with the last in view. Returns false, and changes
    // nothing, when they are the entries on show.
    bool setEntries(QList<ChatEntry> entries);
    const QList<ChatEntry>& entries() const;
    // Whether the last entry is in view.
    bool atEnd() const;
    // How many times the rows were laid out anew.
    int rebuilds() const { return rebuilds_; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void keepEnd();

    ChatListModel* model_ = nullptr;
    ChatBubbleDelegate* delegate_ = nullptr;
    bool followEnd_ = true;
    bool moving_ = false;
    int rebuilds_ = 0;
};
