/*
 * Writes a table as a minimal XLSX package: six XML parts built as text and packed by the zip
 * plugin. The parts refer to each other by path, relationship id and style index, so a change in
 * one usually needs a matching change in another. sheetXml() holds the data, and the other parts
 * are fixed text that lets a spreadsheet program find and style it. Building needs no shared state
 * of its own, and a failure to pack is thrown.
 */
#include "core/export/xlsx_export.h"
#include "generated/failure_text.h"

#include "core/export/export_cells.h"
#include "core/plugins/plugin_loader.h"
#include "core/plugins/zip_backend.h"
#include "core/utils/app_exception.h"

#include <QLocale>
#include <QRegularExpression>

#include <cmath>
#include <vector>

namespace {

const char* kXmlDeclaration = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>";
const char* kMainNs = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
// Two different relationship namespaces: this one is for the r:id attribute inside the workbook,
// the next one for the .rels parts themselves.
const char* kRelNs = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
const char* kPkgRelNs = "http://schemas.openxmlformats.org/package/2006/relationships";

QString xmlEscape(const QString& text)
{
    // XML 1.0 forbids these characters even when escaped, so they are dropped. Tab, line feed and
    // carriage return are allowed and stay.
    static const QRegularExpression kControl(QStringLiteral("[\\x{0}-\\x{8}\\x{B}\\x{C}\\x{E}-\\x{1F}]"));
    QString out = text;
    // The ampersand has to go first, or it would escape the entities added below: "a<b" would end
    // as "a&amp;lt;b".
    out.replace(QLatin1Char('&'), QStringLiteral("&amp;"));
    out.replace(QLatin1Char('<'), QStringLiteral("&lt;"));
    out.replace(QLatin1Char('>'), QStringLiteral("&gt;"));
    out.replace(QLatin1Char('"'), QStringLiteral("&quot;"));
    out.remove(kControl);
    return out;
}

// The shortest text that reads back to the same number; a whole number keeps ".0".
QString numberText(double d)
{
    // 12 becomes "12.0", 12.5 goes to the line below and stays "12.5", and 1e21 is written with an
    // exponent. Callers pass finite numbers only.
    if (std::floor(d) == d && std::abs(d) < 1e21)
        return QString::number(d, 'f', 0) + QStringLiteral(".0");
    return QString::number(d, 'g', QLocale::FloatingPointShortest);
}

QString inlineCell(const QString& ref, const QString& text, bool header)
{
    // The three values go into one arg() call, so a "%1" inside the cell's text is not taken for a
    // placeholder. Style 1 is the bold entry of cellXfs in stylesXml(), and xml:space keeps
    // leading and trailing blanks.
    return QStringLiteral("<c r=\"%1\" t=\"inlineStr\"%2><is><t xml:space=\"preserve\">%3</t></is></c>")
        .arg(ref, header ? QStringLiteral(" s=\"1\"") : QString(), xmlEscape(text));
}

// Gives each part its content type: .rels files by extension, the workbook, sheet and styles by
// name. The names must match the entries in bytes(), here with a leading slash.
QByteArray contentTypesXml()
{
    // The QByteArray makes the first + a concatenation, since two plain character pointers cannot
    // be added. The declaration must be the very start of the part.
    return QByteArray(kXmlDeclaration) +
           "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
           "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
           "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
           "<Override PartName=\"/xl/workbook.xml\" "
           "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml\"/>"
           "<Override PartName=\"/xl/worksheets/sheet1.xml\" "
           "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml\"/>"
           "<Override PartName=\"/xl/styles.xml\" "
           "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml\"/>"
           "</Types>";
}

// The entry point of the package: a reader follows this relationship to the workbook.
QByteArray rootRelsXml()
{
    return QByteArray(kXmlDeclaration) + "<Relationships xmlns=\"" + kPkgRelNs +
           "\"><Relationship Id=\"rId1\" "
           "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" "
           "Target=\"xl/workbook.xml\"/></Relationships>";
}

// The sheet's r:id must equal the Id of the worksheet relationship in workbookRelsXml().
QByteArray workbookXml()
{
    return QByteArray(kXmlDeclaration) + "<workbook xmlns=\"" + kMainNs + "\" xmlns:r=\"" + kRelNs +
           "\"><sheets><sheet name=\"Sheet1\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>";
}

// Targets are relative to the workbook's folder, so "styles.xml" means xl/styles.xml.
QByteArray workbookRelsXml()
{
    return QByteArray(kXmlDeclaration) + "<Relationships xmlns=\"" + kPkgRelNs +
           "\"><Relationship Id=\"rId1\" "
           "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet\" "
           "Target=\"worksheets/sheet1.xml\"/><Relationship Id=\"rId2\" "
           "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles\" "
           "Target=\"styles.xml\"/></Relationships>";
}

// Cells refer to cellXfs by position: 0 is the plain style and 1 the bold one, through fontId 1. A
// new style belongs at the end, and the count attributes have to follow. Spreadsheet programs
// reserve the first two fills, which is why both are present although the cells use no fill.
QByteArray stylesXml()
{
    return QByteArray(kXmlDeclaration) + "<styleSheet xmlns=\"" + kMainNs +
           "\"><fonts count=\"2\"><font><sz val=\"11\"/><name val=\"Calibri\"/></font>"
           "<font><b/><sz val=\"11\"/><name val=\"Calibri\"/></font></fonts>"
           "<fills count=\"2\"><fill><patternFill patternType=\"none\"/></fill>"
           "<fill><patternFill patternType=\"gray125\"/></fill></fills>"
           "<borders count=\"1\"><border><left/><right/><top/><bottom/><diagonal/></border></borders>"
           "<cellStyleXfs count=\"1\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\"/></cellStyleXfs>"
           "<cellXfs count=\"2\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\"/>"
           "<xf numFmtId=\"0\" fontId=\"1\" fillId=\"0\" borderId=\"0\" xfId=\"0\" applyFont=\"1\"/></cellXfs>"
           "</styleSheet>";
}

QByteArray sheetXml(const QStringList& headers, const QList<QVariantList>& rows)
{
    // The pane freezes the first row, so the headers stay in view while the data scrolls.
    QString xml = QString::fromUtf8(kXmlDeclaration) + QStringLiteral("<worksheet xmlns=\"") + QString::fromUtf8(kMainNs) +
                  QStringLiteral("\"><sheetViews><sheetView workbookViewId=\"0\"><pane ySplit=\"1\" topLeftCell=\"A2\" "
                                 "activePane=\"bottomLeft\" state=\"frozen\"/></sheetView></sheetViews><sheetData>");
    xml += QStringLiteral("<row r=\"1\">");
    for (int c = 0; c < headers.size(); ++c)
        xml += inlineCell(XlsxExport::columnLetters(c) + QLatin1Char('1'), ExportCells::plainText(headers[c]), true);
    xml += QStringLiteral("</row>");
    for (int i = 0; i < rows.size(); ++i) {
        // Sheet rows count from 1 and the headers take row 1, so rows[0] becomes row 2.
        const QString r = QString::number(i + 2);
        xml += QStringLiteral("<row r=\"%1\">").arg(r);
        const QVariantList& row = rows[i];
        // Runs over the row's own length: a short row simply has fewer cells, and values beyond
        // the last header are still written.
        for (int c = 0; c < row.size(); ++c) {
            const QString ref = XlsxExport::columnLetters(c) + r;
            const QVariant& v = row[c];
            const ExportCells::Kind kind = ExportCells::kindOf(v);
            if (kind == ExportCells::Kind::integer) {
                // No escaping is needed, as the text of an integer has only digits and perhaps a
                // sign.
                xml += QStringLiteral("<c r=\"%1\"><v>%2</v></c>").arg(ref, v.toString());
            } else if (kind == ExportCells::Kind::real && std::isfinite(v.toDouble())) {
                xml += QStringLiteral("<c r=\"%1\"><v>%2</v></c>").arg(ref, numberText(v.toDouble()));
            } else {
                // Not-a-number and infinities are no numbers a spreadsheet reads: they go in as text.
                xml += inlineCell(ref, ExportCells::cellText(v), false);
            }
        }
        xml += QStringLiteral("</row>");
    }
    xml += QStringLiteral("</sheetData></worksheet>");
    // Encoded once at the end, in the UTF-8 that the declaration promises.
    return xml.toUtf8();
}

QByteArray zipEntries(const QList<std::pair<QString, QByteArray>>& entries)
{
    ZipBackend* zip = plugins::backend<ZipBackend>(kZipModule);
    if (!zip)
        throw l10n::failure([&](const S& s) { return s.printing_failure_zipMissing(QString(kZipModule)); });
    QString why;
    QByteArray out = zip->pack(entries, &why);
    // Empty output is the sign of failure, because a package with entries is never empty. The
    // reason is included in the error when the backend gave one.
    if (out.isEmpty() && why.isEmpty())
        throw l10n::failure([](const S& s) { return s.printing_failure_spreadsheet(); });
    if (out.isEmpty())
        throw l10n::failure([&](const S& s) { return s.printing_failure_spreadsheetWhy(why); });
    return out;
}

} // namespace

QString XlsxExport::columnLetters(int column)
{
    QString letters;
    // The letters have no zero digit, so each step subtracts 1 before dividing. Column 27 gives n
    // = 28: digit 1 is 'B', n becomes 1, digit 0 is 'A', and the result is "AB". Column 25 stops
    // after "Z". A negative column gives an empty string.
    int n = column + 1;
    while (n > 0) {
        const int digit = (n - 1) % 26;
        letters.prepend(QChar(u'A' + digit));
        n = (n - 1) / 26;
    }
    return letters;
}

QByteArray XlsxExport::bytes(const TableExportData& data)
{
    // These paths are the ones named in the content types and the relationships; renaming one
    // means changing it there too.
    const QList<std::pair<QString, QByteArray>> entries{
        {QStringLiteral("[Content_Types].xml"), contentTypesXml()},
        {QStringLiteral("_rels/.rels"), rootRelsXml()},
        {QStringLiteral("xl/workbook.xml"), workbookXml()},
        {QStringLiteral("xl/_rels/workbook.xml.rels"), workbookRelsXml()},
        {QStringLiteral("xl/styles.xml"), stylesXml()},
        {QStringLiteral("xl/worksheets/sheet1.xml"), sheetXml(data.headers, data.rows)},
    };
    return zipEntries(entries);
}
