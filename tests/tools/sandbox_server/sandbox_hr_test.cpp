// The human-resources routes: paged lists in the framework's own form and their
// filters, writes checked field by field, rights, payroll payments, the sales
// achievement and to-do comments.

#include "sandbox_module_test.h"

#include "sandbox_server/routes/sells_workflow.h"

#include <cmath>
#include <functional>

using namespace sandbox;
using namespace sandbox::testing;

namespace {

using SandboxHrTest = SandboxModuleTest;

// Drives the personnel routes over HTTP against the demo data and checks the answers, and in
// places the database rows behind them. Most tests are tables of cases run in order on one server,
// so a write made by one case is seen by the cases and checks after it. Requests go out through
// call() as the user signed in at that moment, and callAs() names a user for a single request.
// Fixed totals and ids come from the demo data and have to change with it.
bool allLowerCaseKeys(const QJsonObject& row)
{
    // Comparing a key with its lower-case form lets digits and underscores through and catches
    // names such as userId. An object without keys passes, so callers should know that the row is
    // not empty.
    for (const QString& key : row.keys())
        if (key != key.toLower())
            return false;
    return true;
}

TEST_F(SandboxHrTest, ListsArePagedInTheServersOwnFormAndReachEveryRecord)
{
    // One list with its page size and the number of records it must report. The sizes are chosen
    // so that some lists span pages and others fit on one.
    struct Case
    {
        std::string path;
        int perPage;
        int total;
        const char* key; // a key of every row
    };
    // The same payrolls appear twice, as 28 groups and as 70 single payrolls, so group_by changes
    // what a row is and also its keys.
    const Case cases[] = {
        {"/leaves", 25, 40, "user_full_name"},
        {"/payrolls?group_by=group", 25, 28, "transactions"},
        {"/payrolls?group_by=individual", 25, 70, "payment_lines"},
        {"/todos?status=new", 25, 30, "assigned_user_names"},
        {"/attendance", 500, 552, "work_duration_seconds"},
        {"/holidays", 500, 9, "location_name"},
        {"/shifts", 500, 3, "holiday_names"},
        {"/allowances-deductions", 3, 4, "employee_ids"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        // Some paths already carry a query; per_page is then added with & instead of ?.
        const char joiner = c.path.find('?') == std::string::npos ? '?' : '&';
        const Answer first = call("GET", c.path + joiner + "per_page=" + std::to_string(c.perPage));
        ASSERT_EQ(first.status, 200) << first.body;
        const QJsonObject meta = first.object().value("meta").toObject();
        // Division rounded up: 40 records at 25 a page give (40 + 24) / 25 = 2 pages, and 9 at 500
        // give 508 / 500 = 1.
        const int lastPage = (c.total + c.perPage - 1) / c.perPage;
        EXPECT_EQ(meta.value("current_page").toInt(), 1);
        EXPECT_EQ(meta.value("per_page").toInt(), c.perPage);
        EXPECT_EQ(meta.value("total").toInt(), c.total);
        EXPECT_EQ(meta.value("last_page").toInt(), lastPage);
        // The next link is text only when there is a second page, so /leaves has one on page 1 and
        // /holidays has none.
        EXPECT_EQ(first.object().value("links").toObject().value("next").isString(), lastPage > 1);
        const QJsonArray rows = first.data().toArray();
        // The first page is full or holds the whole list, such as 25 of 40 or 9 of 9. The test
        // stops here on a mismatch, because first() must not be called on an empty array.
        ASSERT_EQ(rows.size(), std::min(c.perPage, c.total));
        EXPECT_TRUE(rows.first().toObject().contains(QLatin1String(c.key)));
        EXPECT_TRUE(allLowerCaseKeys(rows.first().toObject()));

        const QJsonArray all = allPages(c.path, c.perPage);
        EXPECT_EQ(all.size(), c.total);
        // The size of the list alone would hide one record repeated in place of another. A set
        // drops repeats, so both numbers equal to the total mean that no id came twice.
        QSet<qint64> ids;
        for (const QJsonValue& v : all)
            ids.insert(v.toObject().value("id").toInteger());
        EXPECT_EQ(ids.size(), c.total) << "a record is listed twice";
    }
}

TEST_F(SandboxHrTest, FiltersNarrowTheLists)
{
    // A filtered path with a test that each returned row must pass and the number of rows
    // expected, where the demo data fixes one.
    struct Case
    {
        std::string path;
        std::function<bool(const QJsonObject&)> holds;
        int count; // -1: at least one
    };
    // A missing key gives an empty string, which fails the comparisons for equality below instead
    // of stopping the test.
    const auto text = [](const QJsonObject& o, const char* key) { return o.value(QLatin1String(key)).toString(); };
    // Dates are compared as text, which works because year, month and day stand in that order with
    // fixed widths. The leave filter keeps what overlaps the period: one from 2026-02-27 to
    // 2026-03-02 belongs to March since it ends after the 1st and starts before the 31st. A
    // holiday without a location counts for location 2 as well.
    const Case cases[] = {
        {"/leaves?status=approved", [&](const QJsonObject& o) { return text(o, "status") == "approved"; }, 13},
        {"/leaves?start_date=2026-03-01&end_date=2026-03-31",
         [&](const QJsonObject& o) { return text(o, "end_date") >= "2026-03-01" && text(o, "start_date") <= "2026-03-31"; }, -1},
        {"/holidays?location_id=2&start_date=2026-01-01&end_date=2026-12-31",
         [](const QJsonObject& o) { return o.value("location_id").isNull() || o.value("location_id").toInt() == 2; }, 3},
        {"/attendance?user_id=5&start_date=2000-01-01",
         [](const QJsonObject& o) { return o.value("user_id").toInt() == 5 && o.value("user_full_name") == "Priya Shah"; }, 138},
        {"/payrolls?group_by=individual&location_id=2",
         [&](const QJsonObject& o) { return text(o, "work_location") == "Airport Kiosk"; }, 28},
        {"/todos?status=completed", [&](const QJsonObject& o) { return text(o, "status_name") == "Completed"; }, 5},
        {"/todos?user_id=5&priority=medium",
         [](const QJsonObject& o) {
             // A task can have several users, so the row passes when user 5 is among them and the
             // priority also fits; without that user it fails whatever its priority.
             for (const QJsonValue& u : o.value("users").toArray())
                 if (u.toObject().value("id").toInt() == 5)
                     return o.value("priority") == "medium";
             return false;
         },
         -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        const QJsonArray rows = allPages(c.path, 500);
        // The loop over the rows would pass on an empty list, so a filter that returned nothing
        // has to be caught here.
        if (c.count >= 0)
            EXPECT_EQ(rows.size(), c.count);
        else
            EXPECT_FALSE(rows.isEmpty());
        for (const QJsonValue& v : rows)
            EXPECT_TRUE(c.holds(v.toObject())) << QJsonDocument(v.toObject()).toJson().toStdString();
    }
    // A date in another notation is refused instead of being ignored, which would return the
    // unfiltered list.
    EXPECT_EQ(call("GET", "/holidays?start_date=31.12.2026").status, 422);
}

TEST_F(SandboxHrTest, WritesAnswerTheirRecordAsTheListsShowIt)
{
    // One write, with a key of the returned record and the value it must have after the server has
    // converted or completed the input.
    struct Case
    {
        const char* method;
        std::string path;
        QJsonObject body;
        const char* key;
        QJsonValue value;
    };
    // Each case checks one conversion. The text "5" becomes a number, 3 to 5 August counts both
    // ends and gives 3 days, and day codes become names. A PUT without location_id clears the
    // location instead of keeping it, and a flexible shift drops the start time it was sent.
    // Employees 5 and 2 come back as Casey Lin, Priya Shah, not in the order sent.
    const Case cases[] = {
        {"POST", "/leave-types", {{"leave_type", " Study leave "}, {"max_leave_count", "5"}, {"leave_count_interval", "year"}},
         "max_leave_count", 5},
        {"PUT", "/leave-types/3", {{"leave_type", "Unpaid"}, {"leave_count_interval", "none"}}, "leave_type", "Unpaid"},
        {"POST", "/leaves", {{"essentials_leave_type_id", 1}, {"start_date", "2026-08-03"}, {"end_date", "2026-08-05"}, {"reason", ""}},
         "duration_days", 3},
        {"POST", "/holidays",
         {{"name", "Spring fair"}, {"start_date", "2026-04-20"}, {"end_date", "2026-04-21"}, {"location_id", 2}},
         "location_name", "Airport Kiosk"},
        {"PUT", "/holidays/2", {{"name", "Harbour Festival"}, {"start_date", "2025-05-16"}, {"end_date", "2025-05-16"}},
         "location_id", QJsonValue::Null},
        {"POST", "/shifts",
         {{"name", "Late"}, {"type", "fixed_shift"}, {"start_time", "12:00:00"}, {"end_time", "20:30:00"},
          {"holidays", QJsonArray{"sun", "mon"}}, {"is_allowed_auto_clockout", true}, {"auto_clockout_time", "21:00:00"}},
         "holiday_names", "Sunday, Monday"},
        {"PUT", "/shifts/1", {{"name", "Anytime"}, {"type", "flexible_shift"}, {"start_time", "08:00:00"}, {"holidays", QJsonArray{}}},
         "start_time", QJsonValue::Null},
        {"POST", "/allowances-deductions",
         {{"description", "Tool allowance"}, {"type", "allowance"}, {"amount", "12.50"}, {"amount_type", "fixed"},
          {"applicable_date", "2026-03-01"}, {"employee_ids", QJsonArray{5, 2}}, {"employees", QJsonArray{5, 2}}},
         "employee_names", "Casey Lin, Priya Shah"},
        {"POST", "/messages", {{"message", "Stock arrived"}}, "sender_name", "Mx Alex Morgan"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.method) + " " + c.path);
        const Answer a = call(c.method, c.path, c.body);
        // Stops at the first write that fails, since the checks after the loop look for the shift
        // and the leave made here.
        ASSERT_EQ(a.status, 200) << a.body;
        EXPECT_EQ(a.object().value("success"), QJsonValue(true));
        EXPECT_EQ(a.data().toObject().value(QLatin1String(c.key)), c.value) << a.body;
    }
    // A shift's times come with their display forms; a new leave is pending, the user's own.
    const QJsonObject late = allPages("/shifts", 500).last().toObject();
    EXPECT_EQ(late.value("start_time_formatted"), "12:00 PM");
    EXPECT_EQ(late.value("is_allowed_auto_clockout"), 1);
    // The highest id belongs to the one leave posted above. Its reason was sent as an empty string
    // and is stored as NULL.
    const auto leave = serverRow("SELECT status, user_id, reason FROM essentials_leaves ORDER BY id DESC LIMIT 1");
    EXPECT_EQ(leave->value("status"), "pending");
    EXPECT_EQ(leave->value("user_id"), 1);
    EXPECT_TRUE(leave->value("reason").isNull());

    // The second DELETE shows that the first one removed the record, and that repeating it is
    // answered with 404.
    for (const char* path : {"/holidays/1", "/shifts/2", "/allowances-deductions/4"}) {
        SCOPED_TRACE(path);
        EXPECT_EQ(call("DELETE", path).status, 200);
        EXPECT_EQ(call("DELETE", path).status, 404);
    }
    // The status is read back from the database, so the answer of the route is not taken as proof
    // that the change was stored.
    const Answer status = call("POST", "/leaves/1/change-status", {{"status", "approved"}, {"status_note", "Enjoy"}});
    ASSERT_EQ(status.status, 200) << status.body;
    EXPECT_EQ(serverRow("SELECT status FROM essentials_leaves WHERE id = 1")->value("status"), "approved");
}

TEST_F(SandboxHrTest, AMissingOrWrongFieldIsA422NamingItAndStoresNothing)
{
    // The objects up to the table are valid requests. Each case then spoils a copy in one place,
    // so the field named in the 422 can only be the spoilt one.
    const QJsonObject payroll{{"expense_for", 2}, {"essentials_duration", 30}, {"essentials_duration_unit", "days"},
                              {"essentials_amount_per_unit_duration", 50}, {"final_total", 1500}};
    const QJsonObject group{{"payroll_group_name", "June"}, {"payroll_group_status", "final"}, {"location_id", 1},
                            {"transaction_date", "2026-06-01"}, {"notify_employee", 0}, {"payrolls", QJsonArray{payroll}}};
    // Takes the object by value, so the shared valid one stays as it was. An undefined value means
    // that the key is removed; JSON null would be sent as null, which is a different input.
    const auto with = [](QJsonObject o, const char* key, const QJsonValue& v) {
        if (v.isUndefined())
            o.remove(QLatin1String(key));
        else
            o.insert(QLatin1String(key), v);
        return o;
    };
    const QJsonObject leave{{"essentials_leave_type_id", 1}, {"start_date", "2026-08-03"}, {"end_date", "2026-08-05"}};
    const QJsonObject holiday{{"name", "Fair"}, {"start_date", "2026-04-20"}, {"end_date", "2026-04-21"}};
    const QJsonObject shift{{"name", "Late"}, {"type", "fixed_shift"}, {"start_time", "09:00"}, {"end_time", "17:00"}};
    const QJsonObject allowance{{"description", "Tools"}, {"type", "allowance"}, {"amount", 10}, {"amount_type", "fixed"},
                                {"employee_ids", QJsonArray{2}}};
    // A request with one fault and the name of the field that the answer must blame, written with
    // dots for nested fields.
    struct Case
    {
        const char* method;
        std::string path;
        QJsonObject body;
        const char* field;
    };
    // Errors in lists name the position from 0, as in payrolls.1.final_total, where the first
    // payroll is valid and the second lacks its total. Payments are an object, so
    // payments.4.transaction_id carries the key that was sent, not a position. Limits are tried at
    // their edge: an end date one day before the start, an amount of 0, and a target that ends at
    // 10 where it starts.
    const Case cases[] = {
        {"POST", "/leave-types", {}, "leave_type"},
        {"POST", "/leave-types", {{"leave_type", "Study"}, {"leave_count_interval", "week"}}, "leave_count_interval"},
        {"PUT", "/leave-types/1", {{"leave_type", "Study"}, {"max_leave_count", 2.5}}, "max_leave_count"},
        {"POST", "/leaves", with(leave, "essentials_leave_type_id", QJsonValue::Undefined), "essentials_leave_type_id"},
        {"POST", "/leaves", with(leave, "essentials_leave_type_id", 4), "essentials_leave_type_id"},
        {"POST", "/leaves", with(leave, "end_date", "2026-08-02"), "end_date"},
        {"POST", "/leaves", with(leave, "start_date", "03/08/2026"), "start_date"},
        {"POST", "/leaves/2/change-status", {{"status", "maybe"}}, "status"},
        {"POST", "/holidays", with(holiday, "end_date", QJsonValue::Undefined), "end_date"},
        {"POST", "/holidays", with(holiday, "location_id", 3), "location_id"},
        {"PUT", "/holidays/3", with(holiday, "name", " "), "name"},
        {"POST", "/shifts", with(shift, "end_time", QJsonValue::Undefined), "end_time"},
        {"POST", "/shifts", with(shift, "type", "night"), "type"},
        {"POST", "/shifts", with(shift, "is_allowed_auto_clockout", true), "auto_clockout_time"},
        {"POST", "/shifts", with(shift, "holidays", QJsonArray{"monday"}), "holidays"},
        {"POST", "/allowances-deductions", with(allowance, "amount", 0), "amount"},
        {"POST", "/allowances-deductions", with(allowance, "employee_ids", QJsonArray{}), "employee_ids"},
        {"PUT", "/allowances-deductions/1", with(allowance, "employee_ids", QJsonArray{4}), "employee_ids"},
        {"POST", "/messages", {{"message", "   "}}, "message"},
        {"POST", "/payrolls/group", with(group, "payrolls", QJsonArray{}), "payrolls"},
        {"POST", "/payrolls/group", with(group, "location_id", QJsonValue::Undefined), "location_id"},
        {"POST", "/payrolls/group", with(group, "payroll_group_status", "paid"), "payroll_group_status"},
        {"POST", "/payrolls/group", with(group, "payrolls", QJsonArray{with(payroll, "expense_for", 4)}), "payrolls.0.expense_for"},
        {"POST", "/payrolls/group", with(group, "payrolls", QJsonArray{payroll, with(payroll, "final_total", QJsonValue::Undefined)}),
         "payrolls.1.final_total"},
        {"POST", "/payrolls/group/28/add-payment",
         {{"payments", QJsonObject{{"1", QJsonObject{{"transaction_id", 67}, {"amount", 10}, {"method", "cash"},
                                                     {"paid_on", "2026-06-30 10:00:00"}}}}}},
         "payments"},
        {"POST", "/payrolls/group/25/add-payment",
         {{"payments", QJsonObject{{"4", QJsonObject{{"transaction_id", 1}, {"amount", 10}, {"method", "cash"},
                                                     {"paid_on", "2026-06-30 10:00:00"}}}}}},
         "payments.4.transaction_id"},
        {"POST", "/sales-targets/2",
         {{"sales_targets", QJsonArray{QJsonObject{{"target_start", 10}, {"target_end", 10}, {"commission_percent", 1}}}}},
         "sales_targets.0.target_end"},
        {"POST", "/sales-targets/2",
         {{"sales_targets", QJsonArray{QJsonObject{{"target_start", -1}, {"target_end", 10}, {"commission_percent", 1}}}}},
         "sales_targets.0.target_start"},
    };
    // Adds up the rows of nine tables in one query, so a single comparison shows whether a refused
    // request left a row behind in them.
    const auto counts = [this] {
        return serverRow("SELECT (SELECT COUNT(*) FROM essentials_leave_types) + (SELECT COUNT(*) FROM essentials_leaves) + "
                         "(SELECT COUNT(*) FROM essentials_holidays) + (SELECT COUNT(*) FROM essentials_shifts) + "
                         "(SELECT COUNT(*) FROM essentials_allowances_and_deductions) + (SELECT COUNT(*) FROM essentials_messages) + "
                         "(SELECT COUNT(*) FROM essentials_payrolls) + (SELECT COUNT(*) FROM essentials_payroll_payments) + "
                         "(SELECT COUNT(*) FROM essentials_user_sales_targets) AS n")
            ->value("n")
            .toInteger();
    };
    const qint64 before = counts();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.method) + " " + c.path + " " + c.field);
        const Answer a = call(c.method, c.path, c.body);
        ASSERT_EQ(a.status, 422) << a.body;
        // The status alone could come from a different check, so the message has to stand under
        // the expected field.
        EXPECT_FALSE(fieldError(a, c.field).isEmpty()) << a.body;
        EXPECT_FALSE(a.object().value("message").toString().isEmpty());
    }
    EXPECT_EQ(counts(), before);
    // Row counts do not show a changed row. Leave 2 was sent the status "maybe" above and must
    // still have its old one.
    EXPECT_EQ(serverRow("SELECT status FROM essentials_leaves WHERE id = 2")->value("status"), "approved");
}

TEST_F(SandboxHrTest, RightsAreCheckedForEachAction)
{
    // The cashier's role holds only its own leave of the module's rights until given these.
    for (const char* right : {"essentials.crud_own_leave", "essentials.view_holidays", "essentials.view_own_attendance",
                              "essentials.view_message"})
        server().database().exec("INSERT OR IGNORE INTO role_has_permissions (role_id, permission_id) SELECT 2, id FROM permissions "
                                 "WHERE name = ?",
                                 {std::string(right)});
    rawSignIn("cashier", "cashier-demo");
    EXPECT_EQ(call("GET", "/leave-types").status, 200) << "every user reads the leave types";
    // A request the cashier must be refused, with its body. There is no expected status because
    // 403 is the answer in every case.
    struct Case
    {
        const char* method;
        std::string path;
        QJsonObject body;
    };
    // Bodies such as the holiday and the leave are complete, so a missing field cannot be the
    // reason for refusing them. The payment has an empty body and still gives 403, so the right is
    // checked before the fields. The leave names user 1, which the right to one's own leave does
    // not cover.
    const Case refused[] = {
        {"POST", "/leave-types", {{"leave_type", "Study"}}},
        {"POST", "/leaves/1/change-status", {{"status", "approved"}}},
        {"POST", "/leaves", {{"essentials_leave_type_id", 1}, {"start_date", "2026-08-03"}, {"end_date", "2026-08-05"}, {"user_id", 1}}},
        {"POST", "/holidays", {{"name", "Fair"}, {"start_date", "2026-04-20"}, {"end_date", "2026-04-21"}}},
        {"DELETE", "/holidays/1", {}},
        {"GET", "/shifts", {}},
        {"PUT", "/shifts/1", {{"name", "Anytime"}, {"type", "flexible_shift"}}},
        {"GET", "/payrolls", {}},
        {"GET", "/payrolls/group/1", {}},
        {"GET", "/payrolls/individual/1", {}},
        {"POST", "/payrolls/group/1/add-payment", {}},
        {"GET", "/allowances-deductions", {}},
        {"POST", "/messages", {{"message", "Hi"}}},
        {"GET", "/sales-targets/2", {}},
        {"POST", "/sales-targets/2", {{"sales_targets", QJsonArray{}}}},
        {"GET", "/sales-targets/achievement/2", {}},
        {"DELETE", "/todos/5/comments/6", {}}, // another's comment on the cashier's task
    };
    for (const Case& c : refused) {
        SCOPED_TRACE(std::string(c.method) + " " + c.path);
        EXPECT_EQ(call(c.method, c.path, c.body).status, 403);
    }
    // What a cashier may do, to the cashier's own records only.
    const QJsonArray leaves = allPages("/leaves", 25);
    EXPECT_EQ(leaves.size(), 10);
    const QJsonArray attendance = allPages("/attendance", 500);
    EXPECT_EQ(attendance.size(), 138);
    const QJsonArray todos = allPages("/todos", 25);
    EXPECT_FALSE(todos.isEmpty());
    // The right size alone could be met by other people's records, so the owner of each leave and
    // attendance row is checked too.
    for (const QJsonArray& list : {leaves, attendance})
        for (const QJsonValue& v : list)
            EXPECT_EQ(v.toObject().value("user_id"), 2);
    // No user_id is sent, so the leave must be filed for the signed-in cashier, user 2.
    const Answer applied = call("POST", "/leaves", {{"essentials_leave_type_id", 2}, {"start_date", "2026-08-03"}, {"end_date", "2026-08-03"}});
    ASSERT_EQ(applied.status, 200) << applied.body;
    EXPECT_EQ(applied.data().toObject().value("user_id"), 2);
    EXPECT_EQ(call("GET", "/holidays").status, 200);
    EXPECT_EQ(call("GET", "/messages").status, 200);
    EXPECT_EQ(call("GET", "/todos/2").status, 404) << "a task neither made by nor given to the cashier";

    // Another business's records are not there.
    rawSignIn("otheradmin", "other-demo");
    // The first pair is written out as std::pair so that the compiler can work out the type of the
    // whole list; the later ones follow it.
    for (const auto& [method, path] : {std::pair{"GET", "/payrolls/group/1"}, {"PUT", "/leave-types/1"}, {"GET", "/todos/1"},
                                       {"DELETE", "/shifts/1"}}) {
        SCOPED_TRACE(path);
        // The same body goes with each request. The PUT needs it, so that a missing leave type
        // cannot be the reason for the refusal. The answer is 404 and not 403, so it does not
        // reveal that the record exists.
        EXPECT_EQ(call(method, path, {{"leave_type", "X"}}).status, 404);
    }
    // The other business has leaves of its own, so the list is narrowed to the business and not
    // just empty.
    EXPECT_EQ(allPages("/leaves", 25).size(), 2);
}

// The demo's cashier applies for their own leave as the sandbox starts, and
// sees only their own requests; of the rest of the module only the
// business's holidays, which everyone reads, are theirs.
TEST_F(SandboxHrTest, TheDemoCashierAppliesForTheirOwnLeaveFromTheStart)
{
    // No rights are added first, unlike in the test above, so this shows what the seeded role
    // brings by itself.
    rawSignIn("cashier", "cashier-demo");
    const Answer rights = call("GET", "/permissions/current-permissions");
    ASSERT_EQ(rights.status, 200) << rights.body;
    EXPECT_TRUE(rights.data().toObject().value("permissions").toArray().contains(QJsonValue("essentials.crud_own_leave")));
    EXPECT_EQ(call("GET", "/leave-types").status, 200);
    const QJsonArray before = allPages("/leaves", 25);
    for (const QJsonValue& v : before)
        EXPECT_EQ(v.toObject().value("user_id"), 2);
    const Answer applied = call("POST", "/leaves", {{"essentials_leave_type_id", 1}, {"start_date", "2026-09-07"},
                                                    {"end_date", "2026-09-09"}, {"reason", "Family visit"}});
    ASSERT_EQ(applied.status, 200) << applied.body;
    EXPECT_EQ(applied.data().toObject().value("status"), "pending");
    // Compared with the size read earlier in this test, so the check does not depend on how many
    // leaves the demo data gives the cashier.
    EXPECT_EQ(allPages("/leaves", 25).size(), before.size() + 1);
    // The valid status goes along so that the change is refused for the missing right and not for
    // its content; the GET has no use for it.
    for (const auto& [method, path] : {std::pair{"POST", "/leaves/1/change-status"}, {"GET", "/payrolls"}})
        EXPECT_EQ(call(method, path, {{"status", "approved"}}).status, 403) << path;
    EXPECT_EQ(call("GET", "/holidays").status, 200);
}

TEST_F(SandboxHrTest, PayrollPaymentsSettleEachPayrollAndTheGroup)
{
    // Builds the payroll of one employee. The names, amounts, types and percents are parallel
    // arrays, where the same position describes the same entry. A fixed entry carries an amount
    // and a null percent, and a percent entry the reverse.
    const auto line = [](int user, double total) {
        return QJsonObject{{"expense_for", user}, {"essentials_duration", 20}, {"essentials_duration_unit", "days"},
                           {"essentials_amount_per_unit_duration", 50}, {"final_total", total}, {"staff_note", QJsonValue::Null},
                           {"essentials_allowances",
                            QJsonObject{{"allowance_names", QJsonArray{"Bonus"}}, {"allowance_amounts", QJsonArray{100}},
                                        {"allowance_types", QJsonArray{"fixed"}}, {"allowance_percents", QJsonArray{QJsonValue::Null}}}},
                           {"essentials_deductions",
                            QJsonObject{{"deduction_names", QJsonArray{"Tax"}}, {"deduction_amounts", QJsonArray{QJsonValue::Null}},
                                        {"deduction_types", QJsonArray{"percent"}}, {"deduction_percents", QJsonArray{10}}}}};
    };
    const Answer created = call("POST", "/payrolls/group",
                                {{"payroll_group_name", " Summer bonus "}, {"payroll_group_status", "final"}, {"location_id", 2},
                                 {"transaction_date", "2026-07-01"}, {"notify_employee", 1},
                                 {"payrolls", QJsonArray{line(5, 1000), line(6, 1000)}}});
    ASSERT_EQ(created.status, 200) << created.body;
    const QJsonObject group = created.data().toObject();
    // The name was sent with spaces around it and is stored trimmed.
    EXPECT_EQ(group.value("name"), "Summer bonus");
    // The group total is the sum of the final totals sent, 1000 + 1000. The bonus of 100 and the
    // tax of 10 percent in each payroll are kept as details and do not change it.
    EXPECT_EQ(group.value("gross_total"), 2000);
    EXPECT_EQ(group.value("payroll_month"), "July");
    EXPECT_EQ(group.value("payroll_year"), "2026");
    const QJsonArray transactions = group.value("transactions").toArray();
    ASSERT_EQ(transactions.size(), 2);
    // The transactions keep the order in which the payrolls were sent: the first is for employee
    // 5, which the name Priya Shah confirms below, and the second for employee 6. The payments
    // rely on this.
    const int first = transactions.at(0).toObject().value("transaction_id").toInt();
    const int second = transactions.at(1).toObject().value("transaction_id").toInt();
    const std::string path = "/payrolls/group/" + std::to_string(group.value("id").toInt());

    const Answer details = call("GET", "/payrolls/individual/" + std::to_string(first));
    ASSERT_EQ(details.status, 200);
    const QJsonObject payroll = details.object();
    EXPECT_EQ(payroll.value("employee_name"), "Priya Shah");
    EXPECT_EQ(payroll.value("work_location"), "Airport Kiosk");
    EXPECT_EQ(payroll.value("allowances_details").toArray().first().toObject().value("amount"), 100);
    EXPECT_EQ(payroll.value("deductions_details").toArray().first().toObject().value("percent"), 10);
    EXPECT_EQ(payroll.value("transaction_for").toObject().value("first_name"), "Priya");
    EXPECT_EQ(payroll.value("days_in_month"), 31);

    // Each entry under the employee whose payroll it pays.
    const auto pay = [&](int transaction, double amount) {
        const QString employee = transaction == first ? QStringLiteral("5") : QStringLiteral("6");
        return call("POST", path + "/add-payment",
                    {{"payments", QJsonObject{{employee, QJsonObject{{"transaction_id", transaction}, {"amount", amount},
                                                                {"method", "cash"}, {"paid_on", "2026-07-31 16:00:00"},
                                                                {"payment_note", QJsonValue::Null}, {"account_id", QJsonValue::Null}}}}}});
    };
    // One payment with the states that must follow from it, for the first payroll and for the
    // group.
    struct Step
    {
        int transaction;
        double amount;
        const char* firstStatus;
        const char* groupStatus;
    };
    // After 400 of 1000 the first payroll is partly paid, and 600 more settle it. The group then
    // has 1000 of 2000 and stays partial until the second payroll is paid in full. The order
    // matters, as each step builds on the sums before it.
    const Step steps[] = {{first, 400, "partial", "partial"}, {first, 600, "paid", "partial"}, {second, 1000, "paid", "paid"}};
    for (const Step& s : steps) {
        ASSERT_EQ(pay(s.transaction, s.amount).status, 200);
        const QJsonObject now = call("GET", path).object();
        EXPECT_EQ(now.value("payment_status"), s.groupStatus);
        EXPECT_EQ(now.value("transactions").toArray().at(0).toObject().value("payment_status"), s.firstStatus);
    }
    const QJsonArray lines = call("GET", "/payrolls/individual/" + std::to_string(first)).object().value("payment_lines").toArray();
    // Three payments were made, but the last went to the other payroll, so two lines belong here,
    // in the order paid.
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines.at(1).toObject().value("amount"), 600);
    EXPECT_EQ(lines.at(1).toObject().value("method"), "cash");
    EXPECT_EQ(lines.at(1).toObject().value("paid_on"), "2026-07-31 16:00:00");
}

// The demo's targets fit the demo's sales (those "scripts/run" starts with): the
// month's sales of the administrator and of the cashier stand inside one of
// their steps, with a next target above them, and the steps join end to start.
TEST_F(SandboxHrTest, TheDemoTargetsFitTheMonthOfTheDemosSales)
{
    // Adds the workflow sales inside a single transaction, on top of the demo data, before any
    // target is compared with them.
    server().database().transaction([](SQLite::Database& db) { sandbox::seedWorkflowSales(db, 3000); });
    for (const int user : {1, 2}) {
        SCOPED_TRACE(user);
        const QJsonArray steps = call("GET", "/sales-targets/" + std::to_string(user)).object().value("sales_targets").toArray();
        // Without several steps the loop below would have little or nothing to compare, and last()
        // needs at least one.
        ASSERT_GE(steps.size(), 3);
        // Starts at 1 because each step is compared with the one before it. An end equal to the
        // next start leaves no gap and no overlap between two steps.
        for (qsizetype i = 1; i < steps.size(); ++i)
            EXPECT_EQ(steps.at(i).toObject().value("target_start"), steps.at(i - 1).toObject().value("target_end")) << i;
        const Answer a = call("GET", "/sales-targets/achievement/" + std::to_string(user));
        ASSERT_EQ(a.status, 200) << a.body;
        const QJsonObject o = a.object();
        const double sold = o.value("total_sales").toDouble();
        EXPECT_TRUE(o.value("next_target").isObject()) << sold;
        // The month may have no sales yet when the test runs, and then no step need have been
        // reached.
        if (sold > 0) {
            EXPECT_TRUE(o.value("achieved_target").isObject()) << sold;
        }
        // The last step must still lie ahead, so that the demo shows a next target.
        EXPECT_LT(sold, steps.last().toObject().value("target_start").toDouble());
    }
    // A whole month of them, ending on its last day, stays under the last step too.
    const QDate end = QDate(QDate::currentDate().year(), QDate::currentDate().month(), 1).addDays(-1);
    for (const int user : {1, 2}) {
        // Counts final sales with invoice numbers that start with WF. The first seven characters
        // of the date are year and month, such as 2026-02, and COALESCE turns the NULL of a sum
        // over no rows into 0.
        const auto row = server().database().row(
            "SELECT COALESCE(SUM(final_total), 0) AS s FROM transactions WHERE created_by = ? AND status = 'final' AND "
            "invoice_no LIKE 'WF%' AND substr(transaction_date, 1, 7) = ?",
            {static_cast<long long>(user), end.toString("yyyy-MM").toStdString()});
        const double month = row->value("s").toDouble();
        const QJsonArray steps = call("GET", "/sales-targets/" + std::to_string(user)).object().value("sales_targets").toArray();
        EXPECT_LT(month, steps.last().toObject().value("target_start").toDouble()) << user;
    }
}

TEST_F(SandboxHrTest, AchievementFollowsTheUsersSalesOfTheMonth)
{
    const Answer targets = call("GET", "/sales-targets/2");
    ASSERT_EQ(targets.status, 200);
    EXPECT_EQ(targets.object().value("user_id"), 2);
    EXPECT_EQ(targets.object().value("sales_targets").toArray().size(), 5);

    // An amount sold with the steps it must lead to. A null start means that there is no such
    // step: none reached yet, or none left above.
    struct Case
    {
        double sold;
        QJsonValue achievedStart, nextStart, percent;
        double commission;
    };
    // With 20000 sold the step from 10000 is reached and the next starts at 25000, so 20000 /
    // 25000 gives 80 percent; the commission of 300 is 1.5 percent of the sales. At 100000 no step
    // is left, so the percentage is null and not 100.
    const Case cases[] = {
        {0, QJsonValue::Null, 10000, 0.0, 0},
        {20000, 10000, 25000, 80.0, 300},
        {100000, 60000, QJsonValue::Null, QJsonValue::Null, 3000},
    };
    // The digits and zeros in the pattern are copied as they are, so the result is the first day
    // of this month at 10:00, a date that exists in every month.
    const std::string month = QDate::currentDate().toString("yyyy-MM-01 10:00:00").toStdString();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sold);
        // Clears the cashier's sales of the demo data and of the round before, so the total is
        // exactly what this case adds.
        server().database().exec("DELETE FROM transactions WHERE created_by = 2");
        if (c.sold > 0) {
            // The amount is split over two locations, 10000 in each for the case of 20000. A total
            // that looked at one location would come to half.
            server().database().exec(
                "INSERT INTO transactions (business_id, location_id, status, payment_status, contact_id, invoice_no, "
                "transaction_date, final_total, created_by) VALUES (1, 1, 'final', 'paid', 1, 'T1', ?, ?, 2)",
                {month, c.sold / 2});
            server().database().exec(
                "INSERT INTO transactions (business_id, location_id, status, payment_status, contact_id, invoice_no, "
                "transaction_date, final_total, created_by) VALUES (1, 2, 'final', 'paid', 1, 'T2', ?, ?, 2)",
                {month, c.sold / 2});
        }
        // A draft and a sale of last month count for nothing.
        server().database().exec("INSERT INTO transactions (business_id, location_id, status, payment_status, contact_id, "
                                 "invoice_no, transaction_date, final_total, created_by) VALUES "
                                 "(1, 1, 'draft', 'due', 1, 'T3', ?, 500, 2), (1, 1, 'final', 'paid', 1, 'T4', ?, 500, 2)",
                                 {month, QDate::currentDate().addMonths(-1).toString("yyyy-MM-15 10:00:00").toStdString()});
        const Answer a = call("GET", "/sales-targets/achievement/2");
        ASSERT_EQ(a.status, 200) << a.body;
        const QJsonObject o = a.object();
        EXPECT_EQ(o.value("total_sales").toDouble(), c.sold);
        EXPECT_EQ(o.value("user_name"), "Casey Lin");
        // A step that does not exist turns into an empty object here, and looking up a key in it
        // gives undefined, not null. The expected null is therefore changed to undefined before
        // comparing.
        EXPECT_EQ(o.value("achieved_target").toObject().value("target_start"),
                  c.achievedStart.isNull() ? QJsonValue(QJsonValue::Undefined) : c.achievedStart);
        EXPECT_EQ(o.value("next_target").toObject().value("target_start"),
                  c.nextStart.isNull() ? QJsonValue(QJsonValue::Undefined) : c.nextStart);
        EXPECT_EQ(o.value("achievement_percentage_vs_next_target"), c.percent);
        // The commission is worked out from a percentage, so a tiny rounding difference is
        // allowed.
        EXPECT_NEAR(o.value("potential_commission").toDouble(), c.commission, 1e-9);
        EXPECT_EQ(o.value("all_targets").toArray().size(), 5);
    }

    // The percent is sent as text and must come back as the number 2.5.
    const QJsonArray ranges{QJsonObject{{"target_start", 0}, {"target_end", 1000}, {"commission_percent", "2.50"}}};
    ASSERT_EQ(call("POST", "/sales-targets/2", {{"sales_targets", ranges}}).status, 200);
    const QJsonArray saved = call("GET", "/sales-targets/2").object().value("sales_targets").toArray();
    // The one range sent has taken the place of the five steps the user had, so a POST replaces
    // the list and does not add to it.
    ASSERT_EQ(saved.size(), 1);
    EXPECT_EQ(saved.first().toObject().value("commission_percent"), 2.5);
    // An empty list is accepted and clears the targets, whereas a payroll group with an empty list
    // of payrolls is refused with 422.
    ASSERT_EQ(call("POST", "/sales-targets/2", {{"sales_targets", QJsonArray{}}}).status, 200);
    EXPECT_TRUE(call("GET", "/sales-targets/2").object().value("sales_targets").toArray().isEmpty());
}

TEST_F(SandboxHrTest, ATaskShowsItsCommentsWhichTheirAuthorOrAnEditorDeletes)
{
    const Answer details = call("GET", "/todos/3");
    ASSERT_EQ(details.status, 200);
    // A single task also comes as a list, here with one entry, so it has to be taken out before
    // its fields can be read.
    const QJsonArray list = details.data().toArray();
    ASSERT_EQ(list.size(), 1);
    const QJsonObject task = list.first().toObject();
    EXPECT_EQ(task.value("task"), "Update shelf labels");
    const QJsonArray comments = task.value("comments").toArray();
    ASSERT_EQ(comments.size(), 3);
    EXPECT_EQ(comments.at(1).toObject().value("comment_by_name"), "Mx Alex Morgan");
    EXPECT_EQ(comments.at(1).toObject().value("task_id"), 3);

    // A user who tries to delete one comment, and the status the attempt must have.
    struct Case
    {
        const char* user;
        const char* password;
        std::string path;
        int status;
    };
    // The order matters: the second case repeats the first and finds the comment gone. In the
    // third the administrator gets 404 because comment 3 is not under task 1, so both ids in the
    // path have to fit together.
    const Case cases[] = {
        {"cashier", "cashier-demo", "/todos/1/comments/1", 200}, // the cashier's own comment
        {"cashier", "cashier-demo", "/todos/1/comments/1", 404}, // gone
        {"admin", "admin-demo", "/todos/1/comments/3", 404},     // a comment of another task
        {"admin", "admin-demo", "/todos/3/comments/2", 200},     // someone else's, by an editor
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(callAs(c.user, c.password, "DELETE", c.path).status, c.status);
    }
    // Task 3 had 3 comments at the start, and the last case removed one of them.
    EXPECT_EQ(call("GET", "/todos/3").data().toArray().first().toObject().value("comments").toArray().size(), 2);
}

TEST_F(SandboxHrTest, FaultSwitchesApplyToTheModulesPaths)
{
    // A plain client without a token sets the fault, while the requests after it go through the
    // signed-in one.
    SandboxClient plain(server().baseUrl());
    ASSERT_EQ(plain.send("POST", "/__sandbox/faults", {},
                         R"({"faults":[{"kind":"status","status":503,"count":1,"path":"/leaves"}]})")
                  .status,
              200);
    // The path in the rule has no API prefix and still matches. The count of 1 is spent by this
    // request, so the next one gets the real list.
    EXPECT_EQ(call("GET", "/leaves").status, 503);
    EXPECT_EQ(call("GET", "/leaves").status, 200);
}

} // namespace
