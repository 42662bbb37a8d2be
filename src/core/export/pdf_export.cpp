/*
 * Lays a table out on landscape pages and returns it as PDF bytes. bytes() sets up the writer and
 * a painter over a memory buffer, then hands both to paint(). There the work runs in passes: cell
 * texts, column widths, row heights, page breaks, and only then drawing. Each pass relies on the
 * one before, and the page breaks must be complete before the first footer can state the page
 * total.
 */
#include "core/export/pdf_export.h"
#include "generated/failure_text.h"

#include "core/export/export_cells.h"
#include "core/utils/app_exception.h"

#include <QBuffer>
#include <QFontMetricsF>
#include <QPainter>
#include <QPdfWriter>

#include <algorithm>
#include <vector>

namespace {

struct PageSlice {
    int first = 0; // first data row of the page
    int end = 0;   // one past the last
};

// The standard Helvetica of PDF readers covers Latin only: the export draws
// with the Noto families (embedded by the PDF writer), so that Arabic,
// Devanagari and Chinese cells are drawn too.
QFont exportFont(double pointSize, bool bold)
{
    // The family list is a fallback chain: a character that the first family lacks is looked up in
    // the next ones.
    QFont font(QStringLiteral("Noto Sans"));
    font.setFamilies({QStringLiteral("Noto Sans"), QStringLiteral("Noto Sans Arabic"), QStringLiteral("Noto Sans Devanagari"),
                      QStringLiteral("Noto Sans CJK SC")});
    font.setPointSizeF(pointSize);
    font.setBold(bold);
    return font;
}

} // namespace

// More columns get smaller type: 9 headers give 8.5 points, 10 give 7 and 15 give 6.
double PdfExport::fontSize(int headerCount)
{
    if (headerCount >= 15)
        return 6;
    if (headerCount >= 10)
        return 7;
    return 8.5;
}

// The painter must already be active on this same device, and ending it is left to the caller. The
// headers set the number of columns; the rows do not.
int PdfExport::paint(const TableExportData& given, QPainter& p, QPagedPaintDevice& device)
{
    // The cells' texts lose their direction marks in cellText(); the title and
    // the headers here.
    TableExportData data = given;
    data.title = ExportCells::plainText(data.title);
    for (QString& h : data.headers)
        h = ExportCells::plainText(h);
    // Sizes given in points are multiplied by k. At 1200 dpi k is about 16.67, so the 3-point side
    // padding becomes 50 units.
    const double k = device.logicalDpiX() / 72.0; // device units per point
    const double width = device.width();
    const double height = device.height();
    const double cellPadX = 3 * k, cellPadY = 2 * k;

    const QFont body = exportFont(fontSize(int(data.headers.size())), false);
    const QFont headerFont = exportFont(body.pointSizeF(), true);
    const QFont titleFont = exportFont(14, true);
    const QFont footerFont = exportFont(8, false);
    // The metrics are tied to the device, so texts are measured at the resolution they are drawn
    // at. Screen metrics would give widths and heights in another scale.
    const QFontMetricsF bodyMetrics(body, &device);
    const QFontMetricsF headerMetrics(headerFont, &device);
    const QFontMetricsF titleMetrics(titleFont, &device);
    const QFontMetricsF footerMetrics(footerFont, &device);

    const int columns = int(data.headers.size());
    std::vector<std::vector<QString>> texts(size_t(data.rows.size()));
    for (int r = 0; r < data.rows.size(); ++r) {
        texts[size_t(r)].resize(size_t(columns));
        // value(c) gives an invalid variant past the end of a row, which reads as empty text. A
        // short row is thus filled up with blank cells, and cells beyond the last header are left
        // out.
        for (int c = 0; c < columns; ++c)
            texts[size_t(r)][size_t(c)] = ExportCells::cellText(data.rows[r].value(c));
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
        double w = widest(headerMetrics, data.headers[c]);
        for (const auto& row : texts)
            w = std::max(w, widest(bodyMetrics, row[size_t(c)]));
        widths[size_t(c)] = w + 2 * cellPadX + 1;
    }
    double total = 0;
    for (double w : widths)
        total += w;
    if (columns > 0 && total > 0) {
        // A table that fits is stretched to the full width in proportion: widths of 100 and 300 on
        // a page of 800 become 200 and 600.
        if (total <= width) {
            for (double& w : widths)
                w *= width / total;
        } else {
            // Take a page of 800 and widths of 100, 100, 600 and 400. The fair share is 200, so
            // the first two stay (narrow = 200) and the others (wide = 1000) share the remaining
            // 600 as 360 and 240, which makes 800 again. As the total exceeds the page, at least
            // one column is above the fair share, so wide is not zero here.
            const double fair = width / columns;
            double narrow = 0, wide = 0;
            for (double w : widths)
                (w <= fair ? narrow : wide) += w;
            for (double& w : widths)
                if (w > fair)
                    w = (width - narrow) * w / wide;
        }
    }

    // Measuring and drawing use the same wrap flags and the same padding. If one changes without
    // the other, the text no longer matches the height reserved for it. Wrapping anywhere lets a
    // long word break inside a narrow column.
    const int flags = Qt::TextWordWrap | Qt::TextWrapAnywhere;
    auto textHeight = [&](const QFontMetricsF& m, const QString& text, double columnWidth) {
        const double inner = std::max(1.0, columnWidth - 2 * cellPadX);
        // The rectangle is practically endless downwards, so only the width limits the text. An
        // empty text is measured as a blank to give it the height of a line.
        return m.boundingRect(QRectF(0, 0, inner, 1e9), flags, text.isEmpty() ? QStringLiteral(" ") : text).height();
    };
    double headerHeight = 0;
    for (int c = 0; c < columns; ++c)
        headerHeight = std::max(headerHeight, textHeight(headerMetrics, data.headers[c], widths[size_t(c)]));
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
    // Each page repeats the header row, so rows start below it, here and after every break.
    double y = tableTop + headerHeight;
    for (int r = 0; r < int(texts.size()); ++r) {
        // The second condition keeps a page from being closed while it has no rows, so a row too
        // tall for any page still gets placed. With room for 100 and three rows of 40, rows 0 and
        // 1 form the slice {0, 2}, and row 2 opens the next page as {2, 3}.
        if (y + rowHeights[size_t(r)] > tableBottom && current.end > current.first) {
            pages.push_back(current);
            current = {r, r};
            y = tableTop + headerHeight;
        }
        y += rowHeights[size_t(r)];
        current.end = r + 1;
    }
    // The last page is added even without rows, so an empty table still prints its title, headers
    // and "Page 1 of 1".
    pages.push_back(current);

    const QColor headerBackground(46, 58, 140);
    const QColor stripe(243, 244, 248);
    QPen border(Qt::black);
    border.setWidthF(1 * k);
    const int pageCount = int(pages.size());
    for (int pageIndex = 0; pageIndex < pageCount; ++pageIndex) {
        // The device already has its first page once painting has begun; asking for one there
        // would leave a blank sheet in front.
        if (pageIndex > 0)
            device.newPage();
        p.setPen(Qt::black);
        p.setFont(titleFont);
        p.drawText(QRectF(0, 0, width, titleHeight), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, data.title);

        double x = 0;
        y = tableTop;
        p.setFont(headerFont);
        for (int c = 0; c < columns; ++c) {
            const QRectF cell(x, y, widths[size_t(c)], headerHeight);
            // The order matters: background, then border, then text, as each is painted over the
            // one before.
            p.fillRect(cell, headerBackground);
            p.setPen(border);
            p.drawRect(cell);
            p.setPen(Qt::white);
            p.drawText(cell.adjusted(cellPadX, cellPadY, -cellPadX, -cellPadY), Qt::AlignCenter | flags, data.headers[c]);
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
                // r counts through the whole table, so the stripes carry on across a page break
                // instead of starting afresh.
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

QByteArray PdfExport::bytes(const TableExportData& data, const QPageSize& pageSize)
{
    // Declared before the buffer, which writes into it and must not outlive it.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        // The inner block destroys the painter first and then the writer, both before the buffer
        // is closed, so the document is finished while its target is still open.
        QPdfWriter writer(&buffer);
        writer.setTitle(ExportCells::plainText(data.title));
        writer.setCreator(QStringLiteral("Table export"));
        writer.setPageLayout(QPageLayout(pageSize, QPageLayout::Landscape,
                                         QMarginsF(kMarginPt, kMarginPt, kMarginPt, kMarginPt), QPageLayout::Point));
        QPainter painter;
        if (!painter.begin(&writer))
            throw l10n::failure([](const S& s) { return s.printing_failure_pdf(); });
        paint(data, painter, writer);
        painter.end();
    }
    buffer.close();
    // An empty result counts as a failure too, so the caller never receives a file without
    // content.
    if (bytes.isEmpty())
        throw l10n::failure([](const S& s) { return s.printing_failure_pdf(); });
    return bytes;
}
