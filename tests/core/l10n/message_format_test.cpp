#include "core/l10n/message_format.h"

#include <gtest/gtest.h>

using l10n::Arg;

TEST(MessageArg, ValuesTakeTheirPlainTextForm)
{
    EXPECT_EQ(Arg(QStringLiteral("Café")).text(), QStringLiteral("Café"));
    EXPECT_EQ(Arg("naïve").text(), QStringLiteral("naïve"));
    EXPECT_EQ(Arg(1500).text(), QStringLiteral("1500")); // no grouping
    EXPECT_EQ(Arg(qint64(-12345678901)).text(), QStringLiteral("-12345678901"));
    EXPECT_EQ(Arg(3.0).text(), QStringLiteral("3.0"));
    EXPECT_EQ(Arg(12.5).text(), QStringLiteral("12.5"));
    EXPECT_EQ(Arg(0.1).text(), QStringLiteral("0.1"));
    EXPECT_EQ(Arg(true).text(), QStringLiteral("true"));
    EXPECT_EQ(Arg(7).count(), 7);
    EXPECT_EQ(Arg(QStringLiteral("7")).count(), 0);
}

TEST(MessageFormat, JoinsPiecesAndChoosesPluralForms)
{
    // "Page {0} of {1}" and "{0, plural, one {1 item} other {{0} items}} left"
    const std::u16string_view page(u"Page \x01\x00 of \x01\x01", 13);
    const Arg a(2), b(QStringLiteral("9"));
    EXPECT_EQ(l10n::formatMessage(l10n::Language::En, page, {&a, &b}), QStringLiteral("Page 2 of 9"));

    const char16_t plural[] = u"\x02\x00\x02" u"\x01\x06" u"1 item" u"\x05\x08\x01\x00 items" u" left";
    const std::u16string_view items(plural, std::size(plural) - 1);
    const Arg zero(0), one(1), many(1000000);
    EXPECT_EQ(l10n::formatMessage(l10n::Language::En, items, {&one}), QStringLiteral("1 item left"));
    EXPECT_EQ(l10n::formatMessage(l10n::Language::En, items, {&many}), QStringLiteral("1000000 items left"));
    // French puts 0 in "one", but the one text has a literal 1: the other text shows the 0.
    EXPECT_EQ(l10n::formatMessage(l10n::Language::Fr, items, {&zero}), QStringLiteral("0 items left"));
    // A missing argument inserts nothing rather than reading past the list.
    EXPECT_EQ(l10n::formatMessage(l10n::Language::En, page, {&a}), QStringLiteral("Page 2 of "));
}

TEST(MessageFormat, ArabicSetsEveryInsertedTextApartAndLeavesCountsAlone)
{
    // "{0} {1} في المخزون": a Latin unit must not turn the line left to right.
    const char16_t stock[] = u"\x01\x00 \x01\x01 في المخزون";
    const std::u16string_view body(stock, std::size(stock) - 1);
    const Arg quantity(QStringLiteral("12.00")), unit(QStringLiteral("kg"));
    const QString arabic = l10n::formatMessage(l10n::Language::Ar, body, {&quantity, &unit});
    EXPECT_EQ(arabic, QStringLiteral("\u206812.00\u2069 \u2068kg\u2069 في المخزون"));
    // The line then takes its direction from its own first word.
    EXPECT_TRUE(arabic.isRightToLeft());
    EXPECT_FALSE(QString(quantity.text() + u' ' + unit.text() + QStringLiteral(" في المخزون")).isRightToLeft());

    // Other languages, an empty value and a count are inserted as they are.
    EXPECT_EQ(l10n::formatMessage(l10n::Language::En, body, {&quantity, &unit}),
              QStringLiteral("12.00 kg في المخزون"));
    const Arg empty{QString()}, count(3), digits(QStringLiteral("25"));
    EXPECT_EQ(l10n::formatMessage(l10n::Language::Ar, body, {&count, &empty}), QStringLiteral("3  في المخزون"));
    EXPECT_EQ(l10n::formatMessage(l10n::Language::Ar, body, {&digits, &digits}), QStringLiteral("25 25 في المخزون"));
    const Arg arabicUnit(QStringLiteral("كغ"));
    EXPECT_EQ(l10n::formatMessage(l10n::Language::Ar, body, {&digits, &arabicUnit}), QStringLiteral("25 كغ في المخزون"));
    // A phone number keeps its groups in order.
    const Arg phone(QStringLiteral("+1 555 0100"));
    EXPECT_EQ(l10n::formatMessage(l10n::Language::Ar, body, {&phone, &digits}),
              QStringLiteral("\u2068+1 555 0100\u2069 25 في المخزون"));
}
