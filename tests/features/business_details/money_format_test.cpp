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

} // namespace

TEST(MoneyFormat, WritesAmountsTheWayEachBusinessCurrencyDoes)
{
    struct Case {
        const char* currency;
        BusinessDetails details;
        double amount;
        QString expected;
    };
    const std::vector<Case> cases{
        {"US dollar", business("$", "before", ",", ".", 2), 1234.5, "$ 1,234.50"},
        {"euro, German style", business("€", "before", ".", ",", 2), 1234567.891, "€ 1.234.567,89"},
        {"euro after the amount", business("€", "after", ".", ",", 2), 1234.5, "1.234,50 €"},
        {"Kuwaiti dinar, 3 decimals", business("KD", "after", ",", ".", 3), 1234.5678, "1,234.568 KD"},
        {"yen, no decimals", business("¥", "before", ",", ".", 0), 1234567.5, "¥ 1,234,568"},
        {"Swiss franc, apostrophe", business("CHF", "before", "'", ".", 2), 98765.4, "CHF 98'765.40"},
        {"rupee, space grouping", business("₹", "before", " ", ",", 2), 100000, "₹ 100 000,00"},
        {"negative amount", business("$", "before", ",", ".", 2), -3, "-$ 3.00"},
        {"negative after", business("€", "after", ".", ",", 2), -1234.5, "-1.234,50 €"},
        {"rounds half away from zero", business("$", "before", ",", ".", 2), 1.005, "$ 1.01"},
        {"negative rounding to zero", business("$", "before", ",", ".", 2), -0.001, "$ 0.00"},
        {"small amount", business("$", "before", ",", ".", 2), 0.5, "$ 0.50"},
        {"unknown placement", business("$", "", ",", ".", 2), 7, "$ 7.00"},
        {"empty symbol", business("", "before", ",", ".", 2), 1000, "1,000.00"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MoneyFormat::of(c.details).format(c.amount), c.expected) << c.currency;
}

TEST(MoneyFormat, FallsBackWithoutProfileOrCurrency)
{
    EXPECT_EQ(MoneyFormat::of(nullptr).format(1234.5), QStringLiteral("1,234.50"));

    BusinessDetails noCurrency;
    noCurrency.currencyPrecision = 3;
    EXPECT_EQ(MoneyFormat::of(noCurrency, QLocale(QLocale::German)).format(1234.5), QStringLiteral("1.234,500"));
    EXPECT_EQ(MoneyFormat::of(noCurrency, QLocale(QLocale::English)).format(1234.5), QStringLiteral("1,234.500"));
}

TEST(MoneyFormat, OddInputStaysReadable)
{
    const MoneyFormat f = MoneyFormat::of(business("$", "before", ".", ".", 2));
    EXPECT_EQ(f.format(1234.5), QStringLiteral("$ 1,234.50")) << "the same separator twice";
    EXPECT_EQ(f.format(std::nan("")), QStringLiteral("$ 0.00"));
    EXPECT_EQ(MoneyFormat::of(business("$", "before", ",", ".", 40)).format(1), QStringLiteral("$ 1.0000000000"));
    EXPECT_EQ(MoneyFormat::of(business("$", "before", ",", ".", -2)).format(12.6), QStringLiteral("$ 13"));
    EXPECT_EQ(MoneyFormat::of(business("$", "before", ",", ".", 2)).format(1e17), QStringLiteral("$ 100,000,000,000,000,000.00"));
}
