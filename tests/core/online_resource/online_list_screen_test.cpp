// A declared list of a server-only resource on screen: every page of a paged
// list read as the user pages, a page from the offline read cache marked with
// its time and without the actions that change data, the rights of each
// action, a form sent once per press, and a lost answer that reads the list
// again instead of sending the record twice.

#include "fake_resource_server.h"

#include "core/navigation/pane_visit.h"
#include "core/online_resource/online_list_screen.h"
#include "core/online_resource/online_repository.h"
#include "core/online_resource/online_write.h"
#include "core/widgets/info_bar.h"
#include "test_support/sandbox_fixture.h"
#include "test_support/wakes_as_it_goes.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>

namespace online_resource_records {

// The one list of fields that both ONLINE_RECORD and ONLINE_RECORD_DEFINITIONS expand. A field
// added here reaches the struct and its definitions together, so the two cannot drift apart. A new
// field also needs a value in itemPage, and a number needs its key in itemKeys.
#define ITEM_FIELDS(F)                                                                                                 \
    F(id, int)                                                                                                         \
    F(name, QString)

struct Item {
    ONLINE_RECORD(Item, ITEM_FIELDS)
};
size_t qHash(const Item& r, size_t seed = 0);
ONLINE_RECORD_DEFINITIONS(Item, ITEM_FIELDS)
} // namespace online_resource_records
using namespace online_resource_records;

namespace {

// Hands out a reference to a function-local static, so it stays valid for as long as any
// repository built with it. Only id is listed as a number; name is in none of the three sets.
const JsonKeyTypes& itemKeys()
{
    static const JsonKeyTypes keys{.numbers = {QStringLiteral("id")}, .texts = {}, .flags = {}};
    return keys;
}

// Page `page` of `pages`, two items a page.
FakeAnswer itemPage(int page, int pages, ApiHeaders headers = {})
{
    QJsonArray data;
    for (int i = 1; i <= 2; ++i) {
        // Ids run on across pages, so an id or a name tells which page a row came from: page 2
        // gives (2 - 1) * 2 + 1 = 3 and then 4, page 3 gives 5 and 6.
        const int id = (page - 1) * 2 + i;
        data.append(QJsonObject{{"id", id}, {"name", QStringLiteral("Item %1").arg(id)}});
    }
    // The paging facts sit in meta, and the tests read them back through lastPage() and total().
    // With three pages that is last_page 3 and total 6, in step with two items a page.
    FakeAnswer a = FakeAnswer::json(QJsonObject{{"data", data},
                                                {"links", QJsonObject{}},
                                                {"meta", QJsonObject{{"current_page", page}, {"last_page", pages}, {"total", pages * 2}}}});
    // The tests pass x-offline-cache here to make the same page count as one read from the offline
    // copy; without headers the page counts as live.
    a.headers = std::move(headers);
    return a;
}

// Every screen here talks to one fake server through one repository, and the rights are a plain
// list the test can change. Tests swap the server's answer, the connection or rights_ while a
// screen is open and then look at what it offers.
class OnlineListScreenTest : public SandboxTest
{
protected:
    void configure(ProviderContainer& container) override
    {
        // The repository and the screens read their client from this container, so the override
        // sends all their requests to the fake server that server_ points to.
        container.overrideWith(dioProvider, fakeResourceClient(server_));
    }

    void SetUp() override
    {
        SandboxTest::SetUp();
        setConnected(true);
        // Has to come before any test body runs: server_ starts as null, and the tests call
        // server_->on() straight away.
        client(); // builds the fake client and its server
        service_ = std::make_unique<OnlineRepository>(container().read(dioProvider), itemKeys());
    }

    // The list most tests open: paged, with a right for adding, a right for editing and one form
    // that serves both. It has no delete and no extra row actions, so a row menu holds Edit alone
    // at most. Tests that need another shape change the returned value before they build the
    // screen.
    OnlineList<Item> declaration()
    {
        OnlineList<Item> list;
        list.phrase = QStringLiteral("Items");
        list.columns = {listColumn<Item>("name", "Name", 200, [](const Item& i) { return i.name; })};
        // The lambdas below copy this raw pointer. service_ belongs to the fixture and the screens
        // are locals of the test bodies, so the repository outlives every screen that calls it.
        OnlineRepository* service = service_.get();
        list.paged = [service](ProviderContainer&, ListRequest r, OnlineFilterValues) {
            // per_page, serverPageSize and the two rows built by itemPage are the same number and
            // have to change together, or the page arithmetic in the tests no longer fits.
            return service->page<Item>({.operation = QStringLiteral("listItems"), .path = QStringLiteral("/items"),
                                        .query = {{QStringLiteral("per_page"), 2}, {QStringLiteral("page"), r.page}}});
        };
        list.serverPageSize = 2;
        // Holding one of the named rights is enough, and an empty list of names gives false.
        // rights_ is read at each call and not copied, which lets a test change the rights of a
        // screen that is already open.
        list.access.holds = [this](ProviderContainer&, const QStringList& anyOf) {
            return std::any_of(anyOf.cbegin(), anyOf.cend(), [this](const QString& p) { return rights_.contains(p); });
        };
        list.add = {QStringLiteral("item.create")};
        list.edit = {QStringLiteral("item.update")};
        OnlineForm<Item> form;
        form.objectName = QStringLiteral("ItemForm");
        form.fields = {{.key = QStringLiteral("name")}};
        form.values = [](const Item& i) { return QJsonObject{{"name", i.name}}; };
        // The body trims what the form holds, so " Tea " is sent as "Tea" while the form keeps the
        // spaces. The save test checks both sides of this.
        form.body = [](const QJsonObject& v) { return QJsonObject{{"name", v.value("name").toString().trimmed()}}; };
        // One save serves both uses of the form: with row 7 it sends PUT to /items/7, without a
        // row it sends POST to /items. The row and the body are taken by value, so they live in
        // the coroutine's frame across the await; a reference could dangle once the caller
        // returned.
        form.save = [service](ProviderContainer&, std::optional<Item> row, QJsonObject body) -> QCoro::Task<void> {
            const QString path = row ? QStringLiteral("/items/%1").arg(row->id) : QStringLiteral("/items");
            const OnlineEndpoint store{.operation = QStringLiteral("storeItem"), .method = row ? "PUT" : "POST", .path = path,
                                       .failure = QStringLiteral("Failed to store item")};
            co_await service->writeRecord<Item>(store, body);
        };
        list.form = form;
        return list;
    }

    // Shows the screen at a fixed size and returns once the first read is over. The server's
    // answer, the connection and the rights must therefore be set before the call. The wait is an
    // EXPECT because gtest's ASSERT macros need a function that returns void, so a timeout is
    // reported but the test goes on.
    std::unique_ptr<OnlineListScreen<Item>> open()
    {
        auto screen = std::make_unique<OnlineListScreen<Item>>(container(), declaration());
        screen->resize(1366, 768);
        screen->show();
        EXPECT_TRUE(waitUntil([&] { return !screen->isLoading() && screen->hasLoaded(); }));
        return screen;
    }

    // Counts all GETs since the server was made, the first read of the list included. A test that
    // wants to know what one step read takes the count before it and compares.
    int gets() const
    {
        return int(std::count_if(server_->sent().cbegin(), server_->sent().cend(),
                                 [](const FakeResourceServer::Sent& s) { return s.method == "GET"; }));
    }

    FakeResourceServer* server_ = nullptr;
    std::unique_ptr<OnlineRepository> service_;
    // The default user may add and edit. Tests narrow this before opening a screen, or in the
    // middle to see when the right is asked again.
    QStringList rights_{QStringLiteral("item.create"), QStringLiteral("item.update")};
};

TEST_F(OnlineListScreenTest, EveryPageIsReadAsTheUserPagesAndTheLastOneEndsIt)
{
    // The answer follows the page in the query, so a screen that asked for the wrong page would
    // show the wrong names. A request without a page counts as page 1.
    server_->on("GET", "/items", [](const ApiRequest& r) {
        int page = 1;
        for (const auto& [k, v] : r.query)
            if (k == QLatin1String("page"))
                page = v.toInt();
        return itemPage(page, 3);
    });
    auto screen = open();
    ASSERT_EQ(screen->rows().size(), 2u);
    EXPECT_EQ(screen->lastPage(), 3);
    EXPECT_EQ(screen->total(), 6);

    screen->goToPage(2);
    // Waiting for the page number as well as the end of loading keeps the rows of page 1 from
    // passing for the answer.
    ASSERT_TRUE(waitUntil([&] { return !screen->isLoading() && screen->page() == 2; }));
    EXPECT_EQ(screen->rows().front().name, QStringLiteral("Item 3"));
    EXPECT_EQ(server_->sent().back().queryValue("page"), QStringLiteral("2"));

    screen->nextButton()->click();
    ASSERT_TRUE(waitUntil([&] { return !screen->isLoading() && screen->page() == 3; }));
    EXPECT_EQ(screen->rows().back().name, QStringLiteral("Item 6"));
    EXPECT_FALSE(screen->nextButton()->isEnabled()) << "the last page ends the paging";
    // One read for each of the three pages shown: nothing is fetched ahead and no page is read
    // twice.
    EXPECT_EQ(gets(), 3);
}

TEST_F(OnlineListScreenTest, APageFromTheOfflineCopyShowsItsTimeAndOffersNoChange)
{
    server_->on("GET", "/items", itemPage(1, 1, {{"x-offline-cache", "2026-12-18T17:45:00.000"}}));
    // Set before the list opens, so the very first read happens offline and there is never a live
    // page to fall back on.
    setConnected(false);
    auto screen = open();
    EXPECT_TRUE(screen->isOffline());
    EXPECT_TRUE(screen->copy().offline());
    EXPECT_TRUE(screen->offlineBar()->isVisibleTo(screen.get()));
    // The texts of all labels in the bar are joined, so the test does not depend on which label
    // holds the time. The bar character between them stops two neighbouring texts from forming a
    // match together.
    QString offlineText;
    for (const QLabel* label : screen->offlineBar()->findChildren<QLabel*>())
        offlineText += label->text() + QLatin1Char('|');
    EXPECT_TRUE(offlineText.contains(QStringLiteral("Offline copy of "))) << offlineText.toStdString();
    // The hour may be written in the 24-hour or the 12-hour form, depending on the locale the test
    // runs under.
    EXPECT_TRUE(offlineText.contains(QStringLiteral("17:45")) || offlineText.contains(QStringLiteral("5:45")))
        << offlineText.toStdString();
    EXPECT_FALSE(screen->addButton()->isVisible()) << "adding needs the server";
    EXPECT_TRUE(screen->rowMenu(screen->rows().front()).empty()) << "so does editing";
    // Every screen says when its copy was saved in one form, the short form of the user's language.
    OnlineCopy copy;
    // A copy built by hand is enough here, with no server or list. Day 29 cannot be read as a
    // month, so the order of day and month shows plainly in each language.
    copy.savedAt = QDateTime(QDate(2026, 12, 29), QTime(10, 2));
    // The language comes from the widget's own locale, not from the application's. The expected
    // times are decoded as UTF-8 since the Arabic one has letters outside Latin-1, and it also
    // carries invisible direction marks next to the slashes, which are lost if the text is typed
    // anew.
    for (const auto& [language, time] : {std::pair{"en", "12/29/26 10:02 AM"}, {"fr", "29/12/2026 10:02"}, {"ar", "29‏/12‏/2026 10:02 ص"}}) {
        QWidget place;
        place.setLocale(QLocale(QString::fromLatin1(language)));
        EXPECT_EQ(online_list::offlineTexts(&place, copy).first, S::of(&place).online_offlineCopy(QString::fromUtf8(time))) << language;
    }

    server_->on("GET", "/items", itemPage(1, 1)); // the server answers again
    // The live answer is in place before the connection returns, so a read started by the change
    // already finds it. The test never calls readAgain: the list has to fetch the live page by
    // itself for the button to come back.
    setConnected(true);
    EXPECT_TRUE(waitUntil([&] { return screen->addButton()->isVisible(); }));
    EXPECT_EQ(screen->rowMenu(screen->rows().front()).size(), 1u);
}

TEST_F(OnlineListScreenTest, RowsFromTheOfflineCopyOfferNoChangeBeforeTheConnectionKnows)
{
    // The server stopped answering a moment ago: the page comes from the copy
    // while the connection still reads as up.
    server_->on("GET", "/items", itemPage(1, 1, {{"x-offline-cache", "2026-12-18T17:45:00.000"}}));
    // SetUp left the connection up, so only the mark on the copy can hide the actions here. A
    // check of the connection alone would offer a change to rows that may be out of date.
    auto screen = open();
    ASSERT_TRUE(screen->copy().offline());
    EXPECT_FALSE(screen->addButton()->isVisible());
    EXPECT_TRUE(screen->rowMenu(screen->rows().front()).empty());

    server_->on("GET", "/items", itemPage(1, 1));
    screen->readAgain();
    // The old rows are still marked as a copy, so waiting for the mark to go proves that the
    // second answer is the one on screen.
    ASSERT_TRUE(waitUntil([&] { return !screen->isLoading() && !screen->copy().offline(); }));
    EXPECT_TRUE(screen->addButton()->isVisible()) << "the live list offers the changes again";
    EXPECT_EQ(screen->rowMenu(screen->rows().front()).size(), 1u);
}

TEST_F(OnlineListScreenTest, EachActionAsksForItsOwnRight)
{
    server_->on("GET", "/items", itemPage(1, 1));
    rights_ = {QStringLiteral("item.update")};
    auto screen = open();
    EXPECT_FALSE(screen->addButton()->isVisible());
    // The one entry is Edit. The missing right to add takes away the button and leaves the row
    // menu alone.
    EXPECT_EQ(screen->rowMenu(screen->rows().front()).size(), 1u);
    // Called directly, past the hidden button, to show that openForm checks the right itself.
    // Passing no row means a new record.
    screen->openForm(std::nullopt);
    EXPECT_EQ(screen->openDialog(), nullptr) << "no form opens without the right to add";

    // No read follows this change, so the empty menu shows that rowMenu asks for the rights when
    // it is called and keeps no earlier answer.
    rights_ = {QStringLiteral("item.view")};
    EXPECT_TRUE(screen->rowMenu(screen->rows().front()).empty()) << "a right to view grants no write";
}

// The column of row menus, where the table has one.
bool hasActionColumn(const OnlineListScreen<Item>& screen)
{
    const auto& columns = screen.table()->columns();
    return std::any_of(columns.cbegin(), columns.cend(), [](const auto& c) { return c.key == QLatin1String("action"); });
}

TEST_F(OnlineListScreenTest, AUserWhomNoRowOffersAnythingSeesNoActionColumn)
{
    server_->on("GET", "/items", itemPage(1, 1));
    rights_ = {QStringLiteral("item.view")};
    OnlineList<Item> list = declaration();
    // The task does nothing because no test step runs it; it is there so that the list has a
    // delete to offer. The co_return is what makes the lambda a coroutine.
    list.destroy = [](ProviderContainer&, Item) -> QCoro::Task<void> { co_return; };
    list.remove = {QStringLiteral("item.delete")};
    auto screen = std::make_unique<OnlineListScreen<Item>>(container(), std::move(list));
    screen->resize(1366, 768);
    screen->show();
    ASSERT_TRUE(waitUntil([&] { return !screen->isLoading() && screen->hasLoaded(); }));
    EXPECT_FALSE(hasActionColumn(*screen)) << "a reader sees no column of empty cells";

    rights_ = {QStringLiteral("item.delete")};
    // The column is looked for after a new read, unlike the row menu, which follows the rights at
    // each call.
    screen->readAgain();
    ASSERT_TRUE(waitUntil([&] { return !screen->isLoading() && hasActionColumn(*screen); }));
    const auto menu = screen->rowMenu(screen->rows().front());
    // Delete stands alone because the user holds item.delete but not item.update, so the form's
    // Edit is left out.
    ASSERT_EQ(menu.size(), 1u);
    EXPECT_EQ(menu.front().text, QStringLiteral("Delete"));

    server_->on("GET", "/items", itemPage(1, 1, {{"x-offline-cache", "2026-12-18T17:45:00.000"}}));
    setConnected(false);
    screen->readAgain();
    ASSERT_TRUE(waitUntil([&] { return !screen->isLoading() && screen->copy().offline(); }));
    EXPECT_FALSE(hasActionColumn(*screen)) << "offline nothing can be changed, so no menus are offered";
}

TEST_F(OnlineListScreenTest, APageOfItsOwnAddsAndAViewIsOfferedOffline)
{
    server_->on("GET", "/items", itemPage(1, 1, {{"x-offline-cache", "2026-12-18T17:45:00.000"}}));
    OnlineList<Item> list = declaration();
    // Without the form, the add goes through create and the row menu is left with the declared
    // actions only.
    list.form.reset();
    int created = 0;
    list.create = [&created](ProviderContainer&, QWidget*, std::function<void()>) { ++created; };
    std::vector<int> viewed;
    // The action names no right, and the holds of this declaration gives false for an empty list.
    // It is the always flag that marks it as offered to everybody, offline too.
    list.actions = {{.text = QStringLiteral("View"), .rights = {}, .run = [&viewed](ProviderContainer&, QWidget*, const Item& i,
                                                                       std::function<void()>) { viewed.push_back(i.id); },
                     .always = true}};
    // Opening a row records the id with a minus sign, so the two ways in can be told apart: {1}
    // means the View action ran, and {-1} would mean that the row was opened.
    list.open = [&viewed](ProviderContainer&, QWidget*, const Item& i) { viewed.push_back(-i.id); };
    rights_ = {QStringLiteral("item.create")};
    setConnected(false);
    OnlineListScreen<Item> screen(container(), std::move(list));
    screen.resize(1366, 768);
    screen.show();
    ASSERT_TRUE(waitUntil([&] { return !screen.isLoading() && screen.hasLoaded(); }));
    EXPECT_FALSE(screen.addButton()->isVisible()) << "a page of its own adds online only";
    const auto menu = screen.rowMenu(screen.rows().front());
    ASSERT_EQ(menu.size(), 1u) << "a view needs neither a right nor the server";
    menu.front().run(screen.rows().front());
    EXPECT_EQ(viewed, (std::vector<int>{1}));

    server_->on("GET", "/items", itemPage(1, 1)); // the server answers again
    setConnected(true);
    ASSERT_TRUE(waitUntil([&] { return screen.addButton()->isVisible(); }));
    screen.addButton()->click();
    EXPECT_EQ(created, 1);
    // The rights change with no read in between, so the button may still stand from before. The
    // count staying at 1 shows that the press does not rely on what was drawn.
    rights_.clear();
    screen.addButton()->click();
    EXPECT_EQ(created, 1) << "the right is asked at the press too";
}

TEST_F(OnlineListScreenTest, SaveSendsOncePerPressAndAFailureKeepsTheForm)
{
    server_->on("GET", "/items", itemPage(1, 1));
    auto screen = open();
    // The delay keeps the request under way long enough to look at the form while it saves. An
    // immediate answer could end the save before the checks below.
    server_->on("POST", "/items", FakeAnswer{422, R"({"errors":{"name":["The name has already been taken."]}})"}.later(200));
    screen->openForm(std::nullopt);
    OnlineFormDialog* dialog = screen->openDialog();
    ASSERT_NE(dialog, nullptr);
    dialog->setValue(QStringLiteral("name"), QStringLiteral(" Tea "));
    dialog->saveButton()->click();
    EXPECT_TRUE(dialog->saving());
    EXPECT_FALSE(dialog->saveButton()->isEnabled());
    // submit is called directly because Qt ignores a click on a disabled button; a second click
    // would pass even if submit had no guard of its own.
    dialog->submit(); // a second press while the first runs
    ASSERT_TRUE(waitUntil([&] { return !dialog->saving(); }));
    EXPECT_EQ(dialog->sends(), 1);
    // The form's own count of sends is checked against what reached the server, so a request sent
    // past that count would show as well.
    const int posts = int(std::count_if(server_->sent().cbegin(), server_->sent().cend(),
                                        [](const FakeResourceServer::Sent& s) { return s.method == "POST"; }));
    EXPECT_EQ(posts, 1);
    // The POST is also the last request of all, so the failed save did not read the list again.
    EXPECT_EQ(server_->sent().back().body, (QJsonObject{{"name", "Tea"}}));
    EXPECT_TRUE(dialog->isVisible()) << "a failed save keeps the form";
    EXPECT_EQ(dialog->errorText(), QStringLiteral("Validation Error: name - The name has already been taken."));
    EXPECT_EQ(dialog->values().value("name"), QJsonValue(" Tea ")) << "with everything typed";

    // Created (201) is a success: the form closes and the list is read again.
    server_->on("POST", "/items", FakeAnswer{201, R"({"data":{"id":9,"name":"Tea"}})"});
    const int before = gets();
    // A successful save may delete the dialog, which would leave the plain pointer dangling. The
    // guard turns null in that case, and the wait takes either a deleted or a hidden dialog as
    // closed.
    QPointer<OnlineFormDialog> guard(dialog);
    dialog->saveButton()->click();
    ASSERT_TRUE(waitUntil([&] { return !guard || !guard->isVisible(); }));
    EXPECT_TRUE(waitUntil([&] { return gets() == before + 1; }));
}

// The copy came while the connection still read as up, and the connection
// never changes: the list is read again on its own, without Refresh, and
// offers its writes once the live list is in.
// The user leaves the list's pane screen: the list lets go of the rows it
// read and, on return, reads them again as they were asked for (the same
// page of a paged list; a whole list with the same search).
TEST_F(OnlineListScreenTest, ALeftListReadsItsRowsAgainOnReturn)
{
    server_->on("GET", "/items", itemPage(1, 3));
    auto paged = open();
    // From here the server answers with page 2 whatever is asked. The rows alone would therefore
    // not prove that the return asked for the right page; the query checked below does.
    server_->on("GET", "/items", itemPage(2, 3));
    paged->goToPage(2);
    ASSERT_TRUE(waitUntil([&] { return !paged->isLoading() && paged->page() == 2 && paged->rows().size() == 2u; }));
    const int before = gets();
    pane_visit::leave(paged.get());
    // The rows go at once, without a read. Empty rows also make the wait after the return
    // meaningful, since it cannot be met by rows left from before.
    EXPECT_TRUE(paged->rows().empty());
    EXPECT_EQ(gets(), before);
    pane_visit::enter(paged.get());
    ASSERT_TRUE(waitUntil([&] { return !paged->isLoading() && paged->rows().size() == 2u; }));
    EXPECT_EQ(gets(), before + 1);
    EXPECT_EQ(server_->sent().back().queryValue(QStringLiteral("page")), QStringLiteral("2"));
    EXPECT_EQ(paged->rows().front().id, 3);

    OnlineList<Item> whole = declaration();
    // Both are cleared so that the list has one source, the whole read, and does not page on the
    // server.
    whole.paged = {};
    whole.serverPageSize = 0;
    OnlineRepository* service = service_.get();
    whole.whole = [service](ProviderContainer&, OnlineFilterValues) {
        return service->rows<Item>({.operation = QStringLiteral("listItems"), .path = QStringLiteral("/items")});
    };
    server_->on("GET", "/items", itemPage(1, 1));
    OnlineListScreen<Item> list(container(), std::move(whole));
    list.resize(1366, 768);
    list.show();
    ASSERT_TRUE(waitUntil([&] { return list.hasLoaded() && !list.isLoading(); }));
    list.searchBox()->setText(QStringLiteral("Item 2"));
    list.reload();
    // Checked straight after reload with no wait: the search narrows rows already held. Of Item 1
    // and Item 2 one is left.
    ASSERT_EQ(list.rows().size(), 1u);
    const int wholeBefore = gets();
    pane_visit::leave(&list);
    EXPECT_TRUE(list.rows().empty());
    pane_visit::enter(&list);
    // After the return the whole list comes from the server again, both items of it, so a single
    // row means that the search was applied anew.
    ASSERT_TRUE(waitUntil([&] { return gets() > wholeBefore && !list.isLoading() && !list.rows().empty(); }));
    ASSERT_EQ(list.rows().size(), 1u) << "the search still holds";
    EXPECT_EQ(list.rows().front().name, QStringLiteral("Item 2"));
    EXPECT_EQ(list.searchBox()->text(), QStringLiteral("Item 2"));
}

TEST_F(OnlineListScreenTest, AnOfflineCopyShownWhileOnlineIsReadAgainWithoutRefresh)
{
    server_->on("GET", "/items", itemPage(1, 1, {{"x-offline-cache", "2026-12-18T17:45:00.000"}}));
    auto screen = open();
    ASSERT_TRUE(screen->copy().offline());
    EXPECT_FALSE(screen->addButton()->isVisible());
    EXPECT_TRUE(screen->retriesCopy()) << "a read again is on its way";
    // Replaces the usual delay so that the test need not sit through it. The large limits on the
    // waits below leave room for delays that grow.
    screen->setCopyRetryDelay(50);
    const int before = gets();
    // Still the copy at the next read: it keeps trying, each wait longer.
    ASSERT_TRUE(waitUntil([&] { return gets() > before && !screen->isLoading(); }, 20000));
    EXPECT_TRUE(screen->copy().offline());
    EXPECT_TRUE(screen->retriesCopy());
    server_->on("GET", "/items", itemPage(1, 1));
    ASSERT_TRUE(waitUntil([&] { return !screen->isLoading() && !screen->copy().offline(); }, 20000));
    EXPECT_TRUE(screen->addButton()->isVisible()) << "the live list offers its writes again";
    // Trying again ends with the first live answer; otherwise an open list would go on asking the
    // server for no reason.
    EXPECT_FALSE(screen->retriesCopy());
}

// A 2xx that cannot be read says nothing of what was stored: the form stays
// open saying the record may have been saved, looks it up, and a second
// press finds it instead of sending it again.
TEST_F(OnlineListScreenTest, AnUnreadableAnswerToACreateIsLookedUpBeforeASecondSend)
{
    server_->on("GET", "/items", itemPage(1, 1));
    OnlineList<Item> list = declaration();
    OnlineRepository* service = service_.get();
    // An item is told by its name.
    list.form->booked = [service](ProviderContainer&, QJsonObject body) -> QCoro::Task<bool> {
        // This endpoint hides the outer variable of the same name inside the lambda. No page is
        // asked for, and the rows of the one answer are searched.
        const OnlineEndpoint list{.operation = QStringLiteral("listItems"), .path = QStringLiteral("/items")};
        const OnlinePage<Item> page = co_await service->page<Item>(list);
        online_write::live(page.copy);
        for (const Item& i : page.data)
            if (i.name == body.value("name").toString())
                co_return true;
        // False says that the record is not on the server, which is a different answer from a
        // look-up that fails. Only the failed one leaves the outcome open.
        co_return false;
    };
    OnlineListScreen<Item> screen(container(), list);
    screen.show();
    ASSERT_TRUE(waitUntil([&] { return !screen.isLoading() && screen.hasLoaded(); }));
    int posts = 0;
    // The status says success but the body is not JSON, so no record can be read from it. The
    // handler counts the calls itself, which is how the end of the test knows that one POST was
    // sent.
    server_->on("POST", "/items", [&posts](const ApiRequest&) {
        ++posts;
        return FakeAnswer{200, "<html>proxy</html>"};
    });
    // The look-up right after it fails: the outcome stays unknown.
    server_->on("GET", "/items", FakeAnswer{503, R"({"message":"down"})"});
    screen.openForm(std::nullopt);
    QPointer<OnlineFormDialog> dialog = screen.openDialog();
    ASSERT_TRUE(dialog);
    dialog->setValue(QStringLiteral("name"), QStringLiteral("Tea"));
    // Waits for the whole submit, the send and the look-up after it, so the form's text is final
    // when it is checked.
    awaitTask(dialog->submit());
    ASSERT_TRUE(dialog) << "not known saved: the form stays";
    EXPECT_EQ(dialog->errorText(), S::of(dialog).online_maybeSavedLookFirst());
    EXPECT_EQ(posts, 1);

    // The server has it: the second press finds it and sends nothing.
    QJsonObject body = QJsonDocument::fromJson(itemPage(1, 1).body).object();
    // QJsonObject::value returns a copy, so the longer array has to be put back with insert;
    // otherwise the server would answer without Tea and the look-up would not find it.
    QJsonArray data = body.value("data").toArray();
    data.append(QJsonObject{{"id", 9}, {"name", "Tea"}});
    body.insert("data", data);
    server_->on("GET", "/items", FakeAnswer::json(body));
    awaitTask(dialog->submit());
    EXPECT_TRUE(waitUntil([&] { return !dialog; })) << "found on the server: saved";
    EXPECT_EQ(posts, 1) << "never sent twice";
}

// Declared with designated initializers as a part writes them: what the part
// leaves out (a record's values, the body) has its default, and a form
// without a save is offered for nothing.
TEST_F(OnlineListScreenTest, AnAddOnlyFormNeedsOnlyItsFieldsAndSaveAndSendsItsValues)
{
    server_->on("GET", "/items", itemPage(1, 1));
    OnlineList<Item> list = declaration();
    OnlineRepository* service = service_.get();
    // The form could edit too, but with no right named for editing the rows get no menu.
    list.edit = {};
    list.form = OnlineForm<Item>{
        .objectName = QStringLiteral("ItemForm"),
        .fields = {{.key = QStringLiteral("name")}},
        .defaults = {{QStringLiteral("name"), QStringLiteral("New")}},
        .save = [service](ProviderContainer&, std::optional<Item>, QJsonObject body) -> QCoro::Task<void> {
            // The row is ignored and the method is always POST, which fits a form that only adds.
            const OnlineEndpoint store{.operation = QStringLiteral("storeItem"), .method = "POST",
                                       .path = QStringLiteral("/items"), .failure = QStringLiteral("Failed to store item")};
            co_await service->writeRecord<Item>(store, body);
        },
    };
    OnlineListScreen<Item> screen(container(), list);
    screen.show();
    ASSERT_TRUE(waitUntil([&] { return !screen.isLoading() && screen.hasLoaded(); }));
    EXPECT_TRUE(screen.offersAdd());
    EXPECT_FALSE(screen.offersRowActions()) << "no right to edit: no row menu";
    server_->on("POST", "/items", FakeAnswer{201, R"({"data":{"id":9,"name":"Tea"}})"});
    screen.openForm(std::nullopt);
    QPointer<OnlineFormDialog> dialog = screen.openDialog();
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->values().value("name"), QJsonValue("New")) << "a new record opens with the defaults";
    dialog->setValue(QStringLiteral("name"), QStringLiteral(" Tea "));
    awaitTask(dialog->submit());
    // The POST is searched for because the list is read again after a successful save, so the last
    // request may be a GET.
    const auto post = std::find_if(server_->sent().cbegin(), server_->sent().cend(),
                                   [](const FakeResourceServer::Sent& s) { return s.method == "POST"; });
    ASSERT_NE(post, server_->sent().cend());
    // The spaces arrive at the server here, while the form from declaration() would have sent
    // "Tea" through its trimming body.
    EXPECT_EQ(post->body, (QJsonObject{{"name", " Tea "}})) << "no body declared: the values as typed";
    EXPECT_TRUE(waitUntil([&] { return !dialog || !dialog->isVisible(); }));

    // The first screen was given a copy, so the declaration can be used again. The right to edit
    // is put back to leave the missing save as the only reason why nothing is offered.
    list.edit = {QStringLiteral("item.update")};
    list.form->save = {};
    OnlineListScreen<Item> withoutSave(container(), list);
    withoutSave.show();
    ASSERT_TRUE(waitUntil([&] { return !withoutSave.isLoading() && withoutSave.hasLoaded(); }));
    EXPECT_FALSE(withoutSave.offersAdd());
    EXPECT_FALSE(withoutSave.offersRowActions());
    withoutSave.openForm(std::nullopt);
    EXPECT_EQ(withoutSave.openDialog(), nullptr);
}

TEST_F(OnlineListScreenTest, ALostAnswerReadsTheListAgainInsteadOfSendingTwice)
{
    server_->on("GET", "/items", itemPage(1, 1));
    auto screen = open();
    // The request reaches the server and is recorded, but no answer comes back, so the form cannot
    // tell whether the record was stored.
    server_->on("POST", "/items", FakeAnswer::noAnswer());
    screen->openForm(std::nullopt);
    QPointer<OnlineFormDialog> dialog = screen->openDialog();
    ASSERT_TRUE(dialog);
    dialog->setValue(QStringLiteral("name"), QStringLiteral("Tea"));
    const int before = gets();
    dialog->saveButton()->click();
    // The form closes although the outcome is unknown. This declaration gives no booked look-up,
    // so the list read again is where the user can see whether Tea is there.
    ASSERT_TRUE(waitUntil([&] { return !dialog || !dialog->isVisible(); }));
    EXPECT_TRUE(waitUntil([&] { return gets() == before + 1; })) << "the list is read again";
    const int posts = int(std::count_if(server_->sent().cbegin(), server_->sent().cend(),
                                        [](const FakeResourceServer::Sent& s) { return s.method == "POST"; }));
    EXPECT_EQ(posts, 1) << "and the record is not sent again";
    bool warned = false;
    // The search starts at the window because the bar need not be a child of the list itself. One
    // warning is enough, and bars of other kinds do not undo it.
    for (InfoBar* bar : screen->window()->findChildren<InfoBar*>())
        warned = warned || bar->severity() == InfoBarSeverity::warning;
    EXPECT_TRUE(warned);
}

} // namespace

namespace {

TEST_F(OnlineListScreenTest, AListWithoutAFormRunsItsOwnAddAndOffersItsReadsOffline)
{
    server_->on("GET", "/items", itemPage(1, 1));
    OnlineList<Item> list = declaration();
    list.form.reset();
    int adds = 0;
    list.create = [&adds](ProviderContainer&, QWidget*, std::function<void()>) { ++adds; };
    OnlineRowAction<Item> view;
    view.text = QStringLiteral("View");
    view.run = [](ProviderContainer&, QWidget*, const Item&, std::function<void()>) {};
    view.always = true;
    list.actions = {view};
    // Set in the declaration, so the search box is hidden from the start and does not depend on
    // what the server answers.
    list.searchable = false;
    auto screen = std::make_unique<OnlineListScreen<Item>>(container(), std::move(list));
    screen->resize(1366, 768);
    screen->show();
    ASSERT_TRUE(waitUntil([&] { return !screen->isLoading() && screen->hasLoaded(); }));

    EXPECT_FALSE(screen->searchBox()->isVisible()) << "a server that searches nothing has no search box";
    ASSERT_TRUE(screen->addButton()->isVisible());
    screen->addButton()->click();
    EXPECT_EQ(adds, 1);
    rights_.clear();
    screen->addButton()->click();
    EXPECT_EQ(adds, 1) << "the add of a list without a form asks for its right as a form would";
    // The right is given back before going offline, so that the hidden add button below can only
    // be due to the offline copy.
    rights_ = {QStringLiteral("item.create")};

    server_->on("GET", "/items", itemPage(1, 1, {{"x-offline-cache", "2026-12-18T17:45:00.000"}}));
    setConnected(false);
    screen->readAgain();
    ASSERT_TRUE(waitUntil([&] { return !screen->isLoading() && screen->copy().offline(); }));
    EXPECT_FALSE(screen->addButton()->isVisible());
    const auto menu = screen->rowMenu(screen->rows().front());
    ASSERT_EQ(menu.size(), 1u) << "a read is offered offline";
    EXPECT_EQ(menu[0].text, QStringLiteral("View"));
}

// A list closed while a filter's choices are still read: the read is held
// until it ends, which it does as the container goes, without touching the
// closed list's drop-down.
TEST(OnlineListFilters, AListClosedWhileAFiltersChoicesAreReadLeavesTheReadToEndWithTheContainer)
{
    // The count covers the whole process, so tasks left by other tests may be in it. The test
    // compares against this start and never against zero.
    const int before = task_scope::unfinished();
    bool answered = false;
    {
        // The container lives in its own block because its end is the event under test: the
        // closing brace destroys it and must wake the read.
        ProviderContainer container;
        QPointer<WakesAsItGoes> source(&container.read(wakesAsItGoesProvider));
        OnlineList<Item> list;
        list.phrase = QStringLiteral("Items");
        list.columns = {listColumn<Item>("name", "Name", 200, [](const Item& i) { return i.name; })};
        list.whole = [](ProviderContainer&, OnlineFilterValues) -> QCoro::Task<OnlineRows<Item>> { co_return {}; };
        list.filters = {{.key = QStringLiteral("kind"),
                         .load = [source, answered = &answered](ProviderContainer&) -> QCoro::Task<OnlineChoiceItems> {
                             // The read stops here until the source goes away. The flag's address
                             // is then taken from the lambda's captures, which live in the lambda
                             // and not in the coroutine's frame, so the lambda has to be kept
                             // until the read ends, even though the list that declared it is gone.
                             WakesAsItGoes::Gone gone{source};
                             co_await gone;
                             *answered = true;
                             co_return OnlineChoiceItems{{QJsonValue(1), QStringLiteral("Tools")}};
                         }}};
        auto screen = std::make_unique<OnlineListScreen<Item>>(container, std::move(list));
        ASSERT_EQ(screen->filterInputs().size(), 1u);
        // A guarded pointer, so that the test can see the drop-down die with the list without
        // touching freed memory.
        QPointer<QComboBox> box(qobject_cast<QComboBox*>(screen->filterInputs().front()));
        ASSERT_TRUE(box);
        EXPECT_EQ(box->count(), 1) << "\"All\" while the choices are read";
        EXPECT_EQ(task_scope::unfinished(), before + 1) << "the list holds the read";
        screen.reset();
        // Lets anything posted while the list closed run first. An unset flag then means that the
        // read is still waiting, and not that its wake-up had yet to be delivered.
        QCoreApplication::processEvents();
        EXPECT_FALSE(box);
        EXPECT_FALSE(answered);
        EXPECT_EQ(task_scope::unfinished(), before + 1) << "the read outlives the list until its answer";
    }
    // No events are processed between the end of the block and this line, so the read must have
    // finished inside the container's destruction. The flag lives outside the block, which keeps
    // the late write valid.
    EXPECT_TRUE(answered) << "the container's end woke the read";
    EXPECT_EQ(task_scope::unfinished(), before) << "and it ended before that end returned";
}

} // namespace
