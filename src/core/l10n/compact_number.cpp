#include "core/l10n/compact_number.h"

#include "core/l10n/interface_locale.h"
#include "core/l10n/language.h"

#include <QLocale>

#include <unicode/unum.h>

#include <cmath>
#include <memory>

namespace {

struct NumberFormatCloser {
    void operator()(UNumberFormat* format) const { unum_close(format); }
};

// The language's data under the name ICU knows it by: the interface writes
// Arabic with Western digits.
QByteArray icuLocaleName(const QLocale& locale)
{
    const std::optional<l10n::Language> language = l10n::supportedLanguage(locale);
    if (!language)
        return l10n::canonicalLanguageCode(locale).toLatin1();
    QByteArray name = l10n::languageCode(*language).toLatin1();
    if (*language == l10n::Language::Ar)
        name += "@numbers=latn";
    return name;
}

} // namespace

QString l10n::compactNumber(double value, const QLocale& locale)
{
    if (!std::isfinite(value))
        value = 0;
    UErrorCode status = U_ZERO_ERROR;
    const std::unique_ptr<UNumberFormat, NumberFormatCloser> format(
        unum_open(UNUM_DECIMAL_COMPACT_SHORT, nullptr, 0, icuLocaleName(locale).constData(), nullptr, &status));
    if (U_SUCCESS(status) && format) {
        unum_setAttribute(format.get(), UNUM_SIGNIFICANT_DIGITS_USED, 1);
        unum_setAttribute(format.get(), UNUM_MIN_SIGNIFICANT_DIGITS, 1);
        unum_setAttribute(format.get(), UNUM_MAX_SIGNIFICANT_DIGITS, 3);
        UChar buffer[64];
        const int32_t length = unum_formatDouble(format.get(), value, buffer, 64, nullptr, &status);
        if (U_SUCCESS(status) && length > 0 && length <= 64)
            return QString(reinterpret_cast<const QChar*>(buffer), length);
    }
    // Without the language's data: the plain number.
    return interfaceLocale(locale).toString(value, 'g', 3);
}
