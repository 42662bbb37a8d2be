/*
 * Tests the way of a receipt from PDF bytes to a printer: the dithered ESC/POS job, the choice of
 * a printer in PrinterService, and printing through Qt Print Support. FakePlatform stands in for
 * the system and records desktop prints by name and page size, Bluetooth prints as the chunks
 * given to FakeLink. PrinterServiceTest joins it to a service whose configuration can change
 * between prints. The SystemPrinting tests use QPrinter itself, and some hide plugin modules with
 * MissingModule to see how printing fails.
 */
#include "core/plugins/barcode_backend.h"
#include "core/plugins/pdf_backend.h"
#include "core/plugins/print_backend.h"
#include "core/printing/pdf/barcode_painter.h"
#include "core/printing/service/printer_platform.h"
#include "core/printing/pdf/pdf_receipt_service.h"
#include "core/printing/receipt_samples.h"
#include "core/printing/service/escpos_raster.h"
#include "core/printing/service/pdf_printing.h"
#include "core/printing/service/printer_service.h"
#include "generated/l10n/s.h"
#include "test_support/await_task.h"
#include "test_support/missing_module.h"
#include "test_support/wait.h"

#include <QDirIterator>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <gtest/gtest.h>

namespace {

// The strings live in a function static, so the returned reference stays valid while a print task
// is suspended.
const S& english()
{
    static std::unique_ptr<S> s = lookupS(QLocale(QStringLiteral("en")));
    return *s;
}

QByteArray receiptPdf(PdfPageType type, int lines = 2)
{
    return PdfReceiptService().renderReceiptPdf(InvoiceTemplateSettings::initial(), sampleReceipt(lines),
                                                QStringLiteral("en"), type, english());
}

// A small receipt drawn without fonts, so its raster is the same on every machine.
QImage syntheticReceipt()
{
    // 96 pixels pack into 12 bytes a row, and 40 rows do not divide evenly into the golden test's
    // 16-row bands, so its last band is a short one of 8 rows.
    QImage page(96, 40, QImage::Format_RGB32);
    page.fill(Qt::white);
    QPainter p(&page);
    p.fillRect(QRect(8, 4, 80, 6), Qt::black);   // a bar
    p.fillRect(QRect(8, 14, 40, 20), QColor(128, 128, 128)); // grey: dithered
    p.fillRect(QRect(56, 14, 32, 20), Qt::black);
    return page;
}

TEST(EscPosRaster, SmallReceiptMatchesTheGoldenJob)
{
    escpos::RasterOptions options;
    options.dotWidth = 96;
    options.bandHeight = 16;
    const QByteArray job = escpos::rasterJob(syntheticReceipt(), options);
    const QString golden = QStringLiteral(GOLDEN_DIR "/small_receipt.escpos");
    // With the variable set the test rewrites the golden file and returns before comparing, so
    // such a run says nothing about the job.
    if (qEnvironmentVariableIsSet("MORQUENT_UPDATE_GOLDEN")) {
        QFile f(golden);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(job);
        return;
    }
    QFile f(golden);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(job.toHex(' ').toStdString(), f.readAll().toHex(' ').toStdString());

    // Structure: ESC @, three "GS v 0" bands of 12 bytes per row (16+16+8 rows), feed, cut.
    EXPECT_TRUE(job.startsWith(QByteArray("\x1B\x40\x1D\x76\x30\x00\x0C\x00\x10\x00", 10)));
    // The explicit lengths matter: these sequences hold zero bytes, at which a plain C string
    // would end. In the first band's header 0C 00 is 12 bytes a row and 10 00 is 16 rows, low byte
    // first.
    EXPECT_EQ(job.count(QByteArray("\x1D\x76\x30\x00", 4)), 3);
    EXPECT_TRUE(job.endsWith(QByteArray("\x1B\x64\x04\x1D\x56\x42\x00", 7)));
    // The reset takes 2 bytes, each band header 8, the dots 40 × 12 = 480, the feed 3 and the cut
    // 4: 513 in all.
    EXPECT_EQ(job.size(), 2 + 3 * 8 + 40 * 12 + 3 + 4);
}

TEST(EscPosRaster, DitheringKeepsWhiteAndBlackAndMixesGrey)
{
    const QImage mono = escpos::dither(syntheticReceipt(), 96);
    auto blackShare = [&](QRect r) {
        int black = 0;
        // QRect's right() and bottom() are the last pixels inside, hence the <=: a rectangle at x
        // 10 with width 36 runs from 10 to 45.
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x)
                black += qGray(mono.pixel(x, y)) < 128;
        return double(black) / (r.width() * r.height());
    };
    EXPECT_EQ(blackShare(QRect(0, 36, 96, 4)), 0.0);
    // The black and grey samples lie two pixels inside the drawn shapes, clear of their edges.
    // Grey 128 is about half of 255, so about half of its dots should be black; the exact pattern
    // is left to the golden file.
    EXPECT_EQ(blackShare(QRect(58, 16, 28, 16)), 1.0);
    EXPECT_NEAR(blackShare(QRect(10, 16, 36, 16)), 0.5, 0.1);
    // A wider page is scaled to the printer's dots.
    EXPECT_EQ(escpos::dither(syntheticReceipt(), 576).width(), 576);
}

// Link that appends what it is given to a list it does not own; the list belongs to the
// FakePlatform, which must outlive the link.
class FakeLink : public BluetoothPrinterLink
{
public:
    explicit FakeLink(QList<QByteArray>* writes) : writes_(writes) {}
    int maxWriteSize() const override { return 180; }
    QCoro::Task<void> write(QByteArray chunk) override
    {
        writes_->append(chunk);
        co_return;
    }
    void close() override {}

private:
    QList<QByteArray>* writes_;
};

// Platform whose printers the tests fill in. Its links all write to the same list, so chunks of
// several connections would follow one another in writes.
class FakePlatform : public PrinterPlatform
{
public:
    QList<std::pair<QString, QString>> bluetooth;
    QList<DiscoveredPrinter> system;
    QList<std::pair<QString, QSizeF>> printed;
    QList<QByteArray> writes;
    bool failConnect = false;

    bool initializeBluetooth() override { return true; }
    void releaseBluetooth() override {}
    // Reports its devices before returning, so even a scan window of zero milliseconds finds them.
    void startBluetoothScan(std::function<void(QString, QString)> found) override
    {
        for (const auto& [name, address] : bluetooth)
            found(name, address);
    }
    void stopBluetoothScan() override {}
    QList<DiscoveredPrinter> systemPrinters() override { return system; }
    QCoro::Task<void> printPdf(QString printerName, QByteArray pdf, QString) override
    {
        printed.append({printerName, pdfFirstPageSize(pdf)});
        co_return;
    }
    QCoro::Task<std::unique_ptr<BluetoothPrinterLink>> connectBluetooth(QString) override
    {
        // Thrown inside a coroutine, so the error reaches the service when it awaits the task, not
        // at the call.
        if (failConnect)
            throw std::runtime_error("connection refused");
        co_return std::make_unique<FakeLink>(&writes);
    }
};

DiscoveredPrinter desktop(const QString& name)
{
    DiscoveredPrinter p;
    p.name = name;
    return p;
}

class PrinterServiceTest : public ::testing::Test
{
protected:
    // Declaration order counts: the service takes the platform and reads config through its
    // lambda, so both come first and outlive it. The lambda returns the current config at each
    // call, which lets a test change printerName between prints.
    std::shared_ptr<FakePlatform> platform = std::make_shared<FakePlatform>();
    PrinterConfig config;
    PrinterService service{[this] { return config; }, platform, std::chrono::milliseconds(0)};

    void SetUp() override { service.initialize(); }

    // Returns the message of the PrintError the print ends with, or an empty string when it
    // succeeds; another kind of exception passes through and fails the test.
    QString printFails(const QByteArray& pdf)
    {
        try {
            awaitTask(service.printPdfBytes(pdf, english()));
        } catch (const PrintError& e) {
            return e.message();
        }
        return {};
    }
};

TEST_F(PrinterServiceTest, RefusalsNameTheCause)
{
    const QByteArray pdf = receiptPdf(PdfPageType::roll80);
    // Each step builds on the state the last one left: no name set, then a name discovery does not
    // find, then a found Bluetooth device whose connection throws. The last message ends with the
    // platform's own error text.
    EXPECT_EQ(printFails(pdf), QStringLiteral("No printer has been selected in the settings."));
    config.printerName = QStringLiteral("Missing");
    EXPECT_EQ(printFails(pdf), QStringLiteral("Selected printer 'Missing' not found after discovery."));
    platform->bluetooth = {{QStringLiteral("BT-58"), QStringLiteral("AA:BB")}};
    platform->failConnect = true;
    config.printerName = QStringLiteral("BT-58");
    EXPECT_EQ(printFails(pdf), QStringLiteral("Error rasterizing or printing to thermal printer: connection refused"));
}

// A direct print goes out on paper of the document's own page size.
TEST_F(PrinterServiceTest, DesktopPrintUsesThePageSizeOfTheChosenFormat)
{
    platform->system = {desktop(QStringLiteral("Office"))};
    config.printerName = QStringLiteral("Office");
    awaitTask(service.printPdfBytes(receiptPdf(PdfPageType::a4), english()));
    awaitTask(service.printPdfBytes(receiptPdf(PdfPageType::roll80), english()));
    ASSERT_EQ(platform->printed.size(), 2);
    // A4 in points: 210 mm / 25.4 × 72 = 595.28, and 297 mm gives 841.89. For the roll format just
    // the width is compared.
    EXPECT_NEAR(platform->printed[0].second.width(), 595.28, 1);
    EXPECT_NEAR(platform->printed[0].second.height(), 841.89, 1);
    EXPECT_NEAR(platform->printed[1].second.width(), 204, 1);
}

TEST_F(PrinterServiceTest, BluetoothPrinterGetsTheRasterInChunksTheLinkTakes)
{
    // Three devices go in: a Bluetooth and a desktop printer that share a name, so that the lookup
    // by name has to choose, and a nameless Bluetooth one that is dropped.
    platform->bluetooth = {{QStringLiteral("BT-80"), QStringLiteral("11:22")}, {QString(), QStringLiteral("33:44")}};
    platform->system = {desktop(QStringLiteral("BT-80"))};
    const QList<DiscoveredPrinter> found = awaitTask(service.discoverPrinters());
    ASSERT_EQ(found.size(), 2) << "a device without a name is not listed";
    EXPECT_EQ(service.devices().size(), 2) << "the service keeps what it found after handing it over";
    config.printerName = QStringLiteral("BT-80");
    awaitTask(service.printPdfBytes(receiptPdf(PdfPageType::roll80, 3), english()));
    EXPECT_TRUE(platform->printed.isEmpty()) << "the first device of that name, the Bluetooth one, prints";
    // More than two chunks shows that the job was split; joined in the order written they must
    // form one job, from reset to cut.
    ASSERT_GT(platform->writes.size(), 2);
    QByteArray job;
    for (const QByteArray& w : platform->writes) {
        EXPECT_LE(w.size(), 180);
        job += w;
    }
    // The reset's two bytes and the first four of the band header come first, so byte 6 is the low
    // byte of the row width, 576 / 8 = 72.
    EXPECT_TRUE(job.startsWith(QByteArray("\x1B\x40\x1D\x76\x30\x00", 6)));
    EXPECT_TRUE(job.endsWith(QByteArray("\x1D\x56\x42\x00", 4)));
    // 204 pt at 150 dpi, scaled to the 576-dot head: 72 bytes a row.
    EXPECT_EQ(uchar(job[6]), 72);
}

// A print whose service goes while it looks for the printer has printed
// nothing, and says so.
TEST(PrinterServiceLifetime, AServiceClosedDuringDiscoveryFailsThePrint)
{
    auto platform = std::make_shared<FakePlatform>();
    platform->system = {desktop(QStringLiteral("Office"))};
    PrinterConfig config;
    config.printerName = QStringLiteral("Office");
    // The 50 ms window leaves time to destroy the service before discovery ends.
    auto service = std::make_unique<PrinterService>([config] { return config; }, platform, std::chrono::milliseconds(50));
    service->initialize();
    // The task starts running at this call and suspends during discovery. Awaiting it after the
    // reset shows what a caller gets who still holds the task.
    QCoro::Task<void> print = service->printPdfBytes(receiptPdf(PdfPageType::roll80), english());
    service.reset(); // while the Bluetooth scan window runs
    try {
        awaitTask(std::move(print));
        ADD_FAILURE() << "a print that never happened returned as printed";
    } catch (const PrintError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("The printing service closed before the receipt reached 'Office'; nothing was printed."));
    }
    EXPECT_TRUE(platform->printed.isEmpty());
}

TEST_F(PrinterServiceTest, UsbPrintersAreNeverOffered)
{
    platform->system = {desktop(QStringLiteral("Office"))};
    for (const DiscoveredPrinter& p : awaitTask(service.discoverPrinters()))
        EXPECT_NE(p.kind, DiscoveredPrinter::Kind::usb);
}

// A receipt printed through Qt Print Support: to the CUPS PDF queue when
// this machine has one, else to a PDF file; the pages keep their sizes.
TEST(SystemPrinting, ReceiptReachesTheCupsPdfQueueOrAFile)
{
    // Sixty item lines overflow one A4 page, which the page count at the end relies on.
    const QByteArray pdf = receiptPdf(PdfPageType::a4, 60);
    std::optional<QString> queue;
    for (const QPrinterInfo& info : QPrinterInfo::availablePrinters())
        if (info.makeAndModel().contains(QStringLiteral("CUPS-PDF"), Qt::CaseInsensitive))
            queue = info.printerName();
    if (queue) {
        // One second of slack admits file times cut to whole seconds: a print begun at 10.7 s may
        // leave a file stamped 10, which is before 10.7 but after 9.7.
        const QDateTime started = QDateTime::currentDateTime().addSecs(-1);
        QPrinter printer(QPrinter::HighResolution);
        printer.setPrinterName(*queue);
        printPdfOnPrinter(printer, pdf, QStringLiteral("Receipt test"));
        std::optional<QString> output;
        // Polls, because the queue writes its file in another process after the print call has
        // returned.
        const bool arrived = waitUntil(
            [&] {
                for (const char* dir : {"/root/PDF", "/var/spool/cups-pdf"}) {
                    QDirIterator it(QString::fromLatin1(dir), {QStringLiteral("*.pdf")}, QDir::Files,
                                    QDirIterator::Subdirectories);
                    while (it.hasNext()) {
                        const QFileInfo f(it.next());
                        // Complete once pdfinfo can read it.
                        if (f.lastModified() >= started && f.size() > 0
                            && runTool(QStringLiteral("pdfinfo"), {f.filePath()}).contains("Page size"))
                            output = f.filePath();
                    }
                }
                return output.has_value();
            },
            30000);
        if (arrived) {
            const QString info = QString::fromUtf8(runTool(QStringLiteral("pdfinfo"), {*output}));
            EXPECT_TRUE(info.contains(QStringLiteral("595")) && info.contains(QStringLiteral("842")))
                << info.toStdString();
            QFile::remove(*output);
            return;
        }
        GTEST_LOG_(INFO) << "the CUPS PDF queue wrote nothing; printing to a file instead";
    }
    // Reached when there is no such queue, or when it wrote nothing within 30 seconds.
    QTemporaryDir dir;
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(dir.filePath(QStringLiteral("printed.pdf")));
    printPdfOnPrinter(printer, pdf, QStringLiteral("Receipt test"));
    QFile out(printer.outputFileName());
    ASSERT_TRUE(out.open(QIODevice::ReadOnly));
    const QByteArray printed = out.readAll();
    const QSizeF first = pdfFirstPageSize(printed);
    EXPECT_NEAR(first.width(), 595.28, 1.5);
    EXPECT_NEAR(first.height(), 841.89, 1.5);
    const QString info = QString::fromUtf8(runTool(QStringLiteral("pdfinfo"), {out.fileName()}));
    // pdfinfo pads its labels, so the spaces are part of the match; the newline keeps a count such
    // as 12 from matching as 1.
    EXPECT_FALSE(info.contains(QStringLiteral("Pages:           1\n"))) << "every page is printed";
}

// Without PDF support nothing prints and every way of printing says why: the
// system printer gets no job (not even an empty one), the thermal printer no raster.
TEST(SystemPrinting, WithoutPdfSupportEveryPrintFailsSayingSo)
{
    // Rendered while PDF support is still there, so the failures below come from printing the
    // document.
    const QByteArray pdf = receiptPdf(PdfPageType::roll80);
    const MissingModule missing(kPdfModule);
    QTemporaryDir dir;
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(dir.filePath(QStringLiteral("printed.pdf")));
    // Gives the text of the exception a print ends with. A print that returns gives an empty
    // string, which cannot contain the expected text, so a silent success fails the check.
    auto failureOf = [](const std::function<void()>& print) {
        try {
            print();
        } catch (const std::exception& e) {
            return QString::fromUtf8(e.what());
        }
        return QString();
    };
    const QString notInstalled = QStringLiteral("PDF support is not installed");
    EXPECT_TRUE(failureOf([&] { printPdfOnPrinter(printer, pdf, QStringLiteral("Receipt")); }).contains(notInstalled));
    EXPECT_FALSE(QFile::exists(printer.outputFileName()));
    EXPECT_TRUE(failureOf([&] { PrinterService::rasterizeFirstPage(pdf); }).contains(notInstalled));
    // Unlike the print calls, the size query does not throw; an empty size means that no page
    // could be read.
    EXPECT_TRUE(pdfFirstPageSize(pdf).isEmpty());
}

// The printers and the bar codes are the print and bar code modules': without
// the one nothing prints and each way of printing says why, without the other
// a document is drawn without its codes.
TEST(SystemPrinting, WithoutTheirModulesPrintingSaysWhyAndCodesAreLeftOut)
{
    const QByteArray pdf = receiptPdf(PdfPageType::roll80);
    QTemporaryDir dir;
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(dir.filePath(QStringLiteral("printed.pdf")));
    {
        const MissingModule missing(kPrintModule);
        const QString notInstalled = QStringLiteral("Printing is not installed");
        try {
            printPdfOnPrinter(printer, pdf, QStringLiteral("Receipt"));
            ADD_FAILURE() << "printed without print support";
        } catch (const std::exception& e) {
            EXPECT_TRUE(QString::fromUtf8(e.what()).contains(notInstalled)) << e.what();
        }
        EXPECT_FALSE(QFile::exists(printer.outputFileName()));
        // The real platform, not the fake, has to behave alike: an empty list of printers instead
        // of an exception, but an exception from a print.
        const std::shared_ptr<PrinterPlatform> platform = makeSystemPrinterPlatform();
        EXPECT_TRUE(platform->systemPrinters().isEmpty());
        try {
            awaitTask(platform->printPdf(QStringLiteral("Front desk"), pdf, QStringLiteral("Receipt")));
            ADD_FAILURE() << "printed without print support";
        } catch (const std::exception& e) {
            EXPECT_TRUE(QString::fromUtf8(e.what()).contains(notInstalled)) << e.what();
        }
    }
    {
        const MissingModule missing(kBarcodeModule);
        // make returns a value that tests false instead of throwing, which lets the receipt be
        // rendered without its code.
        EXPECT_FALSE(BarcodeShape::make(BarcodeShape::Kind::qr, QStringLiteral("INV-1")));
        EXPECT_FALSE(receiptPdf(PdfPageType::roll80).isEmpty());
    }
    // With both modules back the same call yields a shape and the same printer writes its file, so
    // the failures above came from the missing modules.
    EXPECT_TRUE(BarcodeShape::make(BarcodeShape::Kind::qr, QStringLiteral("INV-1")));
    printPdfOnPrinter(printer, pdf, QStringLiteral("Receipt"));
    EXPECT_TRUE(QFile::exists(printer.outputFileName()));
}

// With it, a document that is not a PDF is refused before any job starts.
TEST(SystemPrinting, ABrokenDocumentIsRefusedBeforeTheJob)
{
    QTemporaryDir dir;
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(dir.filePath(QStringLiteral("printed.pdf")));
    // Empty bytes, a bare PDF header and plain text. Looking for the output file after each shows
    // that the refusal came before the printer created it.
    for (const QByteArray& broken : {QByteArray(), QByteArray("%PDF-1.4"), QByteArray("not a document")}) {
        EXPECT_THROW(printPdfOnPrinter(printer, broken, QStringLiteral("Receipt")), std::runtime_error) << broken.constData();
        EXPECT_FALSE(QFile::exists(printer.outputFileName()));
        EXPECT_THROW(PrinterService::rasterizeFirstPage(broken), std::runtime_error);
        EXPECT_TRUE(pdfFirstPageSize(broken).isEmpty());
    }
}

} // namespace
