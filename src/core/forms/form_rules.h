#pragma once

// Rules of a field's value that forms share (FormField::check).

#include "core/forms/form_field.h"

#include <optional>

namespace form_fields {

// What a number typed into a field must be: it reads as a finite number
// (blanks around it allowed, a decimal comma as the point when
// `commaDecimal`), a whole one when `whole`, and within the bounds (above
// `min` itself when `aboveMin`). A blank one passes unless `blankFails`: the
// field's `required` speaks for it.
struct NumberRule {
    std::optional<double> min = {};
    bool aboveMin = false;
    std::optional<double> max = {};
    bool whole = false;
    bool commaDecimal = false;
    bool blankFails = false;
};

bool numberPasses(const QString& text, const NumberRule& rule);

// The field's check: `invalid` under it when the typed number breaks `rule`.
decltype(FormField::check) numberCheck(QString (S::*invalid)() const, NumberRule rule = {});

} // namespace form_fields
