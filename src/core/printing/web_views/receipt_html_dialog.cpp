/*
 * Shows a fragment of receipt HTML in a web view without scripts and prints it on request. The
 * constructor stacks a waiting ring and an error label, adds the web view when its backend is
 * present, and loads the wrapped fragment; the load result then picks the visible page and enables
 * printing. One server test decides on both frames and resources. Printing is a coroutine that can
 * outlast the dialog, so its work after the wait is guarded.
 */
#include "core/printing/web_views/receipt_html_dialog.h"

#include "core/export/widgets/workflow_notices.h"
#include "core/logging/logger.h"
#include "core/plugins/plugin_loader.h"
#include "core/plugins/print_backend.h"
#include "core/plugins/web_view_backend.h"
#include "core/widgets/dialog_fit.h"
#include "core/widgets/progress_ring.h"
#include "core/printing/web_views/web_page_printing.h"
#include "generated/l10n/s.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPrinter>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

// The final slash matters because relative links drop the last path segment of their base:
// "img/a.png" against "/pos" gives "/img/a.png", against "/pos/" it gives "/pos/img/a.png".
QString ReceiptHtmlDialog::baseWithSlash(const QString& baseUrl)
{
    if (baseUrl.isEmpty())
        return QStringLiteral("/");
    return baseUrl.endsWith(QLatin1Char('/')) ? baseUrl : baseUrl + QLatin1Char('/');
}

QString ReceiptHtmlDialog::documentFor(const QString& html, const QString& baseUrl)
{
    QString base = baseWithSlash(baseUrl);
    // The base lands inside a quoted attribute, so both characters are escaped, the ampersand
    // first: the other order would escape the ampersand of a freshly written quote entity again.
    // The fragment itself goes into the body unchanged.
    base.replace(QLatin1Char('&'), QStringLiteral("&amp;")).replace(QLatin1Char('"'), QStringLiteral("&quot;"));
    return QStringLiteral("<!DOCTYPE html><html><head><meta charset=\"utf-8\"><base href=\"") + base
           + QStringLiteral("\"><style>body{margin:8px;font-family:Arial,sans-serif;background:#fff}@media print{body{margin:0}}"
                            "</style></head><body>")
           + html + QStringLiteral("</body></html>");
}

bool ReceiptHtmlDialog::isServerResource(const QUrl& url, const QString& baseUrl)
{
    const QString scheme = url.scheme().toLower();
    // Accepted before the server is looked at, so inline pictures load even when the base URL is
    // empty.
    if (scheme == QLatin1String("data") || scheme == QLatin1String("about"))
        return true;
    const QUrl server(baseWithSlash(baseUrl));
    // An empty base URL has become "/", which has no host, so only inline content passes then.
    if (server.host().isEmpty())
        return false;
    // A port left out counts as the scheme's default: with https, a URL without a port matches a
    // server written with port 443, but not one with 8443.
    return scheme == server.scheme().toLower() && url.host().compare(server.host(), Qt::CaseInsensitive) == 0
           && url.port(scheme == QLatin1String("https") ? 443 : 80)
                  == server.port(server.scheme() == QLatin1String("https") ? 443 : 80);
}

ReceiptHtmlDialog::ReceiptHtmlDialog(QString title, QString html, QString baseUrl, std::function<QCoro::Task<void>()> afterPrint,
                                     QWidget* parent)
    : QDialog(parent), title_(std::move(title)), afterPrint_(std::move(afterPrint))
{
    setObjectName(QStringLiteral("receiptHtmlDialog"));
    setWindowTitle(title_);
    setMaximumSize(860, 820);
    resize(760, 760);
    auto* root = new QVBoxLayout(this);
    stack_ = new QStackedWidget(this);
    stack_->setFixedHeight(640);
    auto* ringPage = new QWidget(stack_);
    auto* ringLayout = new QHBoxLayout(ringPage);
    ringLayout->addStretch();
    ringLayout->addWidget(new ProgressRing(ringPage, 32));
    ringLayout->addStretch();
    error_ = new QLabel(stack_);
    error_->setAlignment(Qt::AlignCenter);
    error_->setWordWrap(true);
    stack_->addWidget(ringPage);
    stack_->addWidget(error_);
    root->addWidget(stack_);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    const S& s = S::of(parent);
    print_ = new QPushButton(s.common_print(), this);
    print_->setObjectName(QStringLiteral("receiptHtmlPrint"));
    print_->setProperty("accent", true);
    print_->setEnabled(false);
    close_ = new QPushButton(s.common_close(), this);
    close_->setObjectName(QStringLiteral("receiptHtmlClose"));
    buttons->addWidget(print_);
    buttons->addWidget(close_);
    root->addLayout(buttons);
    connect(close_, &QPushButton::clicked, this, &QDialog::reject);
    connect(print_, &QPushButton::clicked, this, [this] { calls_.start(printPage()); });

    // Shows what it was given and nothing else: no navigation away, no
    // scripts, no new windows, nothing fetched from another site.
    WebViewOptions options;
    options.javascript = false;
    // The base URL is captured by value since the callbacks run after the constructor's arguments
    // are gone. The main frame is judged by how the navigation began, not by its address: kinds
    // other than these three are refused even on the same server.
    options.acceptNavigation = [baseUrl](const QUrl& url, WebNavigation how, bool mainFrame) {
        if (mainFrame)
            return how == WebNavigation::typed || how == WebNavigation::other || how == WebNavigation::reload;
        const bool ok = isServerResource(url, baseUrl);
        if (!ok)
            logger().warning(QStringLiteral("[ReceiptHtmlDialog] Refused a frame outside the server: ") + url.host());
        return ok;
    };
    options.acceptRequest = [baseUrl](const QUrl& url) {
        const bool ok = isServerResource(url, baseUrl);
        if (!ok)
            logger().warning(QStringLiteral("[ReceiptHtmlDialog] Refused a resource outside the server: ") + url.host());
        return ok;
    };
    options.context = this;
    options.loadFinished = [this](bool ok) {
        // Once a load has succeeded, later results change nothing; after a failure, a later
        // success can still replace the error text.
        if (ready_)
            return;
        if (ok) {
            ready_ = true;
            stack_->setCurrentWidget(view_->widget());
            print_->setEnabled(true);
        } else {
            error_->setText(S::of(this).printing_documentNotShown());
            stack_->setCurrentWidget(error_);
        }
    };
    if (WebViewBackend* web = plugins::backend<WebViewBackend>(kWebViewModule)) {
        // The options must be complete before they are moved away, and view_ must be set before
        // the page loads, because loadFinished reads it.
        view_ = web->createView(stack_, std::move(options));
        stack_->addWidget(view_->widget());
        view_->setHtml(documentFor(html, baseUrl), QUrl(baseWithSlash(baseUrl)));
    } else {
        error_->setText(S::of(this).printing_documentNotShown());
        stack_->setCurrentWidget(error_);
    }
    fitToScreen(this);
}

ReceiptHtmlDialog::~ReceiptHtmlDialog() = default;

QString ReceiptHtmlDialog::errorText() const { return stack_->currentWidget() == error_ ? error_->text() : QString(); }

// Null means either that no printer was chosen or that choosing threw; the error is already shown
// in the second case, so the caller just stops.
std::unique_ptr<QPrinter> ReceiptHtmlDialog::choosePrinter()
{
    if (printerForTests_)
        return printerForTests_();
    try {
        return plugins::choosePrinter(this, title_, [this](QDialog& dialog) {
            fitToScreen(&dialog);
            dialog.setWindowTitle(title_);
        });
    } catch (const std::exception& e) {
        // No print support: said here, as a print the printer did not take is.
        lastPrintError_ = QString::fromUtf8(e.what());
        showWorkflowError(this, lastPrintError_);
        return nullptr;
    }
}

QCoro::Task<void> ReceiptHtmlDialog::printPage()
{
    if (!ready_ || printing_)
        co_return;
    std::unique_ptr<QPrinter> printer = choosePrinter();
    if (!printer)
        co_return;
    // The dialog may be deleted during the wait for the printer; this pointer then turns null and
    // no member is touched. The printer belongs to the coroutine, so it lives until the page has
    // been handled.
    QPointer<ReceiptHtmlDialog> self(this);
    // The after-print action (the server's print log) belongs to a print
    // that happened: it runs once the printer took the page, even when the
    // dialog has been closed meanwhile, and never for a failed print. This
    // call awaits it, so it is held where this call is (the dialog's scope).
    const std::function<QCoro::Task<void>()> afterPrint = afterPrint_;
    printing_ = true;
    print_->setEnabled(false);
    const bool printed = co_await printWebPage(view_, printer.get());
    if (self) {
        printing_ = false;
        print_->setEnabled(true);
        if (!printed) {
            lastPrintError_ = S::of(this).receipt_printNotTaken();
            showWorkflowError(this, lastPrintError_);
        }
    }
    if (printed && afterPrint) {
        QCoro::Task<void> after = afterPrint();
        co_await std::move(after);
    }
}

#include "moc_receipt_html_dialog.cpp"
