#include "core/export/csv_export.h"

#include "core/export/export_cells.h"

#include <QRegularExpression>

namespace {

// A spreadsheet opening the file runs a cell that starts with =, +, - or @
// as a formula; such a cell gets a leading apostrophe, which shows it as
// text. A plain signed number ("-12.50") stays a number.
QString inert(const QString& text)
{
    static const QRegularExpression kPlainNumber(QStringLiteral("^[-+]?\\d+([.,]\\d+)*$"));
    if (!text.isEmpty() && QStringLiteral("=+-@").contains(text.front()) && !kPlainNumber.match(text).hasMatch())
        return QLatin1Char('\'') + text;
    return text;
}

QString csvEscape(const QString& raw)
{
    static const QRegularExpression kNeedsQuotes(QStringLiteral("[\",\n\r]"));
    const QString text = inert(raw);
    if (!text.contains(kNeedsQuotes))
        return text;
    QString inner = text;
    inner.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + inner + QLatin1Char('"');
}

} // namespace

QByteArray CsvExport::bytes(const TableExportData& data)
{
    QString text;
    QStringList line;
    for (const QString& h : data.headers)
        line.append(csvEscape(ExportCells::plainText(h)));
    text += line.join(QLatin1Char(',')) + QLatin1Char('\n');
    for (const QVariantList& row : data.rows) {
        line.clear();
        for (const QVariant& v : row)
            line.append(csvEscape(ExportCells::cellText(v)));
        text += line.join(QLatin1Char(',')) + QLatin1Char('\n');
    }
    return QByteArray("\xEF\xBB\xBF") + text.toUtf8();
}
