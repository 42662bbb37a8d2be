// The human-resources endpoints on the kit's repository, and the value semantics
// of its records and filters.

#include "../../core/online_resource/fake_resource_server.h"

#include "modules/essentials/models/essentials_json_keys.h"
#include "core/online_resource/online_repository.h"
#include "modules/essentials/holidays/holiday.h"
#include "modules/essentials/leaves/leave.h"
#include "modules/essentials/messages/message.h"
#include "modules/essentials/payroll/payroll_records.h"
#include "modules/essentials/sales_targets/sales_target.h"
#include "modules/essentials/shifts/shift.h"
#include "modules/essentials/todos/todo.h"
#include "test_support/await_task.h"

#include <QJsonArray>
#include <gtest/gtest.h>

namespace {

QJsonObject camel(const char* json)
{
    return withCamelKeys(QJsonDocument::fromJson(QByteArray(json)).object(), essentialsKeyTypes()).toObject();
}

class EssentialsServiceTest : public ::testing::Test
{
protected:
    EssentialsServiceTest() : client_(fakeResourceClient(server_)), service_(*client_, essentialsKeyTypes()) {}
    FakeResourceServer* server_ = nullptr;
    std::unique_ptr<ApiClient> client_;
    OnlineRepository service_;
};

TEST_F(EssentialsServiceTest, ListsSendTheirPageAndOnlyTheFiltersThatAreSet)
{
    server_->on("GET", "/holidays", FakeAnswer{200, R"({"data":[{"id":"3","name":"New Year","start_date":"2026-01-01",
        "end_date":"2026-01-01","location_id":null}],"meta":{"last_page":2}})"});
    const OnlinePage<Holiday> page = awaitTask(service_.page<Holiday>(holiday_endpoints::list({}, 1)));
    EXPECT_EQ(server_->sent().back().query,
              (ApiQuery{{QStringLiteral("per_page"), QStringLiteral("500")}, {QStringLiteral("page"), QStringLiteral("1")}}));
    ASSERT_EQ(page.data.size(), 1);
    EXPECT_EQ(page.data[0].id, 3);
    EXPECT_EQ(page.lastPage(), 2);

    awaitTask(service_.page<Holiday>(holiday_endpoints::list(
        {2, QDateTime(QDate(2026, 1, 1), QTime(0, 0)), QDateTime(QDate(2026, 12, 31), QTime(0, 0))}, 2)));
    EXPECT_EQ(server_->sent().back().queryValue("location_id"), QStringLiteral("2"));
    EXPECT_EQ(server_->sent().back().queryValue("end_date"), QStringLiteral("2026-12-31"));
    EXPECT_EQ(server_->sent().back().queryValue("page"), QStringLiteral("2")) << "a later page is read, not only the first";

    server_->on("GET", "/leaves", FakeAnswer{200, R"({"links":{"next":null}})"});
    const OnlinePage<Leave> leaves = awaitTask(service_.page<Leave>(leave_endpoints::list(3)));
    EXPECT_TRUE(leaves.data.isEmpty()) << "no data is an empty page";
    EXPECT_EQ(server_->sent().back().queryValue("per_page"), QStringLiteral("25"));
    EXPECT_EQ(server_->sent().back().queryValue("page"), QStringLiteral("3"));
}

TEST_F(EssentialsServiceTest, WritesSucceedOn200201And204AndFailWithTheirOwnText)
{
    for (int status : {200, 201, 204}) {
        server_->on("DELETE", "/shifts/4", FakeAnswer{status, ""});
        EXPECT_NO_THROW(awaitTask(service_.write(shift_endpoints::destroy(4)))) << status;
    }
    server_->on("DELETE", "/holidays/4", FakeAnswer{202, "{}"});
    try {
        awaitTask(service_.write(holiday_endpoints::destroy(4)));
        FAIL();
    } catch (const AppException& e) {
        EXPECT_EQ(e.message(), QStringLiteral("destroyHoliday Failed: Failed to delete holiday (Status: 202)"));
    }
    server_->on("POST", "/messages", FakeAnswer{200, R"({"data":null})"});
    try {
        awaitTask(service_.writeRecord<Message>(message_endpoints::store(), {{"message", "Hi"}}));
        FAIL();
    } catch (const AppException& e) {
        EXPECT_EQ(e.message(), QStringLiteral("storeMessage Failed: Failed to send message (Status: 200)"));
    }
    server_->on("POST", "/leaves/8/change-status", FakeAnswer{200, "{}"});
    awaitTask(service_.write(leave_endpoints::changeStatus(8), QJsonObject{{"status", "approved"}}));
    EXPECT_EQ(server_->sent().back().body, (QJsonObject{{"status", "approved"}}));
}

TEST_F(EssentialsServiceTest, SalesTargetsCarryTheUserAskedFor)
{
    server_->on("GET", "/sales-targets/7", FakeAnswer{200, R"({"user_id":99,"sales_targets":[
        {"id":1,"user_id":"7","target_start":"0","target_end":"1000.50","commission_percent":2}]})"});
    const SalesTargets targets = awaitTask(sales_target_endpoints::read(service_, 7));
    EXPECT_EQ(targets.userId, 7);
    ASSERT_EQ(targets.ranges.size(), 1);
    EXPECT_EQ(targets.ranges[0], (SalesTargetRange{1, 7, 0.0, 1000.5, 2.0}));
    server_->on("GET", "/sales-targets/7", FakeAnswer{200, R"({"sales_targets":null})"});
    EXPECT_THROW(awaitTask(sales_target_endpoints::read(service_, 7)), AppException);
}

TEST(EssentialsRecords, ValuesCompareHashAndReadAsText)
{
    const QJsonObject shift = camel(R"({"id":1,"name":"Day","type":"fixed_shift","holidays":["fri","sat"]})");
    const QJsonObject swapped = camel(R"({"id":1,"name":"Day","type":"fixed_shift","holidays":["sat","fri"]})");
    EXPECT_EQ(Shift::fromJson(shift), Shift::fromJson(shift));
    EXPECT_EQ(qHash(Shift::fromJson(shift)), qHash(Shift::fromJson(shift)));
    EXPECT_NE(Shift::fromJson(shift), Shift::fromJson(swapped)) << "holidays in another order";

    const PayrollGroup none = PayrollGroup::fromJson(camel(R"({"id":5})"));
    const PayrollGroup empty = PayrollGroup::fromJson(camel(R"({"id":5,"transactions":[]})"));
    EXPECT_NE(none, empty);
    EXPECT_TRUE(none.toString().endsWith(QStringLiteral("transactions: null)"))) << none.toString().toStdString();
    EXPECT_TRUE(empty.toString().endsWith(QStringLiteral("transactions: [])")));

    EXPECT_EQ(SalesTargetRange::fromJson(camel(R"({"target_start":0,"target_end":10,"commission_percent":1})")),
              (SalesTargetRange{std::nullopt, std::nullopt, 0.0, 10.0, 1.0}));
    EXPECT_EQ(ToDoComment::fromJson(camel(R"({"id":3,"task_id":12,"comment_by":"7","comment":"Call back"})")).toString(),
              QStringLiteral("ToDoComment(id: 3, taskId: 12, commentBy: 7, comment: Call back, createdAt: null, "
                             "updatedAt: null, commentByName: null)"));
    EXPECT_EQ(SalesTargetRange{}.toString(),
              QStringLiteral("SalesTargetRange(id: null, userId: null, targetStart: 0.0, targetEnd: 0.0, commissionPercent: 0.0)"));
}

TEST(EssentialsRecords, FiltersStartFromTheirDefaults)
{
    EXPECT_EQ(ToDoFilter::initial(), ToDoFilter::initial());
    EXPECT_EQ(qHash(ToDoFilter::initial()), qHash(ToDoFilter::initial()));
    ToDoFilter low = ToDoFilter::initial();
    low.priority = QStringLiteral("low");
    EXPECT_NE(low, ToDoFilter::initial());
    EXPECT_EQ(PayrollFilter::initial().groupBy, QStringLiteral("group"));
    EXPECT_EQ(LeaveFilter{}, LeaveFilter{});
    const HolidayFilter year = HolidayFilter::initial(QDate(2026, 7, 4));
    EXPECT_EQ(year.toString(),
              QStringLiteral("HolidayFilter(locationId: null, startDate: 2026-01-01 00:00:00.000, endDate: 2026-12-31 00:00:00.000)"));
}

} // namespace
