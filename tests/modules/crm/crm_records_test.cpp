// The records read strictly: what each reads from the least it can be given,
// what it writes back, the keys it takes and the ones it ignores, and what
// makes a read fail.

#include "modules/crm/leads/lead.h"
#include "modules/crm/follow_ups/visit.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <gtest/gtest.h>

namespace {

// Text that does not parse becomes an empty object, which the records refuse for its missing id.
// Keep the bad samples below well-formed, so that each fails for the reason it was written for.
QJsonObject crmJson(const char* text) { return QJsonDocument::fromJson(QByteArray(text)).object(); }

QStringList sortedKeys(const QJsonObject& o)
{
    QStringList keys = o.keys();
    keys.sort();
    return keys;
}

TEST(LeadRecord, LeastLeadReadsAndWritesBack)
{
    // The id is the only key a lead needs. On writing, fields without a value are left out, while
    // the list of users is written even when empty.
    const Lead lead = Lead::fromJson(crmJson(R"({"id": 7})"));
    EXPECT_EQ(lead.id, 7);
    EXPECT_FALSE(lead.name);
    EXPECT_TRUE(lead.leadUsers.isEmpty());
    EXPECT_EQ(lead.toJson(), crmJson(R"({"id": 7, "leadUsers": []})"));
    EXPECT_EQ(Lead::fromJson(crmJson(R"({"id": 7.0})")).id, 7);
}

TEST(LeadRecord, WrongTypesFailTheRead)
{
    // In order: no id, an id as text, a phone number as a number, a date that cannot be read, a
    // category as text, an object where a list belongs, and a category without its id. An optional
    // field may be missing, but once present it must have the right type.
    for (const char* bad : {R"({})", R"({"id": "7"})", R"({"id": 7, "mobile": 4940555})", R"({"id": 7, "lastFollowUp": "soon"})",
                            R"({"id": 7, "source": "Website"})", R"({"id": 7, "leadUsers": {}})",
                            R"({"id": 7, "lifeStage": {"name": "New"}})"}) {
        SCOPED_TRACE(bad);
        EXPECT_THROW(Lead::fromJson(crmJson(bad)), std::exception);
    }
}

TEST(LeadRecord, DatesCategoriesAndUsers)
{
    // A null category reads like a missing one. The date comes with a space and no zone, is taken
    // as local time, and is written back with a T and milliseconds.
    const Lead lead = Lead::fromJson(crmJson(
        R"({"id": 7, "lastFollowUp": "2024-03-05 14:07:09", "source": null, "lifeStage": {"id": 4, "name": "New"},
            "leadUsers": [{"id": 5, "firstName": "Ana"}]})"));
    ASSERT_TRUE(lead.lastFollowUp);
    EXPECT_EQ(lead.lastFollowUp->timeSpec(), Qt::LocalTime);
    EXPECT_EQ(lead.lastFollowUp->toString("yyyy-MM-dd HH:mm:ss"), "2024-03-05 14:07:09");
    EXPECT_EQ(lead.toJson().value("lastFollowUp").toString(), "2024-03-05T14:07:09.000");
    EXPECT_FALSE(lead.source);
    ASSERT_TRUE(lead.lifeStage);
    EXPECT_EQ(lead.lifeStage->name, "New");
    ASSERT_EQ(lead.leadUsers.size(), 1);

    // Writing and reading again must lose nothing: the result is equal and, as any hash container
    // needs, has the same hash.
    const Lead again = Lead::fromJson(lead.toJson());
    EXPECT_EQ(again, lead);
    EXPECT_EQ(qHash(again), qHash(lead));
    Lead other = lead;
    // One id changed inside the nested list is enough to make two leads unequal, so comparison
    // goes down into the users.
    other.leadUsers[0].id = 6;
    EXPECT_NE(other, lead);
}

TEST(LeadRecord, EditingContactKeepsWhatTheLeadCarries)
{
    const Lead lead = Lead::fromJson(crmJson(
        R"({"id": 7, "type": "lead", "name": "Mr Omar Haddad", "prefix": "Mr", "firstName": "Omar", "lastName": "Haddad",
            "mobile": "+49 451", "addressLine1": "Harbour 1", "city": "Kiel", "taxNumber": "DE1", "crmSource": "1",
            "crmLifeStage": "4"})"));
    // The lead's crmSource and crmLifeStage texts arrive in the contact as crmSourceId and
    // crmLifeStageId.
    const Contact c = lead.asContact();
    EXPECT_EQ(c.id, 7);
    EXPECT_EQ(c.type, "lead");
    EXPECT_EQ(c.mobileText(), "+49 451");
    EXPECT_EQ(c.crmSourceId, "1");
    EXPECT_EQ(c.crmLifeStageId, "4");
    // The form sends every box it shows: what is left out would be blanked on the server.
    EXPECT_EQ(c.prefix, "Mr");
    EXPECT_EQ(c.addressLine1, "Harbour 1");
    EXPECT_EQ(c.city, "Kiel");
    EXPECT_EQ(c.taxNumber, "DE1");

    Contact stored;
    stored.id = 7;
    stored.shippingAddress = QStringLiteral("Dock 4");
    stored.addressLine2 = QStringLiteral("Back door");
    // The lead's values are laid over the stored contact: the first address line comes from the
    // lead, while the fields the lead lacks keep what was stored.
    const Contact merged = lead.asContact(stored);
    EXPECT_EQ(merged.shippingAddress, "Dock 4") << "what only the stored contact holds survives";
    EXPECT_EQ(merged.addressLine2, "Back door");
    EXPECT_EQ(merged.addressLine1, "Harbour 1");
}

TEST(VisitRecord, LeastVisitTakesItsDefaults)
{
    // Here too the id alone is enough. Notification is on, by mail and not by sms, counted in
    // hours; status and contact have no default and stay unset, so they are missing from the
    // written keys below.
    const Visit v = Visit::fromJson(crmJson(R"({"id": 12})"));
    EXPECT_EQ(v.id, 12);
    EXPECT_TRUE(v.users.isEmpty());
    EXPECT_TRUE(v.allowNotification);
    EXPECT_EQ(v.notifyVia, crmJson(R"({"sms": false, "mail": true})"));
    EXPECT_EQ(v.notifyType, "hour");
    EXPECT_FALSE(v.status);
    EXPECT_FALSE(v.contact);
    EXPECT_EQ(sortedKeys(v.toJson()), (QStringList{"allowNotification", "id", "notifyType", "notifyVia", "users"}));
    EXPECT_EQ(v, Visit::fromJson(v.toJson()));
    EXPECT_TRUE(v.toString().startsWith("Visit(id: 12, businessId: null"));
}

TEST(VisitRecord, KeysAndReadings)
{
    // Each case pairs a text with a check on the visit read from it, so a new reading rule needs
    // one more row and no new test.
    struct Case {
        const char* json;
        std::function<bool(const Visit&)> holds;
    };
    // A null allowNotification falls back to true. The assignee is read from assigned_to alone,
    // and assignedTo is ignored. A given notifyVia replaces the default whole, so no "mail" key is
    // added. createdAt is kept as the text that came, whereas startDatetime is parsed and written
    // anew with milliseconds.
    const Case cases[] = {
        {R"({"id": 12.0})", [](const Visit& v) { return v.id == 12; }},
        {R"({"id": 1, "latitude": 5})", [](const Visit& v) { return v.latitude == 5.0; }},
        {R"({"id": 1, "allowNotification": null})", [](const Visit& v) { return v.allowNotification; }},
        {R"({"id": 1, "assigned_to": 3})", [](const Visit& v) { return v.assignedTo == 3; }},
        {R"({"id": 1, "assignedTo": 3})", [](const Visit& v) { return !v.assignedTo; }},
        {R"({"id": 1, "customer": null})", [](const Visit& v) { return !v.contact; }},
        {R"({"id": 1, "customer": {"id": 9, "first_name": "Ida"}})",
         [](const Visit& v) { return v.contact && v.contact->firstName == QStringLiteral("Ida"); }},
        {R"({"id": 1, "notifyVia": {"sms": true}})",
         [](const Visit& v) { return v.notifyVia == QJsonObject{{"sms", true}}; }},
        {R"({"id": 1, "createdAt": "2024-03-05 14:07:09.5+0200"})",
         [](const Visit& v) { return v.toJson().value("createdAt") == QStringLiteral("2024-03-05 14:07:09.5+0200"); }},
        {R"({"id": 1, "startDatetime": "2024-03-05T09:30:00"})",
         [](const Visit& v) {
             // The first test guards the ones after it: an unset date must not be dereferenced.
             return v.startDatetime && v.startDatetime->timeSpec() == Qt::LocalTime &&
                    v.toJson().value("startDatetime") == QStringLiteral("2024-03-05T09:30:00.000");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        EXPECT_TRUE(c.holds(Visit::fromJson(crmJson(c.json))));
    }
}

TEST(VisitRecord, WrongTypesFailTheRead)
{
    // The checks reach into nested values as well: a flag inside notifyVia must be a boolean, and
    // each entry of users must be an object.
    for (const char* bad : {R"({"title": "x"})", R"({"id": "12"})", R"({"id": 1, "notifyVia": {"sms": "yes"}})",
                            R"({"id": 1, "users": [3]})", R"({"id": 1, "startDatetime": "tomorrow"})",
                            R"({"id": 1, "customer": "Ida"})"}) {
        SCOPED_TRACE(bad);
        EXPECT_THROW(Visit::fromJson(crmJson(bad)), std::exception);
    }
}

TEST(FollowUpResourcesRecord, KeepsTheServersOrderAndComparesWithout)
{
    const QByteArray answer = R"({"data":{"statuses":{"scheduled":"Scheduled","open":"Open","completed":"Completed"},
        "notifyVia":{"sms":"Sms","mail":"Mail"}}})";
    const QJsonObject data = QJsonDocument::fromJson(answer).object().value("data").toObject();
    // QJsonObject sorts its keys, so the server's order is lost once the answer is parsed. That is
    // why fromAnswer is given the raw bytes beside the parsed data.
    const FollowUpResources ordered = FollowUpResources::fromAnswer(data, answer);
    ASSERT_EQ(ordered.statuses.size(), 3);
    EXPECT_EQ(ordered.statuses.at(0).first, "scheduled");
    EXPECT_EQ(ordered.statuses.at(2).first, "completed");
    EXPECT_TRUE(ordered.followUpTypes.isEmpty()) << "a missing key is an empty dictionary";
    const FollowUpResources sorted = FollowUpResources::fromJson(data);
    // Read from the object alone, the statuses come in alphabetical order: completed, open,
    // scheduled.
    EXPECT_EQ(sorted.statuses.at(0).first, "completed");
    // Order counts for display only. Equality leaves it out, and the hash has to leave it out too,
    // or equal values would hash differently.
    EXPECT_EQ(sorted, ordered);
    EXPECT_EQ(qHash(sorted), qHash(ordered));
    // Both the labels and the shape are checked: a number as a label fails, and so does a list in
    // place of a dictionary.
    EXPECT_THROW(FollowUpResources::fromJson(crmJson(R"({"statuses": {"open": 1}})")), std::exception);
    EXPECT_THROW(FollowUpResources::fromJson(crmJson(R"({"statuses": ["open"]})")), std::exception);
}

} // namespace
