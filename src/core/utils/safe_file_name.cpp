/*
 * Makes file names by rewriting characters, not by rejecting text. fileName() splits at the last
 * dot and sends both halves through part(), which turns dots into "_", so the only dot in a result
 * is the one joined in between: "a.tar.gz" becomes "a_tar.gz".
 */
#include "core/utils/safe_file_name.h"

#include <QRegularExpression>

namespace safe_file_name {

namespace {

bool kept(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('-') || c == QLatin1Char('_') || c == QLatin1Char(' ');
}

bool isDeviceName(const QString& name)
{
    static const QRegularExpression kDevices(QStringLiteral("^(CON|PRN|AUX|NUL|COM[0-9]|LPT[0-9])$"),
                                             QRegularExpression::CaseInsensitiveOption);
    return kDevices.match(name).hasMatch();
}

} // namespace

QString part(const QString& text, int maxLength)
{
    QString out;
    out.reserve(text.size());
    bool blank = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c.isSpace()) {
            // A blank is only noted here and written before the next character, so runs shrink to
            // one and blanks at either end vanish.
            blank = true;
            continue;
        }
        if (blank && !out.isEmpty())
            out.append(QLatin1Char(' '));
        blank = false;
        // Letters outside the basic plane come as surrogate pairs, kept or
        // replaced as one character.
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            const QChar low = text.at(++i);
            if (QChar::isLetterOrNumber(QChar::surrogateToUcs4(c, low)))
                out.append(c).append(low);
            else
                out.append(QLatin1Char('_'));
            continue;
        }
        out.append(kept(c) ? c : QLatin1Char('_'));
    }
    // Checked on the base without its extension, so "con.txt" ends up as "_con.txt".
    if (isDeviceName(out))
        out.prepend(QLatin1Char('_'));
    if (out.size() > maxLength) {
        out.truncate(maxLength);
        // The cut may fall inside a surrogate pair, and half a character must not stay behind.
        if (out.back().isHighSurrogate())
            out.chop(1);
    }
    // Cutting can leave an inner blank at the end.
    while (out.endsWith(QLatin1Char(' ')))
        out.chop(1);
    return out;
}

QString fileName(const QString& name, const QString& fallback)
{
    const QString trimmed = name.trimmed();
    const qsizetype dot = trimmed.lastIndexOf(QLatin1Char('.'));
    // A dot at index 0 starts no extension: ".profile" is all base and becomes "_profile".
    QString base = part(dot > 0 ? trimmed.left(dot) : trimmed);
    const QString extension = dot > 0 ? part(trimmed.mid(dot + 1), 10).remove(QLatin1Char(' ')) : QString();
    // The retry passes the fallback as both arguments, so a fallback that is blank itself ends in
    // "file" instead of recursing again.
    if (base.isEmpty())
        return name == fallback ? QStringLiteral("file") : fileName(fallback, fallback);
    return extension.isEmpty() ? base : base + QLatin1Char('.') + extension;
}

} // namespace safe_file_name
