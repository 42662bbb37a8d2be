/*
 * Checks how withCamelKeys turns snake_case server objects into camelCase ones, with values typed
 * by the table from essentialsKeyTypes. Each literal goes through one helper, and the result is
 * looked up by its new key and compared with the exact JSON value, so the number 5 and the text
 * "5" count as different. Whole records come first, then single keys in a table, and nested
 * objects and lists last.
 */
#include "modules/essentials/models/essentials_json_keys.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

namespace {

// Text that does not parse gives an empty object. A key that is absent then reads as Undefined,
// which is not equal to a null QJsonValue, so the cases expecting null also prove that the key is
// there.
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
    // List items are converted one by one, and an item that is no number stays as it came: "3"
    // becomes 3 and "x" is kept. A single id behaves differently, as "five" becomes null in the
    // table below.
    EXPECT_EQ(shift["userIds"], QJsonValue(QJsonArray{3, "x"}));

    const QJsonObject leave = read(R"({"essentials_leave_type_id":"5","max_leave_count":"3.5","reason":12,
        "status":true,"is_allowed_auto_clockout":"yes"})");
    EXPECT_EQ(leave["essentialsLeaveTypeId"], QJsonValue(5));
    EXPECT_EQ(leave["maxLeaveCount"], QJsonValue(3.5));
    EXPECT_EQ(leave["reason"], QJsonValue("12"));
    EXPECT_EQ(leave["status"], QJsonValue("true"));
    // A flag text such as "yes" reads as false; "1" and "true" are among the values that read as
    // true.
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
    // The type follows the key, not the value sent, so the number 11 becomes text here.
    EXPECT_EQ(target["month"], QJsonValue("11"));
}

// One key at a time: what withCamelKeys makes of it.
TEST(EssentialsJsonKeys, EachKeyAsATableOfCases)
{
    struct Case {
        const char* in;
        const char* key;
        QJsonValue expected;
    };
    // The fifth case looks up the old key: "user_id" is still there with its text "5", next to the
    // converted "userId".
    const Case cases[] = {
        {R"({"user_id":"5"})", "userId", 5},
        {R"({"user_id":" 5 "})", "userId", 5},
        {R"({"user_id":"five"})", "userId", QJsonValue()},
        {R"({"user_id":"5","userId":9})", "userId", 9},
        {R"({"user_id":"5"})", "user_id", "5"},
        {R"({"amount":"12.50"})", "amount", 12.5},
        {R"({"leave_type":12})", "leaveType", "12"},
        {R"({"status":false})", "status", "false"},
        {R"({"is_allowed_auto_clockout":1})", "isAllowedAutoClockout", true},
        {R"({"is_allowed_auto_clockout":"1"})", "isAllowedAutoClockout", true},
        {R"({"is_allowed_auto_clockout":"true"})", "isAllowedAutoClockout", true},
        {R"({"is_allowed_auto_clockout":0})", "isAllowedAutoClockout", false},
        {R"({"is_allowed_auto_clockout":false})", "isAllowedAutoClockout", false},
        {R"({"employee_ids":["1"," 2","x"]})", "employeeIds", QJsonArray{1, 2, "x"}},
        {R"({"line_2":"a"})", "line2", "a"},
        {R"({"note":null})", "note", QJsonValue()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in);
        // A fresh object is read for each case, so no key can affect another case.
        EXPECT_EQ(read(c.in).value(QLatin1String(c.key)), c.expected);
    }
    // Nested records and lists are converted the same way.
    const QJsonObject nested = read(R"({"transactions":[{"transaction_id":"4"}],"achieved_target":{"target_end":"9"}})");
    EXPECT_EQ(nested["transactions"].toArray()[0].toObject()["transactionId"], QJsonValue(4));
    EXPECT_EQ(nested["achievedTarget"].toObject()["targetEnd"], QJsonValue(9));
}

} // namespace
