#include "modules/essentials/models/essentials_json_keys.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

namespace {

QJsonObject read(const char* text)
{
    return withCamelKeys(QJsonDocument::fromJson(QByteArray(text)).object(), essentialsKeyTypes()).toObject();
}

// A shift, a leave, a payroll row and a sales target as the server sends
// them: loosely typed, snake_case.
TEST(EssentialsJsonKeys, RecordsReadWithTheirTypes)
{
    const QJsonObject shift = read(R"({"id":"4","business_id":" 2 ","name":7,"type":"fixed_shift",
        "start_time":"09:00","is_allowed_auto_clockout":1,"holiday_names":["friday"],"user_ids":["3","x"]})");
    EXPECT_EQ(shift["id"], QJsonValue(4));
    EXPECT_EQ(shift["businessId"], QJsonValue(2));
    EXPECT_EQ(shift["name"], QJsonValue("7"));
    EXPECT_EQ(shift["startTime"], QJsonValue("09:00"));
    EXPECT_EQ(shift["isAllowedAutoClockout"], QJsonValue(true));
    EXPECT_EQ(shift["userIds"], QJsonValue(QJsonArray{3, "x"}));

    const QJsonObject leave = read(R"({"essentials_leave_type_id":"5","max_leave_count":"3.5","reason":12,
        "status":true,"is_allowed_auto_clockout":"yes"})");
    EXPECT_EQ(leave["essentialsLeaveTypeId"], QJsonValue(5));
    EXPECT_EQ(leave["maxLeaveCount"], QJsonValue(3.5));
    EXPECT_EQ(leave["reason"], QJsonValue("12"));
    EXPECT_EQ(leave["status"], QJsonValue("true"));
    EXPECT_EQ(leave["isAllowedAutoClockout"], QJsonValue(false));

    const QJsonObject payroll = read(R"({"final_total":"1,5","gross_total":"100","payroll_month_year":202612,
        "transaction_id":null,"unknown_key":"9"})");
    EXPECT_TRUE(payroll["finalTotal"].isNull()) << "1,5 is not a number";
    EXPECT_EQ(payroll["grossTotal"], QJsonValue(100));
    EXPECT_EQ(payroll["payrollMonthYear"], QJsonValue("202612"));
    EXPECT_TRUE(payroll["transactionId"].isNull());
    EXPECT_EQ(payroll["unknownKey"], QJsonValue("9")) << "keys no record names pass unchanged";

    const QJsonObject target = read(R"({"user_id":"5","userId":9,"total_sales":" 250.5 ",
        "achievement_percentage_vs_next_target":"80","month":11})");
    EXPECT_EQ(target["userId"], QJsonValue(9)) << "the camelCase key the server sent wins";
    EXPECT_EQ(target["totalSales"], QJsonValue(250.5));
    EXPECT_EQ(target["achievementPercentageVsNextTarget"], QJsonValue(80));
    EXPECT_EQ(target["month"], QJsonValue("11"));
}

} // namespace
