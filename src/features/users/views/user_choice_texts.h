#pragma once

#include "core/forms/form_field.h"

#include <QString>

#include <optional>
#include <utility>
#include <vector>

class S;

// The words a user's stored values are shown by: each choice is the text
// shown and the value stored ("active", "male"), in the screen's language.
// The form offers them; the details show a stored value by them.
namespace user_choice_texts {

using Choices = std::vector<std::pair<QString, QString>>;

// The choices as a form declares them: the stored value and its catalogue text.
const std::vector<FormChoice>& userTypeChoices();
const std::vector<FormChoice>& statusChoices();
const std::vector<FormChoice>& genderChoices();
const std::vector<FormChoice>& maritalStatusChoices();

Choices userTypes(const S& texts);
Choices statuses(const S& texts);
Choices genders(const S& texts);
Choices maritalStatuses(const S& texts);

// The shown text of a stored value (compared in any letter case), the value
// itself when no choice has it, none for none.
std::optional<QString> shown(const Choices& choices, const std::optional<QString>& value);

} // namespace user_choice_texts
