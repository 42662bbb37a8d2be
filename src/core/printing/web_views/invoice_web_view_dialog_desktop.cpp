/*
 * Shows one invoice in a dialog and prints it, using the server's page when connected and stored
 * data otherwise. The constructor builds a stack of progress ring, error label and, where a web
 * backend is loaded, a web view, then starts either the page load or showOffline(). A failed load
 * also ends in showOffline(), which tries the stored receipt first and a locally made PDF second.
 * offlineShown_ makes that switch one-way, so late events from the server page can't undo it.
 * printInvoice() follows what is on show: a previewed PDF is printed directly, a page goes through
 * the web view, with a local PDF as fallback.
 */
#include "core/printing/web_views/invoice_web_view_dialog_desktop.h"

#include "core/logging/logger.h"
#include "core/plugins/plugin_loader.h"
#include "core/plugins/print_backend.h"
#include "core/plugins/web_view_backend.h"
#include "core/widgets/dialog_fit.h"
#include "core/widgets/progress_ring.h"
#include "core/printing/service/pdf_printing.h"
#include "core/printing/views/receipt_preview_screen_desktop.h"
#include "core/printing/web_views/receipt_html_dialog.h"
#include "core/printing/web_views/web_page_printing.h"
#include "generated/l10n/s.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QPrinter>
#include <QPushButton>
#include <QRegularExpression>
#include <QStackedWidget>
#include <QVBoxLayout>

// Strips the leading word and the whitespace after it, so "Invoice 2024/15" gives "2024/15". The
// match is case-sensitive and anchored at the start; a title without that prefix comes back
// unchanged.
QString InvoiceWebViewDialogDesktop::invoiceNumberOf(const QString& title)
{
    static const QRegularExpression kPrefix(QStringLiteral("^(Fatura|Invoice)\\s+"));
    QString number = title;
    number.remove(kPrefix);
    return number;
}

// Compares scheme, host and port, never the path. A missing port is filled in from the scheme, so
// an https URL without a port equals one with :443, while http against https already fails on the
// scheme. An invalid URL on either side or a server without a host gives false.
bool InvoiceWebViewDialogDesktop::isOnServer(const QUrl& url, const QUrl& server)
{
    if (!url.isValid() || !server.isValid() || server.host().isEmpty())
        return false;
    return url.scheme() == server.scheme() && url.host().compare(server.host(), Qt::CaseInsensitive) == 0
           && url.port(url.scheme() == QLatin1String("https") ? 443 : 80)
                  == server.port(server.scheme() == QLatin1String("https") ? 443 : 80);
}

InvoiceWebViewDialogDesktop::InvoiceWebViewDialogDesktop(SaleDocumentPrinting printing, QString invoiceUrl,
                                                         QString title, qint64 saleId, QWidget* parent)
    : QDialog(parent), printing_(std::move(printing)), title_(std::move(title)), saleId_(saleId)
{
    setObjectName(QStringLiteral("invoiceWebView"));
    setWindowTitle(title_);
    setMaximumSize(500, 700);
    resize(500, 700);
    auto* root = new QVBoxLayout(this);
    root->addSpacing(12);
    stack_ = new QStackedWidget(this);
    ring_ = new QWidget(stack_);
    auto* ringLayout = new QHBoxLayout(ring_);
    ringLayout->addStretch();
    ringLayout->addWidget(new ProgressRing(ring_, 32));
    ringLayout->addStretch();
    error_ = new QLabel(stack_);
    error_->setAlignment(Qt::AlignCenter);
    error_->setWordWrap(true);
    error_->setStyleSheet(QStringLiteral("QLabel{color:#C42B1C;}"));
    // Without a baseUrl callback this is an empty URL, which isOnServer() refuses, so no server
    // page can then be loaded.
    const QUrl server(printing_.baseUrl ? printing_.baseUrl() : QString());
    // The first widget added to a QStackedWidget becomes its current one, so the ring shows until
    // something else is selected.
    stack_->addWidget(ring_);
    stack_->addWidget(error_);
    const bool connected = printing_.isConnected && printing_.isConnected();
    // Goes only where the configured server is (and to the stored receipt
    // once it is shown); opens no windows.
    WebViewOptions options;
    // The server URL is copied in, but allowLocalDocument_ is captured as a pointer, so the flag
    // showOffline() sets later is seen here. Until then only the server check decides.
    options.acceptNavigation = [server, local = allowLocalDocument_](const QUrl& url, WebNavigation how, bool) {
        if (*local && (url.scheme() == QLatin1String("data") || url.isEmpty() || url.scheme() == QLatin1String("about")))
            return true;
        if (*local && how == WebNavigation::other)
            return true;
        const bool ok = isOnServer(url, server);
        if (!ok)
            logger().warning(QStringLiteral("[InvoiceWebView] Refused to open a page outside the server: ") + url.host());
        return ok;
    };
    // The page and what it fetches (pictures, style sheets, frames) come
    // from the configured server or are inline data; an invoice template
    // that names another site loads nothing from it. It runs no script.
    options.javascript = false;
    options.acceptRequest = [base = server.toString()](const QUrl& url) {
        const bool ok = ReceiptHtmlDialog::isServerResource(url, base);
        if (!ok)
            logger().warning(QStringLiteral("[InvoiceWebView] Refused a resource outside the server: ") + url.host());
        return ok;
    };
    options.context = this;
    if (connected) {
        options.loadFinished = [this](bool ok) {
            if (!ok)
                loadFailed();
        };
        // The page is revealed at its first non-empty URL, without waiting for the load to finish.
        // The offlineShown_ test keeps a late change from replacing the offline view or error
        // text.
        options.urlChanged = [this](const QUrl& url) {
            if (!url.isEmpty() && !offlineShown_) {
                loading_ = false;
                stack_->setCurrentWidget(view_->widget());
            }
        };
    }
    // Without a web backend view_ stays null; the dialog then goes offline even when connected,
    // and showOffline() passes over the stored HTML and uses the PDF.
    if (WebViewBackend* web = plugins::backend<WebViewBackend>(kWebViewModule)) {
        view_ = web->createView(stack_, std::move(options));
        stack_->addWidget(view_->widget());
    }
    root->addWidget(stack_, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    const S& s = S::of(parent);
    print_ = new QPushButton(s.common_print(), this);
    print_->setObjectName(QStringLiteral("invoiceWebViewPrint"));
    auto* close = new QPushButton(s.common_close(), this);
    buttons->addWidget(print_);
    buttons->addWidget(close);
    root->addLayout(buttons);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    connect(print_, &QPushButton::clicked, this, [this] { running_.emplace(printInvoice()); });

    if (connected && view_) {
        const QUrl target(invoiceUrl);
        if (isOnServer(target, server)) {
            view_->load(target);
        } else {
            logger().warning(QStringLiteral("[InvoiceWebView] The invoice page is not on the configured server."));
            loadFailed();
        }
    } else {
        running_.emplace(showOffline());
    }
    fitToScreen(this);
}

InvoiceWebViewDialogDesktop::~InvoiceWebViewDialogDesktop() = default;

// Empty unless the error label is the page on show, so text left in a hidden label is not
// reported.
QString InvoiceWebViewDialogDesktop::errorText() const
{
    return stack_->currentWidget() == error_ ? error_->text() : QString();
}

// Does nothing once the offline path has begun, so a failure reported for the stored document
// can't start it again.
void InvoiceWebViewDialogDesktop::loadFailed()
{
    if (!offlineShown_)
        running_.emplace(showOffline());
}

void InvoiceWebViewDialogDesktop::setError(const QString& text)
{
    loading_ = false;
    error_->setText(text);
    stack_->setCurrentWidget(error_);
}

// Keeping the bytes in pdf_ is what makes printInvoice() print this PDF instead of the web view.
// Slashes are replaced because they would act as path separators: "Invoice 2024/15" becomes
// "Invoice 2024_15.pdf".
void InvoiceWebViewDialogDesktop::showPreview(const QByteArray& pdf)
{
    pdf_ = pdf;
    QString fileName = title_;
    fileName.replace(QLatin1Char('/'), QLatin1Char('_'));
    preview_ = new ReceiptPreviewScreenDesktop(pdf, fileName + QStringLiteral(".pdf"), stack_);
    stack_->addWidget(preview_);
    stack_->setCurrentWidget(preview_);
    loading_ = false;
}

QCoro::Task<void> InvoiceWebViewDialogDesktop::showOffline()
{
    if (offlineShown_)
        co_return;
    // Set before the first co_await, so a second call or a late urlChanged during the wait already
    // finds it true.
    offlineShown_ = true;
    // The dialog can be destroyed while the coroutine is suspended. The pointer then turns null,
    // and it must be tested after each await before a member is touched.
    QPointer<QDialog> self(this);
    stack_->setCurrentWidget(ring_);
    const QString invoiceNo = invoiceNumberOf(title_);
    const qint64 location = printing_.selectedLocationId ? printing_.selectedLocationId().value_or(0) : 0;
    std::optional<QString> html;
    try {
        html = co_await printing_.storedReceipt(invoiceNo, location);
    } catch (const std::exception&) {
        // A receipt that can't be read counts as one that isn't stored, and the PDF is tried next.
        html.reset();
    }
    if (!self)
        co_return;
    // The flag has to be set before setHtml(), because acceptNavigation otherwise refuses the
    // data: or about: URL of a local document.
    if (html && view_) {
        // The stored copy is data: shown with scripts off.
        *allowLocalDocument_ = true;
        view_->setJavascriptEnabled(false);
        const QString base = printing_.baseUrl ? printing_.baseUrl() : QString();
        view_->setHtml(ReceiptHtmlDialog::documentFor(*html, base), QUrl(ReceiptHtmlDialog::baseWithSlash(base)));
        stack_->setCurrentWidget(view_->widget());
        loading_ = false;
        co_return;
    }
    QByteArray pdf;
    bool failed = false;
    try {
        pdf = co_await printing_.localPdf(saleId_);
    } catch (const std::exception&) {
        failed = true;
    }
    if (!self)
        co_return;
    if (failed) {
        setError(S::of(this).printing_invoiceNotStoredToView());
        co_return;
    }
    showPreview(pdf);
}

// Returns false when no printer was chosen. The test hook, if set, replaces both the printer
// dialog and the printing.
bool InvoiceWebViewDialogDesktop::printPdf(const QByteArray& pdf)
{
    if (pdfPrintForTests_)
        return pdfPrintForTests_(pdf);
    const std::unique_ptr<QPrinter> printer =
        plugins::choosePrinter(this, title_, [](QDialog& dialog) { fitToScreen(&dialog); });
    if (!printer)
        return false;
    printPdfOnPrinter(*printer, pdf, title_);
    return true;
}

QCoro::Task<void> InvoiceWebViewDialogDesktop::printInvoice()
{
    if (busy_)
        co_return;
    // This path leaves before busy_ is set, and cancelling the printer dialog simply ends it.
    if (!pdf_.isEmpty()) {
        printPdf(pdf_);
        co_return;
    }
    QPointer<QDialog> self(this);
    busy_ = true;
    print_->setEnabled(false);
    // The message is carried out of the handler because C++ doesn't allow co_await inside a catch
    // block, and the fallback below has to await.
    QString failure;
    try {
        bool printed = false;
        if (pagePrintForTests_) {
            printed = pagePrintForTests_();
        } else if (view_) {
            // The printer lives in the coroutine frame, so the raw pointer given to printWebPage()
            // stays valid across the await.
            const std::unique_ptr<QPrinter> printer =
                plugins::choosePrinter(this, title_, [](QDialog& dialog) { fitToScreen(&dialog); });
            if (!printer)
                printed = true; // cancelled: nothing to fall back to
            else if (!co_await printWebPage(view_, printer.get()))
                throw std::runtime_error("WebView print failed: the printer did not take the page");
            else
                printed = true;
        }
        // Reached with printed false when there is no web view or the test hook reports failure.
        // The wording contains "WebView", which sends it to the PDF fallback below.
        if (!printed)
            throw std::runtime_error("WebView print dialog failed: the page cannot be printed");
    } catch (const std::exception& e) {
        failure = QString::fromUtf8(e.what());
    }
    if (!failure.isEmpty() && self) {
        logger().error(QStringLiteral("WebView printing failed: ") + failure);
        bool fellBack = false;
        // The fallback is chosen by the text of the message, so rewording the exceptions above can
        // change the path. "WebView print failed: ..." leads to the local PDF, while a message
        // such as "Out of paper" matches nothing and goes straight to the warning box.
        if (failure.contains(QLatin1String("WebView")) || failure.contains(QLatin1String("SocketException"))
            || failure.contains(QLatin1String("TimeoutException")) || failure.contains(QLatin1String("HttpException"))) {
            try {
                // The roll receipt, whatever print format is chosen.
                const QByteArray pdf = co_await (printing_.localRollPdf ? printing_.localRollPdf(saleId_) : printing_.localPdf(saleId_));
                if (self)
                    fellBack = printPdf(pdf) || true;
            } catch (const std::exception& e) {
                logger().error(QStringLiteral("Local PDF fallback also failed: "), e);
            }
        }
        // Shown when the fallback was not tried or threw. The text is the first failure, not the
        // fallback's, which is only logged.
        if (!fellBack && self) {
            const S& s = S::of(this);
            QMessageBox box(QMessageBox::Warning, s.receipt_printError(failure), failure, QMessageBox::NoButton, this);
            box.setTextFormat(Qt::PlainText); // the server's or the printer's words
            fitToScreen(&box);
            box.addButton(s.common_close(), QMessageBox::RejectRole);
            box.exec();
        }
    }
    // Tested again because the dialog may also have gone during the fallback's await or the
    // message box's own event loop.
    if (self) {
        busy_ = false;
        print_->setEnabled(true);
    }
}

#include "moc_invoice_web_view_dialog_desktop.cpp"
