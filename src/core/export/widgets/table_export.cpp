/*
 * Turns one table into a saved file or a print job. The file exports build their bytes first, the
 * spreadsheet and the PDF on a worker thread, and then share save(), which asks for a path and
 * writes it. Printing asks first and then draws straight onto the printer. Both dialogs go through
 * process-wide replaceable functions, and an empty one means the system dialog.
 */
#include "core/export/widgets/table_export.h"

#include "generated/l10n/s.h"

#include "core/export/csv_export.h"
#include "core/export/export_cells.h"
#include "core/export/pdf_export.h"
#include "core/export/xlsx_export.h"
#include "core/logging/logger.h"
#include "core/plugins/print_backend.h"
#include "core/utils/app_exception.h"
#include "core/utils/safe_file_name.h"
#include "core/widgets/dialog_fit.h"
#include "core/widgets/file_dialog.h"

#include <QApplication>
#include <QCoroFuture>
#include <QDir>
#include <QPainter>
#include <QDialog>
#include <QPrinter>
#include <QSaveFile>
#include <QStandardPaths>
#include <QtConcurrent/QtConcurrentRun>

namespace {

// One function for the whole process, created empty on first use. save() reads it at the moment it
// needs a path, so a replacement also applies to records that already exist.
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

std::optional<QString> systemSaveDialog(const QString& suggestedName, const QString& extension)
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // For "csv" this gives "CSV (*.csv)".
    const QString filter = QStringLiteral("%1 (*.%2)").arg(extension.toUpper(), extension);
    // The dialog reads none of the files it lists: the local database sits
    // in this folder and would lose its locks.
    const QString path = file_dialog::saveFileName(QApplication::activeWindow(), QString(),
                                                   QDir(folder).filePath(suggestedName), filter);
    // An empty path means the user cancelled; callers see that as no value.
    if (path.isEmpty())
        return std::nullopt;
    return path;
}

bool systemPrintDialog(QPrinter& printer)
{
    // Owned here, so the dialog is gone before printing starts. exec() runs its own event loop, so
    // other code of the program can run while the dialog is open.
    const std::unique_ptr<QDialog> dialog(plugins::printing().createPrintDialog(&printer, QApplication::activeWindow()));
    fitToScreen(dialog.get());
    return dialog->exec() == QDialog::Accepted;
}

// What the worker hands back: the bytes, or the text of the failure. An empty error stands for
// success.
struct BuiltBytes {
    QByteArray bytes;
    QString error;
};

// Builds the bytes on a worker thread; a failure comes back as an AppException.
QCoro::Task<QByteArray> offThread(std::function<QByteArray()> build)
{
    // The builder is copied into the worker's closure, so the worker depends on nothing in this
    // coroutine's frame. Exceptions are turned into text there, and the awaiting side therefore
    // throws one type whatever the builder threw.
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
    // The event loop keeps running while the worker builds, so the window stays responsive.
    BuiltBytes result = co_await future;
    if (!result.error.isEmpty())
        throw AppException(result.error);
    co_return result.bytes;
}

} // namespace

TableExport::TableExport(QString title, QStringList headers, QList<QVariantList> rows)
    : data_{std::move(title), std::move(headers), std::move(rows)}
{
}

TableExport::TableExport(TableExportData data) : data_(std::move(data)) {}

void TableExport::setSaveChooser(SaveChooser chooser) { saveChooser() = std::move(chooser); }

void TableExport::setPrintRunner(PrintRunner runner) { printRunner() = std::move(runner); }

// The arguments are taken by value because a coroutine keeps its parameters in its own frame,
// where references could outlive what they refer to.
QCoro::Task<std::optional<QString>> TableExport::save(QString suggestedName, QString extension, QByteArray bytes) const
{
    // A copy, so that replacing the chooser while its dialog is open does not destroy the function
    // being run.
    const SaveChooser chooser = saveChooser() ? saveChooser() : SaveChooser(systemSaveDialog);
    // The title may carry a server's or a user's text: the name offered is a
    // plain file name whatever it holds.
    const std::optional<QString> chosen = chooser(safe_file_name::fileName(suggestedName, QStringLiteral("export")), extension);
    // A replaced chooser may answer with an empty string instead of no value; both count as
    // cancelled.
    if (!chosen || chosen->isEmpty())
        co_return std::nullopt;
    // This adjusted path, not the chosen one, is written, logged and returned.
    const QString path = ExportCells::withExtension(*chosen, extension);
    // QSaveFile writes to a temporary file and puts it in place on commit(). If anything fails
    // before that, a file already at the path keeps its old content.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw AppException(S::of(nullptr).printing_couldNotSave(path, file.errorString()));
    // After a short write commit() is not reached, and the destructor discards the temporary file.
    if (file.write(bytes) != bytes.size() || !file.commit())
        throw AppException(S::of(nullptr).printing_couldNotSave(path, file.errorString()));
    logger().info(QStringLiteral("[TableExport] Saved %1 (%2 bytes)").arg(path).arg(bytes.size()));
    co_return path;
}

QCoro::Task<std::optional<QString>> TableExport::toCsv() const
{
    const TableExport self = *this; // the caller's record may go while we wait
    const QString name = ExportCells::fileBase(self.data_.title) + QStringLiteral(".csv");
    // Built on the calling thread, unlike the spreadsheet and the PDF.
    QByteArray bytes = CsvExport::bytes(self.data_);
    QCoro::Task<std::optional<QString>> saving = self.save(name, QStringLiteral("csv"), std::move(bytes));
    std::optional<QString> path = co_await std::move(saving);
    co_return path;
}

QCoro::Task<std::optional<QString>> TableExport::toExcel() const
{
    const TableExport self = *this;
    const QString name = ExportCells::fileBase(self.data_.title) + QStringLiteral(".xlsx");
    // The closure captures the record by value, so the worker has its own. Qt's containers share
    // their data until one side changes it, so this does not duplicate the rows.
    const auto build = [self] { return XlsxExport::bytes(self.data_); };
    QCoro::Task<QByteArray> building = offThread(build);
    QByteArray bytes = co_await std::move(building);
    QCoro::Task<std::optional<QString>> saving = self.save(name, QStringLiteral("xlsx"), std::move(bytes));
    std::optional<QString> path = co_await std::move(saving);
    co_return path;
}

QCoro::Task<std::optional<QString>> TableExport::toPdf() const
{
    const TableExport self = *this;
    const QString name = ExportCells::fileBase(self.data_.title) + QStringLiteral(".pdf");
    // The same path as toExcel(): built off the thread, then saved on the calling one.
    const auto build = [self] { return PdfExport::bytes(self.data_, QPageSize(QPageSize::A4)); };
    QCoro::Task<QByteArray> building = offThread(build);
    QByteArray bytes = co_await std::move(building);
    QCoro::Task<std::optional<QString>> saving = self.save(name, QStringLiteral("pdf"), std::move(bytes));
    std::optional<QString> path = co_await std::move(saving);
    co_return path;
}

// Runs entirely on the calling thread, dialog and drawing included. A refused dialog ends it
// quietly, while a printer that cannot start or finish throws.
QCoro::Task<void> TableExport::printTable() const
{
    const TableExport self = *this;
    PrintBackend& print = plugins::printing();
    const std::unique_ptr<QPrinter> made = print.createPrinter(self.data_.title);
    QPrinter& printer = *made;
    const PrintRunner runner = printRunner() ? printRunner() : PrintRunner(systemPrintDialog);
    if (!runner(printer))
        co_return;
    // Whatever paper the dialog chose, the table goes across it.
    print.setPageOrientation(printer, QPageLayout::Landscape);
    // Orientation and margins must be set before drawing, because PdfExport::paint() expects a
    // device whose layout is ready. The margins are the ones the PDF uses.
    print.setPageMargins(printer, QMarginsF(PdfExport::kMarginPt, PdfExport::kMarginPt, PdfExport::kMarginPt, PdfExport::kMarginPt), QPageLayout::Point);
    // Declared after the printer and so destroyed before it, even when drawing throws.
    QPainter painter;
    if (!painter.begin(print.paintDevice(printer)))
        throw AppException(S::of(nullptr).printing_couldNotStart(self.data_.title));
    PdfExport::paint(self.data_, painter, printer);
    // Ended by hand because the destructor would drop the result, and a failed job would pass for
    // a printed one.
    if (!painter.end())
        throw AppException(S::of(nullptr).printing_failed(self.data_.title));
    co_return;
}
