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
