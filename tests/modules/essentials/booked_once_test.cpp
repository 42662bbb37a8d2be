// Records written straight to the server are booked once under the server's
// faults: an answer dropped after booking, a malformed 2xx, a 500 and an
// answer later than the client's time-out. Each case counts the server's rows
// after the user's first press and after pressing Save (Send, Delete) again.

#include "payroll_sandbox_test.h"

#include "core/navigation/app_navigator.h"
#include "core/session/auth_provider.h"
#include "core/online_resource/online_form.h"
#include "core/online_resource/online_write.h"
#include "core/database/schema.h"
#include "core/database/unknown_write_notes.h"
#include "core/widgets/confirm_dialog.h"
#include "core/widgets/app_data_table.h"
#include "core/widgets/info_bar.h"
#include "generated/l10n/s.h"
#include "modules/essentials/allowances/views/allowances.h"
#include "modules/essentials/holidays/views/holidays.h"
#include "modules/essentials/leave_types/views/leave_types.h"
#include "modules/essentials/leaves/views/leaves.h"
#include "modules/essentials/messages/views/message_screen.h"
#include "modules/essentials/shifts/views/shifts.h"
#include "modules/essentials/todos/views/todo_details_screen.h"
#include "sandbox_server/sandbox_database.h"
#include "test_support/answer_timeout.h"
#include "test_support/confirm_dialogs.h"

#include <QItemSelectionModel>
#include <QPlainTextEdit>
#include <QTableView>
#include <QPointer>
#include <QStackedWidget>
#include <QTest>

namespace {

using sandbox::FaultRule;

// Drives the module's screens against the sandbox, spoils a write with a fault, and counts the
// rows in the server's own database. arm() turns a Fault into rules on the server, and the form
// helpers fill an add form and press Save. Where the outcome of a write is unknown, the client
// keeps a note and looks for the record before it sends again; the cases check this for forms,
// messages and deletes by counting rows and requests. The later fixture keeps the notes in a local
// database, so that they outlive a restart of the client.
enum class Fault { dropped, malformed, status500, slow, droppedLookUpFailed };

// Besides labelling failures, the text goes into the shift names of the delete case, which finds
// its row by name, so each fault needs a text of its own.
const char* faultName(Fault f)
{
    switch (f) {
    case Fault::dropped: return "dropped after booking";
    case Fault::malformed: return "malformed 2xx";
    case Fault::status500: return "500";
    case Fault::slow: return "slow past the time-out";
    case Fault::droppedLookUpFailed: return "dropped, first look-up failed";
    }
    // Reached only by a value outside the enum. The switch has no default, which lets a compiler
    // point out a fault added without a name.
    return "?";
}

// Leaves out droppedLookUpFailed; the cases that want it list their faults themselves.
constexpr Fault kFaults[] = {Fault::dropped, Fault::malformed, Fault::status500, Fault::slow};

class BookedOnceTest : public PayrollSandboxTest
{
protected:
    void configure(ProviderContainer& container) override
    {
        // The base's setup comes first, then this fixture's own overrides on the same container.
        PayrollSandboxTest::configure(container);
        // Must stay below the 3000 ms for which the slow fault holds its answer; otherwise the
        // answer would arrive in time and the case would test nothing.
        giveUpOnAnswersAfter(container, std::chrono::milliseconds(1500));
        // The demo administrator, who the sandbox's tokens name.
        User me;
        me.id = 1;
        me.firstName = QStringLiteral("Alex");
        container.overrideWith(loggedInUserProvider, std::make_unique<LoggedInUserNotifier>(AuthState::authenticated(me)));
    }
    void TearDown() override
    {
        // An answer the sandbox still holds back is let go.
        server().faults().interrupt();
        PayrollSandboxTest::TearDown();
    }
    // Counts the rows returned, so a query must select the records themselves: a COUNT(*) would
    // give one row whatever the number.
    int count(const std::string& sql) { return int(server().database().rows(sql).size()); }
    // The fault on the write to `path` (of `method`); the one look-up after it fails too for droppedLookUpFailed.
    void arm(Fault f, const std::string& path, const std::string& method = "POST")
    {
        // Each of these rules works once, so the second press meets a healthy server, and onlyFor
        // leaves the list's own reads on the same path alone. After a dropped, malformed or slow
        // answer the record is booked; after the 500 it is not. The cases' expected counts of 1
        // and 0 after the first press follow from that.
        switch (f) {
        case Fault::dropped:
            server().addFault(FaultRule::dropAfterRead(1, path).onlyFor(method));
            break;
        case Fault::malformed:
            server().addFault(FaultRule::malformed(1, path).onlyFor(method));
            break;
        case Fault::status500:
            server().addFault(FaultRule::fail(500, 1, path).onlyFor(method));
            break;
        case Fault::slow:
            server().addFault(FaultRule::slowAfterRead(3000, 1, path).onlyFor(method));
            break;
        case Fault::droppedLookUpFailed:
            server().addFault(FaultRule::dropAfterRead(1, path).onlyFor(method));
            server().addFault(FaultRule::fail(503, 1, path).onlyFor("GET"));
            break;
        }
    }

    // The add form of `screen`, open and filled with `values`.
    template <class Row>
    QPointer<OnlineFormDialog> openFilled(OnlineListScreen<Row>& screen, const QJsonObject& values)
    {
        // The add form is opened only once the list has loaded and offers adding, which takes both
        // the rights and the connection.
        EXPECT_TRUE(waitUntil([&] { return !screen.isLoading() && screen.offersAdd(); }, 10000));
        screen.openForm(std::nullopt);
        // A guarded pointer, because the dialog may be deleted once it closes; it then reads as
        // null instead of dangling.
        QPointer<OnlineFormDialog> dialog = screen.openDialog();
        EXPECT_TRUE(dialog);
        if (!dialog)
            return dialog;
        waitUntil([&] { return !dialog || dialog->isVisible(); });
        // A choice takes its value once its choices have come.
        EXPECT_TRUE(waitUntil([&] {
            // Each poll sets the first field that does not yet read back as asked and tries again,
            // until a whole pass finds nothing to set. A choice whose entries have not arrived
            // keeps its old value and is simply set again later. Values must therefore be given
            // just as the form reads them back, such as the amount "25" as text; anything else
            // would never match.
            for (auto it = values.begin(); it != values.end(); ++it) {
                if (dialog->values().value(it.key()) != it.value()) {
                    dialog->setValue(it.key(), it.value());
                    return false;
                }
            }
            return true;
        }));
        return dialog;
    }

    // One form: filled with `values`, Save pressed, then pressed again if the
    // form is still open. Answers the rows made after each press.
    template <class Row>
    std::pair<int, int> pressTwice(OnlineListScreen<Row>& screen, const QJsonObject& values,
                                   const std::function<int()>& rows)
    {
        // Rows are counted against this start, so records already in the sandbox do not matter.
        const int before = rows();
        QPointer<OnlineFormDialog> dialog = openFilled(screen, values);
        if (!dialog)
            return {-1, -1};
        // Waits for the whole of the submit, including any look-up that follows a lost answer,
        // before the rows are counted.
        awaitTask(dialog->submit());
        const int first = rows() - before;
        // A form that closed took the record as saved, and then nothing is pressed again.
        if (dialog && dialog->isVisible())
            awaitTask(dialog->submit());
        // Counted from the start and not from the first press: a record booked by both presses
        // gives 2 here, and one found by the look-up stays at 1.
        const int second = rows() - before;
        if (dialog)
            dialog->close();
        return {first, second};
    }
};

// The form's date fields take and give their day as this text, which openFilled compares.
QString today() { return QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")); }

TEST_F(BookedOnceTest, AFormsRecordIsBookedOnceWhateverTheFault)
{
    // All faults run against one database, so the number in each name keeps a round from counting
    // the records of the one before.
    int n = 0;
    for (const Fault fault : {Fault::dropped, Fault::malformed, Fault::status500, Fault::slow, Fault::droppedLookUpFailed}) {
        ++n;
        const QString tag = QStringLiteral(" %1").arg(n);
        SCOPED_TRACE(faultName(fault));
        {
            SCOPED_TRACE("holiday");
            HolidayListScreen screen(container());
            screen.show();
            const QString name = QStringLiteral("Booked Once") + tag;
            arm(fault, "/holidays");
            const auto [first, second] = pressTwice<Holiday>(
                screen, {{"name", name}}, [&] {
                    return count("SELECT id FROM essentials_holidays WHERE name = '" + name.toStdString() + "'");
                });
            // The 500 is a plain failure that books nothing, so the first press leaves 0 rows and
            // the second books the one. With the other faults the first press has booked already
            // and the second must add none.
            EXPECT_EQ(first, fault == Fault::status500 ? 0 : 1);
            EXPECT_EQ(second, 1);
            // A rule that was not used up would otherwise hit the next form.
            server().clearFaults();
        }
        if (fault == Fault::droppedLookUpFailed)
            continue; // the look-up's own failure is the kit's: one record shows it
        {
            SCOPED_TRACE("leave");
            LeaveListScreen screen(container(), leaveList());
            screen.show();
            const QString reason = QStringLiteral("Booked once") + tag;
            arm(fault, "/leaves");
            // Leave type 3 has to be among the choices the sandbox offers, since openFilled waits
            // until the form reads it back.
            const auto [first, second] = pressTwice<Leave>(
                screen, {{"leaveTypeId", 3}, {"startDate", today()}, {"endDate", today()}, {"reason", reason}}, [&] {
                    return count("SELECT id FROM essentials_leaves WHERE reason = '" + reason.toStdString() + "'");
                });
            EXPECT_EQ(first, fault == Fault::status500 ? 0 : 1);
            EXPECT_EQ(second, 1);
            server().clearFaults();
        }
        {
            SCOPED_TRACE("shift");
            ShiftListScreen screen(container(), shiftList());
            screen.show();
            const QString name = QStringLiteral("Booked Shift") + tag;
            arm(fault, "/shifts");
            // Only the name is filled in; the form's own defaults stand for the rest.
            const auto [first, second] = pressTwice<Shift>(screen, {{"name", name}}, [&] {
                return count("SELECT id FROM essentials_shifts WHERE name = '" + name.toStdString() + "'");
            });
            EXPECT_EQ(first, fault == Fault::status500 ? 0 : 1);
            EXPECT_EQ(second, 1);
            server().clearFaults();
        }
        {
            // A list the server hands over whole: looked up in it at once.
            SCOPED_TRACE("leave type");
            LeaveTypeListScreen screen(container(), leaveTypeList());
            screen.show();
            const QString name = QStringLiteral("Booked Leave Type") + tag;
            arm(fault, "/leave-types");
            const auto [first, second] = pressTwice<LeaveType>(screen, {{"leaveType", name}}, [&] {
                return count("SELECT id FROM essentials_leave_types WHERE leave_type = '" + name.toStdString() + "'");
            });
            EXPECT_EQ(first, fault == Fault::status500 ? 0 : 1);
            EXPECT_EQ(second, 1);
            server().clearFaults();
        }
        {
            SCOPED_TRACE("allowance");
            AllowanceListScreen screen(container(), allowanceList(container()));
            screen.show();
            const QString description = QStringLiteral("Booked Meal") + tag;
            arm(fault, "/allowances-deductions");
            // The amount is text and the employees are a list of ids, the same shapes the form's
            // body function takes.
            const auto [first, second] = pressTwice<AllowanceDeduction>(
                screen,
                {{"description", description}, {"type", "allowance"}, {"amountType", "fixed"}, {"amount", "25"},
                 {"employeeIds", QJsonArray{2}}},
                [&] {
                    return count("SELECT id FROM essentials_allowances_and_deductions WHERE description = '"
                                 + description.toStdString() + "'");
                });
            EXPECT_EQ(first, fault == Fault::status500 ? 0 : 1);
            EXPECT_EQ(second, 1);
            server().clearFaults();
        }
    }
}

// A holiday and a leave whose answer was dropped after booking are found on
// the server: the form says so, and the list read again shows the record
// selected and in sight, on the page past the first where it stands.
TEST_F(BookedOnceTest, ARecordFoundAfterALostAnswerIsShownSelectedInItsList)
{
    // Sixty holidays before today's (by day, and by name) and sixty leaves
    // after it: the new holiday stands at the end of its long list, the new
    // leave past the first page.
    const std::string newYear = QDate(QDate::currentDate().year(), 1, 1).toString(QStringLiteral("yyyy-MM-dd")).toStdString();
    const std::string later = QDate::currentDate().addDays(40).toString(QStringLiteral("yyyy-MM-dd")).toStdString();
    for (int i = 0; i < 60; ++i) {
        // Both orders put these before the new holiday: they start on 1 January, and "Aa Earlier"
        // sorts before "Found Holiday". The name still decides when the case runs on 1 January
        // itself.
        server().database().exec("INSERT INTO essentials_holidays (business_id, name, start_date, end_date) VALUES (1, ?, ?, ?)",
                                 {"Aa Earlier " + std::to_string(i), newYear, newYear});
        // Booked for user 1, who is the signed-in administrator, with a different reference number
        // in each row.
        server().database().exec("INSERT INTO essentials_leaves (business_id, essentials_leave_type_id, user_id, start_date, "
                                 "end_date, ref_no, status, reason) VALUES (1, 3, 1, ?, ?, ?, 'pending', ?)",
                                 {later, later, "LV-LATER-" + std::to_string(i), "Later " + std::to_string(i)});
    }
    const auto barTexts = [](const QWidget& page) {
        QStringList out;
        for (const InfoBar* bar : page.findChildren<InfoBar*>())
            out.append(bar->message());
        return out;
    };
    // `pagedOn`: the list stands on pages past the first (the holidays come
    // on one page of every row).
    const auto expectShown = [&](ListShellBase& screen, bool pagedOn, const std::function<bool(int row)>& isIt) {
        // revealedRow() is negative until the record has been found in the list. The long limit
        // leaves time to read on through several pages. A failed ASSERT leaves only this lambda,
        // not the case.
        ASSERT_TRUE(waitUntil([&] { return screen.revealedRow() >= 0 && !screen.isLoading(); }, 15000))
            << "shown after the list was read again";
        if (pagedOn) {
            EXPECT_GT(screen.page(), 1) << "read on to its page";
        }
        QTableView* view = screen.tableWidget()->view();
        // It is enough that part of the row lies within the viewport; a row scrolled out of sight
        // has a rectangle outside it.
        EXPECT_TRUE(view->visualRect(view->model()->index(screen.revealedRow(), 0)).intersects(view->viewport()->rect()))
            << "scrolled into sight";
        EXPECT_TRUE(isIt(screen.revealedRow()));
        const QModelIndexList selected = screen.tableWidget()->view()->selectionModel()->selectedRows();
        // Exactly one row, so a selection left from before the list was read again fails too.
        ASSERT_EQ(selected.size(), 1);
        EXPECT_EQ(selected.front().row(), screen.revealedRow()) << "selected";
        EXPECT_TRUE(barTexts(screen).contains(QStringLiteral("Saved: the server already had it.")))
            << barTexts(screen).join(QStringLiteral(" | ")).toStdString();
    };
    {
        SCOPED_TRACE("holiday");
        HolidayListScreen screen(container());
        screen.resize(1200, 700);
        screen.show();
        const QString name = QStringLiteral("Found Holiday");
        arm(Fault::dropped, "/holidays");
        QPointer<OnlineFormDialog> dialog = openFilled<Holiday>(screen, {{"name", name}});
        ASSERT_TRUE(dialog);
        awaitTask(dialog->submit());
        // Save is pressed once in this case: the record was booked before its answer was lost, and
        // the look-up inside the same submit finds it.
        EXPECT_EQ(count("SELECT id FROM essentials_holidays WHERE name = 'Found Holiday'"), 1);
        // The row is checked by its name, since its place in the list depends on what else the
        // sandbox holds.
        expectShown(screen, false, [&](int row) { return screen.rows().at(size_t(row)).name == name; });
        server().clearFaults();
    }
    {
        SCOPED_TRACE("leave");
        LeaveListScreen screen(container(), leaveList());
        screen.resize(1200, 700);
        screen.show();
        const QString reason = QStringLiteral("Found leave");
        arm(Fault::dropped, "/leaves");
        QPointer<OnlineFormDialog> dialog = openFilled<Leave>(
            screen, {{"leaveTypeId", 3}, {"startDate", today()}, {"endDate", today()}, {"reason", reason}});
        ASSERT_TRUE(dialog);
        awaitTask(dialog->submit());
        EXPECT_EQ(count("SELECT id FROM essentials_leaves WHERE reason = 'Found leave'"), 1);
        // With sixty later leaves ahead of it the new one is not on the first page, so the screen
        // has to turn pages to show it.
        expectShown(screen, true, [&](int row) { return screen.rows().at(size_t(row)).reason == reason; });
        server().clearFaults();
    }
}

TEST_F(BookedOnceTest, AMessageIsPostedOnceAndItsBoxClearedOnceTheBoardShowsIt)
{
    int n = 0;
    for (const Fault fault : kFaults) {
        SCOPED_TRACE(faultName(fault));
        MessageScreen screen(container());
        screen.show();
        // The input row has to be visible as well as the content, since the case types into it.
        ASSERT_TRUE(waitUntil([&] { return screen.state()->showsContent() && screen.inputRow()->isVisible(); }, 10000));
        const QString text = QStringLiteral("Booked once %1").arg(++n);
        const auto rows = [&] {
            return count("SELECT id FROM essentials_messages WHERE message = '" + text.toStdString() + "'");
        };
        screen.input()->setPlainText(text);
        arm(fault, "/messages");
        awaitTask(screen.sendMessage());
        // Counted right after the first press, when only the 500 has left the board without the
        // message.
        EXPECT_EQ(rows(), fault == Fault::status500 ? 0 : 1);
        // After a 500 the message was not posted and its text has to stay, so that the second
        // press can send it. After the other faults the board shows the message, the box empties,
        // and the second press has nothing to send. Both ways end with one row.
        if (fault != Fault::status500) {
            EXPECT_TRUE(waitUntil([&] { return screen.input()->toPlainText().isEmpty(); }))
                << "the box empties once the board shows the message";
        }
        // The second press sends only what is still in the box.
        awaitTask(screen.sendMessage());
        EXPECT_EQ(rows(), 1);
        server().clearFaults();
    }
}

TEST_F(BookedOnceTest, AListRowWhoseDeleteWasLostIsLookedForNotDeletedTwice)
{
    for (const Fault fault : {Fault::dropped, Fault::droppedLookUpFailed, Fault::status500}) {
        SCOPED_TRACE(faultName(fault));
        const QString name = QStringLiteral("Doomed %1").arg(faultName(fault));
        // Written straight to the database, so that the delete is the only write the client makes
        // in this case.
        server().database().exec("INSERT INTO essentials_shifts (business_id, name, type, holidays, is_allowed_auto_clockout, "
                                 "created_at, updated_at) VALUES (1, ?, 'flexible_shift', '[]', 0, '2026-01-01', '2026-01-01')",
                                 {name.toStdString()});
        const int id = server().database().rows("SELECT id FROM essentials_shifts WHERE name = ?", {name.toStdString()})
                           .first().toObject().value("id").toInt();
        // The path carries the new row's id, so the count of DELETE requests starts from zero in
        // every round.
        const std::string path = "/shifts/" + std::to_string(id);
        // The key under which the list notes a delete of this row. A delete has no field values to
        // tell apart, so the key also stands in for them in noted(key, key).
        const QString key = online_list::deleteKey(QStringLiteral("Shifts"), QString::number(id));
        ShiftListScreen screen(container(), shiftList());
        screen.resize(1200, 700);
        screen.show();
        ASSERT_TRUE(waitUntil([&] { return !screen.isLoading() && screen.offersRowActions(); }, 10000));
        const auto pressDelete = [&] {
            Shift row;
            row.id = id;
            row.name = name;
            // The task runs as far as its question and waits there, so the dialog is already up
            // when this call returns. The click has to come before the task is awaited; the other
            // way round, nobody would answer the question.
            QCoro::Task<void> deleting = screen.deleteRow(row);
            ConfirmDialog* dialog = visibleConfirmDialog(&screen);
            ASSERT_TRUE(dialog);
            QTest::mouseClick(dialog->confirmButton(), Qt::LeftButton);
            // A task can only be moved, not copied.
            awaitTask(std::move(deleting));
        };
        const auto stillThere = [&] { return count("SELECT id FROM essentials_shifts WHERE id = " + std::to_string(id)); };
        arm(fault, path, "DELETE");
        // The look-up for a list row reads the list and not the row's own address, which is where
        // arm() puts its failing GET. The rules are therefore laid anew, with the failure on
        // "/shifts" and enough repeats to cover every read of the list during the first press.
        if (fault == Fault::droppedLookUpFailed) {
            server().clearFaults();
            server().addFault(FaultRule::dropAfterRead(1, path).onlyFor("DELETE"));
            server().addFault(FaultRule::fail(503, 20, "/shifts").onlyFor("GET"));
        }
        // After the plain drop this one press settles the matter: the row is gone from the list
        // that the look-up reads, and no note is left.
        pressDelete();
        EXPECT_EQ(server().stats().requestCount(path, "DELETE"), 1);
        if (fault == Fault::status500) {
            // Answered with a failure: not deleted, nothing noted, the next press sends again.
            EXPECT_EQ(stillThere(), 1);
            EXPECT_FALSE(container().read(onlineUnknownWritesProvider).noted(key, key));
            server().clearFaults();
            pressDelete();
            // The failure was a clear answer, so sending again is right, and the two requests
            // delete one row between them.
            EXPECT_EQ(server().stats().requestCount(path, "DELETE"), 2);
            EXPECT_EQ(stillThere(), 0);
            continue;
        }
        EXPECT_EQ(stillThere(), 0);
        if (fault == Fault::droppedLookUpFailed) {
            EXPECT_TRUE(container().read(onlineUnknownWritesProvider).noted(key, key))
                << "the look-up failed too: the outcome stays unknown";
            // With the faults gone the look-up can succeed. The note makes the second press look
            // first, find the row gone, and drop the note without sending.
            server().clearFaults();
            pressDelete();
        }
        EXPECT_FALSE(container().read(onlineUnknownWritesProvider).noted(key, key));
        EXPECT_EQ(server().stats().requestCount(path, "DELETE"), 1) << "found gone: no second delete";
        server().clearFaults();
    }
}

TEST_F(BookedOnceTest, AToDoCommentWhoseDeleteWasDroppedIsLookedForNotDeletedTwice)
{
    // The details screen is pushed through the navigator, which needs a host to show pages in; a
    // blank page goes in first, beneath it.
    QStackedWidget host;
    host.resize(1366, 768);
    container().read(appNavigatorProvider).setHost(&host);
    host.addWidget(new QWidget(&host));
    host.show();
    // Takes the first comment the sandbox has together with the to-do it belongs to, as the
    // address of a comment needs both ids.
    const QJsonObject comment = server().database().rows("SELECT id, task_id FROM essentials_todo_comments ORDER BY id").first().toObject();
    const int commentId = comment.value("id").toInt();
    const int taskId = comment.value("task_id").toInt();
    const std::string path = "/todos/" + std::to_string(taskId) + "/comments/" + std::to_string(commentId);
    auto* page = new ToDoDetailsScreen(container(), taskId);
    container().read(appNavigatorProvider).pushWidget(page);
    ASSERT_TRUE(waitUntil([&] { return page->state()->showsContent(); }, 10000));
    const auto pressDelete = [&] {
        // Nothing is awaited here, unlike with the list's deleteRow, so the checks below wait for
        // the request and for the note to appear or go.
        page->deleteComment(commentId);
        ConfirmDialog* dialog = visibleConfirmDialog(page);
        ASSERT_TRUE(dialog);
        QTest::mouseClick(dialog->confirmButton(), Qt::LeftButton);
    };
    server().addFault(FaultRule::dropAfterRead(1, path).onlyFor("DELETE"));
    // A comment is looked for by reading its to-do, so the failure is put on the address of the
    // to-do and not on that of the comment.
    server().addFault(FaultRule::fail(503, 1, "/todos/" + std::to_string(taskId) + "$").onlyFor("GET"));
    pressDelete();
    // Waits for the request to arrive at the server first; the note can only follow once the
    // look-up after it has failed as well.
    ASSERT_TRUE(waitUntil([&] { return server().stats().requestCount(path, "DELETE") == 1; }));
    // The key names both the to-do and the comment, and as with a list row it is used for the
    // action and for its values.
    ASSERT_TRUE(waitUntil([&] { const QString key = QStringLiteral("deleteTodoComment:%1:%2").arg(taskId).arg(commentId);
        return container().read(onlineUnknownWritesProvider).noted(key, key); }))
        << "the look-up failed too: the outcome stays unknown";
    EXPECT_EQ(count("SELECT id FROM essentials_todo_comments WHERE id = " + std::to_string(commentId)), 0);
    server().clearFaults();
    // The to-do can be read now: the comment is missing from it, so the note goes and the count
    // below stays at one request.
    pressDelete();
    ASSERT_TRUE(waitUntil([&] { const QString key = QStringLiteral("deleteTodoComment:%1:%2").arg(taskId).arg(commentId);
        return !container().read(onlineUnknownWritesProvider).noted(key, key); }));
    EXPECT_EQ(server().stats().requestCount(path, "DELETE"), 1) << "found gone: no second delete";
}

// The same program killed and started again while a write's outcome is
// unknown: the notes live in the local database.
class BookedOnceAcrossRestartTest : public BookedOnceTest
{
protected:
    BookedOnceAcrossRestartTest()
    {
        // Set in the constructor because the base builds its client afterwards, in its setup.
        // Without this table the local database would have nowhere to keep the notes.
        auto schema = std::make_shared<Schema>(1);
        schema->onOpen(QStringLiteral("online_unknown_writes"), &unknown_write_notes::createIn);
        setup_.schema = schema;
    }
    void restart()
    {
        // Only the client starts anew. The sandbox runs on with its rows and its request counts,
        // which is why a count of one POST can cover the time before and after. Signing in and
        // connecting have to be done again.
        restartClient();
        signIn();
        setConnected(true);
    }
    // The form of `screen` filled with `values` and Save pressed once; answers whether the form closed.
    template <class Row>
    bool pressOnce(OnlineListScreen<Row>& screen, const QJsonObject& values)
    {
        // The form is opened and filled before beforeSave_ runs, so the list and the choices have
        // been read by then, and a failing GET set there is left for the look-up.
        QPointer<OnlineFormDialog> dialog = openFilled(screen, values);
        if (!dialog)
            return false;
        // The exchange empties the member before the call, so the faults are laid for one press
        // only and the press after the restart meets none.
        if (beforeSave_)
            std::exchange(beforeSave_, {})();
        awaitTask(dialog->submit());
        // Read before the close below, which would make every form look closed.
        const bool closed = !dialog || !dialog->isVisible();
        if (dialog)
            dialog->close();
        return closed;
    }
    // Run once, right before the next press of Save (the list has read itself by then).
    std::function<void()> beforeSave_;
    static QStringList infoBarTexts(const QWidget& page)
    {
        QStringList out;
        for (const InfoBar* bar : page.findChildren<InfoBar*>())
            out.append(bar->message());
        return out;
    }
};

TEST_F(BookedOnceAcrossRestartTest, AFormWhoseAnswerAndLookUpWereLostLooksFirstAfterARestart)
{
    struct Case {
        const char* name;
        std::string path;
        std::function<int()> rows;
        // Each press builds its own screen and lets it go before it returns, so no screen is left
        // holding on to the client when restart() replaces it.
        std::function<bool()> press; // true: the form closed
    };
    const QString holiday = QStringLiteral("Restart Holiday");
    const QString reason = QStringLiteral("Restart leave");
    const std::vector<Case> cases = {
        {"holiday", "/holidays",
         [&] { return count("SELECT id FROM essentials_holidays WHERE name = '" + holiday.toStdString() + "'"); },
         [&] {
             HolidayListScreen screen(container());
             screen.show();
             const bool closed = pressOnce<Holiday>(screen, {{"name", holiday}});
             // Only the press after the restart gets here, as the first one leaves its form open.
             if (closed) {
                 EXPECT_TRUE(infoBarTexts(screen).contains(QStringLiteral("Saved: the server already had it.")))
                     << infoBarTexts(screen).join(QStringLiteral(" | ")).toStdString();
             }
             return closed;
         }},
        {"leave", "/leaves",
         [&] { return count("SELECT id FROM essentials_leaves WHERE reason = '" + reason.toStdString() + "'"); },
         [&] {
             LeaveListScreen screen(container(), leaveList());
             screen.show();
             // The form must be filled with the same values both times: the note is found by them,
             // and other values would count as another record.
             return pressOnce<Leave>(
                 screen, {{"leaveTypeId", 3}, {"startDate", today()}, {"endDate", today()}, {"reason", reason}});
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The answer dropped after booking, and the look-up right after it failing.
        beforeSave_ = [&] {
            server().addFault(FaultRule::dropAfterRead(1, c.path).onlyFor("POST"));
            server().addFault(FaultRule::fail(500, 1, c.path).onlyFor("GET"));
        };
        EXPECT_FALSE(c.press()) << "the outcome is unknown: the form stays open";
        EXPECT_EQ(c.rows(), 1) << "booked before its answer was dropped";
        server().clearFaults();
        restart();
        // The new client knows of the earlier press only through the note in the local database.
        // The note makes it look before sending, and the record it finds closes the form.
        EXPECT_TRUE(c.press()) << "found on the server: the form closes";
        EXPECT_EQ(c.rows(), 1);
        // The two cases write to different paths, so their counts do not mix.
        EXPECT_EQ(server().stats().requestCount(c.path, "POST"), 1) << "looked up, not sent again";
    }
}

TEST_F(BookedOnceAcrossRestartTest, AMessageWhoseAnswerAndLookUpWereLostIsNotSentAgainAfterARestart)
{
    const QString text = QStringLiteral("Sent before the restart");
    const auto rows = [&] { return count("SELECT id FROM essentials_messages WHERE message = '" + text.toStdString() + "'"); };
    {
        // The block ends the screen's life before the client is restarted.
        MessageScreen screen(container());
        screen.show();
        ASSERT_TRUE(waitUntil([&] { return screen.state()->showsContent() && screen.inputRow()->isVisible(); }, 10000));
        // The board's own read after the send fails too: the box keeps the text.
        server().addFault(FaultRule::dropAfterRead(1, "/messages").onlyFor("POST"));
        // Two failures, one for the look-up after the lost answer and one for the board's own read
        // that follows.
        server().addFault(FaultRule::fail(500, 2, "/messages").onlyFor("GET"));
        screen.input()->setPlainText(text);
        awaitTask(screen.sendMessage());
        EXPECT_EQ(rows(), 1);
        EXPECT_EQ(screen.input()->toPlainText(), text);
        // The bar says the board could not be read, never that it was.
        const S& s = S::of(&screen);
        // The reason for the failure is part of the message and is not known here. The text is
        // therefore built with an empty reason and only its first 80 characters are compared.
        EXPECT_TRUE(waitUntil([&] { return screen.errorText().startsWith(s.messageScreen_maybeSentNotRead(QString()).left(80)); }))
            << screen.errorText().toStdString();
        // The neighbouring text, for a board that could be read, must not be shown in its place.
        EXPECT_NE(screen.errorText(), s.messageScreen_maybeSent());
    }
    server().clearFaults();
    restart();
    MessageScreen screen(container());
    screen.show();
    ASSERT_TRUE(waitUntil([&] { return screen.state()->showsContent() && screen.inputRow()->isVisible(); }, 10000));
    // The new screen is given the same text by hand, since the note is matched by what the message
    // says.
    screen.input()->setPlainText(text);
    awaitTask(screen.sendMessage());
    EXPECT_EQ(rows(), 1);
    EXPECT_EQ(server().stats().requestCount("/messages", "POST"), 1) << "found on the board, not sent again";
}

TEST_F(BookedOnceAcrossRestartTest, ANoteOlderThanADayIsDropped)
{
    AppDatabase& db = container().read(localDatabaseProvider);
    // Both forms below share one digest, so the note of one must not answer for the other: the
    // form's name is part of what is looked up.
    const QString digest = unknown_write_notes::digest(QJsonObject{{QStringLiteral("name"), QStringLiteral("Old")}});
    // One moment is used for all the calls, so the ages are exactly 25 and 23 hours, on either
    // side of the one-day limit, however long the case takes.
    const QDateTime now = QDateTime::currentDateTimeUtc();
    awaitTask(unknown_write_notes::note(db, QStringLiteral("HolidayForm"), digest, now.addSecs(-25 * 3600)));
    awaitTask(unknown_write_notes::note(db, QStringLiteral("LeaveForm"), digest, now.addSecs(-23 * 3600)));
    EXPECT_FALSE(awaitTask(unknown_write_notes::pending(db, QStringLiteral("HolidayForm"), digest, now)));
    EXPECT_TRUE(awaitTask(unknown_write_notes::pending(db, QStringLiteral("LeaveForm"), digest, now)));
    EXPECT_FALSE(awaitTask(unknown_write_notes::pending(db, QStringLiteral("LeaveForm"), QStringLiteral("other"), now)))
        << "other fields are another record";
}

} // namespace

