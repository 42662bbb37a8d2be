/*
 * Turns cell values and titles into the text that the exporters write. kindOf() sorts a value by
 * its stored type, and cellText() formats it from that kind, with nonFiniteText() and plainText()
 * covering the cases a number format cannot.
 */
#include "core/export/export_cells.h"

#include <QRegularExpression>

#include <cmath>

ExportCells::Kind ExportCells::kindOf(const QVariant& v)
{
    if (!v.isValid() || v.isNull())
        return Kind::none;
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Short:
    case QMetaType::UShort:
        return Kind::integer;
    case QMetaType::Double:
    case QMetaType::Float:
        return Kind::real;
    default:
        return Kind::other;
    }
}

QString ExportCells::nonFiniteText(double d)
{
    if (std::isnan(d))
        return QStringLiteral("NaN");
    if (std::isinf(d))
        return d > 0 ? QStringLiteral("Infinity") : QStringLiteral("-Infinity");
    return QString();
}

QString ExportCells::cellText(const QVariant& value)
{
    switch (kindOf(value)) {
    case Kind::none:
        return QString();
    case Kind::real: {
        const double d = value.toDouble();
        if (!std::isfinite(d))
            return nonFiniteText(d);
        // Negative zero equals 0 and is replaced by 0.0, so it prints "0" and not "-0".
        if (std::floor(d) == d)
            return QString::number(d == 0 ? 0.0 : d, 'f', 0);
        return QString::number(d, 'f', 2);
    }
    default:
        return plainText(value.toString());
    }
}

QString ExportCells::fileBase(const QString& title, const QDateTime& at)
{
    // Slashes, dots and colons go too, so a title cannot add a folder or an extension: "Sales:
    // Q1/2" gives "Sales Q12".
    static const QRegularExpression kOutside(QStringLiteral("[^A-Za-z0-9_\\- ]"));
    QString cleaned = title;
    cleaned.remove(kOutside);
    // Only blanks are trimmed: they are the one kind of white space left.
    while (cleaned.startsWith(QLatin1Char(' ')))
        cleaned.remove(0, 1);
    while (cleaned.endsWith(QLatin1Char(' ')))
        cleaned.chop(1);
    return cleaned + QLatin1Char(' ') + at.toString(QStringLiteral("yyyy-MM-dd_HH-mm-ss"));
}

QString ExportCells::withExtension(const QString& path, const QString& extension)
{
    // With "csv", "Report.CSV" stays as it is, while "report.xls" becomes "report.xls.csv".
    const QString suffix = QLatin1Char('.') + extension;
    if (path.toLower().endsWith(suffix.toLower()))
        return path;
    return path + suffix;
}

QString ExportCells::plainText(QString text)
{
    // Every code tested fits in one UTF-16 unit, and none is a surrogate, so characters stored as
    // pairs stay whole.
    text.removeIf([](QChar c) {
        const char16_t u = c.unicode();
        return u == 0x061C || u == 0x200E || u == 0x200F || (u >= 0x202A && u <= 0x202E) || (u >= 0x2066 && u <= 0x2069);
    });
    return text;
}
