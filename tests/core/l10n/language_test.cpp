#include "core/l10n/interface_locale.h"
#include "core/l10n/language.h"

#include <QLocale>
#include <QWidget>

#include <gtest/gtest.h>

using l10n::Language;

TEST(Language, CodesAreCanonicalised)
{
    const std::pair<const char*, const char*> cases[] = {
        {"iw", "he"}, {"in", "id"}, {"mo", "ro"}, {"ji", "yi"}, {"jw", "jv"},
        {"PT", "pt"}, {"pt_BR", "pt"}, {"zh-Hant", "zh"}, {"zh_Hant_TW", "zh"}, {" fr ", "fr"}, {"", ""},
    };
    for (const auto& [code, expected] : cases)
        EXPECT_EQ(l10n::canonicalLanguageCode(QString::fromLatin1(code)), QString::fromLatin1(expected)) << code;
}

TEST(Language, OnlyTheSevenLanguagesAreSupported)
{
    EXPECT_EQ(l10n::supportedLanguage(QLocale(QStringLiteral("pt_BR"))), Language::Pt);
    EXPECT_EQ(l10n::supportedLanguage(QLocale(QLocale::Chinese, QLocale::TraditionalHanScript, QLocale::Taiwan)),
              Language::Zh);
    EXPECT_EQ(l10n::supportedLanguage(QLocale(QStringLiteral("ar_EG"))), Language::Ar);
    EXPECT_EQ(l10n::supportedLanguage(QStringLiteral("hi")), Language::Hi);
    EXPECT_FALSE(l10n::supportedLanguage(QStringLiteral("iw")).has_value()); // Hebrew
    EXPECT_FALSE(l10n::isSupported(QLocale(QStringLiteral("he"))));
    EXPECT_FALSE(l10n::isSupported(QLocale(QLocale::German)));
    EXPECT_FALSE(l10n::isSupported(QLocale::c()));
    for (Language language : l10n::kAllLanguages)
        EXPECT_EQ(l10n::supportedLanguage(l10n::languageCode(language)), language);
}

TEST(Language, LocaleAtAPlaceIsItsOwnElseTheDefault)
{
    const QLocale saved;
    QLocale::setDefault(QLocale(QLocale::Spanish));
    QWidget parent;
    EXPECT_EQ(l10n::supportedLanguage(l10n::localeAt(nullptr)), Language::Es);
    parent.setLocale(QLocale(QLocale::French));
    QWidget child(&parent);
    EXPECT_EQ(l10n::supportedLanguage(l10n::localeAt(&child)), Language::Fr);
    QLocale::setDefault(saved);
}

TEST(Language, UnsupportedLocaleErrorNamesTheLocale)
{
    const l10n::UnsupportedLocaleError error(QLocale(QStringLiteral("de_DE")));
    EXPECT_TRUE(error.message().startsWith(QStringLiteral("S.delegate failed to load unsupported locale \"de_DE\"")))
        << error.message().toStdString();
}

TEST(Language, InterfaceLocaleWritesWesternDigits)
{
    struct Case {
        const char* code;
        QLocale::Language language;
        const char* number; // 1234.5 with two decimals
    } cases[] = {
        {"ar", QLocale::Arabic, "1,234.50"},
        {"ar_EG", QLocale::Arabic, "1,234.50"},
        {"en", QLocale::English, "1,234.50"},
        {"hi", QLocale::Hindi, "1,234.50"},
        {"zh", QLocale::Chinese, "1,234.50"},
        {"fr", QLocale::French, "1\u202f234,50"},
        {"de", QLocale::German, "1.234,50"}, // outside the seven: its own locale
    };
    for (const Case& c : cases) {
        const QLocale locale = l10n::interfaceLocale(QString::fromLatin1(c.code));
        EXPECT_EQ(locale.language(), c.language) << c.code;
        EXPECT_EQ(locale.toString(1234.5, 'f', 2), QString::fromUtf8(c.number)) << c.code;
        EXPECT_EQ(l10n::interfaceLocale(QLocale(QString::fromLatin1(c.code))), locale) << c.code;
    }
    EXPECT_EQ(l10n::interfaceLocale(QStringLiteral("ar")).textDirection(), Qt::RightToLeft);
}
