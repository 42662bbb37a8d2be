#pragma once

#include "core/l10n/language.h"

#include <QString>
#include <QStringView>

#include <concepts>
#include <initializer_list>
#include <string_view>
#include <type_traits>
#include <vector>

namespace l10n {

// A value inserted into a message: texts unchanged, integers as decimal
// digits without grouping, other numbers in their shortest round-trip form
// (a whole number keeps one decimal zero, "3.0"), booleans as "true"/"false".
class Arg {
public:
    Arg(const QString& text) : text_(text) {}
    Arg(QStringView text) : text_(text.toString()) {}
    Arg(QLatin1String text) : text_(text) {}
    Arg(const char* utf8) : text_(QString::fromUtf8(utf8)) {}
    Arg(const char16_t* text) : text_(QString::fromUtf16(text)) {}
    Arg(QChar c) : text_(c) {}
    Arg(bool value) : text_(value ? QStringLiteral("true") : QStringLiteral("false")), number_(value), isInteger_(true) {}
    template <std::integral T>
        requires(!std::same_as<T, bool> && !std::same_as<T, char>)
    Arg(T value) : text_(QString::number(value)), number_(qint64(value)), isInteger_(true) {}
    Arg(double value);
    Arg(float value) : Arg(double(value)) {}

    const QString& text() const { return text_; }
    // The value as a count for a plural choice (0 for a non-integer).
    qint64 count() const { return isInteger_ ? number_ : 0; }
    // An integer or a boolean, written in plain digits or letters.
    bool isCount() const { return isInteger_; }

private:
    QString text_;
    qint64 number_ = 0;
    bool isInteger_ = false;
};

// Units of the encoded texts written by the catalogue generator.
inline constexpr char16_t kArgMark = 0x01;    // kArgMark, index
inline constexpr char16_t kPluralMark = 0x02; // kPluralMark, index, n, (category, length, body) * n

// Builds the text of an encoded message with its arguments in `language`. In
// a right-to-left language each inserted text stands between a first-strong
// isolate and its pop (U+2068 ... U+2069), so that its direction does not
// reorder the sentence; counts and texts of digits alone are inserted as
// they are.
QString formatMessage(Language language, std::u16string_view encoded, std::initializer_list<const Arg*> args);
QString formatMessage(Language language, std::u16string_view encoded, const std::vector<const Arg*>& args);

} // namespace l10n
