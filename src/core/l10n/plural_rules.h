#pragma once

#include "core/l10n/language.h"

#include <QtGlobal>

namespace l10n {

enum class PluralCategory { Zero, One, Two, Few, Many, Other };

// The CLDR plural category of an integer count in `language` (the sign of the
// count is ignored, as CLDR does).
PluralCategory pluralCategory(Language language, qint64 count);

// Which forms a plural message has in one language, by category.
struct PluralForms {
    bool has[6] = {false, false, false, false, false, false};
    // Whether a form shows the count itself (rather than a fixed digit or a
    // word such as "this product").
    bool showsCount[6] = {false, false, false, false, false, false};

    bool hasForm(PluralCategory c) const { return has[int(c)]; }
};

// The form a count takes: an exact 0, 1 or 2 takes the zero, one or two form
// when the message has it; any other count the form of its category, falling
// back as CLDR message formats do (two -> few -> other, the rest -> other).
// A count other than 1 never takes a "one" form that does not show the count:
// in French, Portuguese and Hindi 0 belongs to "one", and a "1 client" text
// must not be shown for 0 clients.
PluralCategory choosePluralForm(Language language, qint64 count, const PluralForms& forms);

} // namespace l10n
