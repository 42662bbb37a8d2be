/*
 * Checks how money, quantities and dates are written as text, how typed amounts are read back into
 * numbers, and how form fields are validated. Most tests run a table of inputs and expected
 * results. An absent number is written as zero, while an absent or unreadable amount parses to
 * nothing. The validators work the other way round from a yes or no: they return the message when
 * the text is wrong and nullopt when it is fine.
 */
#include "core/utils/date_time_utils.h"
#include "core/utils/formatters.h"
#include "core/utils/validators.h"

#include <QLocale>
#include <gtest/gtest.h>

#include <cmath>

TEST(Formatters, CurrencyIsUsDollarsWithTwoDecimals)
{
    struct Case { std::optional<double> value; const char* text; };
    // The minus goes before the dollar sign, and a value that rounds to zero loses it: -0.001
    // gives "$ 0.00". The half cent in 0.005 goes up to "$ 0.01".
    const Case cases[] = {
        {1234.5, "$ 1,234.50"}, {std::nullopt, "$ 0.00"}, {-3, "-$ 3.00"},
        {0.005, "$ 0.01"},      {-0.001, "$ 0.00"},       {1234567.891, "$ 1,234,567.89"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Formatters::formatCurrency(c.value), QString::fromUtf8(c.text));
}

TEST(Formatters, QuantityDropsDecimalsOnlyForWholeValues)
{
    EXPECT_EQ(Formatters::formatQuantity(3.0), "3");
    EXPECT_EQ(Formatters::formatQuantity(3.25), "3.25");
    EXPECT_EQ(Formatters::formatQuantity(3.256), "3.26");
    EXPECT_EQ(Formatters::formatQuantity(std::nullopt), "0");
    // The half goes up to 3; rounding halves to the even digit would give 2.
    EXPECT_EQ(Formatters::formatQuantity(2.5, 0), "3");
    // No thousands separator here, unlike formatQuantityText, which writes 1234.5 as "1,234.5" in
    // an Arabic locale.
    EXPECT_EQ(Formatters::formatQuantity(1234.5, 1), "1234.5");
    EXPECT_EQ(Formatters::formatDecimal(1234.5), "1234.50");
}

// The screens' quantity text: trailing zeros go in every locale; an Arabic
// locale of any region writes the interface's Western digits, as the money
// and the counts beside the quantity do.
TEST(Formatters, QuantityTextDropsZeroDecimalsInTheInterfacesDigits)
{
    struct Case { double value; const char* locale; const char* text; };
    // Zeros are dropped after rounding: 2.004 becomes 2.00 and then "2". In the same way -0.001
    // ends as "0" without a minus.
    const Case cases[] = {
        {2.0, "en", "2"},         {2.5, "en", "2.5"},          {1234.567, "en", "1,234.57"}, {-0.001, "en", "0"},
        {2.0, "ar", "2"},         {2.5, "ar", "2.5"},          {0.25, "ar_EG", "0.25"},      {1234.5, "ar_SA", "1,234.5"},
        {1234.5, "de", "1.234,5"}, {2.004, "de", "2"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Formatters::formatQuantityText(c.value, QLocale(QString::fromLatin1(c.locale))), QString::fromUtf8(c.text))
            << c.value << " " << c.locale;
}

TEST(Formatters, TryParseCurrencyReadsBackWhatFormatCurrencyWrites)
{
    // None of these has more than two decimals, so formatting loses nothing; 0.005 would come back
    // as 0.01.
    for (double v : {0.0, 1234.5, -3.0, 1234567.89, 0.01, -98765.43}) {
        const auto back = Formatters::tryParseCurrency(Formatters::formatCurrency(v));
        ASSERT_TRUE(back.has_value()) << v;
        EXPECT_DOUBLE_EQ(*back, v);
    }
}

TEST(Formatters, TryParseCurrencyCases)
{
    struct Case { std::optional<QString> text; std::optional<double> value; };
    // With both separators present the last one is the decimal mark, so "1.234,50" is 1234.5. A
    // lone comma before exactly three digits groups thousands, "1,234" being 1234, unless only a
    // zero stands before it: "0,125" is 0.125. With another number of digits after it, it is the
    // decimal mark, and repeated commas group. A minus between digits makes the text unreadable.
    const Case cases[] = {
        {std::nullopt, std::nullopt},
        {QStringLiteral("   "), std::nullopt},
        {QStringLiteral("$ 12,50"), 12.5},
        {QStringLiteral("-7,5"), -7.5},
        {QStringLiteral("1,234.50"), 1234.5},
        {QStringLiteral("1.234,50"), 1234.5},
        {QStringLiteral("1 234,5 Kz"), 1234.5},
        {QStringLiteral("1,234"), 1234.0},
        {QStringLiteral("0,125"), 0.125},
        {QStringLiteral("1,234,567"), 1234567.0},
        {QStringLiteral("abc"), std::nullopt},
        {QStringLiteral("1-2"), std::nullopt},
        {QStringLiteral("42"), 42.0},
    };
    for (const Case& c : cases) {
        const auto got = Formatters::tryParseCurrency(c.text);
        // Stops the test on a mismatch, because the lines below dereference both optionals once
        // got holds a value.
        ASSERT_EQ(got.has_value(), c.value.has_value()) << (c.text ? c.text->toStdString() : "<absent>");
        if (got) {
            EXPECT_DOUBLE_EQ(*got, *c.value) << c.text->toStdString();
        }
    }
}

TEST(DateTimeUtils, FixedPatterns)
{
    // One-digit month, day, minute and second show that the API form pads with zeros while the
    // display form leaves the day as "5".
    const QDateTime t(QDate(2024, 3, 5), QTime(14, 7, 9));
    EXPECT_EQ(DateTimeUtils::toApiDateTimeFormat(t), "2024-03-05 14:07:09");
    EXPECT_EQ(DateTimeUtils::formatDateOnlyForDisplay(t), "Mar 5, 2024");
    // The server form keeps the value's own zone: no conversion to local time.
    const QDateTime utc(QDate(2024, 12, 31), QTime(23, 30, 0), Qt::UTC);
    EXPECT_EQ(DateTimeUtils::toApiDateTimeFormat(utc), "2024-12-31 23:30:00");
}

TEST(DateTimeUtils, DisplayDateIsEnglishWhateverTheDefaultLocale)
{
    // A default-constructed QLocale takes the current default, so this keeps it for putting back.
    // The default is process-wide, and left in Portuguese it would reach later tests. The check in
    // between is an EXPECT, so a failure still gets to the restore.
    const QLocale previous;
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Portugal));
    EXPECT_EQ(DateTimeUtils::formatDateOnlyForDisplay(QDateTime(QDate(2024, 2, 9), QTime(0, 0))), "Feb 9, 2024");
    QLocale::setDefault(previous);
}

TEST(Validators, NotEmpty)
{
    const QString msg = QStringLiteral("Required");
    EXPECT_EQ(Validators::isNotEmpty(std::nullopt, msg), msg);
    EXPECT_EQ(Validators::isNotEmpty(QStringLiteral("   "), msg), msg);
    // A present but null QString is a different input from an absent optional; both count as
    // empty.
    EXPECT_EQ(Validators::isNotEmpty(QString(), msg), msg);
    EXPECT_EQ(Validators::isNotEmpty(QStringLiteral(" a "), msg), std::nullopt);
}

TEST(Validators, Email)
{
    const QString msg = QStringLiteral("Invalid email");
    struct Case { const char* text; bool valid; };
    const Case cases[] = {
        {"", true},
        {"   ", true},
        {"ana@example.com", true},
        {" ana.silva+pos@example.com ", true},
        {"ops@my-shop.co.ao", true},
        {"x@mail.example-host.org", true},
        {"o'brien@example.ie", true},
        {"ana@example.com junk", false},
        {"ana@example.com>", false},
        {"ana@example", false},
        {"ana@@example.com", false},
        {"@example.com", false},
        {"ana@-shop.com", false},
        {"ana@shop-.com", false},
        {"ana@example.c0m", false},
        {"a,b@example.com", false},
    };
    for (const Case& c : cases) {
        const auto r = Validators::isValidEmail(QString::fromUtf8(c.text), msg);
        EXPECT_EQ(!r.has_value(), c.valid) << c.text;
        if (r) {
            EXPECT_EQ(*r, msg);
        }
    }
    EXPECT_EQ(Validators::isValidEmail(std::nullopt, msg), std::nullopt);
}
