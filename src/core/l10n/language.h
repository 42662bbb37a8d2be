#pragma once

#include <QString>
#include <QStringView>

#include <optional>
#include <stdexcept>

class QLocale;
class QWidget;

namespace l10n {

// The languages of the user interface, in the order the catalogue compares
// them.
enum class Language { Ar, En, Es, Fr, Hi, Pt, Zh };

inline constexpr Language kAllLanguages[] = {Language::Ar, Language::En, Language::Es, Language::Fr,
                                             Language::Hi, Language::Pt, Language::Zh};

// "ar", "en", "es", "fr", "hi", "pt" or "zh".
QString languageCode(Language language);

// A language code in its current form: lower case, and a deprecated code
// replaced by its successor ("iw" -> "he", "in" -> "id", "mo" -> "ro", ...).
QString canonicalLanguageCode(QStringView code);

// The canonical language code of a locale; script and region are ignored.
QString canonicalLanguageCode(const QLocale& locale);

// The supported language of a code or locale, if it is one of the seven.
std::optional<Language> supportedLanguage(QStringView code);
std::optional<Language> supportedLanguage(const QLocale& locale);
inline bool isSupported(const QLocale& locale) { return supportedLanguage(locale).has_value(); }

// The locale in effect at `place`: its own (inherited) locale, else the
// default locale.
QLocale localeAt(const QWidget* place);

// The locale's text form, its language and territory codes joined by an
// underscore ("pt_BR").
QString localeText(const QLocale& locale);

// Raised when a catalogue is asked for a language outside the seven.
class UnsupportedLocaleError : public std::runtime_error {
public:
    explicit UnsupportedLocaleError(const QLocale& locale);
    QString message() const { return QString::fromUtf8(what()); }
};

} // namespace l10n
