/*
 * Reads messages by index from a language's table and hands out the catalogues that wrap those
 * tables. forLanguage and of return references to shared catalogues, while lookupS builds a new
 * one that the caller owns. They also differ on an unsupported locale: of falls back to English,
 * lookupS throws.
 */
#include "generated/l10n/s.h"

#include <QLocale>
#include <QWidget>

// Only the pointer is kept, so the table must outlive the catalogue.
S::S(l10n::Language language, const std::u16string_view* table)
    : language_(language), localeName_(l10n::languageCode(language)), table_(table)
{
}

S::~S() = default;

QString S::text(int index) const
{
    // The index is not checked: it must lie inside the table.
    const std::u16string_view t = table_[index];
    // The tables are static: the text can be shared without a copy.
    return QString::fromRawData(reinterpret_cast<const QChar*>(t.data()), qsizetype(t.size()));
}

QString S::format(int index, std::initializer_list<const l10n::Arg*> args) const
{
    return l10n::formatMessage(language_, table_[index], args);
}

QString S::formatList(int index, const std::vector<const l10n::Arg*>& args) const
{
    return l10n::formatMessage(language_, table_[index], args);
}

namespace {

// All the catalogues are built together on the first call, which the language makes thread-safe,
// and live until the program exits, so callers may keep the reference.
const S& catalogueFor(l10n::Language language)
{
    static const SAr ar;
    static const SEn en;
    static const SEs es;
    static const SFr fr;
    static const SHi hi;
    static const SPt pt;
    static const SZh zh;
    switch (language) {
    case l10n::Language::Ar: return ar;
    case l10n::Language::En: return en;
    case l10n::Language::Es: return es;
    case l10n::Language::Fr: return fr;
    case l10n::Language::Hi: return hi;
    case l10n::Language::Pt: return pt;
    case l10n::Language::Zh: return zh;
    }
    // Reached by a value that no case names.
    return en;
}

} // namespace

const S& S::forLanguage(l10n::Language language) { return catalogueFor(language); }

const S& S::of(const QWidget* place)
{
    // The root view resolves every locale to one of the seven languages; a
    // stray locale shows English rather than failing a screen.
    return catalogueFor(l10n::supportedLanguage(l10n::localeAt(place)).value_or(l10n::Language::En));
}

std::unique_ptr<S> lookupS(const QLocale& locale)
{
    const std::optional<l10n::Language> language = l10n::supportedLanguage(locale);
    if (!language)
        throw l10n::UnsupportedLocaleError(locale);
    switch (*language) {
    case l10n::Language::Ar: return std::make_unique<SAr>();
    case l10n::Language::En: return std::make_unique<SEn>();
    case l10n::Language::Es: return std::make_unique<SEs>();
    case l10n::Language::Fr: return std::make_unique<SFr>();
    case l10n::Language::Hi: return std::make_unique<SHi>();
    case l10n::Language::Pt: return std::make_unique<SPt>();
    case l10n::Language::Zh: return std::make_unique<SZh>();
    }
    // Keeps a language without a case above from running off the end without a result.
    throw l10n::UnsupportedLocaleError(locale);
}
