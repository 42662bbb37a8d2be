// AppSettingsDao: one key, one text value, and the typed helpers' text forms.

#include "db_test_support.h"

#include "core/database/app_settings_dao.h"
#include "core/database/app_settings_table.h"

namespace {

// The schema holds only the settings table, so these tests depend on no other table's declaration.
// The database is built in SetUp because its file lies in the temporary folder that the base
// fixture owns.
class AppSettingsDaoTest : public DatabaseTest
{
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        auto schema = std::make_shared<Schema>(1);
        schema->table(appSettingsTable);
        db = makeDatabase(schema);
    }
    AppSettingsDao& dao() { return db->appSettingsDao(); }
    // Reads the raw text under a key, past the typed getters, so a test of a typed setter checks
    // what was really written. nullopt means the key has no row, which differs from a row holding
    // "".
    std::optional<QString> stored(const QString& key) { return await(dao().getValue(key)); }

    std::unique_ptr<AppDatabase> db;
};

TEST_F(AppSettingsDaoTest, SetValueUpsertsOneRowPerKey)
{
    EXPECT_EQ(stored(QStringLiteral("app_locale")), std::nullopt);
    await(dao().setValue(QStringLiteral("app_locale"), QStringLiteral("en")));
    await(dao().setValue(QStringLiteral("app_locale"), QStringLiteral("ar")));
    EXPECT_EQ(stored(QStringLiteral("app_locale")), QStringLiteral("ar"));
    // Reading the key would give "ar" even if the first row had stayed behind, so the rows are
    // counted directly on the connection.
    EXPECT_EQ(db->runBlocking([](Connection& c) { return appSettingsTable.count(c); }), 1);

    // Keys are compared whole and case-sensitively; values keep every character.
    const QString odd = QStringLiteral("it's \"quoted\"; DROP TABLE app_settings; --");
    // The key differs from the first one only in case. The value holds both kinds of quote, a
    // semicolon and an SQL comment mark; joined into the statement text, it would end its literal
    // right after "it". The two reads that follow show it came back whole and the other row was
    // left alone.
    await(dao().setValue(QStringLiteral("App_Locale"), odd));
    EXPECT_EQ(stored(QStringLiteral("App_Locale")), odd);
    EXPECT_EQ(stored(QStringLiteral("app_locale")), QStringLiteral("ar"));
}

TEST_F(AppSettingsDaoTest, DeleteValueOfAMissingKeySucceedsAndChangesNothing)
{
    await(dao().setValue(QStringLiteral("kept"), QStringLiteral("1")));
    // The result is the number of rows removed, so a missing key gives 0 and no exception.
    EXPECT_EQ(await(dao().deleteValue(QStringLiteral("missing"))), 0);
    EXPECT_EQ(await(dao().deleteValue(QStringLiteral("kept"))), 1);
    EXPECT_EQ(stored(QStringLiteral("kept")), std::nullopt);
}

TEST_F(AppSettingsDaoTest, BooleansAreTrueOnlyForTheTextTrueInAnyCase)
{
    await(dao().setBoolValue(QStringLiteral("flag"), true));
    EXPECT_EQ(stored(QStringLiteral("flag")), QStringLiteral("true"));
    await(dao().setBoolValue(QStringLiteral("flag"), false));
    EXPECT_EQ(stored(QStringLiteral("flag")), QStringLiteral("false"));
    // A missing key reads as plain false here, not as nullopt as with the integer and date
    // getters, so a caller can't tell "never set" from "set to false".
    EXPECT_FALSE(await(dao().getBoolValue(QStringLiteral("missing"))));

    const struct {
        const char* text;
        bool value;
    } cases[] = {{"true", true}, {"TRUE", true}, {"True", true}, {"1", false}, {"yes", false}, {"", false}, {"false", false}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.text);
        // Written as plain text because setBoolValue can only produce "true" and "false". Each
        // round overwrites the same key, so the read has to follow its own write.
        await(dao().setValue(QStringLiteral("b"), QString::fromUtf8(k.text)));
        EXPECT_EQ(await(dao().getBoolValue(QStringLiteral("b"))), k.value);
    }
}

TEST_F(AppSettingsDaoTest, IntegersRoundTripAndMalformedTextReadsAsNull)
{
    // The two limits need all 64 bits: a detour through double would turn 9223372036854775807 into
    // 9223372036854775808.
    for (qint64 v : {qint64(0), qint64(42), qint64(-17), std::numeric_limits<qint64>::max(), std::numeric_limits<qint64>::min()}) {
        SCOPED_TRACE(v);
        await(dao().setIntValue(QStringLiteral("n"), v));
        EXPECT_EQ(stored(QStringLiteral("n")), QString::number(v));
        EXPECT_EQ(await(dao().getIntValue(QStringLiteral("n"))), v);
    }
    EXPECT_EQ(await(dao().getIntValue(QStringLiteral("missing"))), std::nullopt);
    // The whole text must be a decimal number in range. "12abc" is not cut to 12, and
    // 9223372036854775808, one above the maximum, gives null instead of wrapping or stopping at
    // the limit.
    for (const char* text : {"1.5", "", "abc", "12abc", "0x1F", "9223372036854775808", "1 000"}) {
        SCOPED_TRACE(text);
        await(dao().setValue(QStringLiteral("n"), QString::fromUtf8(text)));
        EXPECT_EQ(await(dao().getIntValue(QStringLiteral("n"))), std::nullopt);
    }
    // A leading plus is accepted on reading, although the setter writes 8 without it.
    await(dao().setValue(QStringLiteral("n"), QStringLiteral("+8")));
    EXPECT_EQ(await(dao().getIntValue(QStringLiteral("n"))), 8);
}

TEST_F(AppSettingsDaoTest, DateTimesAreStoredAsIsoTextAndReadBackAsTheSameInstant)
{
    const QDateTime utc(QDate(2024, 3, 5), QTime(7, 8, 9, 45), Qt::UTC);
    await(dao().setDateTimeValue(QStringLiteral("t"), utc));
    EXPECT_EQ(stored(QStringLiteral("t")), QStringLiteral("2024-03-05T07:08:09.045Z"));
    const QDateTime back = *await(dao().getDateTimeValue(QStringLiteral("t")));
    EXPECT_EQ(back, utc);
    // QDateTime's == compares instants, so a value in local time would pass the check above; the
    // time spec needs its own.
    EXPECT_EQ(back.timeSpec(), Qt::UTC);

    // A local time is stored with no "Z" or offset. Its text gives only the wall clock and is read
    // as local time again, so it means the same instant only while the time zone stays the same.
    const QDateTime local(QDate(2024, 12, 31), QTime(23, 59, 58, 0), Qt::LocalTime);
    await(dao().setDateTimeValue(QStringLiteral("t"), local));
    EXPECT_EQ(stored(QStringLiteral("t")), QStringLiteral("2024-12-31T23:59:58.000"));
    EXPECT_EQ(*await(dao().getDateTimeValue(QStringLiteral("t"))), local);

    struct Case {
        const char* text;
        qint64 msecsSinceEpoch; // -1: null
    };
    // 02:00 at +02:00 is midnight UTC, hence the same number as the first case. ".5" means 500 ms,
    // and of ".123456" only the first three digits count, giving 123.
    const Case cases[] = {
        {"2024-01-01T00:00:00Z", 1704067200000},
        {"2024-01-01T00:00:00.5Z", 1704067200500},
        {"2024-01-01T00:00:00.123456Z", 1704067200123},
        {"2024-01-01T02:00:00+02:00", 1704067200000},
        {"2024-01-01 00:00:00Z", 1704067200000},
        {"not a date", -1},
        {"2024-13-01T00:00:00Z", -1},
        {"", -1},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.text);
        await(dao().setValue(QStringLiteral("t"), QString::fromUtf8(k.text)));
        const std::optional<QDateTime> read = await(dao().getDateTimeValue(QStringLiteral("t")));
        // When a time is expected but the read gave null, -1 stands in for it, so the check fails
        // with a message and no empty optional is dereferenced.
        if (k.msecsSinceEpoch < 0)
            EXPECT_EQ(read, std::nullopt);
        else
            EXPECT_EQ(read ? read->toMSecsSinceEpoch() : -1, k.msecsSinceEpoch);
    }
}

TEST_F(AppSettingsDaoTest, RowTextAndJsonForms)
{
    const AppSetting s{QStringLiteral("k"), QStringLiteral("v")};
    EXPECT_EQ(appSettingsTable.text(s), QStringLiteral("AppSetting(key: k, value: v)"));
    // The parentheses around the expected object are needed: the preprocessor would split the
    // macro's arguments at the commas inside the braces.
    EXPECT_EQ(appSettingsTable.json(s), (QJsonObject{{QStringLiteral("key"), QStringLiteral("k")}, {QStringLiteral("value"), QStringLiteral("v")}}));
    EXPECT_EQ(appSettingsTable.text(AppSettingsTableCompanion{QStringLiteral("k"), {}}),
              QStringLiteral("AppSettingsTableCompanion(key: Value(k), value: Value.absent())"));
}

} // namespace
