#include "core/forms/form_rules.h"

#include "core/utils/formatters.h"
#include "generated/l10n/s.h"

#include <cmath>

namespace form_fields {

bool numberPasses(const QString& text, const NumberRule& rule)
{
    const QString typed = text.trimmed();
    if (typed.isEmpty())
        return !rule.blankFails;
    bool ok = false;
    std::optional<double> number;
    if (rule.whole) {
        const int whole = typed.toInt(&ok);
        if (ok)
            number = whole;
    } else if (rule.commaDecimal) {
        number = Formatters::parseDecimal(typed);
    } else {
        const double read = typed.toDouble(&ok);
        if (ok && std::isfinite(read))
            number = read;
    }
    if (!number)
        return false;
    if (rule.min && (*number < *rule.min || (rule.aboveMin && *number == *rule.min)))
        return false;
    return !rule.max || *number <= *rule.max;
}

decltype(FormField::check) numberCheck(QString (S::*invalid)() const, NumberRule rule)
{
    return [invalid, rule](const S& s, const QJsonValue& value, const QJsonObject&) -> std::optional<QString> {
        if (numberPasses(value.toString(), rule))
            return std::nullopt;
        return (s.*invalid)();
    };
}

} // namespace form_fields
