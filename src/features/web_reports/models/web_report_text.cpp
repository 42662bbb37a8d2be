/*
 * Reduces HTML cell fragments to plain text and picks the numbers out of them. textOf comes first
 * for a JSON value; stripHtml then drops the tags, has HtmlUnescape::convert replace the
 * references and folds the white space. convert finds a reference's extent with referenceLength
 * and its text with replacementOf. origValue works on the raw text instead, because the attribute
 * it wants sits inside a tag that stripHtml would remove.
 */
#include "features/web_reports/models/web_report_text.h"

#include "core/json/json_readers.h"

namespace {
bool isAsciiSpace(QChar c)
{
    // A no-break space (U+00A0) is not in the list, so one written as &#160; survives the folding,
    // while &nbsp; has already become an ordinary blank.
    const char16_t u = c.unicode();
    return u == u' ' || u == u'\t' || u == u'\n' || u == u'\v' || u == u'\f' || u == u'\r';
}

bool isWordChar(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9') || u == u'_';
}

bool isHexDigit(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= u'0' && u <= u'9') || (u >= u'a' && u <= u'f') || (u >= u'A' && u <= u'F');
}

// The character of a numeric reference, or one blank when it names none.
QString referencedChar(QStringView digits, int base)
{
    bool ok = false;
    const qulonglong code = digits.toULongLong(&ok, base);
    // Zero, numbers past the last Unicode code point and surrogates name no character. Digits that
    // do not fit the base fail too: the body #4A is read in base 10 and gives a blank.
    if (!ok || code == 0 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
        return QStringLiteral(" ");
    const char32_t character = char32_t(code);
    return QString::fromUcs4(&character, 1);
}

// The replacement of the reference `body` (between "&" and ";"), or none to keep it.
std::optional<QString> replacementOf(QStringView body)
{
    if (body == u"amp")
        return QStringLiteral("&");
    if (body == u"lt")
        return QStringLiteral("<");
    if (body == u"gt")
        return QStringLiteral(">");
    if (body == u"quot")
        return QStringLiteral("\"");
    if (body == u"apos" || body == u"#39")
        return QStringLiteral("'");
    if (body == u"nbsp")
        return QStringLiteral(" ");
    // Tested before the plain "#", which would also match: #x41 is 41 in base 16, which is 65, the
    // letter A.
    if (body.startsWith(u"#x"))
        return referencedChar(body.mid(2), 16);
    if (body.startsWith(u'#'))
        return referencedChar(body.mid(1), 10);
    return std::nullopt;
}

// The length of the reference body at `from` (just after "&") up to its ";",
// or 0 when none starts there: "#", an optional "x" and hexadecimal digits,
// or a run of word characters.
qsizetype referenceLength(const QString& text, qsizetype from)
{
    const qsizetype n = text.size();
    if (from < n && text.at(from) == u'#') {
        // "#x" followed by digits, else "#" followed by digits (the "x" then is no digit).
        for (const qsizetype digitsAt : {from + 2, from + 1}) {
            if (digitsAt == from + 2 && (from + 1 >= n || text.at(from + 1) != u'x'))
                continue;
            qsizetype i = digitsAt;
            while (i < n && isHexDigit(text.at(i)))
                ++i;
            if (i > digitsAt && i < n && text.at(i) == u';')
                return i - from;
        }
        return 0;
    }
    qsizetype i = from;
    while (i < n && isWordChar(text.at(i)))
        ++i;
    return i > from && i < n && text.at(i) == u';' ? i - from : 0;
}
} // namespace

QString HtmlUnescape::convert(const QString& text)
{
    qsizetype amp = text.indexOf(u'&');
    if (amp < 0)
        return text;
    QString out;
    out.reserve(text.size());
    qsizetype copied = 0;
    while (amp >= 0) {
        const qsizetype length = referenceLength(text, amp + 1);
        if (length > 0) {
            if (const std::optional<QString> r = replacementOf(QStringView(text).mid(amp + 1, length))) {
                out += QStringView(text).mid(copied, amp - copied);
                out += *r;
                // Continues behind the ";", so a produced "&" is not read again. In "a &amp;lt; b"
                // the reference starts at 2 with length 3, copied becomes 7 and "lt;" follows as
                // plain text.
                copied = amp + 1 + length + 1;
                amp = text.indexOf(u'&', copied);
                continue;
            }
        }
        // Not a known reference: `copied` stays put, and the skipped text goes out with the next
        // piece or the tail.
        amp = text.indexOf(u'&', amp + 1);
    }
    out += QStringView(text).mid(copied);
    return out;
}

namespace web_report {

QString textOf(const QJsonValue& value)
{
    if (value.isNull() || value.isUndefined())
        return {};
    return jsonValueText(value);
}

QString stripHtml(const QJsonValue& value)
{
    const QString text = textOf(value);
    // Tags (line breaks among them) become one blank; a "<" that no ">"
    // closes is text.
    QString untagged;
    if (text.contains(u'<')) {
        untagged.reserve(text.size());
        // For a<br>b the tag spans 1 to 4: "a" and a blank are added, i moves to 5, and the last
        // round adds "b".
        for (qsizetype i = 0, n = text.size(); i < n;) {
            const qsizetype open = text.indexOf(u'<', i);
            const qsizetype close = open < 0 ? -1 : text.indexOf(u'>', open + 1);
            if (close < 0) {
                untagged += QStringView(text).mid(i);
                break;
            }
            untagged += QStringView(text).mid(i, open - i);
            untagged += u' ';
            i = close + 1;
        }
    } else {
        untagged = text;
    }
    const QString plain = HtmlUnescape::convert(untagged);
    // Most cells need no folding of white space.
    bool plainAlready = !plain.isEmpty() && !isAsciiSpace(plain.front()) && !isAsciiSpace(plain.back());
    // Starts at 1 because the front is checked above and the test looks back one character; a tab,
    // a line break or a second blank in a row ends it.
    for (qsizetype i = 1; plainAlready && i < plain.size(); ++i)
        plainAlready = !(isAsciiSpace(plain.at(i)) && (plain.at(i) != u' ' || plain.at(i - 1) == u' '));
    if (plainAlready || plain.isEmpty())
        return plain;
    QString out;
    out.reserve(plain.size());
    bool pendingBlank = false;
    for (const QChar c : plain) {
        if (isAsciiSpace(c)) {
            // Blanks before the first character are dropped, and one still pending at the end is
            // not written, which trims both ends.
            pendingBlank = !out.isEmpty();
            continue;
        }
        if (pendingBlank)
            out += u' ';
        pendingBlank = false;
        out += c;
    }
    return out;
}

std::optional<double> origValue(const QJsonValue& value)
{
    static const QString attribute = QStringLiteral("data-orig-value=\"");
    const QString text = textOf(value);
    for (qsizetype at = text.indexOf(attribute); at >= 0; at = text.indexOf(attribute, at + 1)) {
        const qsizetype from = at + attribute.size();
        qsizetype i = from;
        if (i < text.size() && text.at(i) == u'-')
            ++i;
        const qsizetype digitsAt = i;
        while (i < text.size() && ((text.at(i) >= u'0' && text.at(i) <= u'9') || text.at(i) == u'.'))
            ++i;
        // An attribute with no digits, or with something else before the closing quote, such as
        // "1,200", is passed over for the next one.
        if (i == digitsAt || i >= text.size() || text.at(i) != u'"')
            continue;
        bool ok = false;
        // The sign is included: -12.50 reads as -12.5. A run like 1.2.3 passes the scan but not
        // the conversion and ends the search with none.
        const double number = QStringView(text).mid(from, i - from).toDouble(&ok);
        if (!ok)
            return std::nullopt;
        return number;
    }
    return std::nullopt;
}

} // namespace web_report
