/*
 * Holds the fixed choices of a user's type, status, gender and marital status, and turns them into
 * display texts. The tables pair a stored value with a pointer to a catalogue method, and
 * textsOf() calls that method on the given S, so one table serves the languages. shown() goes the
 * other way, from a stored value to its text.
 */
#include "features/users/views/user_choice_texts.h"

#include "generated/l10n/s.h"

namespace user_choice_texts {

// Built on the first call and kept until the program ends, so callers may hold the reference.
const std::vector<FormChoice>& userTypeChoices()
{
    static const std::vector<FormChoice> choices{{QStringLiteral("user"), &S::userForm_userType_user},
                                                 {QStringLiteral("user_customer"), &S::userForm_userType_customer}};
    return choices;
}

const std::vector<FormChoice>& statusChoices()
{
    static const std::vector<FormChoice> choices{{QStringLiteral("active"), &S::userForm_status_active},
                                                 {QStringLiteral("inactive"), &S::userForm_status_inactive},
                                                 {QStringLiteral("terminated"), &S::userForm_status_terminated}};
    return choices;
}

const std::vector<FormChoice>& genderChoices()
{
    static const std::vector<FormChoice> choices{{QStringLiteral("male"), &S::userForm_gender_male},
                                                 {QStringLiteral("female"), &S::userForm_gender_female},
                                                 {QStringLiteral("others"), &S::userForm_gender_other}};
    return choices;
}

const std::vector<FormChoice>& maritalStatusChoices()
{
    static const std::vector<FormChoice> choices{{QStringLiteral("married"), &S::userForm_maritalStatus_married},
                                                 {QStringLiteral("unmarried"), &S::userForm_maritalStatus_unmarried},
                                                 {QStringLiteral("divorced"), &S::userForm_maritalStatus_divorced}};
    return choices;
}

namespace {
// The order of the pair is turned round: text first, stored value second. shown() and other
// readers of Choices depend on it.
Choices textsOf(const S& t, const std::vector<FormChoice>& choices)
{
    Choices out;
    for (const FormChoice& c : choices)
        out.emplace_back((t.*c.label)(), c.value.toString());
    return out;
}
} // namespace

Choices userTypes(const S& t) { return textsOf(t, userTypeChoices()); }

Choices statuses(const S& t) { return textsOf(t, statusChoices()); }

Choices genders(const S& t) { return textsOf(t, genderChoices()); }

Choices maritalStatuses(const S& t) { return textsOf(t, maritalStatusChoices()); }

// With the gender choices a stored "Male" finds "male" and gives its text; an unlisted "x" comes
// back as "x".
std::optional<QString> shown(const Choices& choices, const std::optional<QString>& value)
{
    if (!value)
        return value;
    for (const auto& [text, stored] : choices)
        if (stored.compare(*value, Qt::CaseInsensitive) == 0)
            return text;
    return value;
}

} // namespace user_choice_texts
