// A record declared by its field list: reading, writing, equality with its
// hash, and the text form.

#include "core/online_resource/online_record.h"

#include <QJsonDocument>
#include <gtest/gtest.h>

namespace online_resource_records {

// Each field is one F(name, type) entry. The same list goes to ONLINE_RECORD and to
// ONLINE_RECORD_DEFINITIONS, so a field added here reaches both, and the order of the entries is
// the order in the text form.
#define NOTE_FIELDS(F)                                                                                                 \
    F(id, int)                                                                                                         \
    F(text, QString)

struct Note {
    ONLINE_RECORD(Note, NOTE_FIELDS)
};
// Declared in the record's own namespace, where argument-dependent lookup finds it. The default
// seed stands here only, as C++ does not let a later definition in the same scope repeat it.
size_t qHash(const Note& r, size_t seed = 0);
ONLINE_RECORD_DEFINITIONS(Note, NOTE_FIELDS)

#define SAMPLE_FIELDS(F)                                                                                               \
    F(id, int)                                                                                                         \
    F(total, std::optional<double>)                                                                                    \
    F(paid, bool)                                                                                                      \
    F(at, std::optional<QDateTime>)                                                                                    \
    F(days, QStringList)                                                                                               \
    F(userIds, std::optional<QList<int>>)                                                                              \
    F(bank, std::optional<QJsonObject>)                                                                                \
    F(notes, std::optional<QList<Note>>)                                                                               \
    F(first, std::optional<Note>)

struct Sample {
    // The field first holds a Note by value inside an optional, so Note must be a complete type by
    // this point.
    ONLINE_RECORD(Sample, SAMPLE_FIELDS)
};
size_t qHash(const Sample& r, size_t seed = 0);
ONLINE_RECORD_DEFINITIONS(Sample, SAMPLE_FIELDS)
} // namespace online_resource_records
using namespace online_resource_records;

namespace {

// Text that does not parse gives a null document, whose object() is an empty map. A typo in a
// test's JSON therefore shows up as a missing id, not as a parse error.
Sample read(const char* json) { return Sample::fromJson(QJsonDocument::fromJson(QByteArray(json)).object()); }

TEST(OnlineRecord, TextFormWritesEveryFieldInOrder)
{
    // The total is a whole number in the JSON but a double in the record, so the text form shows
    // 1500.0. The key first is left out and must read as null.
    const Sample s = read(R"({"id":3,"total":1500,"paid":true,"at":"2026-03-01T09:30:00.000Z","days":["fri","sat"],
        "userIds":[4,5],"bank":{"iban":"X1","bank":"B"},"notes":[{"id":1,"text":"Call back"}]})");
    // The bank map prints bank before iban although the JSON has them the other way round, because
    // QJsonObject keeps its keys sorted.
    EXPECT_EQ(s.toString(),
              "Sample(id: 3, total: 1500.0, paid: true, at: 2026-03-01 09:30:00.000Z, days: [fri, sat], userIds: [4, 5], "
              "bank: {bank: B, iban: X1}, notes: [Note(id: 1, text: Call back)], first: null)");
    // Absent fields differ by type: the plain bool reads as false and the plain list as empty,
    // while each optional reads as null.
    EXPECT_EQ(read(R"({"id":1,"total":0.1})").toString(),
              "Sample(id: 1, total: 0.1, paid: false, at: null, days: [], userIds: null, bank: null, notes: null, first: null)");
}

TEST(OnlineRecord, EqualityAndHashFollowTheFields)
{
    const char* json = R"({"id":3,"days":["fri","sat"],"bank":{"a":1,"b":2},"notes":[{"id":1,"text":"x"}]})";
    EXPECT_EQ(read(json), read(json));
    // Equal records must hash alike, or a QHash or QSet would not find them again.
    EXPECT_EQ(qHash(read(json)), qHash(read(json)));
    // A map's entries in another order are the same map.
    EXPECT_EQ(read(R"({"id":3,"bank":{"b":2,"a":1}})"), read(R"({"id":3,"bank":{"a":1,"b":2}})"));
    // The hash may not depend on the order in which the map's keys arrived, since equality does
    // not.
    EXPECT_EQ(qHash(read(R"({"id":3,"bank":{"b":2,"a":1}})")), qHash(read(R"({"id":3,"bank":{"a":1,"b":2}})")));
    // A list's elements in another order are another list.
    EXPECT_NE(read(R"({"id":3,"days":["sat","fri"]})"), read(R"({"id":3,"days":["fri","sat"]})"));
    // A nested record's change shows.
    EXPECT_NE(read(R"({"id":3,"notes":[{"id":1,"text":"y"}]})"), read(R"({"id":3,"notes":[{"id":1,"text":"x"}]})"));
    // An absent list is not an empty one.
    EXPECT_NE(read(R"({"id":3,"notes":[]})"), read(R"({"id":3})"));
    EXPECT_EQ(read(R"({"id":3,"total":0})"), read(R"({"id":3,"total":0.0})"));
}

TEST(OnlineRecord, WritingLeavesOutWhatIsNotSetAndReadsBack)
{
    const Sample s = read(R"({"id":3,"total":2.5,"days":["fri"],"first":{"id":2,"text":"t"}})");
    const QJsonObject written = s.toJson();
    // contains() is also true for a key holding null, so this holds only if the key itself is left
    // out.
    EXPECT_FALSE(written.contains("at"));
    EXPECT_FALSE(written.contains("notes"));
    EXPECT_EQ(written.value("first").toObject().value("text"), QJsonValue("t"));
    // The round trip works because an unset optional is left out and an absent key reads back as
    // unset.
    EXPECT_EQ(Sample::fromJson(written), s);

    // An absent list reads as empty, but one of the wrong type throws. A single bad element also
    // fails the whole record, and id, unlike paid and days, has no fallback.
    EXPECT_THROW(read(R"({"id":3,"days":"fri"})"), std::exception) << "a list field that is no list";
    EXPECT_THROW(read(R"({"id":3,"notes":[1]})"), std::exception) << "a record list holding no maps";
    EXPECT_THROW(read(R"({"total":1})"), std::exception) << "a required field missing";
}

} // namespace
