#include "core/l10n/plural_rules.h"

namespace l10n {

PluralCategory pluralCategory(Language language, qint64 count)
{
    const quint64 n = count < 0 ? quint64(0) - quint64(count) : quint64(count);
    const bool millions = n != 0 && n % 1000000 == 0;
    switch (language) {
    case Language::Ar: {
        if (n == 0)
            return PluralCategory::Zero;
        if (n == 1)
            return PluralCategory::One;
        if (n == 2)
            return PluralCategory::Two;
        const quint64 r = n % 100;
        if (r >= 3 && r <= 10)
            return PluralCategory::Few;
        if (r >= 11 && r <= 99)
            return PluralCategory::Many;
        return PluralCategory::Other;
    }
    case Language::En:
        return n == 1 ? PluralCategory::One : PluralCategory::Other;
    case Language::Es:
        if (n == 1)
            return PluralCategory::One;
        return millions ? PluralCategory::Many : PluralCategory::Other;
    case Language::Fr:
    case Language::Pt:
        if (n <= 1)
            return PluralCategory::One;
        return millions ? PluralCategory::Many : PluralCategory::Other;
    case Language::Hi:
        return n <= 1 ? PluralCategory::One : PluralCategory::Other;
    case Language::Zh:
        return PluralCategory::Other;
    }
    return PluralCategory::Other;
}

PluralCategory choosePluralForm(Language language, qint64 count, const PluralForms& forms)
{
    if (count == 0 && forms.hasForm(PluralCategory::Zero))
        return PluralCategory::Zero;
    if (count == 1 && forms.hasForm(PluralCategory::One))
        return PluralCategory::One;
    if (count == 2 && forms.hasForm(PluralCategory::Two))
        return PluralCategory::Two;

    PluralCategory chosen = PluralCategory::Other;
    switch (const PluralCategory category = pluralCategory(language, count)) {
    case PluralCategory::Two:
        if (forms.hasForm(PluralCategory::Two))
            chosen = PluralCategory::Two;
        else if (forms.hasForm(PluralCategory::Few))
            chosen = PluralCategory::Few;
        break;
    case PluralCategory::Other:
        break;
    default:
        if (forms.hasForm(category))
            chosen = category;
        break;
    }
    if (chosen == PluralCategory::One && count != 1 && !forms.showsCount[int(PluralCategory::One)])
        chosen = PluralCategory::Other;
    return chosen;
}

} // namespace l10n
