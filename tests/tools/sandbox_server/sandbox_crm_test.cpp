// The customer-relationship routes: leads and follow-ups paged and filtered in
// the shapes the client reads, the follow-up vocabularies in the server's order,
// and call logs checked, recorded once and refused without the right.

#include "sandbox_module_test.h"

#include <functional>

using namespace sandbox;
using namespace sandbox::testing;

namespace {

using SandboxCrmTest = SandboxModuleTest;

// Tests the customer-relationship lists against the demo data: each filter's total is compared
// with a known number, and allPages() then gathers the records so that a condition can be tried on
// every one. The numbers hold only for the data the sandbox starts with, so a change to that data
// means changing them too. Call logs are written in one test, which first shows that refused posts
// leave the table empty and then counts what a good post adds. hasUser() searches an array inside
// a record, and a missing key reads as an empty array, hence false.
bool hasUser(const QJsonObject& record, const char* key, int id)
{
    for (const QJsonValue& u : record.value(QLatin1String(key)).toArray())
        if (u.toObject().value("id").toInt() == id)
            return true;
    return false;
}

// The demo's leads and follow-ups are there as the sandbox starts: asking for
// the module's lists makes none of them.
TEST_F(SandboxCrmTest, TheDemoLeadsAreContactsFromTheStart)
{
    // The queries must name their result "c", the key read here. The row is used without a check
    // because a COUNT without grouping yields one row even for an empty table.
    const auto count = [this](const char* sql) { return server().database().row(sql)->value("c").toInt(); };
    const int leads = count("SELECT COUNT(*) AS c FROM contacts WHERE business_id = 1 AND type = 'lead' AND deleted_at IS NULL");
    const int followUps = count("SELECT COUNT(*) AS c FROM crm_schedules");
    EXPECT_EQ(leads, 21);
    EXPECT_GT(followUps, 0);
    for (const char* path : {"/crm/leads", "/crm/follow-ups", "/crm/call-logs"})
        ASSERT_EQ(call("GET", path).status, 200) << path;
    // The same counts as before the three GET calls show that reading the lists added nothing.
    EXPECT_EQ(count("SELECT COUNT(*) AS c FROM contacts WHERE business_id = 1 AND type = 'lead' AND deleted_at IS NULL"), leads);
    EXPECT_EQ(count("SELECT COUNT(*) AS c FROM crm_schedules"), followUps);
}

TEST_F(SandboxCrmTest, LeadsAndFollowUpsArePagedFilteredAndOrdered)
{
    struct Case
    {
        std::string path;
        int total;
        // A condition for each record returned. The total alone would miss a filter that picks the
        // right number of wrong records.
        std::function<bool(const QJsonObject&)> holds;
    };
    const auto any = [](const QJsonObject&) { return true; };
    // The assigned_to row also sends an empty status and still expects nine records. The
    // start_date row compares text, which works because ISO dates sort by time; "2026-03-05
    // 14:07:09" also counts as later than "2026-03-05", being the longer string with the same
    // beginning.
    const Case cases[] = {
        {"/crm/leads", 21, [](const QJsonObject& o) { return o.value("type") == "lead"; }},
        {"/crm/leads?name=Trading", 7, [](const QJsonObject& o) { return o.value("supplierBusinessName").toString().endsWith("Trading"); }},
        {"/crm/leads?name=Omar", 1, [](const QJsonObject& o) { return o.value("firstName") == "Omar"; }},
        {"/crm/follow-ups", 31, any},
        {"/crm/follow-ups?status=completed", 4, [](const QJsonObject& o) { return o.value("status") == "completed"; }},
        {"/crm/follow-ups?status=did_not_meet_contact", 4, [](const QJsonObject& o) { return o.value("status") == "did_not_meet_contact"; }},
        {"/crm/follow-ups?follow_up_type=meeting", 8, [](const QJsonObject& o) { return o.value("scheduleType") == "meeting"; }},
        {"/crm/follow-ups?contact_id=2", 4, [](const QJsonObject& o) { return o.value("customer").toObject().value("id") == 2; }},
        {"/crm/follow-ups?assigned_to=5&status=", 9, [](const QJsonObject& o) { return hasUser(o, "users", 5); }},
        {"/crm/follow-ups?start_date=" + QDate::currentDate().toString(Qt::ISODate).toStdString(), 16,
         [](const QJsonObject& o) { return o.value("startDatetime").toString() >= QDate::currentDate().toString(Qt::ISODate); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        const Answer first = call("GET", c.path);
        ASSERT_EQ(first.status, 200) << first.body;
        const QJsonObject meta = first.object().value("meta").toObject();
        EXPECT_EQ(meta.value("total").toInt(), c.total);
        // No page size is asked for, so 15 is the server's default.
        EXPECT_EQ(meta.value("per_page").toInt(), 15);
        // Division rounded up: 21 records give 35 / 15 = 2 pages, 31 give 45 / 15 = 3, and a
        // single one gives 15 / 15 = 1.
        EXPECT_EQ(meta.value("last_page").toInt(), (c.total + 14) / 15);
        EXPECT_TRUE(first.object().value("links").isObject());
        // Walks the pages to the end, so a record lost or repeated at a page's edge shows in the
        // size.
        const QJsonArray all = allPages(c.path, 15);
        EXPECT_EQ(all.size(), c.total);
        for (const QJsonValue& v : all)
            EXPECT_TRUE(c.holds(v.toObject())) << QJsonDocument(v.toObject()).toJson().toStdString();
    }
    // Leads by name, A to Z; follow-ups newest first.
    const QJsonArray leads = allPages("/crm/leads", 15);
    // Compares neighbours, starting from the second record. Equal names are allowed; the order is
    // QString's own, by character code and not by language.
    for (qsizetype i = 1; i < leads.size(); ++i)
        EXPECT_LE(leads.at(i - 1).toObject().value("name").toString(), leads.at(i).toObject().value("name").toString());
    const QJsonArray followUps = allPages("/crm/follow-ups", 15);
    // Text comparison again, valid because the year comes first. Follow-ups with the same start
    // may stand in either order.
    for (qsizetype i = 1; i < followUps.size(); ++i)
        EXPECT_GE(followUps.at(i - 1).toObject().value("startDatetime").toString(),
                  followUps.at(i).toObject().value("startDatetime").toString());
    // An unknown order column or direction must be answered with an error, not ignored in favour
    // of the default order.
    EXPECT_EQ(call("GET", "/crm/leads?order_by=name;drop").status, 422);
    EXPECT_EQ(call("GET", "/crm/follow-ups?direction=sideways").status, 422);
}

TEST_F(SandboxCrmTest, RecordsCarryTheKeysTheClientReads)
{
    const QJsonArray leads = allPages("/crm/leads?name=Omar", 15);
    ASSERT_EQ(leads.size(), 1);
    const QJsonObject lead = leads.first().toObject();
    EXPECT_EQ(lead.value("lastName"), "Haddad");
    EXPECT_EQ(lead.value("contactId"), "LD0001");
    // A string, not a number: a JSON 1 would not compare equal. The source's name comes separately
    // in the "source" object.
    EXPECT_EQ(lead.value("crmSource"), "1");
    EXPECT_EQ(lead.value("source").toObject().value("name"), "Website");
    EXPECT_EQ(lead.value("lifeStage").toObject().value("name"), "New");
    ASSERT_EQ(lead.value("leadUsers").toArray().size(), 1);
    EXPECT_EQ(lead.value("leadUsers").toArray().first().toObject().value("firstName"), "Alex");
    // Looks at the lead's own keys; those of nested objects are not visited.
    for (const QString& key : lead.keys())
        EXPECT_FALSE(key.contains(QLatin1Char('_'))) << key.toStdString();

    const QJsonObject followUp = allPages("/crm/follow-ups?contact_id=2", 15).first().toObject();
    // Follow-ups mix two spellings, and the client depends on both: "assigned_to" and the
    // customer's "first_name" keep the underscore, while the users have "firstName".
    EXPECT_TRUE(followUp.value("assigned_to").isDouble());
    EXPECT_FALSE(followUp.contains("assignedTo"));
    EXPECT_EQ(followUp.value("customer").toObject().value("first_name"), "Jamie");
    // Strict about the type: 1 or "1" in place of true would fail.
    EXPECT_TRUE(followUp.value("allowNotification").isBool());
    EXPECT_TRUE(followUp.value("notifyVia").toObject().value("mail").isBool());
    EXPECT_TRUE(followUp.value("users").toArray().first().toObject().contains("firstName"));

    const Answer resources = call("GET", "/crm/follow-up-resources");
    ASSERT_EQ(resources.status, 200);
    const QJsonObject data = resources.data().toObject();
    EXPECT_EQ(data.value("statuses").toObject().size(), 6);
    EXPECT_EQ(data.value("followUpTypes").toObject().value("meeting"), "Meeting");
    EXPECT_TRUE(data.value("notifyType").isObject());
    EXPECT_TRUE(data.value("notifyVia").isObject());
    // The dictionaries keep the server's order, which a sorted object would lose.
    const std::size_t scheduled = resources.body.find("\"scheduled\"");
    // Positions in the raw body are compared, since parsing would lose the order. The quotes
    // belong to the search text, so that a longer word containing it does not match.
    EXPECT_LT(scheduled, resources.body.find("\"open\""));
    EXPECT_LT(resources.body.find("\"open\""), resources.body.find("\"completed\""));
    EXPECT_LT(resources.body.find("\"completed\""), resources.body.find("\"cancelled\""));
}

TEST_F(SandboxCrmTest, CallLogsAreCheckedAndRecordedOnce)
{
    // A valid entry that the refused rows alter in one field. The null description is part of what
    // must be accepted.
    const QJsonObject good{{"contact_id", 2}, {"mobile_number", "+49 151 5550 2002"}, {"start_time", "2026-03-05T14:07:09.123"},
                           {"duration", 300}, {"call_type", "outgoing"}, {"subject", "Catering"}, {"description", QJsonValue::Null}};
    // Works on a copy, so `good` stays valid for the later rows; insert() replaces the value
    // already under the key.
    const auto with = [&good](const char* key, const QJsonValue& v) {
        QJsonObject o = good;
        o.insert(QLatin1String(key), v);
        return o;
    };
    struct Case
    {
        QJsonObject body;
        const char* field;
    };
    // The expected field names the entry by its index from 0. In the third row a good entry comes
    // first, so the error must point to call_logs.1.
    const Case refused[] = {
        {{{"call_logs", QJsonArray{}}}, "call_logs"},
        {{{"call_logs", QJsonArray{with("contact_id", -3)}}}, "call_logs.0.contact_id"},
        {{{"call_logs", QJsonArray{good, with("contact_id", 5)}}}, "call_logs.1.contact_id"},
        {{{"call_logs", QJsonArray{with("call_type", "voicemail")}}}, "call_logs.0.call_type"},
        {{{"call_logs", QJsonArray{with("start_time", "yesterday")}}}, "call_logs.0.start_time"},
        {{{"call_logs", QJsonArray{with("duration", -5)}}}, "call_logs.0.duration"},
    };
    for (const Case& c : refused) {
        SCOPED_TRACE(c.field);
        const Answer a = call("POST", "/crm/call-logs", c.body);
        ASSERT_EQ(a.status, 422) << a.body;
        EXPECT_FALSE(fieldError(a, c.field).isEmpty()) << a.body;
    }
    // Nothing was stored, not even the good entry that shared a post with a bad one: a batch is
    // taken whole or not at all.
    EXPECT_EQ(serverRow("SELECT COUNT(*) AS n FROM crm_call_logs")->value("n"), 0);

    // A null duration is allowed, unlike the -5 refused above.
    const Answer saved = call("POST", "/crm/call-logs", {{"call_logs", QJsonArray{good, with("duration", QJsonValue::Null)}}});
    ASSERT_EQ(saved.status, 201) << saved.body;
    EXPECT_EQ(saved.data().toArray().size(), 2);
    const QJsonArray recorded = allPages("/crm/call-logs?contact_id=2", 15);
    // Stops here on any other size, because the lines below index both records.
    ASSERT_EQ(recorded.size(), 2);
    EXPECT_EQ(recorded.at(0).toObject().value("duration"), 300);
    // Sent as "2026-03-05T14:07:09.123": the T becomes a space and the milliseconds are dropped.
    EXPECT_EQ(recorded.at(0).toObject().value("startTime"), "2026-03-05 14:07:09");
    EXPECT_TRUE(recorded.at(1).toObject().value("duration").isNull());
    EXPECT_TRUE(recorded.at(1).toObject().value("description").isNull());

    // From here on the calls are made as the cashier, who must be refused on every route of the
    // module tried below.
    rawSignIn("cashier", "cashier-demo");
    // The first pair is written out so that the list's element type can be deduced; the other
    // braces then take that type.
    for (const auto& [method, path] : {std::pair{"POST", "/crm/call-logs"}, {"GET", "/crm/leads"}, {"GET", "/crm/follow-ups"},
                                       {"GET", "/crm/follow-up-resources"}, {"GET", "/crm/call-logs"}}) {
        SCOPED_TRACE(path);
        // The body is the valid entry, so 403 can only come from the missing right and not from a
        // failed check of the content.
        EXPECT_EQ(call(method, path, {{"call_logs", QJsonArray{good}}}).status, 403);
    }
}

} // namespace
