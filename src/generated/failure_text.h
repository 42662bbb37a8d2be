#pragma once

#include "core/utils/app_exception.h"
#include "generated/l10n/s.h"

#include <utility>

namespace l10n {
// A failure from one catalogue message: the user reads it in the language in
// force (the default locale, which the root view sets with the language), the
// log in English. `text` picks the message from a catalogue:
//   throw l10n::failure([&](const S& s) { return s.cashRegister_alreadyOpen(); });
template <class E = AppException, class Text>
E failure(Text&& text)
{
    return E(text(S::of(nullptr)), text(S::forLanguage(Language::En)));
}
} // namespace l10n
