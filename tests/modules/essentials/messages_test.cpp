// The message board: reading the server's records, the bubbles (own and
// others', tags removed and never drawn as markup), who may write, the
// trimmed send, one send per press, a stored message shown once, a failed
// send kept, and a refresh without news changing nothing.

#include "board_fixture.h"

#include "core/l10n/interface_locale.h"

#include "core/online_resource/chat_list.h"
#include "modules/essentials/messages/views/message_screen.h"
#include "modules/essentials/messages/views/messages.h"
#include "test_support/list_screens.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

namespace {

// Three records covering what the reader has to cope with: ids sent as text beside ids sent as
// numbers, markup inside a message, and a last record with a null message and no sender name. User
// 1 owns the first record, which the ownership checks rely on. The closing "]}" must occur only
// once, at the end, because the send test replaces it to append a fourth record.
const char* kBoard = R"({"data":[
    {"id":1,"business_id":"1","user_id":1,"message":"Stock arrives Thursday.","created_at":"2026-03-02 07:45:00","sender_name":"Mina Admin"},
    {"id":2,"business_id":1,"user_id":"2","message":"<p>I will <b>clear</b> the shelves.</p>","created_at":"2026-03-02 08:10:00","sender_name":"Sam Cashier"},
    {"id":3,"business_id":1,"user_id":7,"message":null,"created_at":"2026-03-02 09:30:00"}]})";

class MessagesTest : public BoardTest
{
protected:
    void SetUp() override
    {
        BoardTest::SetUp();
        // The usual answer for every test here. Registering the same route again replaces it,
        // which is how a test changes what the next read brings.
        server_->on("GET", "/messages", FakeAnswer{200, kBoard});
    }
    // Returns once the three records of kBoard are in the list, so a test that changes the board's
    // answer before calling this must still serve three. A wait that runs out is recorded as a
    // failure but the screen is returned all the same.
    std::unique_ptr<MessageScreen> open()
    {
        auto screen = std::make_unique<MessageScreen>(container());
        screen->resize(1366, 768);
        screen->show();
        EXPECT_TRUE(waitUntil([&] { return screen->list()->entries().size() == 3; }));
        return screen;
    }
};

TEST_F(MessagesTest, RecordsReadAsTheServerSendsThem)
{
    const QList<Message> board = awaitTask(repository().rows<Message>(message_endpoints::list())).data;
    ASSERT_EQ(board.size(), 3);
    EXPECT_EQ(board[0].businessId, 1) << "a numeric text is a number";
    EXPECT_EQ(board[1].userId, 2);
    EXPECT_EQ(board[2].senderName, std::nullopt);
    EXPECT_EQ(board[2].message, std::nullopt);
    // Here user_id is absent. A missing sender name or a null message reads as nullopt, but a
    // record without its user makes the whole read throw instead of being skipped.
    server_->on("GET", "/messages", FakeAnswer{200, R"([{"id":1,"business_id":1}])"});
    EXPECT_THROW(awaitTask(repository().rows<Message>(message_endpoints::list())), AppException) << "a message without its sender fails the board";
}

TEST_F(MessagesTest, BubblesTellOwnFromOthersAndShowPlainText)
{
    const QList<Message> board = awaitTask(repository().rows<Message>(message_endpoints::list())).data;
    // The second argument is the signed-in user's id. With 1, the record of user 1 is own and
    // those of users 2 and 7 are not.
    const QList<ChatEntry> entries = messageEntries(board, 1, S::of(nullptr));
    ASSERT_EQ(entries.size(), 3);
    EXPECT_TRUE(entries[0].own);
    EXPECT_EQ(entries[0].sender, QString()) << "an own message shows no sender";
    EXPECT_FALSE(entries[1].own);
    EXPECT_EQ(entries[1].sender, QStringLiteral("Sam Cashier"));
    EXPECT_EQ(entries[1].text, QStringLiteral("I will clear the shelves."));
    // With no sender name in the record, the name shown is built from the user id, 7.
    EXPECT_EQ(entries[2].sender, QStringLiteral("User 7"));
    EXPECT_EQ(entries[2].text, QString());
    EXPECT_EQ(chat_text::withoutTags(QStringLiteral("<b>hi</b>")), QStringLiteral("hi"));
    // The first record is user 1's own when user 1 is signed in, so this shows that a missing user
    // id matches no record.
    EXPECT_FALSE(messageEntries(board, std::nullopt, S::of(nullptr))[0].own) << "nobody signed in: nothing is own";

    // On screen the list holds the texts themselves: nothing is read as markup.
    auto screen = open();
    const QAbstractItemModel* model = screen->list()->model();
    EXPECT_EQ(model->data(model->index(1, 0)).toString(), QStringLiteral("I will clear the shelves."));
    EXPECT_TRUE(screen->list()->atEnd()) << "the last message is in view";
}

TEST_F(MessagesTest, OnlyWritersOnlineSeeTheInputRow)
{
    // Set before the screen opens, so the input row is judged hidden from the start and not merely
    // hidden later.
    setProfile(essentialsProfile({"Cashier"}, {"essentials.view_message"}));
    auto screen = open();
    EXPECT_FALSE(screen->inputRow()->isVisible());
    // The profile changes under an open screen: the row has to follow it without the screen being
    // opened again.
    setProfile(essentialsProfile({"Cashier"}, {"essentials.create_message"}));
    EXPECT_TRUE(waitUntil([&] { return screen->inputRow()->isVisible(); }));
    // The right to write is still held at this point, so the lost connection alone hides the row.
    setConnected(false);
    EXPECT_TRUE(waitUntil([&] { return !screen->inputRow()->isVisible(); })) << "offline the board is read only";
}

TEST_F(MessagesTest, ASendPostsTheTrimmedTextOnceAndShowsTheStoredMessageOnce)
{
    int reads = 0;
    QByteArray board = kBoard;
    // Answers from the current value of `board`, so a message the POST handler stores is part of
    // the next read.
    server_->on("GET", "/messages", [&](const ApiRequest&) {
        ++reads;
        return FakeAnswer{200, board};
    });
    // Stored with 201: a success, not a failure to send again.
    server_->on("POST", "/messages", [&](const ApiRequest&) {
        // Puts the new record in front of the closing "]}" before the POST is answered. Message 4
        // can then reach the screen twice, in the answer to the send and in the read after it,
        // which is why the test counts how often it is shown.
        board.replace("]}", R"(,{"id":4,"business_id":1,"user_id":1,"message":"On my way"}]})");
        // The delay keeps the first send running while the test checks the sending state and
        // presses a second time.
        return FakeAnswer{201, R"({"success":true,"data":{"id":4,"business_id":1,"user_id":1,"message":"On my way"}})"}.later(150);
    });
    auto screen = open();
    // Leaves out the reads that opening the screen made, so the later comparison sees only those
    // that follow.
    const int before = reads;

    screen->input()->setPlainText(QStringLiteral("   "));
    QTest::mouseClick(screen->sendButton(), Qt::LeftButton);
    EXPECT_TRUE(sentWith("POST").isEmpty()) << "blanks send nothing";

    screen->input()->setPlainText(QStringLiteral("  On my way \n"));
    screen->sendMessage();
    EXPECT_TRUE(screen->sending());
    EXPECT_TRUE(screen->input()->isReadOnly());
    screen->sendMessage(); // a second press while the first runs
    ASSERT_TRUE(waitUntil([&] { return !screen->sending() && screen->list()->entries().size() == 4; }));
    ASSERT_EQ(sentWith("POST").size(), 1);
    EXPECT_EQ(compact(sentWith("POST")[0].body), QStringLiteral(R"({"message":"On my way"})"));
    EXPECT_EQ(screen->input()->toPlainText(), QString());
    EXPECT_EQ(screen->errorText(), QString());
    EXPECT_GT(reads, before) << "the board is read again after a send";
    // Each comparison adds 0 or 1, so the sum is the number of bubbles with this text.
    int shown = 0;
    for (const ChatEntry& e : screen->list()->entries())
        shown += e.text == QLatin1String("On my way");
    EXPECT_EQ(shown, 1);
    EXPECT_TRUE(screen->list()->atEnd());
}

TEST_F(MessagesTest, AFailedSendKeepsTheTextAndShowsWhy)
{
    // The status is 200, so it is the success flag in the body that makes this a failed send.
    server_->on("POST", "/messages", FakeAnswer{200, R"({"success":false,"message":"Too long","data":null})"});
    auto screen = open();
    screen->input()->setPlainText(QStringLiteral("Hello"));
    QTest::mouseClick(screen->sendButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return !screen->errorText().isEmpty(); }));
    EXPECT_TRUE(screen->errorText().contains(QStringLiteral("Too long"))) << screen->errorText().toStdString();
    // The text stays in the box, so the user can send it again without typing it anew.
    EXPECT_EQ(screen->input()->toPlainText(), QStringLiteral("Hello"));
    EXPECT_FALSE(screen->sending());
    QTest::mouseClick(screen->errorCloseButton(), Qt::LeftButton);
    EXPECT_EQ(screen->errorText(), QString());
}

TEST_F(MessagesTest, ARefreshWithoutNewsChangesNothingAndTheTimerRunsOnlyWhileShown)
{
    auto screen = open();
    screen->setRefreshInterval(50);
    screen->hide();
    screen->show();
    // Both counts are taken after the screen is shown again, so the rebuilds of the first load are
    // not held against the refreshes.
    const int rebuilds = screen->list()->rebuilds();
    const int reads = int(sentWith("GET", "/messages").size());
    // Two reads beyond the count, because one of them may be the read that showing the screen
    // starts; the other then comes from the timer.
    ASSERT_TRUE(waitUntil([&] { return sentWith("GET", "/messages").size() >= reads + 2; }));
    // Lets a read still under way finish, so that a rebuild it caused would be seen by the next
    // check.
    waitUntil([&] { return !container().read(messageListProvider).state().isLoading(); });
    EXPECT_EQ(screen->list()->rebuilds(), rebuilds) << "the same board is not laid out again";

    screen->hide();
    EXPECT_FALSE(screen->refreshing());
    // Changed while the screen is hidden and its timer stopped, so only a read started by showing
    // it can bring the one new message.
    server_->on("GET", "/messages", FakeAnswer{200, R"({"data":[{"id":9,"business_id":1,"user_id":2,"message":"New"}]})"});
    screen->show();
    ASSERT_TRUE(waitUntil([&] { return screen->list()->entries().size() == 1; })) << "showing the screen reads anew";
    // Going from three entries to one costs a single rebuild.
    EXPECT_EQ(screen->list()->rebuilds(), rebuilds + 1);
}

// A read in the background that fails keeps the board as it was read last,
// says it failed and offers Retry; the next good read clears the bar.
TEST_F(MessagesTest, AFailedRefreshKeepsTheBoardAndOffersRetry)
{
    auto screen = open();
    server_->on("GET", "/messages", FakeAnswer{503, R"({"message":"Down for a moment"})"});
    const int reads = int(sentWith("GET", "/messages").size());
    // Reloads through the provider and not through the screen, as a read in the background would.
    container().read(messageListProvider).reload();
    ASSERT_TRUE(waitUntil([&] { return sentWith("GET", "/messages").size() > reads && !screen->errorText().isEmpty(); }));
    EXPECT_TRUE(screen->state()->showsContent()) << "the board stays";
    EXPECT_EQ(screen->list()->entries().size(), 3);
    EXPECT_TRUE(screen->errorText().contains(QStringLiteral("could not be read again"))) << screen->errorText().toStdString();
    ASSERT_TRUE(screen->errorRetryButton()->isVisible());
    server_->on("GET", "/messages", FakeAnswer{200, kBoard});
    QTest::mouseClick(screen->errorRetryButton(), Qt::LeftButton);
    // The failed read already raised the count to reads + 1, so going beyond that takes another
    // request, the one Retry makes.
    ASSERT_TRUE(waitUntil([&] { return sentWith("GET", "/messages").size() > reads + 1 && screen->errorText().isEmpty(); }));
    EXPECT_EQ(screen->list()->entries().size(), 3);
}

TEST_F(MessagesTest, Screenshots)
{
    const QString dir = qEnvironmentVariable("MORQUENT_SCREENSHOT_DIR");
    if (dir.isEmpty())
        GTEST_SKIP() << "set MORQUENT_SCREENSHOT_DIR to take them";
    auto screen = open();
    forEachLook([&](const QString& theme, const char* lang) {
        const QLocale locale = l10n::interfaceLocale(QString::fromLatin1(lang));
        screen->setLocale(locale);
        screen->setLayoutDirection(locale.textDirection());
        saveScreenshot(screen.get(), dir, QStringLiteral("messages"), theme, lang);
    });
    // The default locale belongs to the whole process, so it is put back to English for the tests
    // that run after this one.
    QLocale::setDefault(QLocale(QStringLiteral("en")));
}

} // namespace
