/*
 * Turns a title, headers and rows of variants into CSV, XLSX or PDF bytes, or paints them straight
 * to a printer. Each file export copies the record, builds the bytes, then hands them to one
 * shared save step that asks for a path and writes the file; XLSX and PDF bytes are built on a
 * worker thread, CSV on the calling one. PDF and print share the same layout code, so both
 * paginate by the same rules. The save and print dialogs go through process-wide hooks, which fall
 * back to the system dialogs while unset.
 */
#include "features/sell/workflow/table_export.h"

#include "core/logging/logger.h"
#include "core/utils/app_exception.h"

#include <QApplication>
#include <QBuffer>
#include <QCoroFuture>
#include <QDir>
#include <QFileDialog>
#include <QFontMetricsF>
#include <QPainter>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrinter>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStandardPaths>
#include <QtConcurrent/QtConcurrentRun>

#include <zip.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// In points, used on all four sides by both PDF and print. A landscape A4 page of about 842 by 595
// points leaves about 806 by 559 for the table.
constexpr double kMarginPt = 18;

// One chooser for the whole process, held in a function static so that it exists on first use. It
// starts empty, and an empty one means the system dialog.
TableExport::SaveChooser& saveChooser()
{
    static TableExport::SaveChooser chooser;
    return chooser;
}

TableExport::PrintRunner& printRunner()
{
    static TableExport::PrintRunner runner;
    return runner;
}

// Must run on the GUI thread, since it opens a modal dialog. For "csv" the filter reads "CSV
// (*.csv)".
std::optional<QString> systemSaveDialog(const QString& suggestedName, const QString& extension)
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    const QString filter = QStringLiteral("%1 (*.%2)").arg(extension.toUpper(), extension);
    const QString path = QFileDialog::getSaveFileName(QApplication::activeWindow(), QString(),
                                                      QDir(folder).filePath(suggestedName), filter);
    // An empty path is how the dialog reports that the user cancelled; it becomes "no value" so
    // that the caller can stop without an error.
    if (path.isEmpty())
        return std::nullopt;
    return path;
}

bool systemPrintDialog(QPrinter& printer)
{
    QPrintDialog dialog(&printer, QApplication::activeWindow());
    return dialog.exec() == QDialog::Accepted;
}

enum class ValueKind { none, integer, real, other };

// Sorts a value by its stored type, not by its content: a string "12" is `other` and is exported
// as text. Booleans also land in `other`. Null and invalid values are caught first, so a null
// number is a blank cell and not a 0.
ValueKind kindOf(const QVariant& v)
{
    if (!v.isValid() || v.isNull())
        return ValueKind::none;
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Short:
    case QMetaType::UShort:
        return ValueKind::integer;
    case QMetaType::Double:
    case QMetaType::Float:
        return ValueKind::real;
    default:
        return ValueKind::other;
    }
}

// Gives text only for values that are not finite; a finite number yields an empty string, so
// callers test for finiteness first.
QString realText(double d)
{
    if (std::isnan(d))
        return QStringLiteral("NaN");
    if (std::isinf(d))
        return d > 0 ? QStringLiteral("Infinity") : QStringLiteral("-Infinity");
    return QString();
}

// ---- CSV ----

QString csvEscape(const QString& text)
{
    // A comma, a quote or a line break would otherwise end the field or the record early. The text
    // 5" pipe, red becomes "5"" pipe, red": inner quotes doubled, then the whole wrapped.
    static const QRegularExpression kNeedsQuotes(QStringLiteral("[\",\n\r]"));
    if (!text.contains(kNeedsQuotes))
        return text;
    QString inner = text;
    inner.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + inner + QLatin1Char('"');
}

// ---- XLSX ----

const char* kXmlDeclaration = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>";
const char* kMainNs = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
const char* kRelNs = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
const char* kPkgRelNs = "http://schemas.openxmlformats.org/package/2006/relationships";

// Makes text fit for both element content and double-quoted attributes.
QString xmlEscape(const QString& text)
{
    static const QRegularExpression kControl(QStringLiteral("[\\x{0}-\\x{8}\\x{B}\\x{C}\\x{E}-\\x{1F}]"));
    QString out = text;
    // The ampersand has to go first. Replaced after the others, it would escape their output
    // again, and "<" would end up as "&amp;lt;".
    out.replace(QLatin1Char('&'), QStringLiteral("&amp;"));
    out.replace(QLatin1Char('<'), QStringLiteral("&lt;"));
    out.replace(QLatin1Char('>'), QStringLiteral("&gt;"));
    out.replace(QLatin1Char('"'), QStringLiteral("&quot;"));
    // XML 1.0 does not allow these control characters even when escaped, and one of them would
    // make the sheet unreadable. Tab, line feed and carriage return are allowed and stay.
    out.remove(kControl);
    return out;
}

// The shortest text that reads back to the same number; a whole number keeps ".0".
QString numberText(double d)
{
    // Below the limit a whole number is written out in digits: 5 gives "5.0". From 1e21 on it
    // takes the other branch and gets an exponent, as in "1e+21". A fraction such as 0.1 stays
    // "0.1".
    if (std::floor(d) == d && std::abs(d) < 1e21)
        return QString::number(d, 'f', 0) + QStringLiteral(".0");
    return QString::number(d, 'g', QLocale::FloatingPointShortest);
}

// The text sits in the cell itself, so the package needs no shared string table. Style 1 is the
// second entry of `cellXfs` in stylesXml(), the bold one; reordering those entries changes how
// headers look.
QString inlineCell(const QString& ref, const QString& text, bool header)
{
    // All three values go into one arg() call. Chained calls would look for place markers in text
    // already inserted, so a cell holding "%3" would be altered. `xml:space` keeps leading and
    // trailing blanks.
    return QStringLiteral("<c r=\"%1\" t=\"inlineStr\"%2><is><t xml:space=\"preserve\">%3</t></is></c>")
        .arg(ref, header ? QStringLiteral(" s=\"1\"") : QString(), xmlEscape(text));
}

// Declares the type of each part. The part names here must match the entry names in xlsxBytes(),
// with a leading slash added; a part added there needs an entry here too, unless a default for its
// extension fits.
QByteArray contentTypesXml()
{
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

QByteArray rootRelsXml()
{
    return QByteArray(kXmlDeclaration) + "<Relationships xmlns=\"" + kPkgRelNs +
           "\"><Relationship Id=\"rId1\" "
           "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" "
           "Target=\"xl/workbook.xml\"/></Relationships>";
}

// The sheet's `r:id` "rId1" is looked up in workbookRelsXml(), so the two ids have to change
// together.
QByteArray workbookXml()
{
    return QByteArray(kXmlDeclaration) + "<workbook xmlns=\"" + kMainNs + "\" xmlns:r=\"" + kRelNs +
           "\"><sheets><sheet name=\"Sheet1\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>";
}

// Targets are relative to the "xl" folder, where the workbook lies: "styles.xml" means the entry
// "xl/styles.xml".
QByteArray workbookRelsXml()
{
    return QByteArray(kXmlDeclaration) + "<Relationships xmlns=\"" + kPkgRelNs +
           "\"><Relationship Id=\"rId1\" "
           "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet\" "
           "Target=\"worksheets/sheet1.xml\"/><Relationship Id=\"rId2\" "
           "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles\" "
           "Target=\"styles.xml\"/></Relationships>";
}

// Cells refer to these formats by position. Font 0 is plain and font 1 bold; format 0 uses the
// first and format 1 the second. The two fills are the ones spreadsheet programs expect to find in
// the first two places, so a new fill belongs after them. Each `count` must match its list.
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

// Writes the header as row 1, frozen so that it stays in view, and the data below it. A row is
// written at its own length, so cells beyond the last header are kept and a short row just ends
// early.
QByteArray sheetXml(const QStringList& headers, const QList<QVariantList>& rows)
{
    QString xml = QString::fromUtf8(kXmlDeclaration) + QStringLiteral("<worksheet xmlns=\"") + QString::fromUtf8(kMainNs) +
                  QStringLiteral("\"><sheetViews><sheetView workbookViewId=\"0\"><pane ySplit=\"1\" topLeftCell=\"A2\" "
                                 "activePane=\"bottomLeft\" state=\"frozen\"/></sheetView></sheetViews><sheetData>");
    xml += QStringLiteral("<row r=\"1\">");
    for (int c = 0; c < headers.size(); ++c)
        xml += inlineCell(TableExport::columnLetters(c) + QLatin1Char('1'), headers[c], true);
    xml += QStringLiteral("</row>");
    for (int i = 0; i < rows.size(); ++i) {
        // Sheet rows count from 1 and the header takes the first, so data row 0 becomes row 2 and
        // its first cell "A2".
        const QString r = QString::number(i + 2);
        xml += QStringLiteral("<row r=\"%1\">").arg(r);
        const QVariantList& row = rows[i];
        for (int c = 0; c < row.size(); ++c) {
            const QString ref = TableExport::columnLetters(c) + r;
            const QVariant& v = row[c];
            const ValueKind kind = kindOf(v);
            if (kind == ValueKind::integer) {
                xml += QStringLiteral("<c r=\"%1\"><v>%2</v></c>").arg(ref, v.toString());
            } else if (kind == ValueKind::real && std::isfinite(v.toDouble())) {
                // Numbers keep their full precision here, unlike in cellText(): 1234.5678 stays
                // 1234.5678 in the sheet but reads 1234.57 in CSV and PDF.
                xml += QStringLiteral("<c r=\"%1\"><v>%2</v></c>").arg(ref, numberText(v.toDouble()));
            } else {
                // Not-a-number and infinities are no numbers a spreadsheet reads: they go in as text.
                xml += inlineCell(ref, TableExport::cellText(v), false);
            }
        }
        xml += QStringLiteral("</row>");
    }
    xml += QStringLiteral("</sheetData></worksheet>");
    return xml.toUtf8();
}

// Copies the message before releasing the error, because the message memory belongs to it. The
// error must not be used after this call.
QString zipError(zip_error_t* error)
{
    const QString text = QString::fromUtf8(zip_error_strerror(error));
    zip_error_fini(error);
    return text;
}

// Builds the archive in memory. The entry names and bytes are only borrowed, so the caller's
// vector has to outlive the call. Throws AppException on failure and never returns an empty array.
QByteArray zipEntries(const std::vector<std::pair<const char*, QByteArray>>& entries)
{
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* buffer = zip_source_buffer_create(nullptr, 0, 0, &error);
    if (!buffer)
        throw AppException(QStringLiteral("Could not build the spreadsheet: ") + zipError(&error));
    // An opened archive takes over one reference to the buffer and drops it on close or discard.
    // This extra one keeps the buffer alive so that the finished bytes can be read back
    // afterwards.
    zip_source_keep(buffer);
    zip_t* archive = zip_open_from_source(buffer, ZIP_TRUNCATE, &error);
    if (!archive) {
        zip_source_free(buffer);
        throw AppException(QStringLiteral("Could not build the spreadsheet: ") + zipError(&error));
    }
    zip_error_fini(&error);
    for (const auto& [name, bytes] : entries) {
        // The bytes stay alive (in `entries`) until the archive is closed.
        zip_source_t* source = zip_source_buffer(archive, bytes.constData(), zip_uint64_t(bytes.size()), 0);
        // Once added, the source belongs to the archive and must not be freed here. Only when
        // adding fails does it stay ours, hence the free in the error branch.
        if (!source || zip_file_add(archive, name, source, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE) < 0) {
            if (source)
                zip_source_free(source);
            // The message is copied before the discard, which destroys the archive that owns it.
            const QString why = QString::fromUtf8(zip_strerror(archive));
            zip_discard(archive);
            zip_source_free(buffer);
            throw AppException(QStringLiteral("Could not build the spreadsheet: ") + why);
        }
    }
    // The archive is really written here, so this is where write errors show up. A failed close
    // leaves the archive open, and it still has to be discarded.
    if (zip_close(archive) < 0) {
        const QString why = QString::fromUtf8(zip_strerror(archive));
        zip_discard(archive);
        zip_source_free(buffer);
        throw AppException(QStringLiteral("Could not build the spreadsheet: ") + why);
    }
    QByteArray out;
    // Reads the result from the kept reference: seek to the end for the size, back to the start,
    // then one read of the whole.
    if (zip_source_open(buffer) == 0) {
        zip_source_seek(buffer, 0, SEEK_END);
        const zip_int64_t size = zip_source_tell(buffer);
        zip_source_seek(buffer, 0, SEEK_SET);
        if (size > 0) {
            out.resize(qsizetype(size));
            const zip_int64_t read = zip_source_read(buffer, out.data(), zip_uint64_t(size));
            // A short read would give a damaged file, so it is dropped; the empty array then leads
            // to the exception below.
            if (read != size)
                out.clear();
        }
        zip_source_close(buffer);
    }
    zip_source_free(buffer);
    if (out.isEmpty())
        throw AppException(QStringLiteral("Could not build the spreadsheet."));
    return out;
}

// ---- PDF ----

struct PageSlice {
    int first = 0; // first data row of the page
    int end = 0;   // one past the last
};

// Carries the outcome from the worker thread to the awaiting coroutine. A non-empty `error` means
// failure, whatever `bytes` holds.
struct BuiltBytes {
    QByteArray bytes;
    QString error;
};

// Builds the bytes on a worker thread; a failure comes back as an AppException.
QCoro::Task<QByteArray> offThread(std::function<QByteArray()> build)
{
    // `build` is captured by value, so the worker has its own copy. Exceptions are turned into
    // text inside the worker and thrown afresh after the await, so the caller sees a plain
    // AppException with the message.
    QFuture<BuiltBytes> future = QtConcurrent::run([build]() {
        BuiltBytes out;
        try {
            out.bytes = build();
        } catch (const AppException& e) {
            out.error = e.message();
        } catch (const std::exception& e) {
            out.error = QString::fromUtf8(e.what());
        }
        return out;
    });
    BuiltBytes result = co_await future;
    if (!result.error.isEmpty())
        throw AppException(result.error);
    co_return result.bytes;
}

} // namespace

TableExport::TableExport(QString title, QStringList headers, QList<QVariantList> rows)
    : title_(std::move(title)), headers_(std::move(headers)), rows_(std::move(rows))
{
}

TableExport::TableExport(const TableExportData& data) : TableExport(data.title, data.headers, data.rows) {}

// Affects every later save in the process. Passing an empty function brings the system dialog
// back.
void TableExport::setSaveChooser(SaveChooser chooser) { saveChooser() = std::move(chooser); }

void TableExport::setPrintRunner(PrintRunner runner) { printRunner() = std::move(runner); }

// The text of a cell in CSV and PDF, and of those XLSX cells that are not finite numbers. Null
// gives an empty string, 12.0 gives "12" and 12.5 gives "12.50".
QString TableExport::cellText(const QVariant& value)
{
    switch (kindOf(value)) {
    case ValueKind::none:
        return QString();
    case ValueKind::real: {
        const double d = value.toDouble();
        if (!std::isfinite(d))
            return realText(d);
        // Negative zero equals zero but would print as "-0", so it is swapped for a plain zero.
        if (std::floor(d) == d)
            return QString::number(d == 0 ? 0.0 : d, 'f', 0);
        return QString::number(d, 'f', 2);
    }
    default:
        return value.toString();
    }
}

// Keeps ASCII letters, digits, underscore, hyphen and blank, then appends the time: "Sales: A/B"
// starts the name as "Sales AB". The time format uses hyphens because colons are not allowed in
// Windows file names.
QString TableExport::fileBase(const QString& title, const QDateTime& at)
{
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

// Compares without regard to case, so "report.CSV" is left alone, while "report.txt" becomes
// "report.txt.csv".
QString TableExport::withExtension(const QString& path, const QString& extension)
{
    const QString suffix = QLatin1Char('.') + extension;
    if (path.toLower().endsWith(suffix.toLower()))
        return path;
    return path + suffix;
}

// Zero-based column to sheet letters: 0 is "A", 25 is "Z", 26 is "AA". There is no zero digit in
// this numbering, hence the minus one at each step. For column 27, n is 28: 27 % 26 = 1 gives "B",
// then n = 27 / 26 = 1 gives "A" in front, so "AB".
QString TableExport::columnLetters(int column)
{
    QString letters;
    int n = column + 1;
    while (n > 0) {
        const int digit = (n - 1) % 26;
        letters.prepend(QChar(u'A' + digit));
        n = (n - 1) / 26;
    }
    return letters;
}

// More columns get smaller print: 8.5 points up to 9 headers, 7 from 10 to 14, and 6 from 15 on.
double TableExport::pdfFontSize(int headerCount)
{
    if (headerCount >= 15)
        return 6;
    if (headerCount >= 10)
        return 7;
    return 8.5;
}

QByteArray TableExport::csvBytes() const
{
    QString text;
    QStringList line;
    for (const QString& h : headers_)
        line.append(csvEscape(h));
    text += line.join(QLatin1Char(',')) + QLatin1Char('\n');
    for (const QVariantList& row : rows_) {
        line.clear();
        for (const QVariant& v : row)
            line.append(csvEscape(cellText(v)));
        text += line.join(QLatin1Char(',')) + QLatin1Char('\n');
    }
    // The UTF-8 byte order mark lets spreadsheet programs such as Excel recognise the encoding;
    // without it, accented letters may be misread.
    return QByteArray("\xEF\xBB\xBF") + text.toUtf8();
}

// Uses only the record and the static helpers, so it can run on a worker thread.
QByteArray TableExport::xlsxBytes() const
{
    const std::vector<std::pair<const char*, QByteArray>> entries{
        {"[Content_Types].xml", contentTypesXml()},
        {"_rels/.rels", rootRelsXml()},
        {"xl/workbook.xml", workbookXml()},
        {"xl/_rels/workbook.xml.rels", workbookRelsXml()},
        {"xl/styles.xml", stylesXml()},
        {"xl/worksheets/sheet1.xml", sheetXml(headers_, rows_)},
    };
    return zipEntries(entries);
}

// Needs a painter already active on `device`, with page size and margins set, since the layout is
// taken from the device size. It measures everything and splits the rows into pages before
// drawing, because each footer names the total page count. Returns that count.
int TableExport::paint(QPainter& p, QPagedPaintDevice& device) const
{
    // Turns points into device units: at 1200 dpi it is about 16.67, so the 3 point side padding
    // is 50 units.
    const double k = device.logicalDpiX() / 72.0; // device units per point
    const double width = device.width();
    const double height = device.height();
    const double cellPadX = 3 * k, cellPadY = 2 * k;

    QFont body(QStringLiteral("Helvetica"));
    body.setPointSizeF(pdfFontSize(int(headers_.size())));
    QFont headerFont = body;
    headerFont.setBold(true);
    QFont titleFont(QStringLiteral("Helvetica"));
    titleFont.setPointSizeF(14);
    titleFont.setBold(true);
    QFont footerFont(QStringLiteral("Helvetica"));
    footerFont.setPointSizeF(8);
    // Metrics are tied to the device; with screen metrics the measured widths would not match what
    // is drawn.
    const QFontMetricsF bodyMetrics(body, &device);
    const QFontMetricsF headerMetrics(headerFont, &device);
    const QFontMetricsF titleMetrics(titleFont, &device);
    const QFontMetricsF footerMetrics(footerFont, &device);

    const int columns = int(headers_.size());
    // The header count fixes the number of columns. Missing cells of a short row become empty
    // text, and cells beyond the last header are not painted.
    std::vector<std::vector<QString>> texts(size_t(rows_.size()));
    for (int r = 0; r < rows_.size(); ++r) {
        texts[size_t(r)].resize(size_t(columns));
        for (int c = 0; c < columns; ++c)
            texts[size_t(r)][size_t(c)] = cellText(rows_[r].value(c));
    }

    // Column widths follow the widest text of each column; when the table is
    // wider than the page, narrow columns keep their width and the wide ones share the rest.
    std::vector<double> widths(size_t(columns), 0);
    auto widest = [](const QFontMetricsF& m, const QString& text) {
        double w = 0;
        for (const QString& line : text.split(QLatin1Char('\n')))
            w = std::max(w, m.horizontalAdvance(line));
        return w;
    };
    for (int c = 0; c < columns; ++c) {
        double w = widest(headerMetrics, headers_[c]);
        for (const auto& row : texts)
            w = std::max(w, widest(bodyMetrics, row[size_t(c)]));
        widths[size_t(c)] = w + 2 * cellPadX + 1;
    }
    double total = 0;
    for (double w : widths)
        total += w;
    // A table that fits is stretched to the full width: columns of 100 and 300 on 800 become 200
    // and 600. The test on `total` also keeps the division away from zero.
    if (columns > 0 && total > 0) {
        if (total <= width) {
            for (double& w : widths)
                w *= width / total;
        } else {
            // Say columns of 100, 300 and 500 must fit into 600. The fair share is 200, so the
            // first keeps its 100 and the others split the remaining 500 in proportion to 800:
            // 187.5 and 312.5. As the total exceeds the page, at least one column is above the
            // fair share, so `wide` is not zero.
            const double fair = width / columns;
            double narrow = 0, wide = 0;
            for (double w : widths)
                (w <= fair ? narrow : wide) += w;
            for (double& w : widths)
                if (w > fair)
                    w = (width - narrow) * w / wide;
        }
    }

    // Measuring and drawing use the same flags; if they differed, text could wrap into more lines
    // than its cell has room for.
    const int flags = Qt::TextWordWrap | Qt::TextWrapAnywhere;
    auto textHeight = [&](const QFontMetricsF& m, const QString& text, double columnWidth) {
        // The lower bound keeps the wrapping width positive when a column is narrower than its own
        // padding. The huge height lets the text run to as many lines as it needs, and a blank
        // stands in for empty text to give it one line.
        const double inner = std::max(1.0, columnWidth - 2 * cellPadX);
        return m.boundingRect(QRectF(0, 0, inner, 1e9), flags, text.isEmpty() ? QStringLiteral(" ") : text).height();
    };
    double headerHeight = 0;
    for (int c = 0; c < columns; ++c)
        headerHeight = std::max(headerHeight, textHeight(headerMetrics, headers_[c], widths[size_t(c)]));
    headerHeight += 2 * cellPadY;
    std::vector<double> rowHeights(texts.size(), 0);
    for (size_t r = 0; r < texts.size(); ++r) {
        double h = bodyMetrics.height();
        for (int c = 0; c < columns; ++c)
            h = std::max(h, textHeight(bodyMetrics, texts[r][size_t(c)], widths[size_t(c)]));
        rowHeights[r] = h + 2 * cellPadY;
    }

    const double titleHeight = titleMetrics.height();
    const double tableTop = titleHeight + 8 * k;
    const double footerHeight = footerMetrics.height();
    const double tableBottom = height - footerHeight - 4 * k;

    std::vector<PageSlice> pages;
    PageSlice current;
    double y = tableTop + headerHeight;
    for (int r = 0; r < int(texts.size()); ++r) {
        // Moves a row to a new page when it would cross the bottom, but only if the page already
        // holds one. Without that second test, a row taller than a page would leave an empty page
        // before it.
        if (y + rowHeights[size_t(r)] > tableBottom && current.end > current.first) {
            pages.push_back(current);
            current = {r, r};
            y = tableTop + headerHeight;
        }
        y += rowHeights[size_t(r)];
        current.end = r + 1;
    }
    // The last page is still open after the loop. With no rows at all it is an empty slice, which
    // still prints one page with title and headers.
    pages.push_back(current);

    const QColor headerBackground(46, 58, 140);
    const QColor stripe(243, 244, 248);
    QPen border(Qt::black);
    border.setWidthF(1 * k);
    const int pageCount = int(pages.size());
    // Title and headers are repeated on each page. The first page already exists once the painter
    // has begun, so only later ones ask for a new page.
    for (int pageIndex = 0; pageIndex < pageCount; ++pageIndex) {
        if (pageIndex > 0)
            device.newPage();
        p.setPen(Qt::black);
        p.setFont(titleFont);
        p.drawText(QRectF(0, 0, width, titleHeight), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, title_);

        double x = 0;
        y = tableTop;
        p.setFont(headerFont);
        for (int c = 0; c < columns; ++c) {
            const QRectF cell(x, y, widths[size_t(c)], headerHeight);
            // Background, border and text go down in this order, since each would cover what was
            // drawn before it.
            p.fillRect(cell, headerBackground);
            p.setPen(border);
            p.drawRect(cell);
            p.setPen(Qt::white);
            p.drawText(cell.adjusted(cellPadX, cellPadY, -cellPadX, -cellPadY), Qt::AlignCenter | flags, headers_[c]);
            x += widths[size_t(c)];
        }
        y += headerHeight;

        p.setFont(body);
        const PageSlice& slice = pages[size_t(pageIndex)];
        for (int r = slice.first; r < slice.end; ++r) {
            const double h = rowHeights[size_t(r)];
            x = 0;
            for (int c = 0; c < columns; ++c) {
                const QRectF cell(x, y, widths[size_t(c)], h);
                // Striping follows the row's index in the whole table, so the pattern runs on
                // across page breaks.
                if (r % 2 == 1)
                    p.fillRect(cell, stripe);
                p.setPen(border);
                p.drawRect(cell);
                p.setPen(Qt::black);
                p.drawText(cell.adjusted(cellPadX, cellPadY, -cellPadX, -cellPadY), Qt::AlignLeft | Qt::AlignTop | flags,
                           texts[size_t(r)][size_t(c)]);
                x += widths[size_t(c)];
            }
            y += h;
        }

        p.setPen(Qt::black);
        p.setFont(footerFont);
        p.drawText(QRectF(0, height - footerHeight, width, footerHeight), Qt::AlignRight | Qt::AlignBottom,
                   QStringLiteral("Page %1 of %2").arg(pageIndex + 1).arg(pageCount));
    }
    return pageCount;
}

QByteArray TableExport::pdfBytes(const QPageSize& pageSize) const
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        // The inner block ends the painter and destroys the writer before the buffer is closed and
        // read. The painter is declared after the writer so that it also goes first when an
        // exception leaves the block.
        QPdfWriter writer(&buffer);
        writer.setTitle(title_);
        writer.setCreator(QStringLiteral("Table export"));
        writer.setPageLayout(QPageLayout(pageSize, QPageLayout::Landscape,
                                         QMarginsF(kMarginPt, kMarginPt, kMarginPt, kMarginPt), QPageLayout::Point));
        QPainter painter;
        if (!painter.begin(&writer))
            throw AppException(QStringLiteral("Could not build the PDF document."));
        paint(painter, writer);
        painter.end();
    }
    buffer.close();
    if (bytes.isEmpty())
        throw AppException(QStringLiteral("Could not build the PDF document."));
    return bytes;
}

// Asks for a path on the calling thread and returns the one written, or none if the user
// cancelled. The awaiting caller must keep this object alive until the task is done, which the
// exports do with their local copy.
QCoro::Task<std::optional<QString>> TableExport::save(QString suggestedName, QString extension, QByteArray bytes) const
{
    const SaveChooser chooser = saveChooser() ? saveChooser() : SaveChooser(systemSaveDialog);
    const std::optional<QString> chosen = chooser(suggestedName, extension);
    if (!chosen || chosen->isEmpty())
        co_return std::nullopt;
    const QString path = withExtension(*chosen, extension);
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // write leaves an existing file as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw AppException(QStringLiteral("Could not save %1: %2").arg(path, file.errorString()));
    if (file.write(bytes) != bytes.size() || !file.commit())
        throw AppException(QStringLiteral("Could not save %1: %2").arg(path, file.errorString()));
    logger().info(QStringLiteral("[TableExport] Saved %1 (%2 bytes)").arg(path).arg(bytes.size()));
    co_return path;
}

QCoro::Task<std::optional<QString>> TableExport::toCsv() const
{
    const TableExport self = *this; // the caller's record may go while we wait
    const QString name = fileBase(self.title_) + QStringLiteral(".csv");
    QByteArray bytes = self.csvBytes();
    QCoro::Task<std::optional<QString>> saving = self.save(name, QStringLiteral("csv"), std::move(bytes));
    std::optional<QString> path = co_await std::move(saving);
    co_return path;
}

QCoro::Task<std::optional<QString>> TableExport::toExcel() const
{
    const TableExport self = *this;
    const QString name = fileBase(self.title_) + QStringLiteral(".xlsx");
    // Copies the record into the closure, so the worker does not depend on the coroutine's frame.
    const auto build = [self] { return self.xlsxBytes(); };
    QCoro::Task<QByteArray> building = offThread(build);
    QByteArray bytes = co_await std::move(building);
    QCoro::Task<std::optional<QString>> saving = self.save(name, QStringLiteral("xlsx"), std::move(bytes));
    std::optional<QString> path = co_await std::move(saving);
    co_return path;
}

QCoro::Task<std::optional<QString>> TableExport::toPdf() const
{
    const TableExport self = *this;
    const QString name = fileBase(self.title_) + QStringLiteral(".pdf");
    const auto build = [self] { return self.pdfBytes(QPageSize(QPageSize::A4)); };
    QCoro::Task<QByteArray> building = offThread(build);
    QByteArray bytes = co_await std::move(building);
    QCoro::Task<std::optional<QString>> saving = self.save(name, QStringLiteral("pdf"), std::move(bytes));
    std::optional<QString> path = co_await std::move(saving);
    co_return path;
}

QCoro::Task<void> TableExport::printTable() const
{
    const TableExport self = *this;
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(self.title_);
    // The runner may change the printer's settings; a false result means cancelled, and nothing is
    // printed.
    const PrintRunner runner = printRunner() ? printRunner() : PrintRunner(systemPrintDialog);
    if (!runner(printer))
        co_return;
    // Whatever paper the dialog chose, the table goes across it.
    printer.setPageOrientation(QPageLayout::Landscape);
    // Layout changes must come after the dialog, which could override them, and before the painter
    // begins, because paint() reads the page size from the printer.
    printer.setPageMargins(QMarginsF(kMarginPt, kMarginPt, kMarginPt, kMarginPt), QPageLayout::Point);
    QPainter painter;
    if (!painter.begin(&printer))
        throw AppException(QStringLiteral("Could not start printing %1.").arg(self.title_));
    self.paint(painter, printer);
    // Some printing errors only show when the job is finished, so the result of ending it is
    // checked too.
    if (!painter.end())
        throw AppException(QStringLiteral("Printing %1 failed.").arg(self.title_));
    co_return;
}
