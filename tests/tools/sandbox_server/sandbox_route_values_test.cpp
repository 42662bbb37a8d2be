// The value helpers the resource families share: the forms of numbers, texts,
// amounts and the clock that many answers carry, so they stay what the
// client reads.

#include "sandbox_server/routes/route_values.h"

#include <QDateTime>
#include <QJsonArray>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

// Inside the sandbox's namespace rather than under a using-directive, which
// would follow this file into the sources batched after it.
namespace sandbox {
namespace {

// One input with the answer expected from both helpers, where std::nullopt stands for "no number".
// The two expectations differ only for true and false, which count as 1 and 0 in numberOrFlagOf
// alone.
struct NumberCase
{
    const char* what;
    QJsonValue value;
    std::optional<double> number;       // numberOf
    std::optional<double> numberOrFlag; // numberOrFlagOf
};

TEST(SandboxRouteValues, NumbersAreReadFromNumbersAndTheirText)
{
    const std::vector<NumberCase> cases{
        {"a number", QJsonValue(3.5), 3.5, 3.5},
        {"zero", QJsonValue(0), 0.0, 0.0},
        {"text with blanks", QJsonValue(QStringLiteral("  -2.25 ")), -2.25, -2.25},
        {"text that is no number", QJsonValue(QStringLiteral("12abc")), std::nullopt, std::nullopt},
        {"blank text", QJsonValue(QStringLiteral("  ")), std::nullopt, std::nullopt},
        {"infinite text", QJsonValue(QStringLiteral("inf")), std::nullopt, std::nullopt},
        {"true", QJsonValue(true), std::nullopt, 1.0},
        {"false", QJsonValue(false), std::nullopt, 0.0},
        {"null", QJsonValue(QJsonValue::Null), std::nullopt, std::nullopt},
        {"nothing", QJsonValue(QJsonValue::Undefined), std::nullopt, std::nullopt},
        {"an array", QJsonValue(QJsonArray{1}), std::nullopt, std::nullopt},
    };
    for (const NumberCase& c : cases) {
        // The comparison is exact, so new rows need values a double holds exactly, as 3.5 and
        // -2.25 are.
        EXPECT_EQ(numberOf(c.value), c.number) << c.what;
        EXPECT_EQ(numberOrFlagOf(c.value), c.numberOrFlag) << c.what;
    }
}

TEST(SandboxRouteValues, TextFieldsAreTrimmedAndBlankIsNothing)
{
    const QJsonObject body{{QStringLiteral("name"), QStringLiteral("  Coffee beans ")},
                           {QStringLiteral("blank"), QStringLiteral(" \t ")},
                           {QStringLiteral("number"), 7},
                           {QStringLiteral("null"), QJsonValue::Null}};
    EXPECT_EQ(trimmedText(body, QStringLiteral("name")), std::optional<std::string>("Coffee beans"));
    EXPECT_EQ(trimmedTextOrNull(body, QStringLiteral("name")), sandbox::SqlValue(std::string("Coffee beans")));
    EXPECT_EQ(trimmedTextOrEmpty(body, QStringLiteral("name")), "Coffee beans");
    // The helpers differ only in how they say "nothing": no value, SQL null or an empty string.
    // The number 7 is not turned into "7", and "absent" is a key the body lacks.
    for (const char* key : {"blank", "number", "null", "absent"}) {
        EXPECT_FALSE(trimmedText(body, QString::fromLatin1(key)).has_value()) << key;
        EXPECT_EQ(trimmedTextOrNull(body, QString::fromLatin1(key)), sandbox::sqlNull()) << key;
        EXPECT_EQ(trimmedTextOrEmpty(body, QString::fromLatin1(key)), "") << key;
    }
}

TEST(SandboxRouteValues, MissingIsNullAmountsHaveFourDecimalsAndHtmlIsEscaped)
{
    // Inserting an undefined value into a QJsonObject removes the key, while null keeps it in the
    // answer.
    EXPECT_TRUE(orNull(QJsonValue(QJsonValue::Undefined)).isNull());
    EXPECT_TRUE(orNull(QJsonValue(QJsonValue::Null)).isNull());
    // Zero and empty text are real values and must not turn into null.
    EXPECT_EQ(orNull(QJsonValue(0)), QJsonValue(0));
    EXPECT_EQ(orNull(QJsonValue(QString())), QJsonValue(QString()));

    EXPECT_EQ(money(12.5), QStringLiteral("12.5000"));
    EXPECT_EQ(money(0), QStringLiteral("0.0000"));
    // The fifth decimal rounds rather than being cut off, which would give -1.2345.
    EXPECT_EQ(money(-1.23456), QStringLiteral("-1.2346"));

    // Double quotes stay as they are, unlike with QString::toHtmlEscaped. The ampersand in "Tea &
    // " is escaped once, and those of the new entities are not escaped again.
    EXPECT_EQ(htmlEscaped(QStringLiteral("<b>Tea & \"cake\"</b>")), QStringLiteral("&lt;b&gt;Tea &amp; \"cake\"&lt;/b&gt;"));
}

TEST(SandboxRouteValues, TheClockIsWrittenInTheServersForms)
{
    // The second of slack is needed because the local form has no fraction: a call at 10:00:00.900
    // reads back as 10:00:00.000, before the call was made.
    const QDateTime before = QDateTime::currentDateTimeUtc().addSecs(-1);

    const QString millis = QString::fromStdString(nowUtcMillis());
    EXPECT_TRUE(QRegularExpression(QStringLiteral(R"(^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z$)")).match(millis).hasMatch()) << millis.toStdString();
    const QString micros = QString::fromStdString(nowUtcMicros());
    // The microsecond form carries milliseconds padded with three zeros, so .123 is written
    // .123000.
    EXPECT_TRUE(QRegularExpression(QStringLiteral(R"(^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}000Z$)")).match(micros).hasMatch()) << micros.toStdString();
    const QString local = QString::fromStdString(nowLocalText());
    EXPECT_TRUE(QRegularExpression(QStringLiteral(R"(^\d{4}-\d\d-\d\d \d\d:\d\d:\d\d$)")).match(local).hasMatch()) << local.toStdString();

    // Each reads back as this moment, the UTC forms in UTC and the local one in local time.
    const QDateTime after = QDateTime::currentDateTimeUtc().addSecs(1);
    // Text that does not parse gives an invalid QDateTime, which is refused before the range is
    // compared.
    const auto within = [&](const QDateTime& t) { return t.isValid() && before <= t && t <= after; };
    EXPECT_TRUE(within(QDateTime::fromString(millis, Qt::ISODateWithMs))) << millis.toStdString();
    // The first 23 characters run through the milliseconds; the cut drops "000Z" and the Z is put
    // back to mark UTC.
    EXPECT_TRUE(within(QDateTime::fromString(micros.left(23) + QLatin1Char('Z'), Qt::ISODateWithMs))) << micros.toStdString();
    EXPECT_TRUE(within(QDateTime::fromString(local, QStringLiteral("yyyy-MM-dd HH:mm:ss")).toUTC())) << local.toStdString();
}

} // namespace
} // namespace sandbox
