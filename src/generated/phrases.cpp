/*
 * Reads fixed phrases and the row-count line from a language's catalogue. The overloads that take
 * a widget work out its language first, then call those that take a language.
 */
#include "generated/phrases.h"

#include "generated/l10n/s.h"

#include <QWidget>

namespace {
// A locale without a supported language counts as English, so the lookup has a catalogue in every
// case.
l10n::Language phraseLanguageAt(const QWidget* place)
{
    return l10n::supportedLanguage(l10n::localeAt(place)).value_or(l10n::Language::En);
}
} // namespace

QString l10n::tr(Language language, const QString& phrase)
{
    return S::forLanguage(language).phrase(phrase).value_or(phrase);
}

QString l10n::tr(const QWidget* place, const QString& phrase) { return tr(phraseLanguageAt(place), phrase); }

QString l10n::trShowing(Language language, int first, int last, int total)
{
    // Plain decimal digits, no grouping, whatever the locale.
    return S::forLanguage(language).phrase_showing(QString::number(first), QString::number(last), QString::number(total));
}

QString l10n::trShowing(const QWidget* place, int first, int last, int total)
{
    return trShowing(phraseLanguageAt(place), first, last, total);
}
