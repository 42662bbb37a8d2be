#include "core/l10n/interface_locale.h"

#include "core/l10n/language.h"

QLocale l10n::interfaceLocale(const QLocale& locale)
{
    if (supportedLanguage(locale) == Language::Ar)
        return QLocale(QLocale::Arabic, QLocale::UnitedArabEmirates);
    return locale;
}

QLocale l10n::interfaceLocale(QStringView code)
{
    return interfaceLocale(QLocale(code.toString()));
}

QString l10n::copyTimeText(const QDateTime& savedAt, const QLocale& locale)
{
    return interfaceLocale(locale).toString(savedAt, QLocale::ShortFormat);
}
