/*
 * Tests the receipt preview and the printer settings screen as real widgets, driven by clicks and
 * key presses. ReceiptScreensTest gives its container a temporary database and a ScriptedPlatform,
 * whose printer list and failure switch decide what a search finds. Search results and stored
 * choices can arrive after the action that starts them, so the tests wait with waitUntil before
 * they compare. The dark theme and screenshot tests change the theme of the whole application and
 * go back to the light one.
 */
#include "core/database/app_database.h"

#include "core/l10n/interface_locale.h"
#include "core/database/database_providers.h"
#include "core/plugins/pdf_backend.h"
#include "core/providers/provider_container.h"
#include "core/theme/app_theme.h"
#include "core/printing/pdf/pdf_receipt_service.h"
#include "core/printing/providers/printing_providers.h"
#include "core/printing/receipt_samples.h"
#include "core/printing/views/printer_settings_screen.h"
#include "core/printing/views/receipt_preview_screen_desktop.h"
#include "features/schema/app_schema.h"
#include "generated/l10n/s.h"
#include "test_support/await_task.h"
#include "test_support/missing_module.h"
#include "test_support/wait.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QPdfView>
#include <QPushButton>
#include <QStandardPaths>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

// The language code picks three things at once: the strings, the sample names (Arabic for "ar")
// and the language given to the renderer.
QByteArray receipt(PdfPageType type, int lines, const char* language = "en")
{
    const std::unique_ptr<S> s = lookupS(QLocale(QString::fromLatin1(language)));
    return PdfReceiptService().renderReceiptPdf(InvoiceTemplateSettings::initial(),
                                                sampleReceipt(lines, QByteArray(language) == "ar"),
                                                QString::fromLatin1(language), type, *s);
}

// Platform without Bluetooth: initializeBluetooth refuses and the scan reports nothing, so the
// printers a screen lists come from system. With fails set, listing them throws, which brings the
// settings screen into its error state.
class ScriptedPlatform : public PrinterPlatform
{
public:
    QList<DiscoveredPrinter> system;
    bool fails = false;
    bool initializeBluetooth() override { return false; }
    void releaseBluetooth() override {}
    void startBluetoothScan(std::function<void(QString, QString)>) override {}
    void stopBluetoothScan() override {}
    QList<DiscoveredPrinter> systemPrinters() override
    {
        if (fails)
            throw std::runtime_error("The print service is not running");
        return system;
    }
    QCoro::Task<void> printPdf(QString, QByteArray, QString) override { co_return; }
    // Without a co_ keyword this is an ordinary function, so it throws at the call instead of
    // handing the error over in a task.
    QCoro::Task<std::unique_ptr<BluetoothPrinterLink>> connectBluetooth(QString) override
    {
        throw std::runtime_error("none");
    }
};

DiscoveredPrinter desk(const QString& name)
{
    DiscoveredPrinter p;
    p.name = name;
    return p;
}

class ReceiptScreensTest : public ::testing::Test
{
protected:
    // Declared first and therefore destroyed last, after the container whose database file lies in
    // this directory.
    QTemporaryDir dir;
    ProviderContainer container;
    std::shared_ptr<ScriptedPlatform> platform = std::make_shared<ScriptedPlatform>();

    void SetUp() override
    {
        const QString path = dir.filePath(QStringLiteral("views.sqlite"));
        // The overrides are set before a test reads a provider. Container and test share one
        // platform object, so a later change to its printers shows up in the next search.
        container.overrideWithBuild(localDatabaseProvider, [path](Ref&) { return app_schema::createDatabase(path); });
        container.overrideWith(printerPlatformProvider, std::make_unique<std::shared_ptr<PrinterPlatform>>(platform));
        platform->system = {desk(QStringLiteral("Office")), desk(QStringLiteral("Kitchen"))};
    }
    PrinterSettingsNotifier& settings() { return container.read(printerSettingsProvider); }
};

TEST_F(ReceiptScreensTest, PreviewShowsEveryPageAndItsBackButtonClosesTheDialog)
{
    QDialog dialog;
    auto* layout = new QVBoxLayout(&dialog);
    auto* preview = new ReceiptPreviewScreenDesktop(receipt(PdfPageType::a4, 60), QStringLiteral("Invoice_INV-1.pdf"), &dialog);
    layout->addWidget(preview);
    dialog.resize(800, 700);
    dialog.show();
    // Through the PDF module: its viewer shows every page in its own size, one below the other.
    ASSERT_NE(preview->view(), nullptr);
    EXPECT_TRUE(plugins::isLoaded(kPdfModule));
    ASSERT_TRUE(preview->isDocumentShown());
    EXPECT_TRUE(preview->view()->widget()->isVisible());
    EXPECT_TRUE(preview->noticeText().isEmpty());
    EXPECT_GE(preview->view()->pageCount(), 2);
    EXPECT_NEAR(preview->view()->pagePointSize(0).width(), 595.28, 1);
    auto* pages = qobject_cast<QPdfView*>(preview->view()->widget());
    ASSERT_NE(pages, nullptr);
    EXPECT_EQ(pages->pageMode(), QPdfView::PageMode::MultiPage);
    EXPECT_EQ(pages->zoomMode(), QPdfView::ZoomMode::Custom);
    EXPECT_DOUBLE_EQ(pages->zoomFactor(), 1.0);

    QTemporaryDir out;
    // The path stands for the answer of the save dialog. It has no extension, and share is
    // expected to add .pdf; an empty path, set further down, counts as a cancelled dialog.
    preview->setSavePathForTests(out.filePath(QStringLiteral("saved")));
    const QString saved = preview->share();
    EXPECT_TRUE(saved.endsWith(QStringLiteral("saved.pdf")));
    QFile file(saved);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.readAll().startsWith("%PDF"));
    preview->setSavePathForTests(QString());
    EXPECT_TRUE(preview->share().isEmpty()) << "a cancelled save writes nothing";

    QTest::mouseClick(preview->backButton(), Qt::LeftButton);
    EXPECT_FALSE(dialog.isVisible());
}

// Without PDF support the preview says so in place of the pages, and the
// document can still be saved.
TEST_F(ReceiptScreensTest, WithoutPdfSupportThePreviewSaysSoAndStillSaves)
{
    // Hidden before the preview is built and until the test ends; the receipt below is rendered
    // without the module too.
    const MissingModule missing(kPdfModule);
    QDialog dialog;
    auto* layout = new QVBoxLayout(&dialog);
    const QByteArray pdf = receipt(PdfPageType::roll80, 3);
    auto* preview = new ReceiptPreviewScreenDesktop(pdf, QStringLiteral("Invoice_INV-2.pdf"), &dialog);
    layout->addWidget(preview);
    dialog.resize(800, 700);
    dialog.show();
    EXPECT_EQ(preview->view(), nullptr);
    EXPECT_FALSE(preview->isDocumentShown());
    EXPECT_EQ(preview->noticeText(), S::of(preview).common_pdfViewerMissing());
    // Found by its object name, so a change of that name in the screen breaks this lookup.
    auto* notice = preview->findChild<QLabel*>(QStringLiteral("receiptPreviewNotice"));
    ASSERT_NE(notice, nullptr);
    EXPECT_TRUE(notice->isVisible());

    QTemporaryDir out;
    preview->setSavePathForTests(out.filePath(QStringLiteral("kept.pdf")));
    // The saved file must hold the very bytes the preview was given, though it could not display
    // them.
    QFile file(preview->share());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), pdf);
}

// The name a preview is given carries the server's invoice number: the save
// dialog starts inside the documents folder whatever that number holds.
TEST_F(ReceiptScreensTest, TheSaveDialogStartsOnAPlainFileInTheDocumentsFolder)
{
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    struct Case {
        const char* fileName;
        const char* offered;
    };
    // Slashes, backslashes, colons and dots other than the last each become one underscore, while
    // spaces stay. In the second case the nine characters of "../../../" give nine underscores
    // after the one in "Invoice_", and "cron.d" becomes "cron_d". An empty name falls back to
    // receipt.pdf.
    const Case cases[] = {
        {"Invoice_INV-1.pdf", "Invoice_INV-1.pdf"},
        {"Invoice_../../../etc/cron.d/x.pdf", "Invoice__________etc_cron_d_x.pdf"},
        {"Fatura_C:\\Windows\\win.ini", "Fatura_C__Windows_win.ini"},
        {"Invoice INV_0007.pdf", "Invoice INV_0007.pdf"},
        {"", "receipt.pdf"},
    };
    for (const Case& c : cases) {
        ReceiptPreviewScreenDesktop preview(QByteArray("%PDF-1.4"), QString::fromUtf8(c.fileName));
        const QString path = preview.suggestedSavePath();
        EXPECT_EQ(QFileInfo(path).absolutePath(), QDir(documents).absolutePath()) << c.fileName;
        EXPECT_EQ(QFileInfo(path).fileName(), QString::fromUtf8(c.offered)) << c.fileName;
    }
}

TEST_F(ReceiptScreensTest, PrinterSettingsListsDiscoveredPrintersAndStoresTheChoiceAtOnce)
{
    // Waits for the stored settings first, so that loading cannot finish after the choice is made.
    awaitTask(settings().whenLoaded());
    awaitTask(settings().setPrinter(QStringLiteral("Kitchen")));
    PrinterSettingsScreen screen(container);
    screen.show();
    ASSERT_TRUE(waitUntil([&] { return screen.discoveryState() == QLatin1String("list"); }, 10000));
    QComboBox* box = screen.printerBox();
    // The entries are None, Office and Kitchen in that order: the selected Kitchen is index 2, Up
    // moves to Office at 1, and Home to None at 0.
    ASSERT_EQ(box->count(), 3);
    EXPECT_EQ(box->itemText(1), QStringLiteral("Office (desktop)"));
    EXPECT_EQ(box->currentText(), QStringLiteral("Kitchen (desktop)"));

    box->setFocus();
    QTest::keyClick(box, Qt::Key_Up);
    // The box shows "Office (desktop)" but the stored name is plain "Office". The key press alone
    // stores it; no button confirms the choice.
    EXPECT_TRUE(waitUntil([&] { return settings().state().printerName == QStringLiteral("Office"); }));
    // "None" clears the printer; Cancel keeps what was chosen.
    QTest::keyClick(box, Qt::Key_Home);
    EXPECT_TRUE(waitUntil([&] { return !settings().state().printerName.has_value(); }));
    QTest::mouseClick(screen.cancelButton(), Qt::LeftButton);
    EXPECT_FALSE(settings().state().printerName.has_value());
}

TEST_F(ReceiptScreensTest, NoPrinterFoundShowsTheInformationAndScanAgainFindsOne)
{
    platform->system.clear();
    PrinterSettingsScreen screen(container);
    screen.show();
    // The first search has to end before the platform's list changes, or it could already find the
    // new printer.
    ASSERT_TRUE(waitUntil([&] { return screen.discoveryState() == QLatin1String("none"); }, 10000));
    EXPECT_TRUE(screen.messageText().contains(QStringLiteral("No printers found")));
    EXPECT_TRUE(screen.scanAgainButton()->isEnabled());
    platform->system = {desk(QStringLiteral("Office"))};
    QTest::mouseClick(screen.scanAgainButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return screen.discoveryState() == QLatin1String("list"); }, 10000));
    // One entry for None and one for Office.
    EXPECT_EQ(screen.printerBox()->count(), 2);
}

// In the dark theme the message that stands in for the list (no printer
// found, or the search failed) is drawn in the theme's colours: a dark panel
// with light text, not a light panel.
TEST_F(ReceiptScreensTest, TheMessageInPlaceOfTheListFollowsTheDarkTheme)
{
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    AppTheme::apply(*app, true);
    // Puts the light theme back when the test ends, also when a failed ASSERT returns early; the
    // dark theme would otherwise carry over to the tests that follow.
    struct LightAgain {
        QApplication* app;
        ~LightAgain() { AppTheme::apply(*app, false); }
    } lightAgain{app};
    platform->system.clear();
    PrinterSettingsScreen screen(container);
    screen.resize(480, 320);
    screen.show();
    // The order matters: the first round checks the search the screen starts by itself, the second
    // makes the platform throw and searches again through the button. Once set, fails stays on.
    for (const char* state : {"none", "error"}) {
        SCOPED_TRACE(state);
        if (QByteArray(state) == "error") {
            platform->fails = true;
            QTest::mouseClick(screen.scanAgainButton(), Qt::LeftButton);
        }
        ASSERT_TRUE(waitUntil([&] { return screen.discoveryState() == QLatin1String(state); }, 10000));
        auto* message = screen.findChild<QLabel*>(QStringLiteral("printerSettingsMessage"));
        ASSERT_TRUE(message);
        const QImage shown = message->grab().toImage();
        if (const QString out = qEnvironmentVariable("MORQUENT_SCREENSHOT_DIR"); !out.isEmpty())
            screen.grab().save(QStringLiteral("%1/printer_settings_%2_dark.png").arg(out, QString::fromLatin1(state)));
        // Takes the panel's colour near its left edge at half height, and the lightest pixel of
        // the whole label as its text. Lightness runs from 0 to 255, so a light panel fails the
        // first limit and dark text on a dark panel the second.
        const QColor back = shown.pixelColor(4, shown.height() / 2);
        EXPECT_LT(back.lightness(), 100) << back.name().toStdString();
        int lightest = 0;
        for (int y = 0; y < shown.height(); ++y)
            for (int x = 0; x < shown.width(); ++x)
                lightest = std::max(lightest, shown.pixelColor(x, y).lightness());
        EXPECT_GT(lightest, 180) << "the text reads light on it";
    }
}

// MORQUENT_SCREENSHOT_DIR=/tmp/shots-receipts ./test_core_printing_views --gtest_filter=*Screenshots*
TEST_F(ReceiptScreensTest, Screenshots)
{
    const QString out = qEnvironmentVariable("MORQUENT_SCREENSHOT_DIR");
    if (out.isEmpty())
        GTEST_SKIP() << "set MORQUENT_SCREENSHOT_DIR to render the screens";
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    // Two themes and two languages make four rounds of two pictures: eight files, with names such
    // as preview_dark_ar.png and printer_settings_light_en.png.
    for (const bool dark : {false, true})
        for (const char* lang : {"en", "ar"}) {
            AppTheme::apply(*app, dark);
            const QLocale locale = l10n::interfaceLocale(QString::fromLatin1(lang));
            const QString theme = dark ? QStringLiteral("dark") : QStringLiteral("light");
            QDialog dialog;
            dialog.setLocale(locale);
            // Setting a widget's locale does not turn its layout, so the direction is set as well,
            // right to left for Arabic.
            dialog.setLayoutDirection(locale.textDirection());
            auto* layout = new QVBoxLayout(&dialog);
            auto* preview = new ReceiptPreviewScreenDesktop(receipt(PdfPageType::roll80, 5, lang), QStringLiteral("INV-2026-0042"), &dialog);
            layout->addWidget(preview);
            dialog.resize(800, 700);
            dialog.show();
            // The condition is never true, so this simply gives the preview 400 ms to finish
            // drawing.
            waitUntil([] { return false; }, 400);
            dialog.grab().save(QStringLiteral("%1/preview_%2_%3.png").arg(out, theme, QString::fromLatin1(lang)));

            PrinterSettingsScreen screen(container);
            screen.setLocale(locale);
            screen.setLayoutDirection(locale.textDirection());
            screen.resize(480, 320);
            screen.show();
            // The result is not checked: after ten seconds the picture is taken in whatever state
            // the screen has reached.
            waitUntil([&] { return screen.discoveryState() == QLatin1String("list"); }, 10000);
            waitUntil([] { return false; }, 200);
            screen.grab().save(QStringLiteral("%1/printer_settings_%2_%3.png").arg(out, theme, QString::fromLatin1(lang)));
        }
    AppTheme::apply(*app, false);
}

} // namespace
