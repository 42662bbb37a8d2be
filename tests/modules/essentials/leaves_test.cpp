// The leave requests: their cells and statuses, the drop-down of a pending
// request for the holders of the right to approve (and no edit, the server
// having no update for a request), a status change answered 200, 403 and
// 422, the application form's checks and body, and every page reachable.

#include "hr_time_fixture.h"

#include "features/permissions_profile/providers/user_auth_profile_provider.h"
#include "modules/essentials/leaves/views/leaves.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QScrollBar>
#include <QTableView>

namespace {

// Builds one leave request as the server sends it, for the fake pages below. Requests differ only
// in id, status and day count; the three days by default match 1 to 3 December. Passing
// std::nullopt leaves duration_days out altogether, which is how a request without a day count is
// tested. The reference number follows the id: 7 gives LEAVE2026/7.
QJsonObject leaveRow(int id, const char* status, std::optional<int> days = 3)
{
    QJsonObject o{{"id", id}, {"essentials_leave_type_id", "1"}, {"user_id", 5}, {"start_date", "2026-12-01"},
                  {"end_date", "2026-12-03"}, {"status", status}, {"ref_no", QStringLiteral("LEAVE2026/%1").arg(id)},
                  {"leave_type_name", "Annual leave"}, {"user_full_name", "Mr Cashier"}, {"reason", "Family visit"}};
    if (days)
        o.insert("duration_days", *days);
    return o;
}

class LeavesTest : public HrTimeTest
{
protected:
    void SetUp() override
    {
        HrTimeTest::SetUp();
        server_->on("GET", "/leave-types", FakeAnswer{200, R"({"data":[{"id":1,"leave_type":"Annual leave"},{"id":4,"leave_type":"Sick"}]})"});
        // A function and not a fixed answer, because the reply depends on the page asked for. A
        // request without a page gets the first one.
        server_->on("GET", "/leaves", [](const ApiRequest& r) {
            int page = 1;
            for (const auto& [k, v] : r.query)
                if (k == QLatin1String("page"))
                    page = v.toInt();
            // The 26th request stands alone on page 2, so it can only be seen by a screen that
            // really changes pages.
            if (page == 2)
                return hrPage(QJsonArray{leaveRow(26, "pending")}, 2, 2, 26);
            // Index in the list is id minus one. The first five cover the spellings and statuses
            // the tests look at: 0 "pending", 1 "Approved" without a day count, 2 "Pending" with a
            // capital, 3 "rejected", 4 "cancelled". The loop fills the page up to 25.
            QJsonArray rows{leaveRow(1, "pending"), leaveRow(2, "Approved", std::nullopt), leaveRow(3, "Pending"),
                            leaveRow(4, "rejected"), leaveRow(5, "cancelled")};
            for (int i = 6; i <= 25; ++i)
                rows.append(leaveRow(i, "approved"));
            return hrPage(rows, 1, 2, 26);
        });
    }
    std::unique_ptr<LeaveListScreen> open()
    {
        auto screen = std::make_unique<LeaveListScreen>(container(), leaveList());
        screen->resize(1366, 768);
        screen->show();
        // Waits for the list to settle as well as for rows, so that no loading is still under way
        // when a test starts counting requests.
        EXPECT_TRUE(waitUntil([&] { return settled(*screen) && !screen->rows().empty(); }));
        return screen;
    }
    static const ListColumn<Leave>& column(LeaveListScreen& screen, const char* key)
    {
        for (const auto& c : screen.allColumns())
            if (c.key == QLatin1String(key))
                return c;
        // A function that returns a reference has no empty answer to give, so a missing key ends
        // the test with an exception that carries the key.
        throw std::runtime_error(key);
    }
    // The drop-down of a row, or none.
    static QComboBox* statusBox(LeaveListScreen& screen, size_t row, QWidget* parent)
    {
        // The cell belongs to the given parent, which must outlive the use of the box. A cell that
        // is null or some other widget comes out of the cast as null, meaning that no change is
        // offered.
        return qobject_cast<QComboBox*>(column(screen, "action").cell(screen.rows()[row], parent));
    }
};

TEST_F(LeavesTest, TheCellsAndTheStatusesInWords)
{
    auto screen = open();
    ASSERT_EQ(screen->rows().size(), 25u);
    const auto text = [&](size_t row, const char* key) { return column(*screen, key).text(screen->rows()[row]); };
    // The day count is added in brackets only where the server sent one: row 0 has 3 days, row 1
    // has none and ends after the dates.
    EXPECT_EQ(text(0, "date"), QStringLiteral("2026-12-01 – 2026-12-03 (3 days)"));
    EXPECT_EQ(text(1, "date"), QStringLiteral("2026-12-01 – 2026-12-03"));
    EXPECT_EQ(text(0, "status"), QStringLiteral("Pending"));
    EXPECT_EQ(text(1, "status"), QStringLiteral("Approved")) << "any letter case";
    EXPECT_EQ(text(3, "status"), QStringLiteral("rejected")) << "an unknown status as sent";
    EXPECT_EQ(text(4, "status"), QStringLiteral("Cancelled"));
    const auto sent = sentWith("GET").front(); // a copy: the list is a temporary
    // The first GET recorded is the list's own. With 25 to a page, the 26 requests need two pages.
    EXPECT_EQ(sent.queryValue("per_page"), QStringLiteral("25"));
    EXPECT_EQ(sent.queryValue("page"), QStringLiteral("1"));

    // The 26th request is on the second page, and reached.
    screen->goToPage(2);
    // Both conditions are needed: the page number alone could change before its rows have arrived.
    ASSERT_TRUE(waitUntil([&] { return settled(*screen) && screen->page() == 2; }));
    ASSERT_EQ(screen->rows().size(), 1u);
    EXPECT_EQ(screen->rows()[0].id, 26);
}

TEST_F(LeavesTest, OnlyAPendingRequestOffersItsStatusAndOnlyToWhoMayApprove)
{
    // Declared outside the two blocks so that it can hold the boxes of both screens.
    QWidget parent;
    {
        setProfile(essentialsProfile({"Manager"}, {"essentials.approve_leave", "essentials.crud_all_leave"}));
        auto screen = open();
        QComboBox* box = statusBox(*screen, 0, &parent);
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->placeholderText(), QStringLiteral("Change Status"));
        ASSERT_EQ(box->count(), 2);
        EXPECT_EQ(box->itemText(0), QStringLiteral("Approve"));
        EXPECT_EQ(box->itemText(1), QStringLiteral("Cancel/Reject"));
        // The status column reads both spellings as "Pending", but the offer to change is made for
        // the exact lower-case code only. Row 1 below is refused because it is already decided.
        EXPECT_EQ(statusBox(*screen, 2, &parent), nullptr) << "\"Pending\" is not exactly \"pending\"";
        EXPECT_EQ(statusBox(*screen, 1, &parent), nullptr);
        // A request is never edited here: the server has no update for one.
        EXPECT_TRUE(screen->rowMenu(screen->rows()[0]).empty());
        // The form is asked for directly as well, since an empty menu alone would not prove that
        // no editing form can open.
        screen->openForm(screen->rows()[0]);
        EXPECT_EQ(screen->openDialog(), nullptr);
        EXPECT_TRUE(screen->addButton()->isVisible()) << "crud_all_leave applies";

        setConnected(false);
        ASSERT_TRUE(waitUntil([&] { return !screen->addButton()->isVisible(); }));
        EXPECT_EQ(statusBox(*screen, 0, &parent), nullptr) << "offline, no change";
        // Only the means to change goes away offline; the status itself stays readable.
        EXPECT_EQ(column(*screen, "status").text(screen->rows()[0]), QStringLiteral("Pending"));
        // Puts the connection back, as the next block expects the add button to be shown.
        setConnected(true);
    }
    {
        // Applying for one's own leave grants no approval.
        setProfile(essentialsProfile({"Cashier"}, {"essentials.crud_own_leave"}));
        auto screen = open();
        EXPECT_TRUE(screen->addButton()->isVisible());
        // The same pending row that offered a box to the manager offers none here.
        EXPECT_EQ(statusBox(*screen, 0, &parent), nullptr);
    }
}

// Beside the pane of a 1366 wide window, in Arabic: the cashier sees no
// empty Action column and the list does not scroll sideways, for the cashier
// and for who may approve; a request's dates and day count fit their cell.
TEST_F(LeavesTest, TheListFitsBesideThePaneAt1366)
{
    struct Case {
        QJsonObject profile;
        bool action;
    };
    // The same window is measured twice: without the Action column for the cashier, and with it
    // for the manager, where the other columns have less room.
    const Case cases[] = {{essentialsProfile({"Cashier"}, {"essentials.crud_own_leave"}), false},
                          {essentialsProfile({"Manager"}, {"essentials.approve_leave", "essentials.crud_all_leave"}), true}};
    for (const Case& c : cases) {
        setProfile(c.profile);
        QWidget window;
        window.setLocale(QLocale(QStringLiteral("ar")));
        window.setLayoutDirection(Qt::RightToLeft);
        auto* row = new QHBoxLayout(&window);
        row->setContentsMargins(0, 0, 0, 0);
        auto* pane = new QWidget(&window);
        pane->setFixedWidth(280);
        row->addWidget(pane);
        // Owned by the window, so it goes with it at the end of each round.
        auto* screen = new LeaveListScreen(container(), leaveList(), &window);
        // The stretch gives the list what the pane leaves: at most 1366 less 280, which is 1086
        // pixels.
        row->addWidget(screen, 1);
        window.resize(1366, 768);
        window.show();
        ASSERT_TRUE(waitUntil([&] { return settled(*screen) && !screen->rows().empty(); }));
        // The condition is never true, so this just lets events run for the whole time. The widths
        // measured below are then those of the finished layout.
        waitUntil([] { return false; }, 200); // laid out
        QTableView* view = screen->table()->view();
        // A maximum of 0 means that there is nothing to scroll to.
        EXPECT_EQ(view->horizontalScrollBar()->maximum(), 0) << "scrolls sideways, action " << c.action;
        bool action = false;
        // Looks at the columns the table was given for this profile, not at all those the screen
        // knows.
        for (const auto& column : screen->table()->columns())
            action = action || column.key == QLatin1String("action");
        EXPECT_EQ(action, c.action) << "the Action column is shown only to who may decide";
        for (int i = 0; i < view->model()->columnCount(); ++i) {
            if (view->isColumnHidden(i))
                continue;
            // Checks each visible column by itself: its far edge must lie inside the viewport.
            EXPECT_LE(view->horizontalHeader()->sectionViewportPosition(i) + view->horizontalHeader()->sectionSize(i),
                      view->viewport()->width());
        }
        const auto& shown = screen->table()->columns();
        for (size_t i = 0; i < shown.size(); ++i)
            if (shown[i].key == QLatin1String("date")) {
                const QString text = shown[i].text(screen->rows()[0]);
                // The index among the shown columns serves as the header section. The text needs
                // its own width plus 16 pixels, so a column that only just holds the bare text
                // still fails.
                EXPECT_LE(view->fontMetrics().horizontalAdvance(text) + 16, view->horizontalHeader()->sectionSize(int(i)))
                    << text.toStdString();
            }
    }
}

TEST_F(LeavesTest, AStatusChangeAnsweredOkForbiddenAndRefused)
{
    auto screen = open();
    struct Case {
        int status;
        const char* body;
        const char* bar;
        bool readAgain;
    };
    // The cases share one screen. The fake list keeps answering "pending" for row 0 even after the
    // successful change, so the box is offered again in each round.
    const Case cases[] = {
        {200, R"({"success":true,"msg":"Status changed successfully"})", "Request status changed successfully.", true},
        {403, R"({"message":"This action is unauthorized."})", "Failed to change status: Permission Denied.", false},
        {422, R"({"message":"The given data was invalid.","errors":{"status":["The selected status is invalid."]}})",
         "Failed to change status: Validation Error: status - The selected status is invalid.", false},
    };
    QWidget parent;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.status);
        server_->on("POST", "/leaves/1/change-status", FakeAnswer{c.status, c.body});
        QComboBox* box = statusBox(*screen, 0, &parent);
        ASSERT_NE(box, nullptr);
        // Both counts are taken before the choice is made, so that messages and requests of
        // earlier rounds do not count.
        const qsizetype gets = sentWith("GET").size();
        const qsizetype bars = barMessages(screen.get()).size();
        box->setCurrentIndex(c.status == 200 ? 0 : 1);
        // Setting the index in code does not emit activated(), which Qt keeps for a choice made by
        // the user, so the signal is sent by hand.
        Q_EMIT box->activated(box->currentIndex());
        // Checked before the answer is waited for: the box resets at once and does not show a
        // choice the server has yet to accept.
        EXPECT_EQ(box->currentIndex(), -1) << "the box shows its placeholder again";
        ASSERT_TRUE(waitUntil([&] { return barMessages(screen.get()).size() > bars; }));
        EXPECT_EQ(barMessages(screen.get()).last(), QString::fromLatin1(c.bar));
        EXPECT_EQ(writes().last().path, QStringLiteral("/leaves/1/change-status"));
        // The second entry, "Cancel/Reject", is sent as "cancelled" and not as "rejected".
        EXPECT_EQ(writes().last().body, (QJsonObject{{"status", c.status == 200 ? "approved" : "cancelled"}}));
        if (c.readAgain)
            EXPECT_TRUE(waitUntil([&] { return sentWith("GET").size() > gets; })) << "the list is read again";
        else
            EXPECT_EQ(sentWith("GET").size(), gets) << "a failure keeps the list as it was";
        // A reading started by this round must be over before the next one takes its counts, or it
        // would look like a reload after a failure.
        waitUntil([&] { return settled(*screen); });
    }
}

TEST_F(LeavesTest, TheApplicationFormChecksAndBody)
{
    server_->on("POST", "/leaves", FakeAnswer{200, R"({"data":{"id":50,"essentials_leave_type_id":4,"user_id":5,
        "start_date":"2026-12-20","end_date":"2026-12-21","status":"pending"}})"});
    auto screen = open();
    // A new request starts and ends today, so the expected date cannot be a constant.
    const QString today = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
    struct Case {
        const char* what;
        QJsonObject values;
        const char* refusal; // none: sent
        const char* sent;
    };
    // A null JSON value clears the end date, which the form otherwise fills in. Only an end before
    // the start is refused: the one-day case has the same day for both and is sent. A reason is
    // trimmed, so "   " goes out as an empty text and " Flu " as "Flu".
    const Case cases[] = {
        {"no leave type", {}, "Please select a leave type.", nullptr},
        {"no end date", {{"leaveTypeId", 4}, {"endDate", QJsonValue()}}, "Please select a start and end date.", nullptr},
        {"an end before the start", {{"leaveTypeId", 4}, {"startDate", "2026-12-21"}, {"endDate", "2026-12-20"}},
         "End date must be after start date.", nullptr},
        {"one day, today, a blank reason", {{"leaveTypeId", 1}, {"reason", "   "}}, nullptr, ""},
        {"a range with its reason", {{"leaveTypeId", 4}, {"startDate", "2026-12-20"}, {"endDate", "2026-12-21"},
                                     {"reason", " Flu "}}, nullptr,
         R"({"essentials_leave_type_id":4,"start_date":"2026-12-20","end_date":"2026-12-21","reason":"Flu"})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        screen->openForm(std::nullopt);
        QPointer<OnlineFormDialog> dialog = screen->openDialog();
        ASSERT_TRUE(dialog);
        // The types arrive from the server after the form has opened. A type can be chosen only
        // once the two options are there, so values are set after this wait.
        ASSERT_TRUE(waitUntil([&] { return qobject_cast<QComboBox*>(dialog->input("leaveTypeId"))->count() == 2; }));
        EXPECT_EQ(dialog->values().value("startDate"), QJsonValue(today)) << "a new request opens on today";
        const std::optional<FakeResourceServer::Sent> sent = submitForm(dialog, c.values, c.refusal);
        if (c.refusal)
            continue;
        ASSERT_TRUE(sent);
        EXPECT_EQ(sent->path, QStringLiteral("/leaves"));
        // An empty text stands for the body built here with today's date. The pointer is never
        // null at this point, because the cases without a body are refused and have already been
        // skipped.
        const QJsonObject expected = *c.sent ? QJsonDocument::fromJson(c.sent).object()
                                             : QJsonObject{{"essentials_leave_type_id", 1}, {"start_date", today},
                                                           {"end_date", today}, {"reason", ""}};
        EXPECT_EQ(sent->body, expected);
    }
}

TEST_F(LeavesTest, LeaveTypesThatCannotBeReadAreSaidSo)
{
    // Takes the place of the fixture's answer, and must do so before the form opens and asks for
    // the types.
    server_->on("GET", "/leave-types", FakeAnswer{500, R"({"message":"Server Error"})"});
    auto screen = open();
    screen->openForm(std::nullopt);
    OnlineFormDialog* dialog = screen->openDialog();
    ASSERT_NE(dialog, nullptr);
    QLabel* failed = dialog->findChild<QLabel*>(QStringLiteral("loadFailed"));
    ASSERT_NE(failed, nullptr);
    // Visibility is asked relative to the dialog, so it tells whether the label itself has been
    // turned on. The label already exists before the failure, hence the wait.
    ASSERT_TRUE(waitUntil([&] { return failed->isVisibleTo(dialog); }));
    EXPECT_EQ(failed->text(), QStringLiteral("Error loading types"));
    dialog->saveButton()->click();
    // Without types nothing can be chosen, so saving ends at the form's usual check.
    EXPECT_EQ(dialog->errorText(), QStringLiteral("Please select a leave type."));
    dialog->reject();
}

} // namespace
