// Warranties: the record's JSON form and duration text, and "warranties_table"
// with its DAO on a real database file.

#include "core/database/database_exception.h"
#include "core/database/schema.h"
#include "core/json/json_readers.h"
#include "features/warranties/repositories/warranty_repository.h"
#include "features/warranties/models/warranty.h"
#include "features/warranties/views/warranties.h"
#include "generated/l10n/s.h"
#include "test_support/await_task.h"

#include <QJsonDocument>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Text that does not parse, or is no object, gives an empty object and no error, so a slip in a
// literal shows up as absent keys.
QJsonObject obj(const char* text) { return QJsonDocument::fromJson(QByteArray(text)).object(); }

TEST(WarrantyJson, ReadsDurationTypesAndWritesOnlySetKeys)
{
    // A duration type this client does not know reads as days (the form
    // still offers only the three), a value that is no text fails.
    for (const char* unknown : {"weeks", "Days", ""})
        EXPECT_EQ(Warranty::fromJson(QJsonObject{{"name", "W"}, {"duration", 2}, {"durationType", unknown}}).durationType,
                  DurationType::days)
            << unknown;
    EXPECT_THROW(Warranty::fromJson(obj(R"({"name": "W", "duration": 2, "durationType": 3})")), JsonReadError);
    // The lookup by name is case-sensitive and reports an unknown name; the fall back to days
    // belongs to fromJson.
    EXPECT_FALSE(durationTypeFromName(QStringLiteral("Days")));
    // Cut, not rounded: 1.9 gives 1.
    EXPECT_EQ(Warranty::fromJson(obj(R"({"name": "Y", "duration": 1.9, "durationType": "years"})")).duration, 1);
    EXPECT_EQ(Warranty::fromJson(obj(R"({"name": "W", "duration": 2, "durationType": "days"})")).toJson(),
              obj(R"({"name": "W", "duration": 2, "durationType": "days"})"));

    const Warranty full = Warranty::fromJson(obj(R"({"id": 5, "name": "Full", "duration": 6, "durationType": "months",
                                                     "description": "d", "businessId": 1})"));
    EXPECT_EQ(full.toJson().value(QStringLiteral("durationType")).toString(), QStringLiteral("months"));
    EXPECT_EQ(full.toJson().size(), 6);
    EXPECT_FALSE(full.toJson().contains(QStringLiteral("localId")));

    // In turn: no type, a null type, no name, no duration, and a duration given as text. A null
    // type fails although an unknown name passes as days.
    for (const char* bad : {R"({"name": "A", "duration": 1})", R"({"name": "A", "duration": 1, "durationType": null})",
                            R"({"duration": 1, "durationType": "days"})", R"({"name": "A", "durationType": "days"})",
                            R"({"name": "A", "duration": "1", "durationType": "days"})"})
        EXPECT_THROW(Warranty::fromJson(obj(bad)), JsonReadError) << bad;
}

TEST(WarrantyJson, DurationTexts)
{
    // A non-empty display text wins over the computed one, as 7 years with "Lifetime" shows; an
    // empty one counts as none. Zero takes the plural, so it reads "0 Days".
    struct Case {
        int duration;
        DurationType type;
        std::optional<QString> display;
        const char* expected;
    } cases[] = {
        {1, DurationType::months, {}, "1 Month"},
        {3, DurationType::years, {}, "3 Years"},
        {0, DurationType::days, {}, "0 Days"},
        {1, DurationType::days, QString(), "1 Day"},
        {7, DurationType::years, QStringLiteral("Lifetime"), "Lifetime"},
    };
    for (const Case& c : cases) {
        Warranty w;
        w.duration = c.duration;
        w.durationType = c.type;
        w.durationDisplay = c.display;
        EXPECT_EQ(w.calculatedDurationDisplay(), QString::fromLatin1(c.expected));
    }
}

// The list's duration cell in each language: the plural form the count takes
// there (Arabic has six), and a display text the record carries as it is.
TEST(WarrantyListTexts, TheDurationReadsInTheUsersLanguage)
{
    // The Arabic rows take four plural forms: 1 and 2 are written in words with no digit, 3 and 11
    // differ in the noun. A single plural text per language would fail here.
    struct Case {
        const char* language;
        int duration;
        DurationType type;
        const char* expected;
    } cases[] = {
        {"en", 1, DurationType::days, "1 Day"},
        {"en", 30, DurationType::days, "30 Days"},
        {"en", 3, DurationType::years, "3 Years"},
        {"fr", 6, DurationType::months, "6 mois"},
        {"es", 1, DurationType::years, "1 año"},
        {"ar", 1, DurationType::months, "شهر واحد"},
        {"ar", 2, DurationType::years, "سنتان"},
        {"ar", 3, DurationType::days, "3 أيام"},
        {"ar", 11, DurationType::days, "11 يومًا"},
        {"zh", 3, DurationType::years, "3 年"},
    };
    QWidget place;
    for (const Case& c : cases) {
        // The texts are looked up through the widget, so its locale is set first and S::of is
        // asked again in each round.
        place.setLocale(QLocale(QString::fromLatin1(c.language)));
        Warranty w;
        w.duration = c.duration;
        w.durationType = c.type;
        EXPECT_EQ(warranty_list::durationText(S::of(&place), w), QString::fromUtf8(c.expected))
            << c.language << " " << c.duration;
    }
    // place still has the last row's locale, Chinese, so this shows the text passed on
    // untranslated.
    Warranty lifetime;
    lifetime.durationDisplay = QStringLiteral("Lifetime");
    EXPECT_EQ(warranty_list::durationText(S::of(&place), lifetime), QStringLiteral("Lifetime"));
}

// Gives the DAO a new database file for each test. The members are built in the order written and
// destroyed in reverse: the DAO needs the database, and the database its folder.
class WarrantyDaoTest : public ::testing::Test
{
protected:
    // Static because it runs while db_ is being initialised, before the fixture is complete.
    static std::shared_ptr<Schema> schema()
    {
        auto s = std::make_shared<Schema>(29);
        s->table(warrantiesTable);
        s->index(QStringLiteral("warranty_server_id_idx"), entityServerIdIndexSql("warranty_server_id_idx", warrantiesTable));
        return s;
    }

    QTemporaryDir dir_;
    AppDatabase db_{DatabaseOptions{dir_.filePath(QStringLiteral("warranties.sqlite")), schema()}};
    WarrantyDao dao_{db_};
};

TEST_F(WarrantyDaoTest, RequiredColumnsFlagsAndTheUpsert)
{
    // Each companion lacks one required value, the duration here and the type below; the insert
    // throws instead of storing a default.
    WarrantiesTableCompanion noDuration;
    noDuration.name = QStringLiteral("X");
    noDuration.durationType = QStringLiteral("days");
    EXPECT_THROW(awaitTask(dao_.insertLocal(noDuration)), DataException);
    WarrantiesTableCompanion noType;
    noType.name = QStringLiteral("X");
    noType.duration = qint64(1);
    EXPECT_THROW(awaitTask(dao_.insertLocal(noType)), DataException);

    const WarrantyDbEntity made =
        awaitTask(dao_.insertLocal([] {
            WarrantiesTableCompanion c;
            c.name = QStringLiteral("Made");
            c.duration = qint64(2);
            c.durationType = QStringLiteral("years");
            return c;
        }()));
    // The companion did not set the flag: insertLocal marks the row as waiting to be sent.
    EXPECT_TRUE(made.needsSync);
    awaitTask(dao_.markAsSynced(made.localId, 8));

    WarrantiesTableCompanion fromServer;
    fromServer.serverId = std::optional<qint64>(8);
    fromServer.name = QStringLiteral("Renamed on server");
    fromServer.duration = qint64(2);
    fromServer.durationType = QStringLiteral("years");
    fromServer.needsSync = false;
    // Matches the row by server id 8 and updates it: the local id still finds it, now with the new
    // name, and there is still one row.
    awaitTask(dao_.cache({fromServer}));
    const auto row = awaitTask(dao_.byLocalId(made.localId));
    ASSERT_TRUE(row);
    EXPECT_EQ(row->name, QStringLiteral("Renamed on server"));
    EXPECT_EQ(awaitTask(dao_.all()).size(), 1);
    // The row goes because it no longer waits for a sync; clearAllSynced reports how many it
    // removed.
    EXPECT_EQ(awaitTask(dao_.clearAllSynced()), 1);
    EXPECT_TRUE(awaitTask(dao_.all()).isEmpty());
}

} // namespace

TEST(WarrantyFormTest, OpensChecksAndBuildsTheRecord)
{
    const Warranty stored = Warranty::fromJson(obj(R"({"id": 2, "name": "Extended", "duration": 3, "durationType": "years"})"));
    // The form works on texts: the duration 3 becomes "3" and an absent description an empty text.
    EXPECT_EQ(warranty_form::values(stored),
              obj(R"({"name": "Extended", "description": "", "duration": "3", "duration_type": "years"})"));

    QWidget place;
    const S& s = S::of(&place);
    // Taken by position; the next line stops the test if the fields are reordered.
    const CatalogueField duration = warranty_form::fields().at(2);
    ASSERT_EQ(duration.key, QStringLiteral("duration"));
    EXPECT_TRUE(duration.required); // a blank one is refused by its required message
    const std::pair<const char*, bool> durations[] = {
        {" 12 ", true}, {"0", true}, {"1.5", false}, {"-1", false}, {"abc", false}};
    // check gives back the message of what is wrong, so nothing returned means the text passes.
    // Spaces around a number are allowed, and so is 0.
    for (const auto& [text, passes] : durations)
        EXPECT_EQ(!duration.check(s, QString::fromLatin1(text), {}).has_value(), passes) << text;
    EXPECT_EQ(duration.check(s, QStringLiteral("1.5"), {}), s.warrantyForm_validation_durationInvalid());

    // On the way back the texts are trimmed: " 12 " becomes the number 12 and the blank
    // description null.
    QJsonObject values{{"name", " Return window "}, {"description", "  "}, {"duration", " 12 "}, {"duration_type", "months"}};
    EXPECT_EQ(catalogue::typedRecordOf(warranty_form::fields())(values, false),
              obj(R"({"name": "Return window", "description": null, "duration": 12, "duration_type": "months"})"));
    values.insert("duration", "x");
    // -1 would show a value that is absent or no number, so the 0 expected here is a real 0 in the
    // record.
    EXPECT_EQ(catalogue::typedRecordOf(warranty_form::fields())(values, false).value(QStringLiteral("duration")).toInt(-1), 0);
}
