/*
 * Checks how money is written when the reader's language and the business's currency settings
 * disagree. A small builder fills a business record with symbol, placement, separators and
 * precision, MoneyFormat::of joins it with a locale, and the resulting text is compared exactly.
 * The expected strings show the split: separators, minus sign and symbol side follow the locale,
 * while the symbol and the number of decimals come from the business. The later tests cover the
 * process-wide default locale, missing currency data and extreme numbers.
 */
#include "features/business_details/models/business_details.h"
#include "features/business_details/models/money_format.h"

#include <gtest/gtest.h>

namespace {

BusinessDetails business(const QString& symbol, const QString& placement, const QString& thousands,
                         const QString& decimals, int precision)
{
    BusinessDetails b;
    b.currencySymbolPlacement = placement;
    b.currencyPrecision = precision;
    BusinessDetailsCurrency c;
    c.symbol = symbol;
    c.thousandSeparator = thousands;
    c.decimalSeparator = decimals;
    b.currency = c;
    return b;
}

// Fixed language and region pairs keep the expected text independent of the locale of the machine
// that runs the tests.
const QLocale kEnglish(QLocale::English, QLocale::UnitedStates);
const QLocale kFrench(QLocale::French, QLocale::France);
const QLocale kArabic(QLocale::Arabic, QLocale::Egypt);
const QLocale kGerman(QLocale::German, QLocale::Germany);

// The business's separators and placement must not show, so most cases give
// the business the opposite of what the language uses.
const BusinessDetails kEuro = business("€", "after", ".", ",", 2);

} // namespace

TEST(MoneyFormat, WritesAmountsInTheLanguagesFormatWithTheBusinessSymbolAndPrecision)
{
    struct Case {
        const char* name;
        QLocale locale;
        BusinessDetails details;
        double amount;
        QString expected;
    };
    // Rounding can carry into a new group: 999.5 with precision 0 becomes 1000, which French then
    // splits. The double nearest to 1.005 lies slightly below it, so rounding the binary value
    // would give 1.00; the expected 1.01 holds the format to the decimal number a user typed.
    // -0.001 rounds to zero and must lose its minus sign as well. The escapes spell out blanks
    // that look like ordinary spaces in an editor.
    const std::vector<Case> cases{
        {"English, euro with '.' groups and ',' decimals", kEnglish, kEuro, 1234.5, "€ 1,234.50"},
        {"English, millions", kEnglish, kEuro, 1234567.891, "€ 1,234,567.89"},
        {"English, negative", kEnglish, kEuro, -1234.5, "-€ 1,234.50"},
        {"English, precision 0", kEnglish, business("¥", "before", ",", ".", 0), 1234567.5, "¥ 1,234,568"},
        {"English, precision 3", kEnglish, business("KD", "after", ".", ",", 3), 1234.5678, "KD 1,234.568"},
        {"English, apostrophe groups ignored", kEnglish, business("CHF", "before", "'", ".", 2), 98765.4,
         "CHF 98,765.40"},
        {"French", kFrench, business("$", "before", ",", ".", 2), 1234.5, QStringLiteral("1\u202F234,50\u00A0$")},
        {"French, negative", kFrench, business("$", "before", ",", ".", 2), -1234.5, QStringLiteral("-1\u202F234,50\u00A0$")},
        {"French, precision 0", kFrench, business("$", "before", ",", ".", 0), 999.5, QStringLiteral("1\u202F000\u00A0$")},
        {"German, euro", kGerman, kEuro, 1234.5, QStringLiteral("1.234,50\u00A0€")},
        // Arabic of any region is written in the interface's Western digits and
        // marks, as every other number of its screens is, and set apart from
        // the sentence around it so that it reads the same in every place.
        {"Arabic", kArabic, business("ج.م", "before", ",", ".", 2), 1234.5, QStringLiteral("\u2068ج.م 1,234.50\u2069")},
        {"Arabic, negative, precision 3", kArabic, business("ج.م", "before", ",", ".", 3), -2.25,
         QStringLiteral("\u2068\u200E-ج.م 2.250\u2069")},
        {"Arabic, euro", kArabic, kEuro, 103.46, QStringLiteral("\u2068€ 103.46\u2069")},
        // The symbol's blank and the language's own one make a single blank.
        {"Portuguese", QLocale(QLocale::Portuguese), kEuro, 275311.19, QStringLiteral("€ 275.311,19")},
        {"Portuguese, negative", QLocale(QLocale::Portuguese), kEuro, -3, QStringLiteral("-€ 3,00")},
        {"rounds half away from zero", kEnglish, business("$", "before", ",", ".", 2), 1.005, "$ 1.01"},
        {"negative rounding to zero", kEnglish, business("$", "before", ",", ".", 2), -0.001, "$ 0.00"},
        {"empty symbol", kEnglish, business("", "before", ",", ".", 2), -1000, "-1,000.00"},
        {"empty symbol, French", kFrench, business("", "before", ",", ".", 2), 1000, QStringLiteral("1\u202F000,00")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MoneyFormat::of(c.details, c.locale).format(c.amount), c.expected) << c.name;
}

TEST(MoneyFormat, TheNumberAloneHasNoSymbol)
{
    // The minus sign belongs to the number, so it stays when the symbol goes.
    EXPECT_EQ(MoneyFormat::of(kEuro, kEnglish).formatNumber(-1234.5), QStringLiteral("-1,234.50"));
    EXPECT_EQ(MoneyFormat::of(kEuro, kFrench).formatNumber(1234.5), QStringLiteral("1\u202F234,50"));
}

TEST(MoneyFormat, FollowsTheDefaultLanguage)
{
    // A default-constructed QLocale is a copy of the current default, kept here to be put back.
    // The default is shared by the whole process, so both texts are made first and compared after
    // the restore.
    const QLocale before;
    QLocale::setDefault(kGerman);
    const QString german = MoneyFormat::of(kEuro).format(1234.5);
    QLocale::setDefault(kEnglish);
    const QString english = MoneyFormat::of(kEuro).format(1234.5);
    QLocale::setDefault(before);
    EXPECT_EQ(german, QStringLiteral("1.234,50\u00A0€"));
    EXPECT_EQ(english, QStringLiteral("€ 1,234.50"));
}

TEST(MoneyFormat, FallsBackWithoutProfileOrCurrency)
{
    // With no business record at all the amount gets two decimals and no symbol.
    EXPECT_EQ(MoneyFormat::of(nullptr, kEnglish).format(1234.5), QStringLiteral("1,234.50"));

    BusinessDetails noCurrency;
    noCurrency.currencyPrecision = 3;
    // The precision counts even without a currency: 3 turns 1234.5 into three decimals in both
    // languages.
    EXPECT_EQ(MoneyFormat::of(noCurrency, kGerman).format(1234.5), QStringLiteral("1.234,500"));
    EXPECT_EQ(MoneyFormat::of(noCurrency, kEnglish).format(1234.5), QStringLiteral("1,234.500"));
}

TEST(MoneyFormat, OddInputStaysReadable)
{
    // Not-a-number is written as zero, and equal group and decimal marks in the business data do
    // no harm.
    EXPECT_EQ(MoneyFormat::of(business("$", "before", ".", ".", 2), kEnglish).format(std::nan("")),
              QStringLiteral("$ 0.00"));
    // A precision of 40 is cut to 10 decimals.
    EXPECT_EQ(MoneyFormat::of(business("$", "before", ",", ".", 40), kEnglish).format(1), QStringLiteral("$ 1.0000000000"));
    // A negative precision acts as 0, so 12.6 rounds to 13.
    EXPECT_EQ(MoneyFormat::of(business("$", "before", ",", ".", -2), kEnglish).format(12.6), QStringLiteral("$ 13"));
    // In hundredths this amount is 1e19, more than a signed 64-bit integer holds (about 9.2e18),
    // so the digits cannot come from a count of cents in such a type.
    EXPECT_EQ(MoneyFormat::of(business("$", "before", ",", ".", 2), kEnglish).format(1e17),
              QStringLiteral("$ 100,000,000,000,000,000.00"));
}
