#pragma once

#include "core/widgets/export_buttons_hook.h"

#include <QByteArray>
#include <QCoroTask>
#include <QDateTime>
#include <QList>
#include <QPageLayout>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <optional>

class QPagedPaintDevice;
class QPainter;
class QPrinter;
class QWidget;

// One table of the user interface (title, headers, rows of values) made for
// one export run: CSV, spreadsheet (XLSX), A4 landscape PDF, or the printer.
//
//   TableExport e(QStringLiteral("Customers"), {"Name", "Due"}, {{"Ann", 12.5}});
//   std::optional<QString> path = co_await e.toCsv();   // none when cancelled
//
// The save and print dialogs are reached through replaceable functions so that
// tests can answer them without a window.
class TableExport
{
public:
    // Asks where to save: the suggested file name and the only extension
    // allowed ("csv", "xlsx" or "pdf"); none when the user cancelled.
    using SaveChooser = std::function<std::optional<QString>(const QString& suggestedName, const QString& extension)>;
    // Shows the print dialog for `printer` (its job name already set); true
    // when the user asked to print.
    using PrintRunner = std::function<bool(QPrinter& printer)>;

    TableExport(QString title, QStringList headers, QList<QVariantList> rows);
    explicit TableExport(const TableExportData& data);

    const QString& title() const { return title_; }
    const QStringList& headers() const { return headers_; }
    const QList<QVariantList>& rows() const { return rows_; }

    // Each builds the file and saves it where the user chooses; the result is
    // the saved path, or none when the save dialog was cancelled. Failures of
    // building or writing reach the caller as exceptions.
    QCoro::Task<std::optional<QString>> toCsv() const;
    QCoro::Task<std::optional<QString>> toExcel() const;
    QCoro::Task<std::optional<QString>> toPdf() const;
    // Opens the print dialog for a document named by the title and prints the
    // table, landscape, on the page the dialog chose.
    QCoro::Task<void> printTable() const;

    // The files themselves.
    QByteArray csvBytes() const;
    QByteArray xlsxBytes() const;
    // The PDF on `pageSize` turned to landscape with 18 pt margins.
    QByteArray pdfBytes(const QPageSize& pageSize = QPageSize(QPageSize::A4)) const;
    // Draws the table on a paged device whose layout is already set; returns the page count.
    int paint(QPainter& painter, QPagedPaintDevice& device) const;

    // The text of a cell: empty for null, a whole real number without decimals
    // (12.0 → "12"), any other real number with two (2.5 → "2.50"), else its text.
    static QString cellText(const QVariant& value);
    // The title without characters other than ASCII letters, digits, "_", "-"
    // and blanks, trimmed, then a blank and the time as yyyy-MM-dd_HH-mm-ss.
    static QString fileBase(const QString& title, const QDateTime& at = QDateTime::currentDateTime());
    // The chosen path with "." + extension appended unless it already ends so (any case).
    static QString withExtension(const QString& path, const QString& extension);
    // Spreadsheet column letters of a 0-based column: A … Z, AA … AZ, BA …
    static QString columnLetters(int column);
    // The table's font size in points for that many headers.
    static double pdfFontSize(int headerCount);

    static void setSaveChooser(SaveChooser chooser); // an empty function restores the system dialog
    static void setPrintRunner(PrintRunner runner);  // likewise

private:
    QCoro::Task<std::optional<QString>> save(QString suggestedName, QString extension, QByteArray bytes) const;

    QString title_;
    QStringList headers_;
    QList<QVariantList> rows_;
};
