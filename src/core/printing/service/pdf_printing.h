#pragma once

#include <QByteArray>
#include <QSizeF>
#include <QString>

#include <memory>

class PdfPages;
class QPrinter;

// Reads a PDF for printing through the PDF module. Throws, saying which, when
// the module is not installed or the bytes cannot be read as a PDF.
std::unique_ptr<PdfPages> openPdfForPrinting(const QByteArray& pdf);

// Prints every page of a PDF on a printer (or into the printer's output
// file), each on paper of that page's own size, drawn at the printer's
// resolution (at most 300 dpi). Throws when the PDF cannot be read (or PDF
// support is not installed) or the printer cannot start the job.
void printPdfOnPrinter(QPrinter& printer, const QByteArray& pdf, const QString& jobName);

// The size of the first page of a PDF in points; empty when unreadable.
QSizeF pdfFirstPageSize(const QByteArray& pdf);
