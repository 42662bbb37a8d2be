// The human-resources endpoints on the kit's repository, and the value semantics
// of its records and filters.

#include "../../core/online_resource/fake_resource_server.h"

#include "modules/essentials/models/essentials_json_keys.h"
#include "core/online_resource/online_repository.h"
#include "modules/essentials/holidays/holiday.h"
#include "modules/essentials/leave_types/leave_type.h"
#include "modules/essentials/leaves/leave.h"
#include "modules/essentials/messages/message.h"
#include "modules/essentials/payroll/payroll_records.h"
#include "modules/essentials/sales_targets/sales_target.h"
#include "modules/essentials/shifts/shift.h"
#include "modules/essentials/todos/todo.h"
#include "test_support/await_task.h"

#include <QJsonArray>
#include <QLocale>
#include <QRegularExpression>

#include <functional>
#include <gtest/gtest.h>

namespace {

// Parses a literal into the form the records' fromJson takes: camelCase keys, with values typed by
// the same key table the service fixture uses, so "comment_by":"7" arrives as the number 7. Text
// that is not a JSON object parses to an empty object rather than an error, so a typo in a literal
// shows up as missing fields.
QJsonObject camel(const char* json)
{
    return withCamelKeys(QJsonDocument::fromJson(QByteArray(json)).object(), essentialsKeyTypes()).toObject();
}

// Members are initialised in the order they are declared, and the fixture needs that order.
// server_ gets its nullptr first and fakeResourceClient then points it at the fake server;
// declared after client_, it would be reset to null. service_ comes last because it is built on
// *client_.
class EssentialsServiceTest : public ::testing::Test
{
protected:
    EssentialsServiceTest() : client_(fakeResourceClient(server_)), service_(*client_, essentialsKeyTypes()) {}
    // Set while client_ is being built, and never deleted by the fixture. Tests use it to register
    // answers and to look at the requests that were sent.
    FakeResourceServer* server_ = nullptr;
    std::unique_ptr<ApiClient> client_;
    OnlineRepository service_;
};

TEST_F(EssentialsServiceTest, ListsSendTheirPageAndOnlyTheFiltersThatAreSet)
{
    // The id comes as the text "3" and is expected back as the number 3, so the page's rows pass
    // through the key table before they become records.
    server_->on("GET", "/holidays", FakeAnswer{200, R"({"data":[{"id":"3","name":"New Year","start_date":"2026-01-01",
        "end_date":"2026-01-01","location_id":null}],"meta":{"last_page":2}})"});
    const OnlinePage<Holiday> page = awaitTask(service_.page<Holiday>(holiday_endpoints::list({}, 1)));
    // Comparing the whole query, not single values, is what proves that an unset location or date
    // adds no parameter at all, not even an empty one.
    EXPECT_EQ(server_->sent().back().query,
              (ApiQuery{{QStringLiteral("per_page"), QStringLiteral("500")}, {QStringLiteral("page"), QStringLiteral("1")}}));
    ASSERT_EQ(page.data.size(), 1);
    EXPECT_EQ(page.data[0].id, 3);
    EXPECT_EQ(page.lastPage(), 2);

    // No new answer is registered: this request is served by the one above, and only its query
    // matters. The filter is location 2 from 1 January to 31 December 2026, and the end goes out
    // as the date alone, 2026-12-31, without its midnight time.
    awaitTask(service_.page<Holiday>(holiday_endpoints::list(
        {2, QDateTime(QDate(2026, 1, 1), QTime(0, 0)), QDateTime(QDate(2026, 12, 31), QTime(0, 0))}, 2)));
    EXPECT_EQ(server_->sent().back().queryValue("location_id"), QStringLiteral("2"));
    EXPECT_EQ(server_->sent().back().queryValue("end_date"), QStringLiteral("2026-12-31"));
    EXPECT_EQ(server_->sent().back().queryValue("page"), QStringLiteral("2")) << "a later page is read, not only the first";

    // Leaves ask for 25 rows a page where holidays ask for 500, so the size belongs to the
    // endpoint and not to the repository. The answer also has no "meta", which must not make an
    // empty page fail.
    server_->on("GET", "/leaves", FakeAnswer{200, R"({"data":[],"links":{"next":null}})"});
    const OnlinePage<Leave> leaves = awaitTask(service_.page<Leave>(leave_endpoints::list(3)));
    EXPECT_TRUE(leaves.data.isEmpty());
    EXPECT_EQ(server_->sent().back().queryValue("per_page"), QStringLiteral("25"));
    EXPECT_EQ(server_->sent().back().queryValue("page"), QStringLiteral("3"));
}

// A server leaves "data" out, or null, for an empty list: an empty page with
// the answer's "links" and "meta". Anything else that is no list of records
// fails, naming the operation.
TEST_F(EssentialsServiceTest, AShiftPageWithoutItsListIsEmptyAndOneThatIsNoListFails)
{
    // The flag "empty" picks the branch in the loop: true expects a page without rows, false
    // expects an exception.
    const struct {
        const char* what;
        FakeAnswer answer;
        bool empty;
    } cases[] = {
        {"no data", FakeAnswer{200, R"({"links":{"next":null},"meta":{"total":0}})"}, true},
        {"data null", FakeAnswer{200, R"({"data":null,"links":{"next":null},"meta":{"total":0}})"}, true},
        {"data empty", FakeAnswer{200, R"({"data":[],"links":{"next":null},"meta":{"total":0}})"}, true},
        {"an HTML page", FakeAnswer{200, "<html><body>Bad gateway</body></html>"}, false},
        {"a text", FakeAnswer{200, "Service unavailable"}, false},
        {"rows of numbers", FakeAnswer{200, R"({"data":[1,2],"links":{},"meta":{}})"}, false},
        {"data a map", FakeAnswer{200, R"({"data":{"id":1}})"}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Every case answers the same path, so the loop relies on the latest registration being
        // the one served.
        server_->on("GET", "/shifts", c.answer);
        if (c.empty) {
            const OnlinePage<Shift> page = awaitTask(service_.page<Shift>(shift_endpoints::list(1)));
            EXPECT_TRUE(page.data.isEmpty());
            // "links" and "meta" must arrive as they were sent, the null "next" included, even
            // when the list itself is missing.
            EXPECT_EQ(page.links, (QJsonObject{{"next", QJsonValue::Null}}));
            EXPECT_EQ(page.meta, (QJsonObject{{"total", 0}}));
        } else {
            try {
                awaitTask(service_.page<Shift>(shift_endpoints::list(1)));
                // ADD_FAILURE records the failure and lets the loop go on; FAIL would return from
                // the test and leave the remaining cases unchecked.
                ADD_FAILURE() << "no failure";
            } catch (const AppException& e) {
                // The exception carries two texts: the English one must name the operation, and
                // the one for the user must not.
                EXPECT_TRUE(e.englishText().contains(QStringLiteral("listShifts"))) << e.englishText().toStdString();
                EXPECT_FALSE(e.message().contains(QStringLiteral("listShifts"))) << e.message().toStdString();
            }
        }
    }
}

// Each write is done only on the statuses its operation lists: a delete on
// 200 or 204, every other write on 200. Another 2xx may have been stored: it
// fails as such, its English (the log's) naming the operation, what failed and
// the status; the user reads what failed and the status.
TEST_F(EssentialsServiceTest, WritesAreDoneOnlyOnTheirOwnStatusesAndFailWithTheirOwnText)
{
    // Both answers have an empty body, so a delete needs nothing but the status to count as done.
    for (int status : {200, 204}) {
        server_->on("DELETE", "/shifts/4", FakeAnswer{status, ""});
        EXPECT_NO_THROW(awaitTask(service_.write(shift_endpoints::destroy(4)))) << status;
    }
    // Each message is the expected English text, built from the operation, " Failed: ", what
    // failed, and the status in brackets. The payroll answered with 200 and "[]" shows that a
    // listed status is not enough by itself: a list in place of an object still fails, while the
    // object answered further down passes.
    const struct {
        const char* what;
        OnlineEndpoint endpoint;
        const char* method;
        const char* path;
        int status;
        const char* body;
        QString message;
    } unlisted[] = {
        {"a shift deleted with 201", shift_endpoints::destroy(4), "DELETE", "/shifts/4", 201, "{}",
         QStringLiteral("destroyShift Failed: Failed to delete shift (Status: 201)")},
        {"a holiday deleted with 202", holiday_endpoints::destroy(4), "DELETE", "/holidays/4", 202, "{}",
         QStringLiteral("destroyHoliday Failed: Failed to delete holiday (Status: 202)")},
        {"a status changed with 204", leave_endpoints::changeStatus(8), "POST", "/leaves/8/change-status", 204, "",
         QStringLiteral("changeLeaveStatus Failed: Failed to change status (Status: 204)")},
        {"a payroll stored with 200 and a list", payroll_endpoints::store(), "POST", "/payrolls/group", 200, "[]",
         QStringLiteral("storePayroll Failed: Failed to create payroll (Status: 200)")},
        {"a payroll stored with 201", payroll_endpoints::store(), "POST", "/payrolls/group", 201, R"({"data":{}})",
         QStringLiteral("storePayroll Failed: Failed to create payroll (Status: 201)")},
    };
    for (const auto& c : unlisted) {
        SCOPED_TRACE(c.what);
        server_->on(c.method, c.path, FakeAnswer{c.status, c.body});
        try {
            awaitTask(service_.write(c.endpoint, QJsonObject{}));
            ADD_FAILURE() << "counted as done";
        } catch (const LostAnswerError& e) {
            EXPECT_EQ(e.englishText(), c.message);
            // Only the shared start is compared here, because the rest differs from case to case;
            // the message case below checks one such text in full.
            EXPECT_TRUE(e.message().startsWith(QStringLiteral("The server could not complete the request: ")))
                << e.message().toStdString();
        } catch (const AppException& e) {
            ADD_FAILURE() << "not a may-have-been-saved: " << e.message().toStdString();
        }
    }
    server_->on("POST", "/payrolls/group", FakeAnswer{200, R"({"success":true,"data":{"id":3}})"});
    EXPECT_NO_THROW(awaitTask(service_.write(payroll_endpoints::store(), QJsonObject{})));
    // writeRecord has to hand back a Message, so "data":null fails in spite of the 200. A plain
    // write has no record to build.
    server_->on("POST", "/messages", FakeAnswer{200, R"({"data":null})"});
    try {
        awaitTask(service_.writeRecord<Message>(message_endpoints::store(), {{"message", "Hi"}}));
        // FAIL returns from the test at once, so the status change below is not run if no
        // exception comes.
        FAIL();
    } catch (const AppException& e) {
        EXPECT_EQ(e.englishText(), QStringLiteral("storeMessage Failed: Failed to send message (Status: 200)"));
        EXPECT_EQ(e.message(), QStringLiteral("The server could not complete the request: Failed to send message (Status: 200)"));
    }
    server_->on("POST", "/leaves/8/change-status", FakeAnswer{200, "{}"});
    awaitTask(service_.write(leave_endpoints::changeStatus(8), QJsonObject{{"status", "approved"}}));
    // The body must reach the server just as it was given, with nothing added.
    EXPECT_EQ(server_->sent().back().body, (QJsonObject{{"status", "approved"}}));
}

TEST_F(EssentialsServiceTest, SalesTargetsCarryTheUserAskedFor)
{
    // The answer names user 99 on purpose: the result must keep the 7 that was asked for. Inside
    // the range, the texts "7", "0" and "1000.50" become 7, 0.0 and 1000.5.
    server_->on("GET", "/sales-targets/7", FakeAnswer{200, R"({"user_id":99,"sales_targets":[
        {"id":1,"user_id":"7","target_start":"0","target_end":"1000.50","commission_percent":2}]})"});
    const SalesTargets targets = awaitTask(sales_target_endpoints::read(service_, 7));
    EXPECT_EQ(targets.userId, 7);
    ASSERT_EQ(targets.ranges.size(), 1);
    EXPECT_EQ(targets.ranges[0], (SalesTargetRange{1, 7, 0.0, 1000.5, 2.0}));
    // A null list is an error here, unlike a shift page, where null "data" reads as an empty page.
    server_->on("GET", "/sales-targets/7", FakeAnswer{200, R"({"sales_targets":null})"});
    EXPECT_THROW(awaitTask(sales_target_endpoints::read(service_, 7)), AppException);
}

TEST(EssentialsRecords, ValuesCompareHashAndReadAsText)
{
    // The two shifts differ only in the order of their holidays, so the inequality below can come
    // from nothing else.
    const QJsonObject shift = camel(R"({"id":1,"name":"Day","type":"fixed_shift","holidays":["fri","sat"]})");
    const QJsonObject swapped = camel(R"({"id":1,"name":"Day","type":"fixed_shift","holidays":["sat","fri"]})");
    EXPECT_EQ(Shift::fromJson(shift), Shift::fromJson(shift));
    EXPECT_EQ(qHash(Shift::fromJson(shift)), qHash(Shift::fromJson(shift)));
    EXPECT_NE(Shift::fromJson(shift), Shift::fromJson(swapped)) << "holidays in another order";

    // A group without "transactions" and one with an empty list are different values, and the text
    // form keeps them apart as null and [].
    const PayrollGroup none = PayrollGroup::fromJson(camel(R"({"id":5})"));
    const PayrollGroup empty = PayrollGroup::fromJson(camel(R"({"id":5,"transactions":[]})"));
    EXPECT_NE(none, empty);
    EXPECT_TRUE(none.toString().endsWith(QStringLiteral("transactions: null)"))) << none.toString().toStdString();
    EXPECT_TRUE(empty.toString().endsWith(QStringLiteral("transactions: [])")));

    // Ids that are missing stay unset rather than becoming 0, while the whole numbers 0, 10 and 1
    // are read as doubles.
    EXPECT_EQ(SalesTargetRange::fromJson(camel(R"({"target_start":0,"target_end":10,"commission_percent":1})")),
              (SalesTargetRange{std::nullopt, std::nullopt, 0.0, 10.0, 1.0}));
    EXPECT_EQ(ToDoComment::fromJson(camel(R"({"id":3,"task_id":12,"comment_by":"7","comment":"Call back"})")).toString(),
              QStringLiteral("ToDoComment(id: 3, taskId: 12, commentBy: 7, comment: Call back, createdAt: null, "
                             "updatedAt: null, commentByName: null)"));
    // In a default range the ids print as null but the amounts as 0.0, since only the ids can be
    // unset.
    EXPECT_EQ(SalesTargetRange{}.toString(),
              QStringLiteral("SalesTargetRange(id: null, userId: null, targetStart: 0.0, targetEnd: 0.0, commissionPercent: 0.0)"));
    // Server amounts in plain digits at every size, in the text form as on screen.
    EXPECT_EQ((SalesTargetRange{1, 2, 200000.0, 1234567.5, 0.1}).toString(),
              QStringLiteral("SalesTargetRange(id: 1, userId: 2, targetStart: 200000.0, targetEnd: 1234567.5, commissionPercent: 0.1)"));
}

TEST(EssentialsRecords, FiltersStartFromTheirDefaults)
{
    EXPECT_EQ(ToDoFilter::initial(), ToDoFilter::initial());
    EXPECT_EQ(qHash(ToDoFilter::initial()), qHash(ToDoFilter::initial()));
    // The change is made on a copy, and the comparison with a fresh initial() shows that one
    // differing field is enough to make two filters unequal.
    ToDoFilter low = ToDoFilter::initial();
    low.priority = QStringLiteral("low");
    EXPECT_NE(low, ToDoFilter::initial());
    EXPECT_EQ(PayrollFilter::initial().groupBy, QStringLiteral("group"));
    EXPECT_EQ(LeaveFilter{}, LeaveFilter{});
    // The filter spans the calendar year of the day it is given: 4 July 2026 yields 1 January to
    // 31 December 2026, both at midnight.
    const HolidayFilter year = HolidayFilter::initial(QDate(2026, 7, 4));
    EXPECT_EQ(year.toString(),
              QStringLiteral("HolidayFilter(locationId: null, startDate: 2026-01-01 00:00:00.000, endDate: 2026-12-31 00:00:00.000)"));
}

// The words a write shows when the server gives none are the catalogue's, in
// the language in force when the call is made.
TEST(EssentialsEndpoints, TheFallbackOfEveryWriteIsInTheUsersLanguage)
{
    // The table holds functions, not endpoints, because an endpoint takes its failure text when it
    // is made. Endpoints stored here would all carry the language in force when the table was
    // built. The ids passed are arbitrary.
    const std::pair<const char*, std::function<OnlineEndpoint()>> writes[] = {
        {"storeHoliday", [] { return holiday_endpoints::store(); }},
        {"updateHoliday", [] { return holiday_endpoints::update(1); }},
        {"destroyHoliday", [] { return holiday_endpoints::destroy(1); }},
        {"storeLeaveType", [] { return leave_type_endpoints::store(); }},
        {"updateLeaveType", [] { return leave_type_endpoints::update(1); }},
        {"applyLeave", [] { return leave_endpoints::apply(); }},
        {"changeLeaveStatus", [] { return leave_endpoints::changeStatus(1); }},
        {"storeMessage", [] { return message_endpoints::store(); }},
        {"storePayroll", [] { return payroll_endpoints::store(); }},
        {"addPayrollPayment", [] { return payroll_endpoints::addPayment(1); }},
        {"storeAllowanceDeduction", [] { return allowance_endpoints::store(); }},
        {"updateAllowanceDeduction", [] { return allowance_endpoints::update(1); }},
        {"destroyAllowanceDeduction", [] { return allowance_endpoints::destroy(1); }},
        {"saveSalesTarget", [] { return sales_target_endpoints::save(1); }},
        {"storeShift", [] { return shift_endpoints::store(); }},
        {"updateShift", [] { return shift_endpoints::update(1); }},
        {"destroyShift", [] { return shift_endpoints::destroy(1); }},
        {"deleteTodoComment", [] { return todo_endpoints::deleteComment(1, 2); }},
    };
    for (const auto& [operation, endpoint] : writes) {
        SCOPED_TRACE(operation);
        // Made before the switch to Arabic. The first round uses the locale the test starts with,
        // later rounds the "en" set at the end of the round before.
        const OnlineEndpoint english = endpoint();
        EXPECT_EQ(english.operation, QLatin1String(operation));
        QLocale::setDefault(QLocale(QStringLiteral("ar")));
        const QString arabic = endpoint().failure;
        // The default locale is shared by the whole process, so it is set back before the checks;
        // otherwise the next round and later tests would run in Arabic.
        QLocale::setDefault(QLocale(QStringLiteral("en")));
        EXPECT_FALSE(english.failure.isEmpty());
        EXPECT_NE(arabic, english.failure);
        // Being different from the English text is not enough: at least one character must come
        // from the Arabic block, U+0600 to U+06FF.
        EXPECT_TRUE(arabic.contains(QRegularExpression(QStringLiteral("[\\x{0600}-\\x{06FF}]")))) << arabic.toStdString();
    }
}

} // namespace
