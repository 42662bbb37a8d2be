/*
 * Checks that a UTC instant becomes wall-clock time for a listed zone name, that any other name
 * tried here gives the machine's local time, and that loosely typed setting values read as on or
 * off. The zone tests pass the same fixed instant, so their results do not depend on the day they
 * run. Only the last fallback check reads the real clock.
 */
#include "core/utils/business_time.h"
#include "core/utils/pos_settings.h"

#include <QJsonObject>
#include <gtest/gtest.h>

namespace {
// Half an hour before midnight, so one hour forward already changes the date: Lagos reads 00:30:15
// on the 11th. The 678 ms tell the two paths apart: listed zones drop them, the fallback keeps
// them.
const QDateTime kUtc(QDate(2024, 6, 10), QTime(23, 30, 15, 678), Qt::UTC);
}

TEST(BusinessNow, ListedZonesShiftTheUtcInstantByWholeHours)
{
    struct Case { const char* zone; QDateTime expected; };
    const Case cases[] = {
        {"Africa/Nairobi", QDateTime(QDate(2024, 6, 11), QTime(2, 30, 15), Qt::LocalTime)},
        {"  Africa/Lagos  ", QDateTime(QDate(2024, 6, 11), QTime(0, 30, 15), Qt::LocalTime)},
        {"UTC", QDateTime(QDate(2024, 6, 10), QTime(23, 30, 15), Qt::LocalTime)},
        {"Atlantic/Cape_Verde", QDateTime(QDate(2024, 6, 10), QTime(22, 30, 15), Qt::LocalTime)},
        {"Africa/Johannesburg", QDateTime(QDate(2024, 6, 11), QTime(1, 30, 15), Qt::LocalTime)},
    };
    for (const Case& c : cases) {
        const QDateTime got = businessNow(QString::fromUtf8(c.zone), kUtc);
        // The fields are the zone's but the label is local time, so converting the result back to
        // UTC would apply the machine's offset, not the zone's.
        EXPECT_EQ(got.timeSpec(), Qt::LocalTime) << c.zone;
        // Wall-clock fields, not the instant: compare date and time as written.
        EXPECT_EQ(got.date(), c.expected.date()) << c.zone;
        EXPECT_EQ(got.time(), c.expected.time()) << c.zone;
    }
}

TEST(BusinessNow, UnknownOrMiscasedZoneGivesLocalTime)
{
    for (const std::optional<QString>& zone :
         {std::optional<QString>(), std::optional<QString>(QStringLiteral("africa/lagos")),
          std::optional<QString>(QStringLiteral("Europe/Lisbon"))}) {
        const QDateTime got = businessNow(zone, kUtc);
        EXPECT_EQ(got, kUtc.toLocalTime());
        EXPECT_EQ(got.time().msec(), 678); // full precision kept
    }
    const QDateTime live = businessNow(std::nullopt);
    EXPECT_LE(qAbs(live.secsTo(QDateTime::currentDateTime())), 2);
}

TEST(SettingOn, ReadsYesNoValues)
{
    struct Case { QVariant value; bool on; };
    // Text is trimmed and compared without regard to case. A number must equal 1, so 2 and 0.5 are
    // off although they are not zero.
    const Case cases[] = {
        {QStringLiteral("  YES "), true}, {QStringLiteral("ON"), true}, {1.0, true}, {1, true}, {true, true},
        {QStringLiteral("1"), true},      {QStringLiteral("True"), true},
        {QStringLiteral("0"), false},     {2, false}, {QStringLiteral("enabled"), false}, {QVariant(), false},
        {false, false},                   {0.5, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(settingOn(c.value), c.on) << c.value.toString().toStdString();

    const QJsonObject settings{{"allow_overselling", "1"}, {"a", 1}, {"b", true}, {"c", "no"}, {"d", 2}};
    EXPECT_TRUE(settingOn(settings.value("allow_overselling")));
    EXPECT_TRUE(settingOn(settings.value("a")));
    EXPECT_TRUE(settingOn(settings.value("b")));
    EXPECT_FALSE(settingOn(settings.value("c")));
    EXPECT_FALSE(settingOn(settings.value("d")));
    EXPECT_FALSE(settingOn(settings.value("missing")));
    EXPECT_TRUE(settingOn(QVariant::fromValue(QJsonValue(true))));
}
