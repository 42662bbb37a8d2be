#include "core/l10n/plural_rules.h"

#include <gtest/gtest.h>

using l10n::Language;
using l10n::PluralCategory;

namespace {

struct CategoryCase {
    Language language;
    qint64 count;
    PluralCategory expected;
};

constexpr PluralCategory Z = PluralCategory::Zero, O = PluralCategory::One, T = PluralCategory::Two,
                         F = PluralCategory::Few, M = PluralCategory::Many, X = PluralCategory::Other;

// The CLDR integer rules of the seven languages, at their boundaries.
const CategoryCase kCategoryCases[] = {
    {Language::Ar, 0, Z},        {Language::Ar, 1, O},       {Language::Ar, 2, T},
    {Language::Ar, 3, F},        {Language::Ar, 10, F},      {Language::Ar, 11, M},
    {Language::Ar, 99, M},       {Language::Ar, 100, X},     {Language::Ar, 101, X},
    {Language::Ar, 102, X},      {Language::Ar, 103, F},     {Language::Ar, 111, M},
    {Language::Ar, 1000000, X},  {Language::Ar, -3, F},
    {Language::En, 0, X},        {Language::En, 1, O},       {Language::En, 2, X},
    {Language::En, 1000000, X},  {Language::En, -1, O},
    {Language::Es, 0, X},        {Language::Es, 1, O},       {Language::Es, 2, X},
    {Language::Es, 1000000, M},  {Language::Es, 2000000, M}, {Language::Es, 1500000, X},
    {Language::Fr, 0, O},        {Language::Fr, 1, O},       {Language::Fr, 2, X},
    {Language::Fr, 1000000, M},  {Language::Fr, 1000001, X},
    {Language::Pt, 0, O},        {Language::Pt, 1, O},       {Language::Pt, 2, X},
    {Language::Pt, 3000000, M},
    {Language::Hi, 0, O},        {Language::Hi, 1, O},       {Language::Hi, 2, X},
    {Language::Hi, 1000000, X},
    {Language::Zh, 0, X},        {Language::Zh, 1, X},       {Language::Zh, 2, X},
    {Language::Zh, 1000000, X},
};

l10n::PluralForms forms(std::initializer_list<PluralCategory> present, std::initializer_list<PluralCategory> showingCount)
{
    l10n::PluralForms f;
    for (PluralCategory c : present)
        f.has[int(c)] = true;
    for (PluralCategory c : showingCount)
        f.showsCount[int(c)] = true;
    return f;
}

} // namespace

TEST(PluralRules, CategoriesFollowCldrIntegerRulesForAllSevenLanguages)
{
    for (const CategoryCase& c : kCategoryCases)
        EXPECT_EQ(l10n::pluralCategory(c.language, c.count), c.expected)
            << l10n::languageCode(c.language).toStdString() << " " << c.count;
}

TEST(PluralRules, ExactNumbersWinOverCategories)
{
    const auto zeroOneTwoOther = forms({Z, O, T, X}, {X});
    // Chinese puts every count in "other", but an exact 0, 1 or 2 takes its own text.
    EXPECT_EQ(l10n::choosePluralForm(Language::Zh, 0, zeroOneTwoOther), Z);
    EXPECT_EQ(l10n::choosePluralForm(Language::Zh, 1, zeroOneTwoOther), O);
    EXPECT_EQ(l10n::choosePluralForm(Language::Es, 2, zeroOneTwoOther), T);
    EXPECT_EQ(l10n::choosePluralForm(Language::Es, 5, zeroOneTwoOther), X);
    // Without a one text, 1 falls to its category's fallback.
    EXPECT_EQ(l10n::choosePluralForm(Language::Zh, 1, forms({Z, X}, {X})), X);
}

TEST(PluralRules, MissingCategoriesFallBack)
{
    const auto all = forms({Z, O, T, F, M, X}, {F, M, X});
    EXPECT_EQ(l10n::choosePluralForm(Language::Ar, 5, all), F);
    EXPECT_EQ(l10n::choosePluralForm(Language::Ar, 11, all), M);
    EXPECT_EQ(l10n::choosePluralForm(Language::Ar, 100, all), X);
    const auto oneOther = forms({O, X}, {X});
    EXPECT_EQ(l10n::choosePluralForm(Language::Ar, 5, oneOther), X);
    EXPECT_EQ(l10n::choosePluralForm(Language::Ar, 0, oneOther), X); // zero category without a zero text
    // Spanish "many" only where the message has a many text.
    const auto withMany = forms({O, M, X}, {M, X});
    EXPECT_EQ(l10n::choosePluralForm(Language::Es, 1000000, withMany), M);
    EXPECT_EQ(l10n::choosePluralForm(Language::Es, 2000000, withMany), M);
    EXPECT_EQ(l10n::choosePluralForm(Language::Es, 1500000, withMany), X);
    EXPECT_EQ(l10n::choosePluralForm(Language::Es, 1000000, oneOther), X);
}

TEST(PluralRules, ZeroInTheOneCategoryUsesTheOneTextOnlyWhenItShowsTheCount)
{
    // "1 client" (a literal 1) must not stand for 0 clients.
    EXPECT_EQ(l10n::choosePluralForm(Language::Fr, 0, forms({O, X}, {X})), X);
    EXPECT_EQ(l10n::choosePluralForm(Language::Hi, 0, forms({O, X}, {X})), X);
    EXPECT_EQ(l10n::choosePluralForm(Language::Fr, 1, forms({O, X}, {X})), O);
    // A one text written with the count is right for 0 as well.
    EXPECT_EQ(l10n::choosePluralForm(Language::Pt, 0, forms({O, X}, {O, X})), O);
    // Messages with a zero text are not concerned.
    EXPECT_EQ(l10n::choosePluralForm(Language::Fr, 0, forms({Z, O, X}, {X})), Z);
}
