#include "features/users/views/user_choice_texts.h"

#include "generated/l10n/s.h"

namespace user_choice_texts {

Choices userTypes(const S& t)
{
    return {{t.users_form_userType_user(), QStringLiteral("user")}, {t.users_form_userType_customer(), QStringLiteral("user_customer")}};
}

Choices statuses(const S& t)
{
    return {{t.users_form_status_active(), QStringLiteral("active")},
            {t.users_form_status_inactive(), QStringLiteral("inactive")},
            {t.users_form_status_terminated(), QStringLiteral("terminated")}};
}

Choices genders(const S& t)
{
    return {{t.users_form_gender_male(), QStringLiteral("male")},
            {t.users_form_gender_female(), QStringLiteral("female")},
            {t.users_form_gender_other(), QStringLiteral("others")}};
}

Choices maritalStatuses(const S& t)
{
    return {{t.users_form_maritalStatus_married(), QStringLiteral("married")},
            {t.users_form_maritalStatus_unmarried(), QStringLiteral("unmarried")},
            {t.users_form_maritalStatus_divorced(), QStringLiteral("divorced")}};
}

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
