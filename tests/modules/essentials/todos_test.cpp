// The to-dos: reading and writing the records, the table's cells, every page
// of open tasks reachable, "Add Task" only telling that its form is not
// there, and a task's details with the delete of a comment.

#include "board_fixture.h"

#include "core/l10n/interface_locale.h"

#include "core/navigation/app_navigator.h"
#include "core/widgets/confirm_dialog.h"
#include "core/widgets/info_bar.h"
#include "modules/essentials/todos/views/todo_details_screen.h"
#include "modules/essentials/todos/views/todos.h"
#include "test_support/confirm_dialogs.h"
#include "test_support/list_screens.h"
#include "test_support/program_font.h"

#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>
#include <QToolButton>

namespace {

// Builds one task as the server sends it. An odd id gets an estimate, as the text "8", and an end
// date; an even id gets null for both, so neighbouring rows cover both cases. The tests rely on
// this rule and on the comment ids below.
QByteArray todoJson(int id, const char* taskId, int comments = 0)
{
    QJsonArray list;
    // Comment ids are the task's id times ten plus a counter: task 3 has comments 31 and 32. The
    // second is by user 7 and has no author name, which forces the page to fall back to the id.
    for (int c = 1; c <= comments; ++c)
        list.append(QJsonObject{{"id", id * 10 + c}, {"task_id", id}, {"comment_by", c == 2 ? 7 : 1},
                                {"comment", QStringLiteral("Comment %1").arg(c)}, {"created_at", "2026-03-02 08:00:00"},
                                {"comment_by_name", c == 2 ? QJsonValue() : QJsonValue("Mina Admin")}});
    QJsonObject t{{"id", id}, {"business_id", 1}, {"task", QStringLiteral("Task %1").arg(id)},
                  {"date", "2026-03-02T09:00:00"}, {"estimated_hours", id % 2 ? QJsonValue("8") : QJsonValue()},
                  {"end_date", id % 2 ? QJsonValue("2026-03-04T17:00:00") : QJsonValue()},
                  {"status", "new"}, {"status_name", "New"}, {"priority_name", "High"}, {"assigned_by_name", "Mina Admin"},
                  {"assigned_user_names", "Sam Cashier"}, {"users", QJsonArray{QJsonObject{{"id", 2}, {"first_name", "Sam"}}}},
                  {"comments", list}, {"media", QJsonValue()}};
    // A null taskId leaves the key out altogether instead of writing a null value.
    if (taskId)
        t.insert("task_id", taskId);
    return QJsonDocument(t).toJson(QJsonDocument::Compact);
}

// Builds a page of the list with ids that run on from page to page. Page 2 of 2 with 5 rows holds
// ids 26 to 30 and a total of (2 - 1) * 25 + 5 = 30.
QByteArray pageOf(int page, int lastPage, int count)
{
    QByteArray rows;
    for (int i = 0; i < count; ++i)
        rows += (i ? "," : "") + todoJson((page - 1) * 25 + i + 1, "2026/0001");
    return "{\"data\":[" + rows + "],\"meta\":{\"current_page\":" + QByteArray::number(page) +
           ",\"last_page\":" + QByteArray::number(lastPage) + ",\"total\":" + QByteArray::number((lastPage - 1) * 25 + count) +
           ",\"per_page\":25}}";
}

// The fixture serves a two-page list and one task with two comments, and gives the navigator a
// page stack of its own so that pushed pages can be found and counted.
class ToDosTest : public BoardTest
{
protected:
    void SetUp() override
    {
        BoardTest::SetUp();
        // The answer depends on the query: page=2 gets the five last rows, and any other request,
        // even one without a page, gets the first 25.
        server_->on("GET", "/todos", [](const ApiRequest& r) {
            const bool second = r.query.contains({QStringLiteral("page"), QStringLiteral("2")});
            return second ? FakeAnswer{200, pageOf(2, 2, 5)} : FakeAnswer{200, pageOf(1, 2, 25)};
        });
        // A single task also comes wrapped in a list of one under "data".
        server_->on("GET", "/todos/3", FakeAnswer{200, "{\"data\":[" + todoJson(3, "2026/0003", 2) + "]}"});
        host_.resize(1366, 768);
        container().read(appNavigatorProvider).setHost(&host_);
        // An empty page at the bottom of the stack. With it the count is 1 when no details page is
        // open, which is what the tests wait for after going back.
        host_.addWidget(new QWidget(&host_));
        host_.show();
    }
    // The list is a window of its own and isn't part of the stack; only pages pushed through the
    // navigator land there.
    std::unique_ptr<ToDoListScreen> open()
    {
        auto screen = std::make_unique<ToDoListScreen>(container(), toDoList());
        screen->resize(1366, 768);
        screen->show();
        EXPECT_TRUE(waitUntil([&] { return !screen->isLoading() && !screen->rows().empty(); }));
        return screen;
    }
    // Waits for the stack's current page to be a details screen that shows its content, not just
    // its loading state. The result is null when the current page is of another kind, so callers
    // check it first.
    ToDoDetailsScreen* details()
    {
        ToDoDetailsScreen* page = nullptr;
        waitUntil([&] {
            page = dynamic_cast<ToDoDetailsScreen*>(host_.currentWidget());
            return page && page->state()->showsContent();
        });
        return page;
    }
    ConfirmDialog* confirmation(QWidget* over) { return visibleConfirmDialog(over); }

    QStackedWidget host_;
};

// Reads a task through the repository, then builds records by hand for what the server's answer
// doesn't cover: defaults, absent fields and unreadable ones.
TEST_F(ToDosTest, RecordsReadAndWriteAsTheServerSendsThem)
{
    const ToDo read = awaitTask(todo_endpoints::read(repository(), 3));
    EXPECT_EQ(read.taskId, QStringLiteral("2026/0003"));
    EXPECT_EQ(read.estimatedHours, 8.0) << "a numeric text is a number";
    ASSERT_EQ(read.comments.size(), 2);
    EXPECT_EQ(read.comments[1].commentBy, 7);
    EXPECT_EQ(read.users.size(), 1);
    EXPECT_TRUE(read.media.isEmpty()) << "null media is an empty list";
    EXPECT_EQ(ToDo::fromJson(read.toJson()), read);
    // Equal records must have equal hashes, or a hashed container would fail to find one of them.
    EXPECT_EQ(qHash(ToDo::fromJson(read.toJson())), qHash(read));

    // The priority is null and the status is missing altogether; both must end in their defaults.
    QJsonObject bare{{"id", 1}, {"task", "T"}, {"date", "2026-03-02"}, {"priority", QJsonValue()}};
    const ToDo defaults = ToDo::fromJson(bare);
    EXPECT_EQ(defaults.priority, QStringLiteral("low"));
    EXPECT_EQ(defaults.status, QStringLiteral("new"));
    EXPECT_FALSE(defaults.toJson().contains("endDate")) << "absent optionals are not written";
    bare.remove("date");
    EXPECT_THROW(ToDo::fromJson(bare), std::exception) << "a task without its date cannot be read";
    // The text "3" is refused as an id here, while the estimate above accepts the text "8" as a
    // number.
    EXPECT_THROW(ToDoComment::fromJson(QJsonObject{{"id", 1}, {"taskId", "3"}, {"commentBy", 1}, {"comment", "x"}}),
                 std::exception) << "a comment's to-do id is a number";
}

TEST_F(ToDosTest, EveryPageOfOpenTasksIsReachable)
{
    auto screen = open();
    EXPECT_EQ(screen->rows().size(), 25u);
    EXPECT_FALSE(screen->searchBox()->isVisible()) << "the server searches no task: no search box";
    const auto first = sentWith("GET", "/todos").last();
    EXPECT_EQ(first.queryValue("status"), QStringLiteral("new"));
    EXPECT_EQ(first.queryValue("per_page"), QStringLiteral("25"));
    EXPECT_EQ(first.queryValue("page"), QStringLiteral("1"));
    // Finds the column by key, so the checks don't depend on the order of the columns.
    const auto cell = [&](size_t row, const char* key) {
        for (const auto& c : screen->allColumns())
            if (c.key == QLatin1String(key))
                return c.text(screen->rows()[row]);
        return QString();
    };
    // Row 0 is task 1, whose estimate "8" is shown with one decimal; row 1 is task 2, which has
    // neither an estimate nor an end date.
    EXPECT_EQ(cell(0, "estimatedHours"), QStringLiteral("8.0"));
    EXPECT_EQ(cell(1, "estimatedHours"), QString());
    EXPECT_EQ(cell(1, "endDate"), QString());
    // The day comes first: 2 March, not 3 February.
    EXPECT_EQ(cell(0, "date"), QStringLiteral("02/03/2026"));
    EXPECT_EQ(cell(0, "status"), QStringLiteral("New"));

    screen->goToPage(2);
    // Waiting for five rows is what tells page 2 from page 1 with its 25. The loading state alone
    // could be read before the new request has begun.
    ASSERT_TRUE(waitUntil([&] { return !screen->isLoading() && screen->rows().size() == 5; }));
    EXPECT_EQ(sentWith("GET", "/todos").last().queryValue("page"), QStringLiteral("2"));
    // The status filter must go along with the page number, or page 2 would list tasks of another
    // status.
    EXPECT_EQ(sentWith("GET", "/todos").last().queryValue("status"), QStringLiteral("new"));
}

TEST_F(ToDosTest, AddTaskOnlyTellsThatTheFormIsNotThere)
{
    // This profile lacks the right to add tasks, so the button must be hidden while the row menu
    // keeps its one entry.
    setProfile(essentialsProfile({"Cashier"}, {"essentials.view_message"}));
    auto screen = open();
    EXPECT_FALSE(screen->addButton()->isVisible());
    // "View" is there for everyone, online or not.
    ASSERT_EQ(screen->rowMenu(screen->rows()[0]).size(), 1u);
    setConnected(false);
    // Lets the screen take in the lost connection before its menu is asked for again.
    runDueEvents();
    EXPECT_EQ(screen->rowMenu(screen->rows()[0]).size(), 1u);
    setConnected(true);

    // The right arrives while the screen is open, and the button has to appear without the list
    // being opened anew.
    setProfile(essentialsProfile({"Cashier"}, {"essentials.add_todos"}));
    ASSERT_TRUE(waitUntil([&] { return screen->addButton()->isVisible(); }));
    // Forgets the requests that loaded the list, so that anything recorded afterwards comes from
    // the click.
    server_->clearSent();
    QTest::mouseClick(screen->addButton(), Qt::LeftButton);
    runDueEvents();
    EXPECT_TRUE(server_->sent().isEmpty());
    bool warned = false;
    // The bars are searched from the window down, since a bar need not be a child of the list
    // itself. One with the expected text is enough, whatever others are shown.
    for (InfoBar* bar : screen->window()->findChildren<InfoBar*>())
        warned |= bar->message() == S::of(nullptr).todoList_formNotAvailable();
    EXPECT_TRUE(warned);
}

TEST_F(ToDosTest, ATaskOpensWithItsCommentsAndBackReturnsToTheList)
{
    auto screen = open();
    const std::vector<ToDo> rows = screen->rows();
    const auto menu = screen->rowMenu(rows[2]);
    ASSERT_EQ(menu.size(), 1u);
    // Row 2 is task 3, the one task with a details answer of its own; another row would open a
    // page with no such answer set.
    menu[0].run(rows[2]);
    ToDoDetailsScreen* page = details();
    ASSERT_TRUE(page);
    EXPECT_EQ(page->titleLabel()->text(), QStringLiteral("Task Details: 2026/0003"));
    EXPECT_EQ(page->detailLines()[0]->text(), QStringLiteral("Status: New"));
    ASSERT_EQ(page->commentTitles().size(), 2);
    EXPECT_EQ(page->commentSubtitles()[0]->text(), QStringLiteral("By: Mina Admin | Date: 2026-03-02 08:00:00"));
    // The second comment came without an author name, so its line is built from the user id 7.
    EXPECT_EQ(page->commentSubtitles()[1]->text(), QStringLiteral("By: User 7 | Date: 2026-03-02 08:00:00"));
    EXPECT_FALSE(page->noComments()->isVisible());
    QTest::mouseClick(page->backButton(), Qt::LeftButton);
    EXPECT_TRUE(waitUntil([&] { return host_.count() == 1; }));
}

// Runs the same delete against two forms of success, a 200 with a body and a 204 without one, and
// against a refusal. Afterwards it checks a user without the right.
TEST_F(ToDosTest, ACommentIsDeletedAfterConfirmingAndAFailureIsShown)
{
    struct Case {
        int status;
        const char* body;
        bool deleted;
    };
    const Case cases[] = {{200, R"({"success":true})", true}, {204, "", true}, {403, R"({"message":"Not yours"})", false}};
    for (const Case& c : cases) {
        // Set again in each pass, because a successful delete in the pass before has replaced this
        // answer with a task that has no comments.
        server_->on("GET", "/todos/3", FakeAnswer{200, "{\"data\":[" + todoJson(3, "2026/0003", 2) + "]}"});
        // The answer for the reloaded task changes only when the delete arrives, so the comments
        // can't vanish from the page before the request was sent. The handler refers to the
        // current case and is replaced at the start of the next pass.
        server_->on("DELETE", "/todos/3/comments/31", [&](const ApiRequest&) {
            if (c.deleted)
                server_->on("GET", "/todos/3", FakeAnswer{200, "{\"data\":[" + todoJson(3, "2026/0003", 0) + "]}"});
            return FakeAnswer{c.status, c.body};
        });
        auto* page = new ToDoDetailsScreen(container(), 3);
        container().read(appNavigatorProvider).pushWidget(page);
        ASSERT_TRUE(details());
        ASSERT_EQ(page->deleteButtons().size(), 2) << c.status;
        ASSERT_TRUE(page->deleteButtons()[0]);
        server_->clearSent();
        // Comment 31 is the first comment of task 3. The call opens a confirmation, and the DELETE
        // is awaited only after its button is clicked.
        page->deleteComment(31);
        ConfirmDialog* dialog = confirmation(page);
        ASSERT_TRUE(dialog) << c.status;
        QTest::mouseClick(dialog->confirmButton(), Qt::LeftButton);
        ASSERT_TRUE(waitUntil([&] { return !sentWith("DELETE").isEmpty(); }));
        if (c.deleted) {
            // The reloaded task has no comments at all, so the note for an empty list stands for
            // the delete's success.
            EXPECT_TRUE(waitUntil([&] { return page->noComments()->isVisible(); })) << c.status << ": the comment is gone";
        } else {
            bool shown = false;
            // The flag keeps its value between polls, so a bar seen once counts even if it is gone
            // by the next look. The text expected is the program's wording for a 403, not the
            // server's "Not yours".
            EXPECT_TRUE(waitUntil([&] {
                for (InfoBar* bar : page->window()->findChildren<InfoBar*>())
                    shown |= bar->message().contains(QStringLiteral("Permission Denied"));
                return shown;
            })) << "a failure is shown";
            EXPECT_EQ(page->commentTitles().size(), 2) << "the comment stays";
        }
        // Takes the page off the stack so that the next pass finds its own page on top and not
        // this one.
        container().read(appNavigatorProvider).pop();
        waitUntil([&] { return host_.count() == 1; });
    }

    // Without the right to change the task no delete is offered, and nothing is sent.
    setProfile(essentialsProfile({"Cashier"}, {"essentials.add_todos"}));
    auto* page = new ToDoDetailsScreen(container(), 3);
    container().read(appNavigatorProvider).pushWidget(page);
    ASSERT_TRUE(details());
    // The list keeps an entry for each comment, and the entry is null where no delete is offered.
    EXPECT_FALSE(page->deleteButtons()[0]);
    server_->clearSent();
    // Called directly, past the missing button, to show that the method itself checks the right.
    page->deleteComment(31);
    runDueEvents();
    EXPECT_TRUE(sentWith("DELETE").isEmpty());
}

// Under the program's pixel-sized base font a task's page still shows its
// task and headings larger than its text, and no font is sized below zero.
TEST_F(ToDosTest, TheDetailsHeadingsAreLargerUnderThePixelSizedProgramFont)
{
    // Set before any screen is made, so the widgets get their fonts under it.
    ProgramBaseFont font;
    auto screen = open();
    const std::vector<ToDo> rows = screen->rows();
    screen->rowMenu(rows[2])[0].run(rows[2]);
    ToDoDetailsScreen* page = details();
    ASSERT_TRUE(page);
    EXPECT_GT(largestLabelPixels(*page), font.pixels());
    EXPECT_EQ(ProgramBaseFont::sizeWarnings(), 0);
}

TEST_F(ToDosTest, Screenshots)
{
    const QString dir = qEnvironmentVariable("MORQUENT_SCREENSHOT_DIR");
    // Without a folder there is nowhere to save the pictures, so the test counts as skipped, not
    // passed.
    if (dir.isEmpty())
        GTEST_SKIP() << "set MORQUENT_SCREENSHOT_DIR to take them";
    ProgramBaseFont font; // drawn in the program's own kind of font
    auto screen = open();
    auto* page = new ToDoDetailsScreen(container(), 3);
    container().read(appNavigatorProvider).pushWidget(page);
    ASSERT_TRUE(details());
    forEachLook([&](const QString& theme, const char* lang) {
        const QLocale locale = l10n::interfaceLocale(QString::fromLatin1(lang));
        // The default locale and the widgets' own locale are both set, and the rows are rebuilt so
        // that cell texts already made are formatted anew.
        QLocale::setDefault(locale);
        screen->setLocale(locale);
        screen->rebuildRows();
        saveScreenshot(screen.get(), dir, QStringLiteral("todos_list"), theme, lang);
        page->setLocale(locale);
        // The details page is also turned to the language's reading direction, for languages
        // written from right to left.
        page->setLayoutDirection(locale.textDirection());
        saveScreenshot(page, dir, QStringLiteral("todo_details"), theme, lang);
    });
    // The default locale belongs to the whole process, and tests that run later in it would
    // otherwise format dates and numbers in the last language drawn.
    QLocale::setDefault(QLocale(QStringLiteral("en")));
}

} // namespace
