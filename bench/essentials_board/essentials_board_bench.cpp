// The message board: a board of 2,000 messages laid out with its end in view
// (the bubbles made from the server's records and painted once), the screen
// opened over such a board as the server sends it, and the 60-s refresh that
// brings no new message, which must lay out and paint nothing.
// Run: build/bench/essentials_board/essentials_board_bench

#include "../../tests/core/online_resource/fake_resource_server.h"
#include "bench_support/offline_bench.h"
#include "core/online_resource/chat_list.h"
#include "core/session/auth_provider.h"
#include "features/permissions_profile/providers/user_auth_profile_provider.h"
#include "generated/l10n/s.h"
#include "modules/essentials/messages/views/message_screen.h"
#include "modules/essentials/messages/views/messages.h"
#include "modules/essentials/providers/essentials_providers.h"

#include <QApplication>
#include <QEvent>
#include <QJsonArray>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

// Makes messages with ids 1 to count from four senders in turn: i = 4 gives user 1, i = 5 gives
// user 2. User 1 is the signed-in one, so a quarter of the messages are the viewer's own. Only the
// final message takes lastText, so two boards of equal size can differ in just that one. A count
// of 0 gives an empty list.
QList<Message> boardOf(int count, const QString& lastText)
{
    QList<Message> out;
    for (int i = 1; i <= count; ++i) {
        Message m;
        m.id = i;
        m.businessId = 1;
        m.userId = 1 + i % 4;
        m.message = i == count ? lastText
                               : QStringLiteral("<p>Message %1: the delivery for the <b>north</b> shelf is due on Thursday, "
                                                "please keep the back room clear.</p>")
                                     .arg(i);
        // The minute wraps at 60, so message 61 has the time of message 1. Times repeat across the
        // board; only the id rises throughout.
        m.createdAt = QStringLiteral("2026-03-02 09:%1:00").arg(i % 60, 2, 10, QLatin1Char('0'));
        m.senderName = QStringLiteral("Staff %1").arg(m.userId);
        out.append(m);
    }
    return out;
}

// Wraps the same messages as a server answer, with user_id as text and the other ids as numbers.
// The optional fields can be dereferenced without a test because boardOf() fills each of them.
QByteArray boardAnswer(int count)
{
    QJsonArray data;
    for (const Message& m : boardOf(count, QStringLiteral("last")))
        data.append(QJsonObject{{"id", m.id}, {"business_id", m.businessId}, {"user_id", QString::number(m.userId)},
                                {"message", *m.message}, {"created_at", *m.createdAt}, {"sender_name", *m.senderName}});
    return QJsonDocument(QJsonObject{{"data", data}}).toJson(QJsonDocument::Compact);
}

// Counts the paint events of the object it is installed on, without changing them.
class PaintCounter : public QObject
{
public:
    int paints = 0;
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        // Passing the event on lets the widget paint as usual; returning true here would swallow
        // it and alter what is being measured.
        return QObject::eventFilter(watched, event);
    }
};

// Sets up a container with a file in dir, a fake server, an admin profile and a signed-in user.
// Callers register their answers after it returns, since server is only set in here, and build the
// screen last. dir must outlive the container, so callers declare it first.
void prepare(ProviderContainer& container, QTemporaryDir& dir, FakeResourceServer*& server)
{
    offline_bench::prepareContainer(container, dir.filePath(QStringLiteral("bench.sqlite")));
    container.overrideWith(dioProvider, fakeResourceClient(server));
    container.overrideWithBuild(userAuthProfileProvider, [](Ref& ref) {
        auto n = std::make_unique<UserAuthProfileNotifier>(ref.read(userAuthProfileRepositoryProvider));
        n->setData(QJsonObject{{QStringLiteral("roles"), QJsonArray{QStringLiteral("Admin")}}});
        return n;
    });
    User me;
    // The same id that boardOf() gives to every fourth message, which makes those the user's own.
    me.id = 1;
    container.overrideWith(loggedInUserProvider, std::make_unique<LoggedInUserNotifier>(AuthState::authenticated(me)));
}

// From the records to the bubbles on screen, the last in view, painted once.
void BM_ShowABoardOf2000(benchmark::State& state)
{
    // Two boards that differ in their last message are shown in turn, so each call brings a real
    // change. Showing a single board again would hand the list entries it already has.
    const QList<Message> boards[] = {boardOf(2000, QStringLiteral("last")), boardOf(2000, QStringLiteral("newest"))};
    ChatList list;
    list.resize(1100, 560);
    list.show();
    QApplication::processEvents();
    int turn = 0;
    for (auto _ : state) {
        // Turning the records into entries is part of the timed work. The return value tells
        // whether a layout took place, so a pass that skipped it is reported instead of counted as
        // quick.
        if (!list.setEntries(messageEntries(boards[turn++ % 2], 1, S::of(nullptr))))
            state.SkipWithError("the board was not laid out");
        // repaint() paints at once, before it returns. update() would only queue the paint and let
        // it slip out of the iteration.
        list.viewport()->repaint();
    }
    if (!list.atEnd())
        state.SkipWithError("the end of the board is not in view");
}
BENCHMARK(BM_ShowABoardOf2000)->Unit(benchmark::kMillisecond);

// The screen opened over a board of 2,000 as the server sends it: read, mapped, shown.
void BM_OpenTheScreenOverABoardOf2000(benchmark::State& state)
{
    QTemporaryDir dir;
    ProviderContainer container;
    FakeResourceServer* server = nullptr;
    prepare(container, dir, server);
    server->on("GET", "/messages", FakeAnswer{200, boardAnswer(2000)});
    for (auto _ : state) {
        MessageScreen screen(container);
        screen.resize(1366, 768);
        screen.show();
        // Ends once the full board is in the list. The number has to match the size of the
        // prepared answer, or the wait would not finish.
        while (screen.list()->entries().size() != 2000)
            QApplication::processEvents();
        screen.list()->viewport()->repaint();
        if (!screen.list()->atEnd())
            state.SkipWithError("the end of the board is not in view");
    }
}
BENCHMARK(BM_OpenTheScreenOverABoardOf2000)->Unit(benchmark::kMillisecond);

// The periodic refresh of an unchanged board: read again, and nothing redrawn.
void BM_RefreshWithoutNews(benchmark::State& state)
{
    QTemporaryDir dir;
    ProviderContainer container;
    FakeResourceServer* server = nullptr;
    prepare(container, dir, server);
    server->on("GET", "/messages", FakeAnswer{200, boardAnswer(2000)});
    MessageScreen screen(container);
    screen.resize(1366, 768);
    screen.show();
    while (screen.list()->entries().size() != 2000)
        QApplication::processEvents();
    // Lets paints and layouts left over from opening run out before counting starts; they would
    // otherwise be charged to the first refresh.
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents();
    PaintCounter counter;
    // Installed on the viewport, since that is where a scroll area draws its content. The counter
    // is destroyed before the screen, and Qt drops a destroyed filter by itself.
    screen.list()->viewport()->installEventFilter(&counter);
    // The layouts made while opening are taken as the baseline, so only later ones count.
    const int rebuilds = screen.list()->rebuilds();
    auto& board = container.read(messageListProvider);
    for (auto _ : state) {
        board.reload();
        // The wait watches the loading state, so it relies on reload() having entered that state
        // by the time it returns.
        while (board.state().isLoading())
            QApplication::processEvents();
        // A redraw caused by the answer would be queued at this point; this round delivers it, so
        // that the counter sees it.
        QApplication::processEvents();
    }
    state.counters["repaints"] = counter.paints;
    state.counters["layouts"] = screen.list()->rebuilds() - rebuilds;
    // Both are checked because either can happen alone: a paint without a new layout, or a layout
    // whose paint has not come yet.
    if (counter.paints != 0 || screen.list()->rebuilds() != rebuilds)
        state.SkipWithError("a refresh without news redrew the board");
}
BENCHMARK(BM_RefreshWithoutNews)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return offline_bench::run(argc, argv);
}
