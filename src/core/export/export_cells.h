#pragma once

#include <QDateTime>
#include <QString>
#include <QVariant>

// The rules every export format shares: how a cell value reads, and how the
// file of an export is named.
class ExportCells
{
public:
    // The text of a cell: empty for null, a whole real number without decimals
    // (12.0 → "12"), any other real number with two (2.5 → "2.50"), else its
    // text as plainText() has it.
    static QString cellText(const QVariant& value);
    // The text without the invisible direction marks and isolates a screen
    // puts around values in a right-to-left language (U+061C, U+200E, U+200F,
    // U+202A to U+202E, U+2066 to U+2069): in a file they are characters of
    // the value, which a spreadsheet compares, sorts and sums by.
    static QString plainText(QString text);
    // The title without characters other than ASCII letters, digits, "_", "-"
    // and blanks, trimmed, then a blank and the time as yyyy-MM-dd_HH-mm-ss.
    static QString fileBase(const QString& title, const QDateTime& at = QDateTime::currentDateTime());
    // The chosen path with "." + extension appended unless it already ends so (any case).
    static QString withExtension(const QString& path, const QString& extension);

    enum class Kind { none, integer, real, other };
    static Kind kindOf(const QVariant& value);
    // "NaN", "Infinity" or "-Infinity" for a number that is not finite, else empty.
    static QString nonFiniteText(double d);
};
