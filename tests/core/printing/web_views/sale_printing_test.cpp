// Printing a sale's documents: the server's print page with its reprint
// guard, the offline fallbacks, and the web views that show them. Qt
// WebEngine runs here without its sandbox, which headless test machines lack.

#include "core/http/api_error.h"

#include "core/l10n/interface_locale.h"
#include "core/plugins/web_view_backend.h"
#include "core/printing/web_views/invoice_web_view_dialog_desktop.h"
#include "core/printing/web_views/receipt_html_dialog.h"
#include "core/printing/web_views/sale_document_printing.h"
#include "core/printing/service/print_network_error.h"
#include "core/theme/app_fonts.h"
#include "core/theme/app_theme.h"
#include "features/sells_workflow/service/sales_workflow_service.h"
#include "test_support/await_task.h"
#include "test_support/sandbox_fixture.h"
#include "test_support/ui_texts.h"
#include "test_support/wait.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFileInfo>
#include <QMessageBox>
#include <QPrinter>
#include <QPushButton>
#include <QWidget>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTimer>
#include <QTest>
#include <gtest/gtest.h>

// Qt WebEngine's own engine frees some of its objects with a size other than
// the one they were made with; that is inside the library, so this binary
// alone runs without that one AddressSanitizer check (the variable still
// overrides it).
extern "C" const char* __asan_default_options() { return "new_delete_type_mismatch=0"; }
// Chromium inside Qt WebEngine, and the PDF engine Qt PDF builds on, keep
// allocations of their own threads and loaders to the end of the process,
// out of this program's reach.
extern "C" const char* __lsan_default_suppressions()
{
    // One suppression per line; LeakSanitizer matches each pattern against the module, function
    // and source names in a leak's stack.
    return "leak:libQt6WebEngineCore.so\n"
           "leak:QPdfDocumentPrivate::initiateAsyncLoadWithTotalSizeKnown\n"
           "leak:libudev.so\n";
}

namespace {

// Before the application object exists.
const bool kWebEngineForTests = [] {
    // This lambda initialises a namespace-scope constant, so it runs ahead of main(). Chromium
    // reads both variables when the engine starts, and setting them later would have no effect.
    qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--no-sandbox --disable-gpu");
    // Qt accepts this attribute only before the application object is constructed, and WebEngine
    // needs the shared contexts to draw its pages.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    return true;
}();

// Builds the two kinds of transport failure. With a status, say 503, the error is a BadResponse
// carrying a response with that code; without one it is a ConnectionError with no response at all.
ApiError transportError(std::optional<int> status)
{
    std::optional<ApiResponse> response;
    if (status) {
        response.emplace();
        response->statusCode = *status;
    }
    return ApiError(status ? ApiError::Kind::BadResponse : ApiError::Kind::ConnectionError, ApiRequest{}, response,
                    QStringLiteral("transport failed"));
}

// Stands in for the server, the local storage and the dialogs behind SaleDocumentPrinting.
// Requests for data are written to `calls` and what the user would see to `shown`, both in the
// order they happen, so a test can compare the whole course of a print. The hooks capture `this`:
// the recorder must outlive the SaleDocumentPrinting it hands out, and fields changed later still
// take effect in it.
struct Recorder {
    bool connected = true;
    std::function<QJsonObject()> answer = [] { return QJsonObject{}; };
    // When set, it runs before `answer` and is expected to throw; if it returns, the normal answer
    // is still sent.
    std::function<void()> fail;
    // Empty means that no receipt is stored for the invoice, which sends an offline print on to
    // the PDF.
    std::optional<QString> stored;
    bool localFails = false;
    bool confirm = true;
    QStringList calls;
    QStringList shown;

    SaleDocumentPrinting printing()
    {
        SaleDocumentPrinting p;
        p.isConnected = [this] { return connected; };
        p.getPrintHtml = [this](qint64 id, bool note, std::optional<qint64>, bool slip) -> QCoro::Task<QJsonObject> {
            // Recorded before `fail` can throw, so a failed request still leaves its entry. A
            // delivery note for sale 9 reads "print 9 note".
            calls << QStringLiteral("print %1%2%3").arg(id).arg(note ? " note" : "").arg(slip ? " slip" : "");
            if (fail)
                fail();
            co_return answer();
        };
        p.logPrint = [this](qint64 id, QString type) -> QCoro::Task<QJsonObject> {
            calls << QStringLiteral("log %1 %2").arg(id).arg(type);
            co_return QJsonObject{};
        };
        p.baseUrl = [] { return QStringLiteral("http://127.0.0.1:1"); };
        // This location becomes the last number of an entry such as "stored INV/9 2", as print()
        // passes no location of its own.
        p.selectedLocationId = [] { return std::optional<qint64>(2); };
        p.storedReceipt = [this](QString invoice, qint64 location) -> QCoro::Task<std::optional<QString>> {
            calls << QStringLiteral("stored %1 %2").arg(invoice).arg(location);
            std::optional<QString> receipt = stored;
            co_return receipt;
        };
        p.localPdf = [this](qint64 id) -> QCoro::Task<QByteArray> {
            calls << QStringLiteral("pdf %1").arg(id);
            if (localFails)
                throw std::runtime_error("Sell with ID 1 not found locally.");
            // Just a PDF header: the tests check which document is chosen, not what it draws.
            co_return QByteArray("%PDF-1.4");
        };
        // Fixes the language to English, which the expected messages and the "Close" label rely
        // on.
        p.portuguese = [](QWidget*) { return false; };
        p.showProgress = [this](QWidget*) { shown << QStringLiteral("progress"); };
        // The slash marks the closing, so a test can check that "progress" is followed by
        // "/progress".
        p.hideProgress = [this] { shown << QStringLiteral("/progress"); };
        p.showLocked = [this](QWidget*, const QString& text) { shown << QStringLiteral("locked: ") + text; };
        p.confirmReprint = [this](QWidget*, const QString& q) {
            shown << QStringLiteral("ask: ") + q;
            return confirm;
        };
        // Plays a user who prints at once: the after-print action runs to its end before this
        // returns, so its "log" entry is in `calls` by the time print() is done. An empty function
        // means there is nothing to log.
        p.showHtml = [this](QWidget*, const QString& title, const QString& html, const QString&,
                            std::function<QCoro::Task<void>()> after) {
            shown << QStringLiteral("html %1: %2").arg(title, html);
            if (after)
                awaitTask(after()); // printed
        };
        p.showPdf = [this](QWidget*, const QByteArray&, const QString& file, const QString& close) {
            shown << QStringLiteral("pdf %1 [%2]").arg(file, close);
        };
        p.showError = [this](QWidget*, const QString& e) { shown << QStringLiteral("error: ") + e; };
        return p;
    }

    // Prints sale 9 with fresh hooks. The slip flag comes first, so a delivery note is
    // print(false, true).
    void print(bool slip = false, bool note = false)
    {
        // The parent widget is not shown; the recording hooks ignore it.
        QWidget screen;
        awaitTask(printSaleDocument(&screen, printing(), 9, QStringLiteral("INV/9"), std::nullopt, slip, note));
    }
};

// Builds a print reply the way the server shapes it. A history or type that is not given leaves
// its key out entirely, instead of inserting a null, so the code under test meets a missing key.
QJsonObject answer(const QString& html, std::optional<QJsonObject> history, std::optional<QString> type = std::nullopt)
{
    QJsonObject a{{QStringLiteral("receipt"), QJsonObject{{QStringLiteral("html_content"), html}}}};
    if (history)
        a.insert(QStringLiteral("print_history"), *history);
    if (type)
        a.insert(QStringLiteral("document_type"), *type);
    return a;
}

TEST(SaleDocumentPrinting, OfflineInvoiceUsesTheStoredCopyThenThePdfThenSaysWhy)
{
    Recorder r;
    r.connected = false;
    r.stored = QStringLiteral("<p>stored</p>");
    r.print();
    // Comparing the whole list also rules out a "log" entry, which showHtml would have added had
    // it been given an after-print action.
    EXPECT_EQ(r.calls, (QStringList{QStringLiteral("stored INV/9 2")})) << "the server is never asked";
    EXPECT_EQ(r.shown, (QStringList{QStringLiteral("html INV/9: <p>stored</p>")})) << "offline prints are not logged";

    r = Recorder{};
    r.connected = false;
    r.print();
    // Nothing is stored here, so the PDF is next. The slash of INV/9 becomes an underscore, since
    // a file name cannot contain it.
    EXPECT_EQ(r.shown, (QStringList{QStringLiteral("pdf Fatura_INV_9.pdf [Close]")}));

    r = Recorder{};
    r.connected = false;
    // The exception's own text about the sell ID must not reach the user; the message below takes
    // its place.
    r.localFails = true;
    r.print();
    EXPECT_EQ(r.shown, (QStringList{QStringLiteral("error: This invoice is not saved on this computer. Connect to the internet to print it.")}));
}

TEST(SaleDocumentPrinting, FailuresOfThePrintRequest)
{
    // The status is empty when no answer came. `shownLast` is the final entry in `shown`, which
    // tells whether the failure ended in the local PDF or in an error message.
    struct Case {
        std::optional<int> status;
        bool slip;
        const char* shownLast;
    } cases[] = {
        {503, false, "pdf Fatura_INV_9.pdf [Close]"},           // gateway fault: the local copy
        {std::nullopt, false, "pdf Fatura_INV_9.pdf [Close]"},  // no answer at all
        {500, false, "error: transport failed"},                // a server fault is shown
        {std::nullopt, true, "error: transport failed"},        // a package slip never falls back
    };
    for (const Case& c : cases) {
        Recorder r;
        const std::optional<int> status = c.status;
        r.fail = [status] {
            // Comparing an empty optional with 500 is false, so a missing status goes on to
            // transportError(). The 500 case throws an AppException whose "Exception: " prefix
            // must be gone from the message shown.
            if (status == 500)
                throw AppException(QStringLiteral("Exception: transport failed"));
            throw transportError(status);
        };
        r.print(c.slip);
        // first() and last() may not be called on an empty list, so the test stops here if nothing
        // was shown.
        ASSERT_FALSE(r.shown.isEmpty());
        EXPECT_EQ(r.shown.first(), QStringLiteral("progress"));
        EXPECT_EQ(r.shown.value(1), QStringLiteral("/progress")) << "the progress closes in every outcome";
        EXPECT_EQ(r.shown.last(), QString::fromLatin1(c.shownLast));
    }
}

TEST(SaleDocumentPrinting, PrintHistoryGuardsReprints)
{
    // The histories leave out fields on purpose: `once` has no time, `thrice` has no name and
    // `locked` has neither. Each gap must appear as "-" in the message.
    const QJsonObject once{{QStringLiteral("count"), 1}, {QStringLiteral("last_printed_by"), QStringLiteral("ana")}};
    const QJsonObject thrice{{QStringLiteral("count"), 3}, {QStringLiteral("last_printed_at"), QStringLiteral("09:00")}};
    const QJsonObject locked{{QStringLiteral("locked"), true}, {QStringLiteral("count"), 4}};

    Recorder r;
    // The reply has no HTML as well as a lock. The lock message must win over "Printing is not
    // enabled", which the same empty HTML gives further down when there is no history.
    r.answer = [&] { return answer(QString(), locked); };
    r.print();
    EXPECT_EQ(r.shown.last(), QStringLiteral("locked: This document was already printed 4 times (last by -). Only an admin can print it again."));
    EXPECT_FALSE(r.calls.join(' ').contains(QStringLiteral("log")));

    r = Recorder{};
    // The reply's document_type, not the note flag of the request, is what the log entry is
    // expected to repeat. A count of 1 also needs the singular "1 time".
    r.answer = [&] { return answer(QStringLiteral("<p>x</p>"), once, QStringLiteral("delivery_note")); };
    r.print(false, true);
    EXPECT_TRUE(r.shown.contains(QStringLiteral("ask: Printed 1 time before, last by ana on -. Print again?")));
    EXPECT_TRUE(r.calls.contains(QStringLiteral("log 9 delivery_note")));

    r = Recorder{};
    r.confirm = false;
    // With the reprint declined, the reply's HTML must be dropped: neither a window nor a log
    // entry may follow.
    r.answer = [&] { return answer(QStringLiteral("<p>x</p>"), thrice); };
    r.print();
    EXPECT_TRUE(r.shown.contains(QStringLiteral("ask: Printed 3 times before, last by - on 09:00. Print again?")));
    EXPECT_FALSE(r.shown.last().startsWith(QStringLiteral("html"))) << "a cancelled reprint opens nothing";
    EXPECT_FALSE(r.calls.join(' ').contains(QStringLiteral("log")));

    r = Recorder{};
    // Without a lock or a history, an empty page is reported as printing being switched off for
    // the location.
    r.answer = [&] { return answer(QString(), std::nullopt); };
    r.print();
    EXPECT_EQ(r.shown.last(), QStringLiteral("error: Printing is not enabled for this location."));

    r = Recorder{};
    r.answer = [&] { return answer(QStringLiteral("<p>x</p>"), std::nullopt); };
    r.print();
    EXPECT_TRUE(r.calls.contains(QStringLiteral("log 9 invoice"))) << "no document type logs an invoice";
}

class SaleDocumentSandboxTest : public SandboxTest
{
protected:
    // GoogleTest runs the fixture's constructor before SetUp(), so the request to sign in is
    // already in place by then.
    SaleDocumentSandboxTest() { setup_.signIn = true; }
};

TEST_F(SaleDocumentSandboxTest, PrintPageHistoryAndLock)
{
    // Takes the sale with the lowest id of business 1, so the test does not depend on a fixed id.
    // It must not have been printed yet, as the count is expected to start at 0.
    const auto sale = serverRow("SELECT id, invoice_no FROM transactions WHERE business_id = 1 ORDER BY id LIMIT 1");
    ASSERT_TRUE(sale.has_value());
    // JSON numbers arrive as doubles, which hold whole numbers exactly up to 2^53, so the cast
    // loses nothing for ordinary row ids.
    const qint64 id = qint64(sale->value(QStringLiteral("id")).toDouble());
    SalesWorkflowService service(container().read(dioProvider));
    QJsonObject page = awaitTask(service.getPrintHtml(id, false, std::nullopt, false));
    EXPECT_TRUE(page.value(QStringLiteral("receipt")).toObject().value(QStringLiteral("html_content")).toString().contains(
        sale->value(QStringLiteral("invoice_no")).toString()));
    EXPECT_EQ(page.value(QStringLiteral("print_history")).toObject().value(QStringLiteral("count")).toInt(), 0);
    // Fetching the page does not count as a print; logPrint() does. Three logs therefore give a
    // count of exactly 3 although the page is fetched as well, and at that count the reply is
    // locked.
    for (int i = 0; i < 3; ++i)
        awaitTask(service.logPrint(id, QStringLiteral("invoice")));
    page = awaitTask(service.getPrintHtml(id, false, std::nullopt, false));
    EXPECT_EQ(page.value(QStringLiteral("print_history")).toObject().value(QStringLiteral("count")).toInt(), 3);
    EXPECT_TRUE(page.value(QStringLiteral("print_history")).toObject().value(QStringLiteral("locked")).toBool());
    // Slips have a history of their own.
    page = awaitTask(service.getPrintHtml(id, false, std::nullopt, true));
    EXPECT_EQ(page.value(QStringLiteral("document_type")).toString(), QStringLiteral("package_slip"));
    EXPECT_FALSE(page.value(QStringLiteral("print_history")).toObject().value(QStringLiteral("locked")).toBool());
    try {
        awaitTask(service.getPrintHtml(999999, false, std::nullopt, false));
        // FAIL() records the failure and returns from the test; by default it does not throw, so
        // the catch below does not swallow it.
        FAIL() << "an unknown sale printed";
    } catch (const std::exception& e) {
        EXPECT_EQ(QString::fromUtf8(e.what()), QStringLiteral("Sale not found."));
        // The server did answer here, so its refusal must not be classed as a network error.
        EXPECT_FALSE(isPrintNetworkError(e));
    }
}

// A PDF printer writing into `path`; one whose folder does not exist cannot
// take the page.
std::unique_ptr<QPrinter> pdfPrinter(const QString& path)
{
    // The caller gets ownership. The dialog is given a factory rather than a printer, so each
    // print can have a new one.
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    printer->setOutputFormat(QPrinter::PdfFormat);
    printer->setOutputFileName(path);
    return printer;
}

TEST(ReceiptHtmlDialog, ShowsTheFragmentWithoutRunningItsScripts)
{
    // The slash is added only where it is missing, and an empty base becomes "/". It matters
    // because a relative address is resolved against the part of the base up to its last slash.
    EXPECT_EQ(ReceiptHtmlDialog::baseWithSlash(QString()), QStringLiteral("/"));
    EXPECT_EQ(ReceiptHtmlDialog::baseWithSlash(QStringLiteral("http://a.example")), QStringLiteral("http://a.example/"));
    EXPECT_EQ(ReceiptHtmlDialog::baseWithSlash(QStringLiteral("http://a.example/")), QStringLiteral("http://a.example/"));

    QTemporaryDir dir;
    int printed = 0;
    // The counter is captured by reference and lives in the closure, not in the coroutine's frame,
    // so the closure and `printed` must both outlive a running call.
    auto logged = [&printed]() -> QCoro::Task<void> {
        ++printed;
        co_return;
    };
    ReceiptHtmlDialog dialog(QStringLiteral("INV/9"),
                             QStringLiteral("<p id=\"x\">Receipt</p><script>document.title='ran';</script>"),
                             QStringLiteral("http://127.0.0.1:1"), logged);
    dialog.setPrinterForTests([&] { return pdfPrinter(dir.filePath(QStringLiteral("receipt.pdf"))); });
    // Printing is barred until the page has loaded; otherwise a click could print a blank sheet.
    EXPECT_FALSE(dialog.printButton()->isEnabled());
    dialog.show();
    ASSERT_TRUE(waitUntil([&] { return dialog.isReady(); }, 30000));
    EXPECT_TRUE(dialog.printButton()->isEnabled());
    ASSERT_NE(dialog.view(), nullptr);
    // The script in the fragment would change the title to "ran", so the title shows whether it
    // was executed.
    EXPECT_NE(dialog.view()->title(), QStringLiteral("ran"));
    // Prints twice to show that the dialog can be used again. The wait at the end of each round is
    // needed because a click on a disabled button is ignored.
    for (int n = 1; n <= 2; ++n) {
        QTest::mouseClick(dialog.printButton(), Qt::LeftButton);
        ASSERT_TRUE(waitUntil([&] { return printed == n; }, 30000)) << "each print runs the after-print action";
        ASSERT_TRUE(waitUntil([&] { return dialog.printButton()->isEnabled(); }));
    }
    EXPECT_GT(QFileInfo(dir.filePath(QStringLiteral("receipt.pdf"))).size(), 0);
    EXPECT_TRUE(dialog.lastPrintError().isEmpty());
}

// What a page of the server's may fetch: the server's own origin and inline
// data, nothing else (a template naming another site, a local file, a script URL).
TEST(ReceiptHtmlDialog, PagesFetchOnlyFromTheServerAndInlineData)
{
    // The base has a path, yet files outside it are allowed: what counts is the origin, meaning
    // scheme, host and port.
    const QString base = QStringLiteral("https://pos.example.com/desktop");
    // Host names ignore case and port 443 is the default for https, so the second row is still the
    // same origin. The refused rows differ in port, scheme or host. One host merely begins with
    // the server's name, and the blob address names the server but has a scheme that is not let
    // through.
    const struct {
        const char* url;
        bool allowed;
    } cases[] = {
        {"https://pos.example.com/uploads/logo.png", true},
        {"https://POS.example.com:443/css/print.css", true},
        {"data:image/png;base64,iVBORw0KGgo=", true},
        {"about:blank", true},
        {"https://pos.example.com:8443/x.png", false},
        {"http://pos.example.com/x.png", false},
        {"https://cdn.example.net/track.js", false},
        {"https://pos.example.com.evil.example/x.png", false},
        {"https://user@evil.example/x.png", false},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"blob:https://pos.example.com/1d2c", false},
        {"qrc:/images/x.png", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ReceiptHtmlDialog::isServerResource(QUrl(QString::fromLatin1(c.url)), base), c.allowed) << c.url;
    // With no base there is no origin to compare with, so even an ordinary https address is
    // refused while inline data still passes.
    EXPECT_FALSE(ReceiptHtmlDialog::isServerResource(QUrl(QStringLiteral("https://pos.example.com/x")), QString()))
        << "no server configured: nothing but inline data";
    EXPECT_TRUE(ReceiptHtmlDialog::isServerResource(QUrl(QStringLiteral("data:text/css,p{}")), QString()));
}

// Every HTML window (a sale's invoice, the register details, a purchase, a
// web report) runs no script and fetches nothing from another origin: a
// picture of the server's is asked for; a picture, a style sheet or a frame
// of another site never is.
TEST(ReceiptHtmlDialog, APageRunsNoScriptAndFetchesNothingOffTheServer)
{
    // Both listen on a free port chosen by the system and count connections, one as the receipt's
    // server and the other as a foreign site.
    QTcpServer server, elsewhere;
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost));
    ASSERT_TRUE(elsewhere.listen(QHostAddress::LocalHost));
    int toServer = 0, toElsewhere = 0;
    QObject::connect(&server, &QTcpServer::newConnection, [&] {
        // One signal may stand for several waiting connections, so the loop takes them until none
        // is left. They are closed unanswered, since the test needs only the attempt and not a
        // picture.
        while (QTcpSocket* s = server.nextPendingConnection()) {
            ++toServer;
            s->close();
        }
    });
    QObject::connect(&elsewhere, &QTcpServer::newConnection, [&] {
        while (QTcpSocket* s = elsewhere.nextPendingConnection()) {
            ++toElsewhere;
            s->close();
        }
    });
    // The two addresses differ in host name and port, so they are separate origins although both
    // lead to this machine.
    const QString base = QStringLiteral("http://127.0.0.1:%1").arg(server.serverPort());
    const QString other = QStringLiteral("http://localhost:%1").arg(elsewhere.serverPort());
    // arg() replaces each %1, so the first picture, the style sheet and the frame point to the
    // foreign site. The last picture has a path alone and resolves against the base.
    const QString html = QStringLiteral("<p>Invoice</p><img src=\"%1/pixel.png\">"
                                        "<link rel=\"stylesheet\" href=\"%1/print.css\">"
                                        "<iframe src=\"%1/frame.html\"></iframe>"
                                        "<script>document.title='ran';</script><img src=\"/uploads/logo.png\">")
                             .arg(other);
    ReceiptHtmlDialog dialog(QStringLiteral("INV/1"), html, base, {});
    dialog.show();
    // An error also ends the wait, so a failed load does not use up the whole 30 seconds.
    ASSERT_TRUE(waitUntil([&] { return dialog.isReady() || !dialog.errorText().isEmpty(); }, 30000));
    // This is the counter-check for the next line: a page that fetched nothing at all would also
    // leave `toElsewhere` at 0.
    ASSERT_TRUE(waitUntil([&] { return toServer > 0; }, 30000)) << "the server's picture is asked for";
    EXPECT_EQ(toElsewhere, 0) << "nothing is fetched from another origin";
    ASSERT_NE(dialog.view(), nullptr);
    EXPECT_NE(dialog.view()->title(), QStringLiteral("ran"));
}

// The print is logged on the server once the printer took the page, never
// for a print the printer refused or the user cancelled.
TEST(ReceiptHtmlDialog, OnlyAPrintThatHappenedRunsTheAfterPrintAction)
{
    QTemporaryDir dir;
    int printed = 0;
    auto logged = [&printed]() -> QCoro::Task<void> {
        ++printed;
        co_return;
    };
    ReceiptHtmlDialog dialog(QStringLiteral("INV/9"), QStringLiteral("<p>Receipt</p>"), QString(), logged);
    dialog.show();
    // The page must be loaded first, as the calls below go straight to printPage() without the
    // button that is disabled until then.
    ASSERT_TRUE(waitUntil([&] { return dialog.isReady(); }, 30000));

    // No printer stands for a user who closed the print dialog. That is not a failure, so neither
    // the after-print action nor an error message may follow.
    dialog.setPrinterForTests([] { return std::unique_ptr<QPrinter>(); }); // the print dialog cancelled
    awaitTask(dialog.printPage());
    EXPECT_EQ(printed, 0);
    EXPECT_TRUE(dialog.lastPrintError().isEmpty());

    // The file cannot be created because its folder does not exist. Unlike a cancelled print this
    // leaves an error text, and the dialog must be ready for another attempt afterwards.
    dialog.setPrinterForTests([&] { return pdfPrinter(dir.filePath(QStringLiteral("no-such-folder/receipt.pdf"))); });
    awaitTask(dialog.printPage());
    EXPECT_EQ(printed, 0) << "a refused print is not logged";
    EXPECT_EQ(dialog.lastPrintError(), QStringLiteral("The printer did not take the document, so it was not printed."));
    EXPECT_TRUE(dialog.printButton()->isEnabled());
    EXPECT_FALSE(dialog.isPrinting());
}

TEST(InvoiceWebView, OfflineShowsStoredCopyOrLocalPdfOrWhy)
{
    // The first word of the title and the spaces after it are dropped, and the rest is kept as it
    // is: "Fatura  FT 1" with two spaces gives "FT 1", inner space included.
    EXPECT_EQ(InvoiceWebViewDialogDesktop::invoiceNumberOf(QStringLiteral("Invoice INV/0007")), QStringLiteral("INV/0007"));
    EXPECT_EQ(InvoiceWebViewDialogDesktop::invoiceNumberOf(QStringLiteral("Fatura  FT 1")), QStringLiteral("FT 1"));
    const QUrl server(QStringLiteral("https://pos.example.com/"));
    EXPECT_TRUE(InvoiceWebViewDialogDesktop::isOnServer(QUrl(QStringLiteral("https://pos.example.com/invoice/7")), server));
    EXPECT_FALSE(InvoiceWebViewDialogDesktop::isOnServer(QUrl(QStringLiteral("https://evil.example/invoice")), server));
    // The host is the same, but plain http is not the server's https address.
    EXPECT_FALSE(InvoiceWebViewDialogDesktop::isOnServer(QUrl(QStringLiteral("http://pos.example.com/")), server));

    Recorder r;
    r.connected = false;
    {
        // The address is empty and the recorder offline, so loading begins in the constructor and
        // the dialog need not be shown. The title supplies the number for "stored INV/0007 2", and
        // 7 is the id in "pdf 7".
        InvoiceWebViewDialogDesktop dialog(r.printing(), QString(), QStringLiteral("Invoice INV/0007"), 7);
        ASSERT_TRUE(waitUntil([&] { return !dialog.isLoading(); }, 10000));
        EXPECT_TRUE(dialog.showsPdf());
        EXPECT_TRUE(r.calls.contains(QStringLiteral("stored INV/0007 2")));
        int pdfPrints = 0;
        // The first callback receives the PDF's bytes and counts the print, so exactly one call
        // shows that printInvoice() took the PDF route.
        dialog.setPrintForTests([&](const QByteArray&) { return ++pdfPrints; }, [] { return true; });
        awaitTask(dialog.printInvoice());
        EXPECT_EQ(pdfPrints, 1);
        EXPECT_EQ(r.calls.count(QStringLiteral("pdf 7")), 1) << "the shown PDF prints, not a new one";
    }
    // The recorder is reused: its hooks read the field at call time, so the next dialog finds
    // neither a stored copy nor a local PDF.
    r.localFails = true;
    InvoiceWebViewDialogDesktop failing(r.printing(), QString(), QStringLiteral("Invoice INV/0007"), 7);
    ASSERT_TRUE(waitUntil([&] { return !failing.isLoading(); }, 10000));
    EXPECT_EQ(failing.errorText(),
              QStringLiteral("No internet, and this invoice is not saved on this computer. Connect to the internet to see it."));

    // A second load error does not run the offline view again.
    r.localFails = false;
    r.connected = true;
    // The earlier dialogs have already recorded "stored INV/0007 2", which would spoil the count
    // at the end.
    r.calls.clear();
    InvoiceWebViewDialogDesktop online(r.printing(), QStringLiteral("https://elsewhere.example/i/7"),
                                       QStringLiteral("Invoice INV/0007"), 7);
    // The address is not on the server, so the constructor has already turned to the offline view.
    // A load error reported on top of that must not start it again, hence exactly one stored
    // lookup.
    online.loadFailed();
    ASSERT_TRUE(waitUntil([&] { return !online.isLoading(); }, 10000));
    EXPECT_EQ(r.calls.count(QStringLiteral("stored INV/0007 2")), 1) << "a page off the server is not loaded";
}

} // namespace

namespace {

// MORQUENT_SCREENSHOT_DIR=/tmp/shots-receipts ./test_core_printing_web_views --gtest_filter=*Screenshots*
TEST(WebViewsScreenshots, Screenshots)
{
    const QString out = qEnvironmentVariable("MORQUENT_SCREENSHOT_DIR");
    if (out.isEmpty())
        GTEST_SKIP() << "set MORQUENT_SCREENSHOT_DIR to render the dialogs";
    const QString receipt = QStringLiteral(
        "<div class=\"ticket\"><p style=\"text-align:center\"><b>Oasis Market</b><br>12 King Street<br>Invoice</p>"
        "<table width=\"100%\"><tr><th align=\"left\">Item</th><th>Qty</th><th align=\"right\">Total</th></tr>"
        "<tr><td>Arabica Coffee</td><td align=\"center\">2</td><td align=\"right\">25.00</td></tr>"
        "<tr><td>قهوة عربية</td><td align=\"center\">1</td><td align=\"right\">12.50</td></tr></table>"
        "<p style=\"text-align:right\"><b>Total 37.50 QAR</b></p></div>");
    for (const char* lang : {"en", "ar"}) {
        QWidget host;
        host.setLocale(l10n::interfaceLocale(QString::fromLatin1(lang)));
        host.setLayoutDirection(l10n::interfaceLocale(QString::fromLatin1(lang)).textDirection());
        ReceiptHtmlDialog dialog(QStringLiteral("INV-2026-0042"), receipt, QStringLiteral("http://127.0.0.1:1"), {}, &host);
        // Qt does not pass a layout direction on to a child that is a window of its own, so the
        // dialog has to be given it directly.
        dialog.setLayoutDirection(host.layoutDirection());
        dialog.show();
        waitUntil([&] { return dialog.isReady(); }, 30000);
        // The condition is never true, so this is a plain pause of 800 ms with events still
        // running, which gives the loaded page time to be painted before the grab.
        waitUntil([] { return false; }, 800);
        dialog.grab().save(QStringLiteral("%1/receipt_html_dialog_%2.png").arg(out, QString::fromLatin1(lang)));

        Recorder r;
        r.connected = false;
        // With no stored copy and a failing local PDF, the picture shows the window with its
        // explanation instead of a document.
        r.localFails = true;
        InvoiceWebViewDialogDesktop offline(r.printing(), QString(), QStringLiteral("Invoice INV-2026-0042"), 7, &host);
        offline.setLayoutDirection(host.layoutDirection());
        offline.show();
        waitUntil([&] { return !offline.isLoading(); }, 10000);
        waitUntil([] { return false; }, 300);
        offline.grab().save(QStringLiteral("%1/invoice_web_view_offline_%2.png").arg(out, QString::fromLatin1(lang)));
    }
}

// The reprint guard's own dialogs (the program's, not a test's stand-ins):
// the lock of a document printed too often and the question before a
// reprint, in English light and Arabic dark, each drawn while it waits for
// the user and then closed.
TEST(WebViewsScreenshots, ReprintDialogsScreenshots)
{
    const QString out = qEnvironmentVariable("MORQUENT_SCREENSHOT_DIR");
    if (out.isEmpty())
        GTEST_SKIP() << "set MORQUENT_SCREENSHOT_DIR to render the dialogs";
    // The theme is applied to a QApplication, while instance() is typed as the QCoreApplication
    // base.
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    AppFonts::load();
    const struct {
        const char* lang;
        bool dark;
        const char* who; // the server's name of the last printer
    } looks[] = {{"en", false, "Ana Silva"}, {"ar", true, "سارة علي"}};
    for (const auto& look : looks) {
        const QString who = QString::fromUtf8(look.who);
        // Two histories for the two dialogs: `locked` leads to the refusal, while `printed` has a
        // count but no lock and so leads to the question.
        const QJsonObject locked{{QStringLiteral("locked"), true}, {QStringLiteral("count"), 4},
                                 {QStringLiteral("last_printed_by"), who}};
        const QJsonObject printed{{QStringLiteral("count"), 2}, {QStringLiteral("last_printed_by"), who},
                                  {QStringLiteral("last_printed_at"), QStringLiteral("2026-12-29 09:30")}};
        AppTheme::apply(*app, look.dark);
        const QLocale locale = l10n::interfaceLocale(QString::fromLatin1(look.lang));
        const QString suffix = QStringLiteral("%1_%2").arg(look.dark ? "dark" : "light", QString::fromLatin1(look.lang));
        // As the program sets a language: its locale and reading direction for every window.
        QLocale::setDefault(locale);
        QApplication::setLayoutDirection(locale.textDirection());
        QWidget screen;
        screen.setLocale(locale);
        screen.setLayoutDirection(locale.textDirection());
        screen.resize(1366, 768);
        screen.show();
        const struct {
            QJsonObject history;
            const char* name;
        } dialogs[] = {{locked, "reprint_locked"}, {printed, "reprint_question"}};
        for (const auto& d : dialogs) {
            Recorder r;
            r.answer = [&] { return answer(QStringLiteral("<p>x</p>"), d.history); };
            SaleDocumentPrinting printing = r.printing();
            // Changes this copy of the hooks alone; fetching the page and showing a result still
            // go through the recorder.
            printing.showLocked = nullptr; // the program's own dialogs
            printing.confirmReprint = nullptr;
            QStringList left;
            bool shot = false;
            QTimer poll;
            // The dialog is modal and holds up printSaleDocument() until it is closed, so the
            // picture has to be taken from a timer that fires inside the dialog's own event loop.
            QObject::connect(&poll, &QTimer::timeout, [&] {
                auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
                // The timer can fire before the box is open, or while it is not yet visible; the
                // next tick tries again.
                if (!box || !box->isVisible())
                    return;
                // Stopped before the pause, because waitUntil() runs events and another tick would
                // enter this handler a second time.
                poll.stop();
                waitUntil([] { return false; }, 300);
                box->grab().save(QStringLiteral("%1/%2_%3.png").arg(out, QString::fromLatin1(d.name), suffix));
                // Looks for untranslated text in the Arabic run. In the English run `left` stays
                // empty, so the comparison below holds there by itself.
                if (QLatin1String(look.lang) == QLatin1String("ar"))
                    left = englishLeftIn(box);
                shot = true;
                // Closes the box so that the waiting print can return. For the question this also
                // means "no", so no receipt window follows.
                box->reject();
            });
            // Must be running before the print starts, as the next call does not return while the
            // dialog is open.
            poll.start(50);
            awaitTask(printSaleDocument(&screen, printing, 9, QStringLiteral("INV-2026-0042"), std::nullopt, false));
            EXPECT_TRUE(shot) << d.name;
            EXPECT_EQ(left, QStringList()) << d.name << " " << suffix.toStdString();
        }
    }
    // Theme, default locale and reading direction belong to the whole process, so they are set
    // back to light, English and left to right for tests that run afterwards.
    AppTheme::apply(*app, false);
    QLocale::setDefault(QLocale(QLocale::English));
    QApplication::setLayoutDirection(Qt::LeftToRight);
}

} // namespace
