#include "core/l10n/language.h"

#include <QLocale>
#include <QWidget>

namespace l10n {

namespace {
// Deprecated two-letter codes of the IANA language subtag registry and the
// codes that replace them.
struct Successor {
    const char16_t* deprecated;
    const char16_t* current;
};
constexpr Successor kSuccessors[] = {
    {u"in", u"id"}, {u"iw", u"he"}, {u"ji", u"yi"}, {u"jw", u"jv"}, {u"mo", u"ro"},
};
} // namespace

QString languageCode(Language language)
{
    switch (language) {
    case Language::Ar: return QStringLiteral("ar");
    case Language::En: return QStringLiteral("en");
    case Language::Es: return QStringLiteral("es");
    case Language::Fr: return QStringLiteral("fr");
    case Language::Hi: return QStringLiteral("hi");
    case Language::Pt: return QStringLiteral("pt");
    case Language::Zh: return QStringLiteral("zh");
    }
    return QStringLiteral("en");
}

QString canonicalLanguageCode(QStringView code)
{
    QString lower = code.trimmed().toString().toLower();
    // Only the language subtag counts: "pt_BR", "zh-Hant" -> "pt", "zh".
    for (qsizetype i = 0; i < lower.size(); ++i) {
        if (lower[i] == u'_' || lower[i] == u'-') {
            lower.truncate(i);
            break;
        }
    }
    for (const Successor& s : kSuccessors) {
        if (lower == QStringView(s.deprecated))
            return QString::fromUtf16(s.current);
    }
    return lower;
}

QString canonicalLanguageCode(const QLocale& locale)
{
    // Qt already maps deprecated codes to their languages; the code of the
    // language is its current form.
    return canonicalLanguageCode(QLocale::languageToCode(locale.language()));
}

std::optional<Language> supportedLanguage(QStringView code)
{
    const QString canonical = canonicalLanguageCode(code);
    for (Language language : kAllLanguages) {
        if (canonical == languageCode(language))
            return language;
    }
    return std::nullopt;
}

std::optional<Language> supportedLanguage(const QLocale& locale)
{
    return supportedLanguage(canonicalLanguageCode(locale));
}

QLocale localeAt(const QWidget* place)
{
    return place ? place->locale() : QLocale();
}

QString localeText(const QLocale& locale)
{
    return locale.name();
}

UnsupportedLocaleError::UnsupportedLocaleError(const QLocale& locale)
    : std::runtime_error(
          (QStringLiteral("S.delegate failed to load unsupported locale \"") + localeText(locale)
           + QStringLiteral("\". This is likely a fault of the localization generator. Please report it "
                            "with a reproducible sample and the generator configuration that was used."))
              .toStdString())
{
}

} // namespace l10n
