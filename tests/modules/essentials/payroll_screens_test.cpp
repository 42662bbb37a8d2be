// The payroll pages: the group form's cards (each reads its own boxes, Save
// sends what is on screen), its validation and location change, the line
// dialog and the form's catalogue; the payment dialog's proposals, refusals
// and body; the group and individual details and the paged list read from
// the sandbox; screenshots on request (MORQUENT_SCREENSHOT_DIR).

#include "payroll_sandbox_test.h"

#include "core/l10n/interface_locale.h"

#include "core/online_resource/online_service.h"
#include "modules/essentials/payroll/views/add_payroll_payment_dialog.h"
#include "modules/essentials/payroll/views/payroll_details_screen.h"
#include "modules/essentials/payroll/views/payroll_form_screen.h"
#include "modules/essentials/payroll/views/payroll_group_details_screen.h"
#include "modules/essentials/payroll/views/payroll_list.h"
#include "modules/essentials/providers/essentials_providers.h"
#include "core/online_resource/online_repository.h"
#include "core/widgets/info_bar.h"
#include "sandbox_server/fault_switches.h"
#include "test_support/list_screens.h"
#include "test_support/program_font.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

// Fills in the id and the two names and leaves the rest of the User as constructed. The id is what
// ties a row to its employee later: it is the number given to appendDefinition and newLine, and it
// comes out as expense_for in the saved body.
User userOf(qint64 id, const char* first, const char* last)
{
    User u;
    u.id = id;
    u.firstName = QString::fromUtf8(first);
    u.lastName = QString::fromUtf8(last);
    return u;
}

// One amount field serves both kinds of entry, and amountType says how to read it: 120 with
// "fixed" is a sum of money, 3 with "percent" is three per cent. When an entry becomes a line on a
// card the number moves to the matching field, so 150 "fixed" gives amount 150 and no percent.
AllowanceDeduction entryOf(int id, const char* description, const char* type, double amount, const char* amountType)
{
    AllowanceDeduction e;
    e.id = id;
    e.description = QString::fromUtf8(description);
    e.type = QString::fromUtf8(type);
    e.amount = amount;
    e.amountType = QString::fromUtf8(amountType);
    return e;
}

// Drives the real form, dialog and screens, with the form's reads and writes answered from the
// fields below. Those answers capture this, so a form must be gone before the fixture is; forms
// held in a test body are. GoogleTest builds a new fixture for each test, so the counters and
// lists start afresh.
class PayrollScreensTest : public PayrollSandboxTest
{
protected:
    // A form over stand-ins: two locations, their staff, a catalogue, and a store that keeps the body.
    PayrollFormSources formSources()
    {
        // Each source is a lambda that is itself a coroutine. Such a coroutine reaches its
        // captures through the lambda object, not through its own frame, so the lambda must stay
        // alive until the task it started has finished.
        PayrollFormSources s;
        s.money = []() -> QCoro::Task<MoneyFormat> { co_return MoneyFormat{QStringLiteral("$ "), 2, QLocale(QLocale::English)}; };
        s.locations = []() -> QCoro::Task<std::vector<std::pair<int, QString>>> {
            co_return std::vector<std::pair<int, QString>>{{1, QStringLiteral("Main Store")}, {2, QStringLiteral("Airport Kiosk")}};
        };
        s.employees = [](int location) -> QCoro::Task<QList<User>> {
            if (location == 1)
                co_return QList<User>{userOf(1, "Nadia", "Cole"), userOf(2, "Omar", "Haddad"), userOf(6, "Lea", "Roux")};
            // Any location but 1 has no staff, and that is an empty list, not an error. A test can
            // still add an employee there, because addEmployeeRow is handed the user directly.
            co_return QList<User>{};
        };
        s.catalogue = [this]() -> QCoro::Task<QList<AllowanceDeduction>> {
            // A copy: GCC moves a member named in co_return.
            QList<AllowanceDeduction> entries = catalogue_;
            co_return entries;
        };
        s.store = [this](QJsonObject body) -> QCoro::Task<void> {
            // The body is kept before the outcome is decided, so stored_ counts attempts: a
            // refused send and one whose answer is lost are both in it. Tests rely on this to tell
            // "sent and failed" from "never sent".
            stored_.append(body);
            if (storeFails_)
                throw AppException(QStringLiteral("storePayroll Failed: The name is taken (Status: 422)"));
            // The group is put among groups_ with its name and location before the throw, so a
            // later look-up can find it. A send that is answered normally adds nothing to groups_.
            // With two groups already there the new one gets id 72.
            if (answersLost_ > 0) {
                // Booked, and the answer never comes.
                --answersLost_;
                PayrollGroup g;
                g.id = 70 + int(groups_.size());
                g.name = body.value("payroll_group_name").toString();
                g.locationId = body.value("location_id").toInt();
                groups_.append(g);
                throw LostAnswerError(QStringLiteral("storePayroll Failed: The connection errored (Status: null)"));
            }
            co_return;
        };
        s.groups = [this](int) -> QCoro::Task<OnlinePage<PayrollGroup>> {
            // Counted before the failure below, so a read that fails is still a read. The page
            // number asked for is ignored: whatever the page, the answer is the whole of groups_.
            ++groupReads_;
            if (groupReadsFail_ > 0) {
                --groupReadsFail_;
                throw AppException(QStringLiteral("listPayrollGroups Failed: Service Unavailable (Status: 503)"));
            }
            OnlinePage<PayrollGroup> page;
            page.data = groups_;
            co_return page;
        };
        return s;
    }
    std::unique_ptr<PayrollFormScreen> openForm()
    {
        // Returns once the form says it is ready, since its sources answer through tasks and not
        // in the constructor. The check inside is an EXPECT because an ASSERT cannot be used in a
        // function that returns a value; if the wait fails, the test goes on with a form that is
        // not ready.
        auto form = std::make_unique<PayrollFormScreen>(container(), formSources());
        form->resize(1366, 768);
        form->show();
        EXPECT_TRUE(waitUntil([&] { return form->isReady(); }));
        return form;
    }
    static void type(QLineEdit* box, const QString& text)
    {
        // Selecting everything first makes the first key replace the old text. The keys go through
        // the box as a user's would, so its validator and its edit signals take part, which
        // setText would not bring about in full. An empty text would press no key and leave the
        // old value in place.
        box->selectAll();
        QTest::keyClicks(box, text);
    }

    // Two allowances, one deduction and one entry whose type is neither, which the form must leave
    // out of both lists. Tests pick entries by position, [0] being the fixed 120, [1] the 10
    // percent and [2] the 3 percent deduction, so a new entry belongs at the end.
    QList<AllowanceDeduction> catalogue_{entryOf(1, "Transport", "allowance", 120, "fixed"),
                                         entryOf(2, "Night bonus", "allowance", 10, "percent"),
                                         entryOf(3, "Pension", "deduction", 3, "percent"),
                                         entryOf(9, "Odd one", "bonus", 1, "fixed")};
    QList<QJsonObject> stored_;
    // Refuses every send while it is true, and is looked at before answersLost_, so a refused send
    // never uses up a lost answer.
    bool storeFails_ = false;
    // How many of the coming sends are booked and then lose their answer. It counts down, so 1
    // spoils just the next send and the one after it is answered.
    int answersLost_ = 0;
    // How many of the coming reads of the groups fail, counted down in the same way. Set to 1
    // together with answersLost_, it makes the look-up that follows the lost send fail too, which
    // leaves the outcome unknown.
    int groupReadsFail_ = 0;
    int groupReads_ = 0;
    // What a look-up of the groups finds. It is filled by a send whose answer was lost, and
    // cleared by a test that wants a group of the same name to count as new.
    QList<PayrollGroup> groups_;
};

// A group whose answer was lost after it was booked is looked for among the
// groups; found, it is saved. When the look-up cannot be done the form says it
// may have been saved, and the group entered again is looked for before it is sent.
// The list a group's form came from (the groups read from the server) is read
// again when the form closes, and says which it was: saved, or perhaps saved
// when no answer came and the group could not be looked up (the form is gone,
// the user is told), and then whether that read of the list succeeded.
TEST_F(PayrollScreensTest, TheListSaysAGroupMayHaveBeenSavedWhenNoAnswerCame)
{
    // Collects the text of each info bar anywhere below the page at the moment of the call. It is
    // asked again at every check, because bars can appear while the test waits.
    const auto messages = [](QWidget& page) {
        QStringList out;
        for (InfoBar* bar : page.findChildren<InfoBar*>())
            out << bar->message();
        return out;
    };
    // The two flags act on different reads. An unanswered save also makes the form's own look-up
    // fail, in the sources of the fixture; listReadFails makes the sandbox server refuse the
    // list's read that comes after the form has closed.
    struct Case {
        const char* name;
        bool answered;
        bool listReadFails;
    };
    const Case cases[] = {{"saved", true, false}, {"no answer, list read", false, false}, {"no answer, list not read", false, true}};
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // This list reads the sandbox server, while the form opened below saves to the fixture's
        // fields. The group therefore never turns up in the list: what is under test is the
        // message and the reading again, not the rows.
        OnlineListScreen<PayrollGroup> list(container(), payrollGroupList(container()));
        int reads = 0;
        QObject::connect(&list, &ListShellBase::loaded, [&reads] { ++reads; });
        list.resize(1366, 768);
        list.show();
        ASSERT_TRUE(waitUntil([&] { return reads > 0 && !list.isLoading(); }, 8000)) << "the first read";
        // Starts the count again once the first read is over, so that the single read expected
        // further down can only be the one caused by the form closing. The wait above also asks
        // for isLoading to be false, or a read still under way could be counted here.
        reads = 0;
        auto form = openForm();
        // Has to be in place before the save, because the form reports its outcome while save
        // runs. The function passed in is how the list gets read again afterwards.
        followPayrollForm(form.get(), &list, [&list] { list.readAgain(); });
        // Another group each time: one whose outcome is unknown is looked up first when entered again.
        form->nameBox()->setText(QStringLiteral("July %1").arg(++n));
        // The location comes before the employee: moving to another location empties the cards, so
        // a row added earlier could be lost.
        form->setLocation(1);
        form->addEmployeeRow(userOf(1, "Nadia", "Cole"));
        // An unanswered save needs both numbers set. The lost answer sends the form to look among
        // the groups, and the failed read keeps it from learning anything there. With the second
        // left at 0 the form would find the group and report it as plainly saved.
        answersLost_ = c.answered ? 0 : 1;
        groupReadsFail_ = c.answered ? 0 : 1;
        // Set only now, after the list's first read has succeeded, so that it strikes the read
        // that follows the save. The form's look-up does not go to this server and is not touched
        // by it.
        if (c.listReadFails)
            server().addFault(sandbox::FaultRule::fail(500, -1, "/payrolls").onlyFor("GET"));
        // As in the program, the page is hidden under the form while it saves.
        list.hide();
        awaitTask(form->save());
        list.show();
        EXPECT_TRUE(waitUntil([&] { return reads == 1; }, 8000));
        const S& s = S::of(&list);
        const QString expected = c.answered        ? s.payrollList_success_groupCreated()
                                 : c.listReadFails ? s.online_lostAnswerNotReadAgain()
                                                   : s.online_lostAnswer();
        // The message is waited for on its own, as it need not be there at the instant the loaded
        // signal arrives. Only then is it counted, so that a bar shown twice would be noticed.
        EXPECT_TRUE(waitUntil([&] { return messages(list).contains(expected); }))
            << messages(list).join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(messages(list).count(expected), 1) << "said once";
        if (c.listReadFails) {
            EXPECT_FALSE(messages(list).contains(s.online_lostAnswer())) << "never 'read again' over a read that failed";
        }
        // The next turn opens a new list whose first read must succeed, so the fault cannot be
        // left standing. Emptying groups_ also keeps this turn's group from being found in the
        // next.
        server().clearFaults();
        groups_.clear();
    }
}

// Three forms save the same group, "July" at location 1. The first loses its answer and finds the
// group; the second loses its answer and cannot look; the third must find what the second left
// behind and send nothing. The second form is destroyed before the third opens, so the knowledge
// that "July" is unsettled has to outlive the form.
TEST_F(PayrollScreensTest, AGroupWhoseAnswerWasLostIsLookedForBeforeItIsSentAgain)
{
    const auto fill = [&](PayrollFormScreen& form) {
        form.nameBox()->setText(QStringLiteral("July"));
        form.setLocation(1);
        form.addEmployeeRow(userOf(1, "Nadia", "Cole"));
    };
    {
        auto form = openForm();
        fill(*form);
        // Stays at -1 if the form never reports an outcome, so a save that ends without closing
        // fails the check below. The signal is connected before save, since it is sent during it.
        int outcome = -1;
        QObject::connect(form.get(), &PayrollFormScreen::closedWith, [&](int o) { outcome = o; });
        answersLost_ = 1;
        awaitTask(form->save());
        EXPECT_EQ(stored_.size(), 1);
        EXPECT_EQ(outcome, PayrollFormScreen::Saved) << "found among the groups: saved";
    }
    // Both lists are emptied so that the second round stands alone: the group booked in the first
    // round has the same name and location, and would otherwise be there to be found.
    stored_.clear();
    groups_.clear();
    {
        auto form = openForm();
        fill(*form);
        int outcome = -1;
        QObject::connect(form.get(), &PayrollFormScreen::closedWith, [&](int o) { outcome = o; });
        answersLost_ = 1;
        groupReadsFail_ = 1;
        awaitTask(form->save());
        EXPECT_EQ(stored_.size(), 1);
        EXPECT_EQ(outcome, PayrollFormScreen::MaybeSaved) << "not looked up: it may have been saved";
    }
    // Both failure counters are back at 0 by now, so the look-up succeeds and a send would be
    // answered. One more read with stored_ still at 1 therefore shows that the form chose not to
    // send.
    auto again = openForm();
    fill(*again);
    int outcome = -1;
    QObject::connect(again.get(), &PayrollFormScreen::closedWith, [&](int o) { outcome = o; });
    const int reads = groupReads_;
    awaitTask(again->save());
    EXPECT_GT(groupReads_, reads) << "looked for first";
    EXPECT_EQ(stored_.size(), 1) << "and not sent again";
    EXPECT_EQ(groups_.size(), 1);
    EXPECT_EQ(outcome, PayrollFormScreen::Saved);
}

// Follows two cards from their opening values to the saved body. Typing does not recalculate at
// once: a card stays pending for half a second after the last key, then reads its boxes. The two
// cards must keep separate waits, and a save must not depend on either having run out.
TEST_F(PayrollScreensTest, EachCardReadsItsOwnBoxesAndSaveSendsWhatIsShown)
{
    auto form = openForm();
    EXPECT_EQ(form->catalogue("allowance").size(), 2) << "an entry of another type is in neither list";
    EXPECT_EQ(form->catalogue("deduction").size(), 1);
    form->setLocation(1);
    form->addEmployeeRow(userOf(2, "Omar", "Haddad"));
    form->addEmployeeRow(userOf(1, "Nadia", "Cole"));
    // Cards stand in the order of adding, not of id or name, and the saved rows keep that order.
    // The check is an ASSERT because the next two lines index into the cards.
    ASSERT_EQ(form->cards().size(), 2u);
    EmployeePayrollCard* omar = form->cards()[0];
    EmployeePayrollCard* nadia = form->cards()[1];
    EXPECT_EQ(omar->durationBox()->text(), QStringLiteral("30"));
    EXPECT_EQ(omar->rateBox()->text(), QStringLiteral("0.00"));
    EXPECT_EQ(omar->netDueBox()->text(), QStringLiteral("0.00"));
    EXPECT_FALSE(omar->content()->isVisible()) << "cards start collapsed";
    omar->setExpanded(true);
    nadia->setExpanded(true);

    // Two rows edited within the half second: both pending, neither dropped.
    type(omar->durationBox(), QStringLiteral("20"));
    type(omar->rateBox(), QStringLiteral("50"));
    type(nadia->rateBox(), QStringLiteral("100.5"));
    EXPECT_TRUE(omar->pending());
    EXPECT_TRUE(nadia->pending());
    // The line is added to Omar, employee 2, while his typed values are still unread. They must
    // survive it: 20 × 50 is 1000, plus the fixed 120 makes the 1120.00 expected below. Nadia
    // keeps her default duration, so hers is 30 × 100.5 = 3015.00.
    form->appendDefinition(2, "allowance", catalogue_[0]);
    ASSERT_TRUE(waitUntil([&] { return !omar->pending() && !nadia->pending(); }));
    EXPECT_EQ(omar->netDueBox()->text(), QStringLiteral("1120.00"));
    EXPECT_EQ(nadia->netDueBox()->text(), QStringLiteral("3015.00"));

    // Typed and saved at once: Save reads the boxes first.
    type(nadia->durationBox(), QStringLiteral("10"));
    QTest::keyClicks(omar->noteBox(), QStringLiteral("Stocktaking"));
    // The spaces around the name are there to be trimmed: the body below must carry "May".
    form->nameBox()->setText(QStringLiteral(" May "));
    form->statusBox()->setCurrentIndex(1);
    // Nothing waits for the half second here, so Nadia's duration of 10 is still pending when save
    // starts. The body must hold 10 × 100.5 = 1005, where the last calculated total was 3015.
    awaitTask(form->save());
    ASSERT_EQ(stored_.size(), 1);
    const QJsonArray rows = stored_[0].value("payrolls").toArray();
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0].toObject().value("expense_for"), QJsonValue(2)) << "in the order added";
    EXPECT_EQ(rows[0].toObject().value("final_total"), QJsonValue(1120.0));
    EXPECT_EQ(rows[0].toObject().value("staff_note"), QJsonValue("Stocktaking"));
    EXPECT_EQ(rows[1].toObject().value("essentials_duration"), QJsonValue(10.0));
    EXPECT_EQ(rows[1].toObject().value("final_total"), QJsonValue(1005.0)) << "the value on screen, not the one of 500 ms ago";
    EXPECT_EQ(stored_[0].value("payroll_group_name"), QJsonValue("May"));
    EXPECT_EQ(stored_[0].value("payroll_group_status"), QJsonValue("final"));
}

// A note that was never read goes out as null and one that was read and is empty goes out as "",
// so the body tells the two apart. The test takes the body after each step without saving, which
// shows that body() itself reads the boxes of a pending row.
TEST_F(PayrollScreensTest, TheNoteStaysNullUntilTheRowIsRead)
{
    auto form = openForm();
    form->setLocation(1);
    form->addEmployeeRow(userOf(6, "Lea", "Roux"));
    EXPECT_TRUE(form->body().value("payrolls").toArray()[0].toObject().value("staff_note").isNull());
    EmployeePayrollCard* lea = form->cards()[0];
    // A unit change recalculates at once and reads no box.
    lea->setUnit(QStringLiteral("hours"));
    EXPECT_TRUE(form->body().value("payrolls").toArray()[0].toObject().value("staff_note").isNull());
    EXPECT_EQ(form->body().value("payrolls").toArray()[0].toObject().value("essentials_duration_unit"), QJsonValue("hours"));
    type(lea->durationBox(), QStringLiteral("31"));
    // The duration ends on the 30 it began with. So it is the reading of the row that turns the
    // note from null into an empty text, and not a changed duration.
    type(lea->durationBox(), QStringLiteral("30"));
    EXPECT_EQ(form->body().value("payrolls").toArray()[0].toObject().value("staff_note"), QJsonValue(""))
        << "a read row sends the note as typed, empty included";
}

// Walks one form through a save with nothing filled in, a name of blanks, a change of location and
// a refusal by the store. The count of stored_ separates the stages: it stays at 0 while the form
// refuses by itself and becomes 1 when the request is really made.
TEST_F(PayrollScreensTest, ValidationAndALocationChange)
{
    auto form = openForm();
    // The form checks name, location and employees in one go and reports all three, instead of
    // stopping at the first error. Nothing is sent.
    awaitTask(form->save());
    EXPECT_FALSE(form->nameError().isEmpty());
    EXPECT_FALSE(form->locationError().isEmpty());
    EXPECT_EQ(form->generalError(), QStringLiteral("You must add employees to the group."));
    EXPECT_TRUE(stored_.isEmpty());

    form->nameBox()->setText(QStringLiteral("   "));
    form->setLocation(1);
    EXPECT_TRUE(form->locationError().isEmpty()) << "choosing a location clears its error";
    form->addEmployeeRow(userOf(1, "Nadia", "Cole"));
    form->addEmployeeRow(userOf(2, "Omar", "Haddad"));
    form->setLocation(1);
    EXPECT_EQ(form->cards().size(), 2u) << "the same location keeps the employees";
    form->setLocation(2);
    EXPECT_TRUE(form->cards().empty()) << "another location clears them";
    // This user is not among the staff of location 2, which has none. The form takes the row as
    // given, so the one error left at the next save is the blank name.
    form->addEmployeeRow(userOf(5, "Sam", "Ortiz"));
    awaitTask(form->save());
    EXPECT_EQ(form->nameError(), QStringLiteral("Group name is required.")) << "blanks are no name";
    EXPECT_TRUE(form->generalError().isEmpty());
    EXPECT_TRUE(stored_.isEmpty());

    storeFails_ = true;
    form->nameBox()->setText(QStringLiteral("June"));
    awaitTask(form->save());
    // The store keeps the body before it throws, so one entry here means that the request was sent
    // and refused. The fields were valid this time.
    EXPECT_EQ(stored_.size(), 1);
    EXPECT_EQ(form->generalError(), QStringLiteral("storePayroll Failed: The name is taken (Status: 422)"))
        << "an answer with a status keeps its form";
    EXPECT_EQ(form->errorTitleLabel()->text(), QStringLiteral("Error")) << "the bar is titled";
    EXPECT_TRUE(form->errorTitleLabel()->isVisibleTo(form.get()));
    EXPECT_EQ(form->cards().size(), 1u) << "a failed save keeps the entries";
    form->errorCloseButton()->click();
    EXPECT_TRUE(form->generalError().isEmpty());
}

TEST_F(PayrollScreensTest, LinesFromTheCatalogueAndMadeOnTheSpot)
{
    // Emptied before the form opens, because the form reads the catalogue while it gets ready.
    // Starting from nothing, any entry found later was learned from a line made in the test.
    catalogue_.clear();
    auto form = openForm();
    form->setLocation(1);
    form->addEmployeeRow(userOf(1, "Nadia", "Cole"));
    form->addEmployeeRow(userOf(2, "Omar", "Haddad"));
    EmployeePayrollCard* nadia = form->cards()[0];
    nadia->setExpanded(true);
    type(nadia->rateBox(), QStringLiteral("40"));
    nadia->flush(); // 30 × 40

    // The line dialog: a blank name or no amount is refused; 12,5 reads 12.5.
    form->newLine(1, "deduction");
    // openDialog gives the dialog by a more general type, hence the cast; a null result means that
    // no dialog opened or that it was another one.
    auto* dialog = dynamic_cast<AddAllowanceDeductionDialog*>(form->openDialog());
    ASSERT_TRUE(dialog);
    // Index 1 is the percentage, as the finished line shows. Typed key by key, "12,555" stops at
    // "12,55": the box takes two decimals and drops the key that would make a third.
    dialog->typeBox()->setCurrentIndex(1);
    QTest::keyClicks(dialog->amountBox(), QStringLiteral("12,555"));
    EXPECT_EQ(dialog->amountBox()->text(), QStringLiteral("12,55"));
    dialog->confirm();
    EXPECT_TRUE(dialog->isVisible()) << "no name";
    dialog->nameBox()->setText(QStringLiteral("Loan"));
    dialog->amountBox()->setText(QStringLiteral("12,5"));
    dialog->confirm();
    // The line reaches the card some time after confirm, so it is waited for. Its four values are
    // the name, the fixed amount, the kind and the percentage, and a percentage line leaves the
    // amount empty.
    ASSERT_TRUE(waitUntil([&] { return nadia->data().deductions.size() == 1; }));
    EXPECT_EQ(nadia->data().deductions[0], (AllowanceDeductionItem{"Loan", std::nullopt, "percent", 12.5}));
    // 12.5 percent of 1200 is 150, and 1200 - 150 is 1050.
    EXPECT_EQ(nadia->netDueBox()->text(), QStringLiteral("1050.00"));
    ASSERT_EQ(form->catalogue("deduction").size(), 1) << "the form learns the line for the other cards";

    // The same line for another employee adds no second definition.
    form->appendNewLine(2, "deduction", {"Loan", std::nullopt, "percent", 12.5});
    EXPECT_EQ(form->catalogue("deduction").size(), 1);
    form->appendDefinition(1, "allowance", entryOf(4, "Bonus", "allowance", 150, "fixed"));
    EXPECT_EQ(nadia->data().allowances[0], (AllowanceDeductionItem{"Bonus", 150.0, "fixed", std::nullopt}));
    // Percentages are taken from the pay alone, not from the pay with allowances: 1200 + 150 -
    // 12.5 % of 1200 is 1200. Taken from 1350 the deduction would be 168.75 and the net 1181.25.
    // Without the loan, 1350 is left.
    EXPECT_EQ(nadia->netDueBox()->text(), QStringLiteral("1200.00"));
    nadia->removeLine("deduction", 0);
    EXPECT_EQ(nadia->netDueBox()->text(), QStringLiteral("1350.00")) << "a removed line recalculates at once";
}

// --- the payment dialog -------------------------------------------------------

PayrollGroup groupOf(QList<PayrollTransactionSummary> transactions)
{
    // The group is always number 40 and final. The payment tests check that 40 comes back as the
    // group a request is addressed to.
    PayrollGroup g;
    g.id = 40;
    g.name = QStringLiteral("May run");
    g.status = QStringLiteral("final");
    g.transactions = std::move(transactions);
    return g;
}

// The first number is the payroll and the second its employee, and two payrolls may share an
// employee. The last value, the reference number, is left empty; the dialog then names the payroll
// by its id, as in "Employee 6 (12)".
PayrollTransactionSummary summary(int id, int employee, const char* status, std::optional<double> total)
{
    return {id, employee, QStringLiteral("Employee %1").arg(employee), total, QString::fromLatin1(status), std::nullopt};
}

// Answers the payment dialog from memory, with switches for each way a call can fail. sources()
// hands out lambdas that point back at this object, so it must stay where it is and outlive the
// dialogs; the tests declare it before them, which makes it the last to be destroyed.
struct PaymentStandIns {
    bool methodsFail = false;
    // Cash is left out on purpose of the default list, so the dialog has to fall back on the first
    // method.
    QList<std::pair<QString, QString>> methods{{"card", "Card"}, {"cheque", "Cheque"}};
    // A payroll that is not in this map cannot be read, and the dialog then does not know what was
    // paid on it. An entry of 0 would mean something else: read, and nothing paid.
    std::map<int, double> paid; // payroll id -> paid so far
    // Holds the requests that went through, in order, each with its group id. A refused or lost
    // one is not here but is counted in sends.
    QList<std::pair<int, QJsonObject>> sent;
    // The sends (counted from 1) that fail, and how.
    std::map<int, bool> failing; // send number -> the answer was lost
    int sends = 0;

    PayrollPaymentSources sources()
    {
        PayrollPaymentSources s;
        s.methods = [this]() -> QCoro::Task<QList<std::pair<QString, QString>>> {
            if (methodsFail)
                throw AppException(QStringLiteral("Network Error"));
            QList<std::pair<QString, QString>> copy = methods;
            co_return copy;
        };
        s.payroll = [this](int id) -> QCoro::Task<Payroll> {
            if (!paid.count(id))
                throw AppException(QStringLiteral("showPayroll: Resource not found."));
            Payroll p;
            p.id = id;
            PaymentLine line(QStringLiteral("cash"), QStringLiteral("2026-05-02 10:00:00"));
            line.amount = paid.at(id);
            p.paymentLines = {line};
            co_return p;
        };
        s.send = [this](int groupId, QJsonObject body) -> QCoro::Task<void> {
            // Counted before the failure is looked up, so each attempt has its own number. With
            // failing[2] set, the second send fails and a retry is send 3, which goes through
            // without anything being reset.
            ++sends;
            if (const auto f = failing.find(sends); f != failing.end()) {
                // The flag chooses between the two failures the dialog must treat differently: a
                // lost answer, after which the payment may exist, and a refusal, after which it
                // does not.
                if (f->second)
                    throw LostAnswerError(QStringLiteral("addPayrollPayment Failed: timed out (Status: null)"));
                throw AppException(QStringLiteral("Validation Error: payments - The amount is too large."));
            }
            sent.append({groupId, body});
            co_return;
        };
        return s;
    }
};

// Five payrolls cover the proposals. 11 is paid, so 0.00; 12 is due, so its whole 1200.50; 13 is
// partly paid, so 1000 - 400 = 600.00; 14 is partly paid but cannot be read, so 0.00 with a note;
// 15 is due, so 80.00.
TEST_F(PayrollScreensTest, PaymentProposalsAndBody)
{
    PaymentStandIns standIns;
    standIns.paid[13] = 400;
    AddPayrollPaymentDialog dialog(container(),
                                   groupOf({summary(11, 5, "paid", 1500), summary(12, 6, "due", 1200.5), summary(13, 7, "partial", 1000),
                                            summary(14, 8, "partial", 900), summary(15, 5, "due", 80)}),
                                   standIns.sources());
    // Settled covers the reads of the partly paid payrolls as well as the methods. A read that
    // fails also settles: payroll 14 has no entry in paid, and the dialog does not wait for it for
    // ever.
    ASSERT_TRUE(waitUntil([&] { return dialog.isSettled(); }));
    const auto texts = [&] {
        QStringList out;
        for (QLineEdit* b : dialog.amountBoxes())
            out << b->text();
        return out;
    };
    EXPECT_EQ(texts(), (QStringList{"0.00", "1200.50", "600.00", "0.00", "80.00"}))
        << "paid: nothing; partial: what is still due, or nothing when that is unknown";
    EXPECT_TRUE(dialog.amountNote(2).isEmpty());
    EXPECT_FALSE(dialog.amountNote(3).isEmpty()) << "the unknown remainder is said";
    EXPECT_EQ(dialog.method(), QStringLiteral("card")) << "no cash among the methods: the first";

    dialog.amountBoxes()[1]->clear();
    QTest::keyClicks(dialog.amountBoxes()[1], QStringLiteral("12,345"));
    EXPECT_EQ(dialog.amountBoxes()[1]->text(), QStringLiteral("12,34"));
    // A note of nothing but spaces counts as no note and is sent as null.
    dialog.noteBox()->setPlainText(QStringLiteral("  "));
    awaitTask(dialog.submit());
    // One request is enough although employee 5 has two payrolls: 11 is left at 0.00 and drops
    // out, so key 5 is free for payroll 15. Payroll 14, also at 0.00, drops out too, which is why
    // employee 8 is not among the keys.
    ASSERT_EQ(standIns.sent.size(), 1);
    EXPECT_EQ(standIns.sent[0].first, 40);
    const QJsonObject payments = standIns.sent[0].second.value("payments").toObject();
    EXPECT_EQ(payments.keys(), (QStringList{"5", "6", "7"})) << "keyed by the employee";
    EXPECT_EQ(payments.value("6").toObject().value("amount"), QJsonValue(12.34));
    EXPECT_EQ(payments.value("5").toObject().value("transaction_id"), QJsonValue(15));
    EXPECT_TRUE(payments.value("7").toObject().value("payment_note").isNull());
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

// A payment whose answer was lost after it was recorded is looked for among
// its payroll's payments before anything is sent again: a second dialog on
// the group finds it and pays nothing twice.
TEST_F(PayrollScreensTest, APaymentWhoseAnswerWasLostIsNotMadeTwice)
{
    // The server's memory in this test, from payroll id to its recorded payments. Both dialogs
    // read and write it, so the second can find what the first one paid.
    std::map<int, QList<PaymentLine>> lines;
    int sends = 0;
    int readsFailing = 0;
    PaymentStandIns standIns;
    PayrollPaymentSources sources = standIns.sources();
    // Replaces the payroll source so that it tells what was really recorded, and the send source
    // below so that it records. Only the methods still come from standIns.
    sources.payroll = [&](int id) -> QCoro::Task<Payroll> {
        if (readsFailing > 0) {
            --readsFailing;
            throw AppException(QStringLiteral("showPayroll Failed: Service Unavailable (Status: 503)"));
        }
        Payroll p;
        p.id = id;
        p.paymentLines = lines[id];
        co_return p;
    };
    sources.send = [&](int, QJsonObject body) -> QCoro::Task<void> {
        ++sends;
        const QJsonObject payments = body.value("payments").toObject();
        for (auto it = payments.begin(); it != payments.end(); ++it) {
            const QJsonObject p = it.value().toObject();
            // The line is built from the values of the request itself, method, time and amount, so
            // a look-up has the same payment to compare with. It is recorded under the payroll's
            // id, although the request is keyed by employee.
            PaymentLine line(p.value("method").toString(), p.value("paid_on").toString());
            line.amount = p.value("amount");
            lines[p.value("transaction_id").toInt()].append(line);
        }
        // Recorded, and the answer never comes.
        if (sends == 1)
            throw LostAnswerError(QStringLiteral("addPayrollPayment Failed: The connection errored (Status: null)"));
        co_return;
    };
    const PayrollGroup group = groupOf({summary(12, 6, "due", 1200.5)});
    {
        AddPayrollPaymentDialog dialog(container(), group, sources);
        ASSERT_TRUE(waitUntil([&] { return dialog.isSettled(); }));
        // Set after the dialog has settled, so that no read made while opening can use up the
        // failure.
        readsFailing = 1; // the look-up right after the send
        awaitTask(dialog.submit());
        EXPECT_EQ(sends, 1);
        EXPECT_EQ(dialog.result(), AddPayrollPaymentDialog::kMaybeSaved) << "the look-up failed: it may have been paid";
    }
    // The group handed over is the same snapshot, still "due" for 1200.50, so this dialog proposes
    // the full amount again. Only a look at the payroll's payments can stop a second send, and
    // that read succeeds now.
    AddPayrollPaymentDialog again(container(), group, sources);
    ASSERT_TRUE(waitUntil([&] { return again.isSettled(); }));
    awaitTask(again.submit());
    EXPECT_EQ(sends, 1) << "found among the payroll's payments: not paid twice";
    EXPECT_EQ(lines[12].size(), 1);
    EXPECT_EQ(again.result(), QDialog::Accepted);
}

TEST_F(PayrollScreensTest, PaymentRefusals)
{
    PaymentStandIns standIns;
    {
        // Both payrolls are paid, so both boxes propose 0.00 and submitting as it stands has
        // nothing to send. An amount typed by hand is still accepted for a paid payroll, as the
        // second submit shows.
        AddPayrollPaymentDialog dialog(container(), groupOf({summary(11, 5, "paid", 1500), summary(12, 5, "paid", 300)}),
                                       standIns.sources());
        ASSERT_TRUE(waitUntil([&] { return !dialog.methodsLoading(); }));
        awaitTask(dialog.submit());
        EXPECT_EQ(dialog.errorText(), QStringLiteral("Please enter at least one payment amount."));
        dialog.amountBoxes()[0]->setText(QStringLiteral("10"));
        dialog.amountBoxes()[1]->setText(QStringLiteral("20"));
        awaitTask(dialog.submit());
        // The payments object has one key per employee, so two payrolls of employee 5 cannot share
        // a request: the second entry would overwrite the first. Each goes in its own, told apart
        // by transaction_id.
        ASSERT_EQ(standIns.sent.size(), 2) << "two payrolls of one employee, both paid, one request each";
        EXPECT_EQ(standIns.sent[0].second.value("payments").toObject().value("5").toObject().value("transaction_id"), QJsonValue(11));
        EXPECT_EQ(standIns.sent[1].second.value("payments").toObject().value("5").toObject().value("transaction_id"), QJsonValue(12));
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
    }
    standIns.sent.clear();
    standIns.methodsFail = true;
    // The methods cannot be read, although there is an amount of 1200 to pay. The dialog must
    // refuse instead of assuming a method, and say why.
    AddPayrollPaymentDialog failed(container(), groupOf({summary(12, 6, "due", 1200)}), standIns.sources());
    ASSERT_TRUE(waitUntil([&] { return !failed.methodsLoading(); }));
    EXPECT_TRUE(failed.methodsFailed());
    awaitTask(failed.submit());
    EXPECT_TRUE(standIns.sent.isEmpty()) << "no method the user saw: nothing is sent as cash";
    EXPECT_EQ(failed.errorText(), S::of(nullptr).addPayrollPayment_methodsLoadError());
    failed.errorCloseButton()->click();
    EXPECT_TRUE(failed.errorText().isEmpty());
}

// Two payrolls of one employee go in two requests; when the second is
// refused the dialog says what was paid, and saving again pays only the rest.
TEST_F(PayrollScreensTest, PaymentOfTwoPayrollsOfOneEmployeeFailingHalfWay)
{
    PaymentStandIns standIns;
    // The second send is refused with an answer, so the dialog knows that nothing of it was
    // booked. Its payroll can be offered again without a look-up.
    standIns.failing[2] = false;
    // Employee 5 has payrolls 11 and 13, so the requests are {11, 12} and then {13}. Two of the
    // three get a reference number; payroll 12 keeps none, to show its id in the message instead.
    QList<PayrollTransactionSummary> ts{summary(11, 5, "due", 1500), summary(12, 6, "due", 1200), summary(13, 5, "due", 300)};
    ts[0].refNo = QStringLiteral("PR0011");
    ts[2].refNo = QStringLiteral("PR0013");
    AddPayrollPaymentDialog dialog(container(), groupOf(ts), standIns.sources());
    ASSERT_TRUE(waitUntil([&] { return dialog.isSettled(); }));
    awaitTask(dialog.submit());
    ASSERT_EQ(standIns.sent.size(), 1) << "the first request went through";
    EXPECT_EQ(standIns.sent[0].second.value("payments").toObject().keys(), (QStringList{"5", "6"}));
    EXPECT_EQ(dialog.paid(), (QSet<int>{11, 12}));
    EXPECT_TRUE(dialog.errorText().contains(QStringLiteral("The amount is too large."))) << dialog.errorText().toStdString();
    EXPECT_TRUE(dialog.errorText().contains(QStringLiteral("Paid: Employee 5 (PR0011), Employee 6 (12). Not paid: Employee 5 (PR0013).")))
        << dialog.errorText().toStdString();
    EXPECT_TRUE(dialog.amountBoxes()[0]->isReadOnly()) << "a paid payroll's amount stays as it was sent";
    EXPECT_FALSE(dialog.amountBoxes()[2]->isReadOnly());
    EXPECT_FALSE(dialog.amountNote(1).isEmpty());
    // 0 is the result a dialog has before it is closed with another, so Accepted and kMaybeSaved
    // are both ruled out.
    EXPECT_EQ(dialog.result(), 0) << "still open";

    // This is send number 3, which has no failure set. Payrolls 11 and 12 are remembered as paid
    // and left out, so the request carries 13 alone.
    awaitTask(dialog.submit());
    ASSERT_EQ(standIns.sent.size(), 2);
    const QJsonObject second = standIns.sent[1].second.value("payments").toObject();
    EXPECT_EQ(second.keys(), QStringList{"5"}) << "only what is still unpaid";
    EXPECT_EQ(second.value("5").toObject().value("transaction_id"), QJsonValue(13));
    EXPECT_EQ(dialog.result(), QDialog::Accepted);

    // Closed after a part was paid: the group is read again all the same.
    PaymentStandIns again;
    again.failing[2] = false;
    AddPayrollPaymentDialog closed(container(), groupOf(ts), again.sources());
    ASSERT_TRUE(waitUntil([&] { return closed.isSettled(); }));
    awaitTask(closed.submit());
    // Cancel would normally reject, but 11 and 12 have been paid by now. Accepted tells the caller
    // that something changed and the group has to be read again.
    closed.cancelButton()->click();
    EXPECT_EQ(closed.result(), QDialog::Accepted);

    // A lost answer half-way: the dialog closes for the group to be read, nothing is sent again.
    PaymentStandIns lost;
    lost.failing[2] = true;
    AddPayrollPaymentDialog maybe(container(), groupOf(ts), lost.sources());
    ASSERT_TRUE(waitUntil([&] { return maybe.isSettled(); }));
    awaitTask(maybe.submit());
    // paid is empty here, so a look-up of payroll 13 fails as well and the outcome stays unknown.
    // Two sends in all means that the lost one was not repeated.
    EXPECT_EQ(maybe.result(), AddPayrollPaymentDialog::kMaybeSaved);
    EXPECT_EQ(lost.sends, 2);
}

// --- read from the sandbox ----------------------------------------------------

// No server took the request: the user reads the program's own words in
// their language, not the transport's English.
TEST_F(PayrollScreensTest, AGroupSavedWithNoServerIsSaidInTheUsersLanguage)
{
    // Fetched while the server still runs; the write below then finds nobody to talk to.
    const OnlineRepository& repository = container().read(essentialsRepositoryProvider);
    stopServer();
    // Stays empty if the write returns without throwing, which the ASSERT after the try then
    // catches. NoAnswerError is caught first, because the general handler would take it too and
    // count it as a failure.
    std::optional<QString> shown;
    try {
        awaitTask(repository.write(payroll_endpoints::store(), QJsonObject{{"payroll_group_name", "June"}}));
    } catch (const NoAnswerError& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("(Status: null)"))) << "the log keeps what the transport said";
        // The label is never shown. It is there for its locale, from which onlineFailureText picks
        // the language, apart from the default locale of the program.
        QLabel arabic;
        arabic.setLocale(QLocale(QStringLiteral("ar")));
        shown = onlineFailureText(e, &arabic);
    } catch (const std::exception& e) {
        FAIL() << "not told apart: " << e.what();
    }
    ASSERT_TRUE(shown);
    EXPECT_NE(*shown, S::of(nullptr).online_noAnswer()) << "not the English text";
    EXPECT_TRUE(shown->contains(QChar(0x062E))) << shown->toStdString(); // an Arabic letter
    // The name of the request belongs to the log text and must not reach the user.
    EXPECT_FALSE(shown->contains(QStringLiteral("storePayroll")));
}

TEST_F(PayrollScreensTest, GroupAndIndividualDetailsFromTheSandbox)
{
    const OnlineRepository& repository = container().read(essentialsRepositoryProvider);
    const OnlinePage<PayrollGroup> first = awaitTask(repository.page<PayrollGroup>(payroll_endpoints::groups(1)));
    EXPECT_EQ(first.data.size(), 25);
    ASSERT_GT(first.lastPage(), 1) << "more than a page of groups";
    const OnlinePage<PayrollGroup> second = awaitTask(repository.page<PayrollGroup>(payroll_endpoints::groups(2)));
    EXPECT_FALSE(second.data.isEmpty()) << "the second page is reachable";
    const OnlinePage<Payroll> individual = awaitTask(repository.page<Payroll>(payroll_endpoints::individual(1)));
    EXPECT_FALSE(individual.data.isEmpty());

    // A final group of several employees.
    std::optional<PayrollGroup> final;
    // Looks through the first page for a final group of the main store and keeps the last that
    // fits. A copy is kept, so the screens below depend only on its id and name.
    for (const PayrollGroup& g : first.data)
        if (g.status == QLatin1String("final") && g.locationName == QLatin1String("Main Store"))
            final = g;
    ASSERT_TRUE(final);
    PayrollGroupDetailsScreen group(container(), final->id);
    group.resize(1366, 768);
    group.show();
    ASSERT_TRUE(waitUntil([&] { return !group.loading(); }, 8000));
    ASSERT_TRUE(group.group()) << group.errorText().toStdString();
    EXPECT_EQ(group.transactionRows().size(), 3);
    EXPECT_TRUE(group.titleLabel()->text().contains(*final->name));
    EXPECT_TRUE(group.addPaymentButton()->isEnabled()) << "final, and the user may record payments";

    {
        // This also reaches the screen opened above, which follows the profile. That is why its
        // payment button was checked first. The rights stay in force for the rest of the test, and
        // viewing all payrolls is enough for the details read below.
        setProfile(essentialsProfile({"Cashier"}, {"essentials.view_all_payroll"}));
        PayrollGroupDetailsScreen viewer(container(), final->id);
        ASSERT_TRUE(waitUntil([&] { return !viewer.loading(); }, 8000));
        ASSERT_TRUE(viewer.group());
        EXPECT_FALSE(viewer.addPaymentButton()->isEnabled()) << "the status alone does not offer payments";
    }

    const int payrollId = group.group()->transactions->at(0).transactionId;
    PayrollDetailsScreen details(container(), payrollId);
    details.show();
    // Waits for either the payroll or an error, so that a failed read ends the wait at once and
    // its text appears in the message of the next check.
    ASSERT_TRUE(waitUntil([&] { return details.payroll() || !details.errorText().isEmpty(); }, 8000));
    ASSERT_TRUE(details.payroll()) << details.errorText().toStdString();
    const QStringList shown = details.shownTexts();
    EXPECT_TRUE(shown.contains(QStringLiteral("Transport allowance:")));
    EXPECT_TRUE(shown.contains(QStringLiteral("Salary Details")));
    EXPECT_TRUE(details.titleLabel()->text().startsWith(QStringLiteral("Payroll Details: PR")));
}

// A percentage line the server sent without its amount reads "N/A": no
// share of the gross worked out here stands beside the server's total.
TEST_F(PayrollScreensTest, APercentageLineWithoutItsAmountReadsNotApplicable)
{
    const OnlinePage<Payroll> individual =
        awaitTask(container().read(essentialsRepositoryProvider).page<Payroll>(payroll_endpoints::individual(1)));
    ASSERT_FALSE(individual.data.isEmpty());
    const int id = individual.data.first().id;
    // Written straight into the table, before the screen is made, because the screen reads the
    // payroll when it opens. Both percentage lines have a null amount; the fixed loan of 25 keeps
    // its own, to show that only lines without an amount are affected.
    server().database().exec(
        "UPDATE essentials_payrolls SET allowances = '[{\"name\":\"Night bonus\",\"amount\":null,\"type\":\"percent\","
        "\"percent\":5}]', deductions = '[{\"name\":\"Tax\",\"amount\":null,\"type\":\"percent\",\"percent\":10},"
        "{\"name\":\"Loan\",\"amount\":25,\"type\":\"fixed\"}]' WHERE id = " + std::to_string(id));
    PayrollDetailsScreen details(container(), id);
    details.show();
    ASSERT_TRUE(waitUntil([&] { return details.payroll() || !details.errorText().isEmpty(); }, 8000));
    ASSERT_TRUE(details.payroll()) << details.errorText().toStdString();
    const QStringList shown = details.shownTexts();
    const QString na = S::of(&details).common_notApplicable();
    EXPECT_TRUE(shown.contains(QStringLiteral("+ %1 (5.0%)").arg(na))) << shown.join(QStringLiteral(" | ")).toStdString();
    EXPECT_TRUE(shown.contains(QStringLiteral("- %1 (10.0%)").arg(na))) << shown.join(QStringLiteral(" | ")).toStdString();
    // Looks for the sign and the digits separately, so that whatever the money format puts between
    // them does not matter.
    EXPECT_TRUE(std::any_of(shown.begin(), shown.end(), [](const QString& t) {
        return t.startsWith(QStringLiteral("- ")) && t.contains(QStringLiteral("25.00"));
    })) << "a fixed line keeps its amount";
}

// Takes a group through its whole life on the sandbox server: stored as final, found in the list,
// paid in part, then paid in full. The bodies come from the same payroll functions throughout, so
// they and the server have to agree on each total.
TEST_F(PayrollScreensTest, AGroupMadeFinalIsPaidInTwoGoes)
{
    const OnlineRepository& repository = container().read(essentialsRepositoryProvider);
    std::vector<EmployeePayrollFormData> rows;
    for (const int user : {1, 2, 6}) {
        EmployeePayrollFormData r;
        r.employeeId = user;
        r.duration = 20;
        r.amountPerUnitDuration = 50;
        r.allowances = {payroll::lineOf("Transport allowance", payroll::kFixed, 100), payroll::lineOf("Night", payroll::kPercent, 10)};
        r.deductions = {payroll::lineOf("Uniform", payroll::kFixed, 25)};
        // Worked out last, from the fields set above: 20 × 50 = 1000, plus 100 fixed, plus 10
        // percent of 1000, less 25, gives 1175. The server must report the same total further
        // down.
        r.calculatedTotal = payroll::netDue(r);
        rows.push_back(r);
    }
    // Next month, which the body then takes as its first day. addMonths stays within the month it
    // lands in: 31 January becomes the last day of February, and so 1 February.
    const QDate month = QDate::currentDate().addMonths(1);
    awaitTask(repository.write(payroll_endpoints::store(), payroll::groupBody(
        {QStringLiteral("Three of Main Store"), QStringLiteral("final"), 1, QDate(month.year(), month.month(), 1), true}, rows)));
    std::optional<PayrollGroup> made;
    for (const PayrollGroup& g : awaitTask(repository.page<PayrollGroup>(payroll_endpoints::groups(1))).data)
        if (g.name == QLatin1String("Three of Main Store"))
            made = g;
    ASSERT_TRUE(made) << "the new group is listed";
    EXPECT_EQ(made->status, QStringLiteral("final"));
    ASSERT_TRUE(made->transactions);
    ASSERT_EQ(made->transactions->size(), 3);
    EXPECT_EQ(made->transactions->at(0).finalTotal, 1175.0);
    const Payroll one = awaitTask(repository.whole<Payroll>(payroll_endpoints::show(made->transactions->at(0).transactionId)));
    ASSERT_TRUE(one.allowancesDetails);
    EXPECT_EQ(one.allowancesDetails->size(), 2);

    // A copy taken before any payment, so its statuses stay as they were when the group was made.
    // The second go uses the summaries read again afterwards.
    const QList<PayrollTransactionSummary> ts = *made->transactions;
    const payroll::PaymentDraft draft{QDateTime::currentDateTime(), QStringLiteral("cash"), QStringLiteral("May"), std::nullopt};
    // The amounts match the payrolls by position. The first is paid whole, the second gets 500 of
    // its 1175 and the third nothing. Three different employees share one request, so the first
    // batch is the only one needed.
    awaitTask(repository.write(payroll_endpoints::addPayment(made->id), payroll::paymentBatches(ts, {"1175.00", "500", "0"}, draft).at(0).body));
    const PayrollGroup after = awaitTask(payroll_endpoints::readGroup(repository, made->id));
    EXPECT_EQ(after.paymentStatus, QStringLiteral("partial")) << "the group's payment status follows";
    EXPECT_EQ(after.transactions->at(0).paymentStatus, QStringLiteral("paid"));
    // The second go proposes what the partly paid payroll still owes.
    const Payroll partlyPaid = awaitTask(repository.whole<Payroll>(payroll_endpoints::show(ts.at(1).transactionId)));
    // 1175 - 500 leaves 675. What was paid comes from the payroll's own payments, since the
    // summary says no more than "partial".
    const payroll::Proposal rest = payroll::proposal(after.transactions->at(1), payroll::paidSoFar(partlyPaid));
    EXPECT_EQ(payroll::proposalText(rest), QStringLiteral("675.00"));
    // The first payroll is paid already, so it gets "0" and is left out. The other two get what
    // they still owe, and with that the group as a whole becomes paid.
    awaitTask(repository.write(payroll_endpoints::addPayment(made->id),
                               payroll::paymentBatches(after.transactions.value(), {"0", payroll::proposalText(rest), "1175"}, draft).at(0).body));
    EXPECT_EQ(awaitTask(payroll_endpoints::readGroup(repository, made->id)).paymentStatus, QStringLiteral("paid"));

    // The server finds each entry by its employee: one keyed by the payroll's
    // own id is refused, and nothing of it is booked.
    const int paymentsBefore = int(server().database().rows("SELECT id FROM essentials_payroll_payments").size());
    const PayrollTransactionSummary& t = ts.at(0);
    // Differs from a good body in its key alone: the payroll's id stands where the employee's
    // should be, while transaction_id inside is right.
    const QJsonObject byPayroll{{"payments", QJsonObject{{QString::number(t.transactionId),
                                                         QJsonObject{{"transaction_id", t.transactionId}, {"amount", 1.0},
                                                                     {"method", "cash"}, {"paid_on", "2026-05-31 10:00:00"}}}}}};
    // If the two ids happened to be equal, the key would be valid and the refusal below would
    // prove nothing.
    ASSERT_NE(t.transactionId, t.employeeId);
    EXPECT_THROW(awaitTask(repository.write(payroll_endpoints::addPayment(made->id), byPayroll)), AppException);
    EXPECT_EQ(int(server().database().rows("SELECT id FROM essentials_payroll_payments").size()), paymentsBefore);
}

// The program's base font is sized in pixels: each payroll page still shows
// its headings larger than its text, and no font is sized below zero.
TEST_F(PayrollScreensTest, HeadingsAreLargerThanTheTextUnderThePixelSizedProgramFont)
{
    // Made before the pages, so that all of them are built under it. The last check covers every
    // page made from here on.
    ProgramBaseFont font;
    auto form = openForm();
    form->setLocation(1);
    form->addEmployeeRow(userOf(1, "Nadia", "Cole"));
    form->cards()[0]->setExpanded(true);
    form->appendDefinition(1, "allowance", catalogue_[0]);

    const OnlineRepository& repository = container().read(essentialsRepositoryProvider);
    const QList<PayrollGroup> groups = awaitTask(repository.page<PayrollGroup>(payroll_endpoints::groups(1))).data;
    ASSERT_FALSE(groups.isEmpty());
    PayrollGroupDetailsScreen group(container(), groups.at(1).id);
    group.show();
    // Waits for the group itself, because the next screen and the dialog are both made from its
    // data.
    ASSERT_TRUE(waitUntil([&] { return group.group().has_value(); }, 8000));
    PayrollDetailsScreen details(container(), group.group()->transactions->at(0).transactionId);
    details.show();
    ASSERT_TRUE(waitUntil([&] { return details.payroll().has_value(); }, 8000));
    // Its map of payments is empty, so a partly paid payroll would be shown with an unknown
    // remainder. The dialog settles all the same, and the headings do not depend on it.
    PaymentStandIns standIns;
    AddPayrollPaymentDialog dialog(container(), *group.group(), standIns.sources());
    ASSERT_TRUE(waitUntil([&] { return dialog.isSettled(); }));

    // The employee card is named apart from the form that holds it. The check takes the largest
    // label of a page, so a card with small headings could otherwise hide behind the form's own.
    const std::pair<const char*, const QWidget*> pages[] = {
        {"form", form.get()}, {"employee card", form->cards()[0]}, {"group details", &group}, {"details", &details},
        {"payment dialog", &dialog}};
    for (const auto& [name, page] : pages)
        EXPECT_GT(largestLabelPixels(*page), font.pixels()) << name;
    EXPECT_EQ(ProgramBaseFont::sizeWarnings(), 0);
}

// Beside the pane of a 1366 wide window, in Arabic, both lists fit the page:
// none scrolls sideways, so no amount is cut at the edge of the view, and
// each amount fits its column.
TEST_F(PayrollScreensTest, PayrollListsShowWholeAmountsAt1366)
{
    // Set from inside the function below, which makes the screen as a child of the widget it is
    // given. The window therefore has to be kept for as long as the screen is used.
    PayrollListScreen* screen = nullptr;
    const auto window = besideThePaneAt1366(QLocale(QStringLiteral("ar")), [&](QWidget* parent) {
        return screen = new PayrollListScreen(container(), parent);
    });
    // Generic because the two lists hold different row types. An ASSERT that fails in here leaves
    // this lambda and not the test, so the second list is still checked.
    const auto check = [&](auto* list, const char* name) {
        ASSERT_TRUE(waitUntil([&] { return list->stateName() == "rows" && !list->table()->rows().empty(); }, 8000)) << name << " " << list->stateName().toStdString();
        waitUntil([] { return false; }, 200); // laid out
        QTableView* view = list->table()->view();
        // A scroll bar whose maximum is 0 has nowhere to go, which means that the columns together
        // are no wider than the view.
        EXPECT_EQ(view->horizontalScrollBar()->maximum(), 0) << name << " scrolls sideways";
        for (int c = 0; c < view->model()->columnCount(); ++c) {
            // A hidden column has no place on screen to measure. For the others both edges must
            // lie inside the view: one starting at 1200 and 150 wide needs a view of at least
            // 1350.
            if (view->isColumnHidden(c))
                continue;
            const int x = view->horizontalHeader()->sectionViewportPosition(c);
            EXPECT_GE(x, 0) << name << " column " << c;
            EXPECT_LE(x + view->horizontalHeader()->sectionSize(c), view->viewport()->width()) << name << " column " << c;
        }
    };
    check(screen->groupList(), "groups");
    screen->setIndividual(true);
    check(screen->individualList(), "payrolls");
}

// Beside the open pane of a 1366 wide window, in the program's font, in
// English and in Arabic, the sandbox's payrolls with their longest names,
// months, authors and amounts (in euros) show whole in both views, titles too.
TEST_F(PayrollScreensTest, TheLongestDemoTextsShowWholeAt1366)
{
    ProgramTextFont font;
    BusinessDetails business;
    BusinessDetailsCurrency euro;
    euro.symbol = QStringLiteral("€");
    business.currency = euro;
    business.currencyPrecision = 2;
    // The fixture starts without a business profile, so amounts would have no symbol. Setting one
    // with the euro and two decimals before the screens are made gives the longer texts this test
    // is about.
    container().read(businessDetailsProvider).setData(business);
    for (const char* lang : {"en", "ar"}) {
        SCOPED_TRACE(lang);
        const QLocale locale = l10n::interfaceLocale(QString::fromLatin1(lang));
        // The default locale and the application's style belong to the whole process, not to this
        // window. Both are put back after the loop.
        QLocale::setDefault(locale);
        // The program's style sheet: English light, Arabic dark.
        auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
        AppTheme::apply(*app, locale.textDirection() == Qt::RightToLeft);
        PayrollListScreen* screen = nullptr;
        const auto window = besideThePaneAt1366(locale, [&](QWidget* parent) {
            return screen = new PayrollListScreen(container(), parent);
        });
        const auto check = [&](auto* list, const char* name) {
            ASSERT_TRUE(waitUntil([&] { return list->stateName() == "rows" && !list->table()->rows().empty(); }, 8000))
                << name;
            waitUntil([] { return false; }, 200); // laid out
            EXPECT_EQ(list->table()->view()->horizontalScrollBar()->maximum(), 0) << name << " scrolls sideways";
            // Compared with an empty list, and not just tested for being empty, so that a failure
            // prints the texts that were cut.
            EXPECT_EQ(cutTexts(*list->table()), QStringList()) << name;
            // The row's button fits its column, in each of the languages.
            QTableView* view = list->table()->view();
            // The first column's widget may be the button itself or a holder with the button
            // inside, so both are tried before giving up.
            QWidget* cell = view->indexWidget(view->model()->index(0, 0));
            ASSERT_NE(cell, nullptr) << name;
            auto* button = qobject_cast<QToolButton*>(cell);
            if (!button)
                button = cell->findChild<QToolButton*>();
            ASSERT_NE(button, nullptr) << name;
            // Kept because the loop below writes the word of each language into the real button.
            // It is put back afterwards, so that the pictures show the right one.
            const QString shown = button->text();
            for (l10n::Language language : l10n::kAllLanguages) {
                // Measured in every language whatever the current one is, against the width the
                // column has now. A column that just fits the English word would fail here for a
                // longer one.
                button->setText(S::forLanguage(language).phrase_actions());
                EXPECT_LE(button->sizeHint().width(), view->horizontalHeader()->sectionSize(0))
                    << name << " " << button->text().toStdString();
            }
            button->setText(shown);
        };
        check(screen->groupList(), "groups");
        const QString shots = qEnvironmentVariable("MORQUENT_SCREENSHOT_DIR");
        if (!shots.isEmpty())
            window->grab().save(QStringLiteral("%1/payroll_groups_1366_%2.png").arg(shots, QString::fromLatin1(lang)));
        // The day a group was made, in the form of the module's other days.
        for (const PayrollGroup& g : screen->groupList()->table()->rows())
            EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d\\d/\\d\\d/\\d{4}$"))
                            .match(screen->groupList()->allColumns().back().text(g))
                            .hasMatch())
                << g.createdAt.value_or(QString()).toStdString();
        // The second list is checked after the switch, when it is the one on screen and has been
        // given its width.
        screen->setIndividual(true);
        check(screen->individualList(), "payrolls");
        if (!shots.isEmpty())
            window->grab().save(QStringLiteral("%1/payroll_individual_1366_%2.png").arg(shots, QString::fromLatin1(lang)));
    }
    // Reached even when a check above gives up early, since an ASSERT inside check leaves only
    // that lambda. Tests that run later in the same process would otherwise inherit Arabic and the
    // dark style.
    QLocale::setDefault(QLocale(QStringLiteral("en")));
    AppTheme::apply(*qobject_cast<QApplication*>(QCoreApplication::instance()), false);
}

TEST_F(PayrollScreensTest, Screenshots)
{
    const QString dir = qEnvironmentVariable("MORQUENT_SCREENSHOT_DIR");
    // Skipped, not failed, when no directory is named, so an ordinary run neither needs a place
    // for pictures nor writes any.
    if (dir.isEmpty())
        GTEST_SKIP() << "set MORQUENT_SCREENSHOT_DIR to take them";
    ProgramBaseFont font; // drawn in the program's own kind of font
    auto form = openForm();
    form->nameBox()->setText(QStringLiteral("Main Store May 2026"));
    form->setLocation(1);
    form->addEmployeeRow(userOf(1, "Nadia", "Cole"));
    form->addEmployeeRow(userOf(2, "Omar", "Haddad"));
    form->addEmployeeRow(userOf(6, "Lea", "Roux"));
    EmployeePayrollCard* nadia = form->cards()[0];
    nadia->setExpanded(true);
    nadia->rateBox()->setText(QStringLiteral("150"));
    // Makes the card read its boxes now instead of after the half second: 30 × 150 = 4500. With
    // the three lines below the net due becomes 4500 + 120 + 450 - 135 = 4935.
    nadia->flush();
    form->appendDefinition(1, "allowance", catalogue_[0]);
    form->appendDefinition(1, "allowance", catalogue_[1]);
    form->appendDefinition(1, "deduction", catalogue_[2]);

    const OnlineRepository& repository = container().read(essentialsRepositoryProvider);
    const QList<PayrollGroup> groups = awaitTask(repository.page<PayrollGroup>(payroll_endpoints::groups(1))).data;
    PayrollGroupDetailsScreen group(container(), groups.at(1).id);
    group.resize(1366, 768);
    group.show();
    ASSERT_TRUE(waitUntil([&] { return group.group().has_value(); }, 8000));
    PayrollDetailsScreen details(container(), group.group()->transactions->at(0).transactionId);
    details.resize(1366, 768);
    details.show();
    ASSERT_TRUE(waitUntil([&] { return details.payroll().has_value(); }, 8000));
    PaymentStandIns standIns;
    // Changed before the dialog is made, because the dialog asks for the methods as it opens. With
    // cash in the list the picture shows the usual choice.
    standIns.methods = {{"cash", "Cash"}, {"bank_transfer", "Bank Transfer"}};
    AddPayrollPaymentDialog dialog(container(), *group.group(), standIns.sources());
    dialog.show();
    forEachLook([&](const QString& theme, const char* lang) {
        // Set for each look before its pictures are taken, so that whatever reads the default
        // locale from then on follows the language of the picture.
        QLocale::setDefault(l10n::interfaceLocale(QString::fromLatin1(lang)));
        saveScreenshot(form.get(), dir, QStringLiteral("payroll_form"), theme, lang);
        saveScreenshot(&group, dir, QStringLiteral("payroll_group_details"), theme, lang);
        saveScreenshot(&details, dir, QStringLiteral("payroll_details"), theme, lang);
        saveScreenshot(&dialog, dir, QStringLiteral("payroll_payment_dialog"), theme, lang);
    });
    // The default locale is shared by the process, so it is put back for the tests that follow.
    QLocale::setDefault(QLocale(QStringLiteral("en")));
}

} // namespace
