#pragma once

#include "core/utils/app_exception.h"
#include "generated/l10n/s.h"

#include <utility>

namespace l10n {
// A failure from one catalogue message: the user reads it in the language in
// force (the default locale, which the root view sets with the language), the
// log in English, and it keeps the message's key form for a reader that
// words it again later (a queued operation's stored reason). `text` picks the
// message from a catalogue:
//   throw l10n::failure([&](const S& s) { return s.cashRegister_alreadyOpen(); });
template <class E = AppException, class Text>
E failure(Text&& text)
{
    E error(text(S::of(nullptr)), text(S::forLanguage(Language::En)));
    error.setKeyForm(text(S::keyForm()));
    return error;
}
} // namespace l10n
