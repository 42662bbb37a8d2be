#pragma once

#include "core/export/table_export_data.h"

#include <QByteArray>
#include <QPageSize>

class QPagedPaintDevice;
class QPainter;

// A table drawn on pages: the title, a header row repeated on every page,
// striped rows that wrap their text, and "Page n of m" at the foot.
class PdfExport
{
public:
    // The margins of the page, in points, for the PDF and for printing.
    static constexpr double kMarginPt = 18;

    // The PDF on `pageSize` turned to landscape with 18 pt margins; failures throw AppException.
    static QByteArray bytes(const TableExportData& data, const QPageSize& pageSize = QPageSize(QPageSize::A4));
    // Draws the table on a paged device whose layout is already set; returns the page count.
    static int paint(const TableExportData& data, QPainter& painter, QPagedPaintDevice& device);
    // The table's font size in points for that many headers.
    static double fontSize(int headerCount);
};
