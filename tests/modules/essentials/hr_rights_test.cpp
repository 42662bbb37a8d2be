// Who may do what on the holidays, leave requests, attendance and shifts:
// each action asks for its own right, a right to view grants no write, and
// nothing that changes data is offered while the server cannot be reached.

#include "hr_time_fixture.h"

#include "features/permissions_profile/providers/user_auth_profile_provider.h"
#include "modules/essentials/attendance/views/attendance.h"
#include "modules/essentials/holidays/views/holidays.h"
#include "modules/essentials/leaves/views/leaves.h"
#include "modules/essentials/shifts/views/shifts.h"

#include <QComboBox>

namespace {

// Checks which actions the holiday, shift, leave and attendance lists offer under different
// rights. The fixture answers each list with a single row, because the row menu and the status
// drop-down can only be asked of a row. For each case the profile is set first, then offeredBy()
// builds a new screen, waits for its rows and lets offered() collect the actions in a fixed order.
// The administrator's holiday, shift and leave lists are then checked again without a connection,
// where nothing may be offered.
QCoro::Task<OnlineChoiceItems> noLocations(ProviderContainer&) { co_return OnlineChoiceItems{}; }

class HrRightsTest : public HrTimeTest
{
protected:
    void SetUp() override
    {
        HrTimeTest::SetUp();
        server_->on("GET", "/holidays", hrPage(QJsonArray{QJsonObject{{"id", 1}, {"name", "Eid"}, {"start_date", "2026-03-20"},
                                                                     {"end_date", "2026-03-20"}}}));
        server_->on("GET", "/shifts", hrPage(QJsonArray{QJsonObject{{"id", 1}, {"name", "Day"}, {"type", "flexible_shift"}}}));
        // The leave is pending, and it is the row on which the status drop-down is looked for.
        server_->on("GET", "/leaves", hrPage(QJsonArray{QJsonObject{{"id", 1}, {"essentials_leave_type_id", 1}, {"user_id", 2},
                                                                  {"start_date", "2026-12-01"}, {"end_date", "2026-12-01"},
                                                                  {"status", "pending"}}}));
        server_->on("GET", "/attendance", hrPage(QJsonArray{QJsonObject{{"id", 1}, {"user_id", 2}}}));
    }
    // What a list offers now: "add", then the row menu's entries, then "status" for a row's drop-down.
    template <class Screen>
    QStringList offered(Screen& screen)
    {
        QStringList out;
        // isVisible() is true only once the screen itself is shown, so offeredBy() calls show()
        // before it comes here.
        if (screen.addButton()->isVisible())
            out << QStringLiteral("add");
        // front() needs a row, which offeredBy() has made sure of. Texts are lowered to match the
        // expected "edit" and "delete".
        for (const auto& a : screen.rowMenu(screen.rows().front()))
            out << a.text.toLower();
        // Owns any widget a cell function creates, so these go away when this function returns.
        QWidget parent;
        // Only a drop-down in the "action" column counts; a cell that draws some other widget
        // there does not. A column may have no cell function, hence the test of c.cell before the
        // call.
        for (const auto& c : screen.allColumns())
            if (c.key == QLatin1String("action") && c.cell && qobject_cast<QComboBox*>(c.cell(screen.rows().front(), &parent)))
                out << QStringLiteral("status");
        return out;
    }
    template <class Screen>
    QStringList offeredBy(std::function<std::unique_ptr<Screen>()> make, bool online)
    {
        // The connection is set before the screen is made, so the screen starts out in that state.
        setConnected(online);
        std::unique_ptr<Screen> screen = make();
        screen->show();
        // Several cases expect an empty list. A screen that never loads must not pass for one that
        // offers nothing, so it returns a text no case expects.
        if (!waitUntil([&] { return settled(*screen) && !screen->rows().empty(); }))
            return {QStringLiteral("<no rows>")};
        return offered(*screen);
    }
};

TEST_F(HrRightsTest, EachActionAsksForItsOwnRight)
{
    // Each call makes a new screen, so nothing carries over from the case before.
    const auto holidays = [this] { return std::make_unique<HolidayListScreen>(container(), noLocations); };
    const auto shifts = [this] { return std::make_unique<ShiftListScreen>(container(), shiftList()); };
    const auto leaves = [this] { return std::make_unique<LeaveListScreen>(container(), leaveList()); };
    const auto attendance = [this] { return std::make_unique<AttendanceListScreen>(container(), attendanceList()); };
    // The lists are compared in order, and this is the order in which offered() collects.
    const QStringList all{"add", "edit", "delete"};
    // The administrator has the role and no permissions listed, and still gets every action.
    // Applying for leave gives "add" without "status", approving gives "status" without "add".
    // Attendance offers nothing in any case, not even to the administrator.
    const struct {
        const char* who;
        QStringList roles;
        QStringList permissions;
        QStringList holidays, shifts, leaves, attendance;
    } cases[] = {
        {"an administrator", {"Admin"}, {}, all, all, {"add", "status"}, {}},
        {"a viewer of holidays and shifts", {"Cashier"}, {"essentials.view_holidays", "essentials.view_shifts"}, {}, {}, {}, {}},
        {"a manager of holidays and shifts", {"Cashier"}, {"essentials.crud_holidays", "essentials.crud_shifts"}, all, all, {}, {}},
        {"one who applies for their own leave", {"Cashier"}, {"essentials.crud_own_leave"}, {}, {}, {"add"}, {}},
        {"one who approves", {"Cashier"}, {"essentials.approve_leave"}, {}, {}, {"status"}, {}},
        {"one who sees all attendance", {"Cashier"}, {"essentials.crud_all_attendance"}, {}, {}, {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.who);
        // Must come before the screens are made, as they read the rights in force.
        setProfile(essentialsProfile(c.roles, c.permissions));
        EXPECT_EQ(offeredBy<HolidayListScreen>(holidays, true), c.holidays);
        EXPECT_EQ(offeredBy<ShiftListScreen>(shifts, true), c.shifts);
        EXPECT_EQ(offeredBy<LeaveListScreen>(leaves, true), c.leaves);
        EXPECT_EQ(offeredBy<AttendanceListScreen>(attendance, true), c.attendance);
    }
    // Offline, even an administrator changes nothing; the lists still show.
    setProfile(essentialsProfile({"Admin"}, {}));
    // The rows still have to appear offline: without them offeredBy() returns its "<no rows>" mark
    // and the comparison fails.
    EXPECT_EQ(offeredBy<HolidayListScreen>(holidays, false), QStringList());
    EXPECT_EQ(offeredBy<ShiftListScreen>(shifts, false), QStringList());
    EXPECT_EQ(offeredBy<LeaveListScreen>(leaves, false), QStringList());
}

} // namespace
