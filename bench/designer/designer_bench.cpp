// The designer's preview refresh: the A4 sample receipt drawn with the
// built-in templates (the render alone, as each edit that reaches the store
// starts one), and the same followed by reading the new PDF and drawing its
// first page at the preview's size (what stands between the end of the
// pause and the new page on screen).
//   build/bench/designer/designer_bench

#include "core/logging/logging_service.h"
#include "core/printing/pdf/pdf_receipt_service.h"
#include "features/receipts/views/designer_model.h"
#include "generated/l10n/s.h"

#include <QApplication>
#include <QBuffer>
#include <QLocale>
#include <QPdfDocument>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

const S& english()
{
    static std::unique_ptr<S> s = lookupS(QLocale(QLocale::English));
    return *s;
}

void BM_PreviewRenderA4(benchmark::State& state)
{
    const InvoiceTemplateSettings settings = InvoiceTemplateSettings::initial();
    const ReceiptData data = invoice_designer::getDummyReceiptData(english());
    PdfReceiptService().renderReceiptPdf(settings, data, QStringLiteral("en"), PdfPageType::a4, english()); // fonts
    for (auto _ : state) {
        // A new service per preview, as the designer makes one.
        const PdfReceiptService service;
        benchmark::DoNotOptimize(service.renderReceiptPdf(settings, data, QStringLiteral("en"), PdfPageType::a4, english()));
    }
}

void BM_PreviewRenderAndShowA4(benchmark::State& state)
{
    const InvoiceTemplateSettings settings = InvoiceTemplateSettings::initial();
    const ReceiptData data = invoice_designer::getDummyReceiptData(english());
    PdfReceiptService().renderReceiptPdf(settings, data, QStringLiteral("en"), PdfPageType::a4, english());
    for (auto _ : state) {
        const PdfReceiptService service;
        QByteArray pdf = service.renderReceiptPdf(settings, data, QStringLiteral("en"), PdfPageType::a4, english());
        QBuffer buffer(&pdf);
        buffer.open(QIODevice::ReadOnly);
        QPdfDocument document;
        document.load(&buffer);
        // The page as the preview card shows it, about 900 pixels wide.
        const QSizeF points = document.pagePointSize(0);
        const QSize pixels(900, int(900 * points.height() / points.width()));
        benchmark::DoNotOptimize(document.render(0, pixels));
    }
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QStandardPaths::setTestModeEnabled(true);
    QTemporaryDir logs;
    LoggingService::init(logs.path());
    for (auto [name, fn] : {std::pair{"Designer/PreviewRenderA4", &BM_PreviewRenderA4},
                            std::pair{"Designer/PreviewRenderAndShowA4", &BM_PreviewRenderAndShowA4}})
        benchmark::RegisterBenchmark(name, fn)
            ->Unit(benchmark::kMillisecond)
            ->Repetitions(7)
            ->ReportAggregatesOnly(true);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
