#pragma once

#include "core/export/table_export_data.h"

#include <QByteArray>
#include <QCoroTask>
#include <QPageSize>
#include <QString>

#include <functional>
#include <optional>

class QPagedPaintDevice;
class QPainter;
class QPrinter;

// One table of the user interface (title, headers, rows of values) made for
// one export run: CSV, spreadsheet (XLSX), A4 landscape PDF, or the printer.
// The files come from the format writers of core/export; this class asks
// where to save and talks to the printer.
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
    explicit TableExport(TableExportData data);

    const QString& title() const { return data_.title; }
    const QStringList& headers() const { return data_.headers; }
    const QList<QVariantList>& rows() const { return data_.rows; }
    const TableExportData& data() const { return data_; }

    // Each builds the file and saves it where the user chooses; the result is
    // the saved path, or none when the save dialog was cancelled. Failures of
    // building or writing reach the caller as exceptions.
    QCoro::Task<std::optional<QString>> toCsv() const;
    QCoro::Task<std::optional<QString>> toExcel() const;
    QCoro::Task<std::optional<QString>> toPdf() const;
    // Opens the print dialog for a document named by the title and prints the
    // table, landscape, on the page the dialog chose.
    QCoro::Task<void> printTable() const;

    static void setSaveChooser(SaveChooser chooser); // an empty function restores the system dialog
    static void setPrintRunner(PrintRunner runner);  // likewise

private:
    QCoro::Task<std::optional<QString>> save(QString suggestedName, QString extension, QByteArray bytes) const;

    TableExportData data_;
};
