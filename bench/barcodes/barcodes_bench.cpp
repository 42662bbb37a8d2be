// Product labels: the label dialog's preview rebuilt after one switch (the
// first line's three labels drawn off the interface thread and loaded into
// the preview), and the document of a purchase of 500 units.
//   build/bench/barcodes/barcodes_bench

#include "core/logging/logging_service.h"
#include "features/barcodes/labels/labels_pdf.h"
#include "features/barcodes/views/label_print_settings_dialog.h"

#include <QApplication>
#include <QEventLoop>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <benchmark/benchmark.h>

namespace {

// Builds one purchase line per {sku, quantity} pair, in the order given. The counter is raised
// before it is used, so the names start at "Harbour Coffee Beans 1".
PurchaseDetails purchase(std::initializer_list<std::pair<QString, double>> lines)
{
    PurchaseDetails p;
    p.data.id = 7;
    p.data.location.name = QStringLiteral("Main Street");
    int n = 0;
    for (const auto& [sku, quantity] : lines) {
        PurchaseLine line;
        line.product.name = QStringLiteral("Harbour Coffee Beans %1").arg(++n);
        line.variations.name = QStringLiteral("250 g");
        line.variations.subSku = sku;
        line.variations.sellPriceIncTax = QStringLiteral("12.50");
        line.quantity = quantity;
        p.data.purchaseLines.append(line);
    }
    return p;
}

BusinessDetails business()
{
    BusinessDetails b;
    b.name = QStringLiteral("متجر الواحة");
    BusinessDetailsCurrency c;
    c.symbol = QStringLiteral("﷼");
    b.currency = c;
    return b;
}

// Blocks in a nested event loop until the signal arrives or ten seconds pass, and the caller is
// not told which. A signal emitted before this call is missed, and the string must come from
// SIGNAL().
void wait(QObject* sender, const char* signal)
{
    QEventLoop loop;
    QObject::connect(sender, signal, &loop, SLOT(quit()));
    QTimer::singleShot(10000, &loop, &QEventLoop::quit);
    loop.exec();
}

void BM_PreviewAfterASwitch(benchmark::State& state)
{
    LabelPrintSettingsDialog dialog(purchase({{"HB-250-001", 3}, {"CUP-L", 20}}), business());
    dialog.show();
    // The first preview is kept out of the timings. Without the check, a preview that is already
    // done would leave the wait to run its full ten seconds.
    if (dialog.previewPending())
        wait(&dialog, SIGNAL(previewReady()));
    for (auto _ : state) {
        // Flipping the price makes each iteration's settings differ from the previous ones.
        dialog.setSettings(dialog.settings().copyWith([](LabelPrintSettings& s) { s.showPrice = !s.showPrice; }));
        wait(&dialog, SIGNAL(previewReady()));
        benchmark::DoNotOptimize(dialog.previewPdf().size());
    }
}

void BM_DocumentOf500Units(benchmark::State& state)
{
    // 250 + 150 + 100 = 500 units over three lines.
    const PurchaseDetails p = purchase({{"HB-250-001", 250}, {"CUP-L", 150}, {"TEA-GREEN-1KG", 100}});
    const std::optional<BusinessDetails> b = business();
    for (auto _ : state) {
        QByteArray pdf;
        QEventLoop loop;
        // The lambda is a named local because the coroutine reads its captures after resuming, so
        // the closure must outlive the task.
        auto run = [&]() -> QCoro::Task<void> {
            pdf = co_await buildLabelsPdf(p, b, LabelPrintSettings{});
            loop.quit();
        };
        QCoro::Task<void> task = run();
        // A task that finishes without suspending has already called quit(), which does nothing
        // before exec(); entering the loop then would block.
        if (pdf.isEmpty())
            loop.exec();
        benchmark::DoNotOptimize(pdf.size());
    }
}

} // namespace

int main(int argc, char** argv)
{
    // Must come before QApplication, which picks its platform plugin while being constructed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QStandardPaths::setTestModeEnabled(true);
    QTemporaryDir logs;
    LoggingService::init(logs.path());
    purchase_labels::labelFontFamily();
    // The counts are fixed: 5 repetitions of 30 switches, each repetition with a new dialog.
    benchmark::RegisterBenchmark("Labels/PreviewAfterASwitch", BM_PreviewAfterASwitch)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(30)
        ->Repetitions(5)
        ->ReportAggregatesOnly(true);
    benchmark::RegisterBenchmark("Labels/DocumentOf500Units", BM_DocumentOf500Units)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(3)
        ->Repetitions(3)
        ->ReportAggregatesOnly(true);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
