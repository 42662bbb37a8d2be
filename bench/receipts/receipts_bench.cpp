// A 20-line roll receipt in Arabic drawn as PDF, and the same receipt as the
// ESC/POS raster a Bluetooth receipt printer receives (rasterised at 150 dpi,
// dithered to 576 dots, packed into "GS v 0" bands).
//   build/bench/receipts/receipts_bench

#include "core/logging/logging_service.h"
#include "core/printing/pdf/pdf_receipt_service.h"
#include "core/printing/service/escpos_raster.h"
#include "core/printing/service/printer_service.h"
#include "generated/l10n/s.h"

#include <QApplication>
#include <QLocale>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

// Builds one Arabic receipt in memory and measures two stages of printing it: drawing the PDF, and
// turning a finished PDF into printer data. The first benchmark renders the receipt in every
// iteration, after one untimed rendering. The second renders it once up front, so its loop covers
// only the rasterising of the page and the packing of the raster. Both take their texts from
// arabic(), and main() sets up the Qt application they need before any benchmark runs.
ReceiptData arabicReceipt(int lines)
{
    ReceiptData d;
    d.businessDisplayName = QStringLiteral("متجر الواحة");
    d.address = QStringLiteral("شارع الملك ١٢، الدوحة");
    d.contact = QStringLiteral("+974 5555 0101");
    d.taxLabel1 = QStringLiteral("الرقم الضريبي");
    d.taxInfo1 = QStringLiteral("300123456700003");
    d.invoiceNo = QStringLiteral("INV-2026-0042");
    d.invoiceDate = QStringLiteral("2026-12-15 03:30 م");
    d.customerInfo = QStringLiteral("عميل نقدي");
    double total = 0;
    for (int i = 0; i < lines; ++i) {
        ReceiptLineItem l;
        l.name = QStringLiteral("قهوة عربية محمصة %1").arg(i + 1);
        l.subSku = QStringLiteral("SKU%1").arg(100 + i);
        // Quantities cycle through 1, 2, 3 while the price rises by one per line: the second line
        // is 2 * 13.5 = 27. Twenty lines add up to 861.5.
        l.quantity = 1 + i % 3;
        l.unitPriceBeforeDiscount = 12.5 + i;
        l.lineTotal = l.quantity * l.unitPriceBeforeDiscount;
        total += l.lineTotal;
        d.lines.append(l);
    }
    // Subtotal, total, the single payment and the amount paid all come from the same sum, so the
    // receipt is consistent and fully paid for any number of lines.
    d.subtotal = total;
    d.total = total;
    d.payments = {{QStringLiteral("نقدي"), QStringLiteral("2026-12-15"), QString::number(total, 'f', 2)}};
    d.totalPaid = QString::number(total, 'f', 2);
    d.currencySymbol = QStringLiteral("﷼");
    return d;
}

const S& arabic()
{
    // The static pointer owns the texts, so the returned reference stays valid and the lookup is
    // done once.
    static std::unique_ptr<S> s = lookupS(QLocale(QStringLiteral("ar")));
    return *s;
}

void BM_RollReceiptPdfArabic20(benchmark::State& state)
{
    // Settings and receipt are prepared ahead of the loop, which leaves only the rendering to be
    // timed.
    const InvoiceTemplateSettings settings = InvoiceTemplateSettings::initial();
    const ReceiptData data = arabicReceipt(20);
    const PdfReceiptService service;
    service.renderReceiptPdf(settings, data, QStringLiteral("ar"), PdfPageType::roll80, arabic()); // fonts loaded once
    for (auto _ : state)
        benchmark::DoNotOptimize(service.renderReceiptPdf(settings, data, QStringLiteral("ar"), PdfPageType::roll80, arabic()));
}

void BM_RollReceiptEscPosRaster(benchmark::State& state)
{
    // Rendered once outside the loop, so the cost of drawing the PDF does not enter this figure.
    const QByteArray pdf = PdfReceiptService().renderReceiptPdf(InvoiceTemplateSettings::initial(), arabicReceipt(20),
                                                                QStringLiteral("ar"), PdfPageType::roll80, arabic());
    for (auto _ : state)
        benchmark::DoNotOptimize(escpos::rasterJob(PrinterService::rasterizeFirstPage(pdf, 150)));
}

} // namespace

int main(int argc, char** argv)
{
    // Must come before the QApplication, which picks its platform plugin when constructed;
    // "offscreen" lets the benchmark run without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Sends Qt's standard locations to test folders, away from the user's own data.
    QStandardPaths::setTestModeEnabled(true);
    // Lives as long as main(), so the log folder exists for the whole run and is removed at the
    // end.
    QTemporaryDir logs;
    LoggingService::init(logs.path());
    // Five repetitions are run, but only their aggregates, such as mean and median, are printed.
    benchmark::RegisterBenchmark("Receipt/Roll80PdfArabic20Lines", BM_RollReceiptPdfArabic20)
        ->Unit(benchmark::kMillisecond)
        ->Repetitions(5)
        ->ReportAggregatesOnly(true);
    benchmark::RegisterBenchmark("Receipt/Roll80EscPosRaster", BM_RollReceiptEscPosRaster)
        ->Unit(benchmark::kMillisecond)
        ->Repetitions(5)
        ->ReportAggregatesOnly(true);
    // Reads the benchmark flags out of the arguments, so it has to precede the run for filters and
    // other options to take effect.
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
