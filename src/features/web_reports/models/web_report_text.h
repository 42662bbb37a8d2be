#pragma once

// The cells of a server-described report arrive as HTML fragments: these turn
// them into the plain text a table shows and into the numbers it sums.

#include <QJsonValue>
#include <QString>

#include <optional>

// Character references replaced once: "&amp;lt;" becomes "&lt;", never "<".
struct HtmlUnescape {
    // The named references amp, lt, gt, quot, apos, nbsp and #39, and every
    // decimal (&#65;) and hexadecimal (&#x41;) one. A numeric reference that
    // does not read, or names no character, becomes one blank; an unknown name
    // (&copy;) stays as it is.
    static QString convert(const QString& text);
};

namespace web_report {
// A value as the report shows it: a text as it stands, a whole number without
// decimals, true/false, an empty text for null; lists and maps as JSON.
QString textOf(const QJsonValue& value);
// The cell as plain text: every tag one blank, then the references replaced,
// then white space runs made one blank and the ends trimmed. Tags go first, so
// an escaped tag ("&lt;b&gt;") stays visible as "<b>".
QString stripHtml(const QJsonValue& value);
// The exact amount a cell carries in data-orig-value="..." (the first such
// attribute that holds a number), or none.
std::optional<double> origValue(const QJsonValue& value);
} // namespace web_report
