#include "core/l10n/message_format.h"

#include "core/l10n/plural_rules.h"

#include <QLocale>

#include <algorithm>
#include <cmath>
#include <vector>

namespace l10n {

Arg::Arg(double value)
{
    if (std::isfinite(value)) {
        text_ = QString::number(value, 'g', QLocale::FloatingPointShortest);
        if (!text_.contains(u'.') && !text_.contains(u'e'))
            text_ += QStringLiteral(".0");
        if (value == std::trunc(value) && std::fabs(value) < 9.2e18) {
            number_ = qint64(value);
            isInteger_ = true;
        }
    } else if (std::isnan(value)) {
        text_ = QStringLiteral("NaN");
    } else {
        text_ = value > 0 ? QStringLiteral("Infinity") : QStringLiteral("-Infinity");
    }
}

namespace {

// Whether an encoded body inserts argument `index` anywhere, plural forms
// included.
bool insertsArg(std::u16string_view body, char16_t index)
{
    size_t i = 0;
    while (i < body.size()) {
        const char16_t u = body[i];
        if (u == kArgMark && i + 1 < body.size()) {
            if (body[i + 1] == index)
                return true;
            i += 2;
        } else if (u == kPluralMark && i + 2 < body.size()) {
            // The forms follow; scanning them as plain units is enough, since
            // every nested insertion is itself marked.
            i += 3;
            const size_t forms = body[i - 1];
            for (size_t f = 0; f < forms && i + 1 < body.size(); ++f) {
                const size_t length = body[i + 1];
                if (insertsArg(body.substr(i + 2, length), index))
                    return true;
                i += 2 + length;
            }
        } else {
            ++i;
        }
    }
    return false;
}

// A value inside a right-to-left sentence is set apart by isolates, so that
// the sentence keeps its order whatever the value's first letter: without
// them a Latin unit or name at the start ("{stock} {unit} في المخزون") makes
// the whole line left to right, and the value's neutral characters join the
// words beside it (a phone number's blanks, a date's dashes). A count, a text
// of digits alone or an Arabic text keeps its place in the sentence as it is.
void appendArg(QString& out, Language language, const Arg& arg)
{
    const QString& text = arg.text();
    const bool digitsOnly = std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c >= u'0' && c <= u'9'; });
    // An Arabic value (no left-to-right letter in it) reads in the sentence's own direction.
    const bool rightToLeft = text.isRightToLeft()
                             && std::none_of(text.cbegin(), text.cend(), [](QChar c) { return c.direction() == QChar::DirL; });
    if (language == Language::Ar && !digitsOnly && !rightToLeft && !arg.isCount()) {
        out.append(QChar(u'\u2068'));
        out.append(arg.text());
        out.append(QChar(u'\u2069'));
    } else {
        out.append(arg.text());
    }
}

void appendMessage(QString& out, Language language, std::u16string_view body, const std::vector<const Arg*>& args)
{
    size_t i = 0;
    size_t literalStart = 0;
    auto flush = [&](size_t end) {
        if (end > literalStart)
            out.append(QStringView(body.data() + literalStart, qsizetype(end - literalStart)));
    };
    while (i < body.size()) {
        const char16_t u = body[i];
        if (u == kArgMark && i + 1 < body.size()) {
            flush(i);
            const size_t index = body[i + 1];
            if (index < args.size())
                appendArg(out, language, *args[index]);
            i += 2;
            literalStart = i;
        } else if (u == kPluralMark && i + 2 < body.size()) {
            flush(i);
            const char16_t index = body[i + 1];
            const size_t forms = body[i + 2];
            i += 3;
            struct Form {
                std::u16string_view body;
                bool present = false;
            } byCategory[6];
            PluralForms available;
            for (size_t f = 0; f < forms && i + 1 < body.size(); ++f) {
                const size_t category = body[i];
                const size_t length = body[i + 1];
                const std::u16string_view formBody = body.substr(i + 2, length);
                if (category < 6) {
                    byCategory[category] = {formBody, true};
                    available.has[category] = true;
                    available.showsCount[category] = insertsArg(formBody, index);
                }
                i += 2 + length;
            }
            const qint64 count = index < args.size() ? args[index]->count() : 0;
            const PluralCategory chosen = choosePluralForm(language, count, available);
            const Form& form = byCategory[int(chosen)].present ? byCategory[int(chosen)]
                                                               : byCategory[int(PluralCategory::Other)];
            appendMessage(out, language, form.body, args);
            literalStart = i;
        } else {
            ++i;
        }
    }
    flush(body.size());
}

} // namespace

QString formatMessage(Language language, std::u16string_view encoded, std::initializer_list<const Arg*> args)
{
    QString out;
    out.reserve(qsizetype(encoded.size()) + 16);
    appendMessage(out, language, encoded, std::vector<const Arg*>(args));
    return out;
}

QString formatMessage(Language language, std::u16string_view encoded, const std::vector<const Arg*>& args)
{
    QString out;
    out.reserve(qsizetype(encoded.size()) + 16);
    appendMessage(out, language, encoded, args);
    return out;
}

} // namespace l10n
