/*
 * Prints a sale's document from the server's page, or shows a copy stored or drawn locally.
 * Features fill a shared record of sources; a set of functions built over it looks the record up
 * at call time, and dialogs still unset get defaults when a print starts. The server's answer
 * passes the lock and reprint checks before it reaches the HTML dialog, while a plain invoice that
 * cannot reach the server takes the offline path. The calling widget may disappear during a wait,
 * and the print then stops quietly.
 */
#include "core/printing/web_views/sale_document_printing.h"

#include "core/widgets/bidi_text.h"

#include "generated/l10n/s.h"

#include "core/config/config_service.h"
#include "core/connectivity/connectivity_service.h"
#include "core/export/widgets/workflow_notices.h"
#include "core/l10n/language.h"
#include "core/providers/provider_container.h"
#include "core/utils/app_exception.h"
#include "core/widgets/dialog_fit.h"
#include "core/widgets/progress_ring.h"
#include "core/printing/service/print_network_error.h"
#include "core/printing/views/receipt_preview_screen_desktop.h"
#include "core/printing/web_receipt/web_receipt.h"
#include "core/printing/web_views/receipt_html_dialog.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include <utility>

namespace {

// Strings, even empty ones, and numbers become text, so 3 gives "3"; null, a boolean, an object,
// an array or an absent value gives the fallback.
QString textOr(const QJsonValue& v, const QString& fallback)
{
    if (v.isString())
        return v.toString();
    if (v.isDouble())
        return QString::number(v.toDouble());
    return fallback;
}

} // namespace

const Provider<SaleDocumentSources> saleDocumentSourcesProvider{
    QStringLiteral("saleDocumentSources"), [](Ref&) { return std::make_unique<SaleDocumentSources>(); }};

// An empty std::function converts to false, so its name is listed. A member added to the struct
// needs a pair here too, or installed() would call a set that lacks it complete.
QStringList SaleDocumentSources::missing() const
{
    QStringList out;
    for (const auto& [set, name] : {std::pair{bool(getPrintHtml), "getPrintHtml"}, std::pair{bool(logPrint), "logPrint"},
                                    std::pair{bool(localPdf), "localPdf"}, std::pair{bool(localRollPdf), "localRollPdf"},
                                    std::pair{bool(selectedLocationId), "selectedLocationId"}})
        if (!set)
            out << QLatin1String(name);
    return out;
}

namespace {

// One unset source blocks them all. The functions below call this when they run, not when they are
// built, so printing can be assembled before the sources are registered.
const SaleDocumentSources& sourcesOf(ProviderContainer& container)
{
    const SaleDocumentSources& sources = container.read(saleDocumentSourcesProvider);
    if (!sources.installed())
        throw AppException(S::of(nullptr).printing_salesNotSetUp());
    return sources;
}

} // namespace

// The functions keep a pointer to the container, which must outlive them. The dialogs and the
// language test stay empty here for fillDefaults.
SaleDocumentPrinting saleDocumentPrintingFor(ProviderContainer& container)
{
    ProviderContainer* c = &container;
    SaleDocumentPrinting p;
    p.isConnected = [c] { return c->read(isConnectedProvider).value(); };
    p.getPrintHtml = [c](qint64 id, bool deliveryNote, std::optional<qint64> layout, bool packageSlip) {
        return sourcesOf(*c).getPrintHtml(id, deliveryNote, layout, packageSlip);
    };
    p.logPrint = [c](qint64 id, QString type) { return sourcesOf(*c).logPrint(id, std::move(type)); };
    p.baseUrl = [c] { return c->read(configServiceProvider).value(QStringLiteral("OAUTH_BASE_URL")); };
    p.selectedLocationId = [c] { return sourcesOf(*c).selectedLocationId(); };
    // The store is a local of the coroutine, so it lives through the lookup. The captured pointer
    // lives in the function object, which the caller has to keep until the task ends;
    // showOfflineReceipt does so by taking its printing by value.
    p.storedReceipt = [c](QString invoiceNo, qint64 location) -> QCoro::Task<std::optional<QString>> {
        WebReceiptStore store = WebReceiptStore::of(*c);
        co_return co_await store.receiptHtml(invoiceNo, location);
    };
    p.localPdf = [c](qint64 id) { return sourcesOf(*c).localPdf(id); };
    p.localRollPdf = [c](qint64 id) { return sourcesOf(*c).localRollPdf(id); };
    return p;
}

namespace {

// Fills only what is empty, so replaced members survive and a second pass is harmless:
// printSaleDocument hands its filled set to showOfflineReceipt, which fills again.
void fillDefaults(SaleDocumentPrinting& p)
{
    if (!p.portuguese)
        p.portuguese = [](QWidget* w) { return l10n::canonicalLanguageCode(l10n::localeAt(w)) == QLatin1String("pt"); };
    if (!p.showProgress) {
        // Showing and hiding share this pointer and are set as a pair, so whoever supplies
        // showProgress must supply hideProgress too. The dialog deletes itself when closed, which
        // clears the pointer; hiding it after that does nothing.
        auto dialog = std::make_shared<QPointer<QDialog>>();
        p.showProgress = [dialog](QWidget* context) {
            auto* d = new QDialog(context->window(), Qt::Dialog | Qt::FramelessWindowHint);
            d->setAttribute(Qt::WA_DeleteOnClose);
            d->setModal(true);
            auto* l = new QHBoxLayout(d);
            l->addWidget(new ProgressRing(d, 36));
            *dialog = d;
            // show() returns at once, letting the request start; exec() would hold it back until
            // the dialog closed.
            d->show();
        };
        p.hideProgress = [dialog] {
            if (*dialog)
                (*dialog)->close();
        };
    }
    if (!p.showLocked)
        p.showLocked = [](QWidget* context, const QString& text) {
            QMessageBox box(QMessageBox::Warning, S::of(context).printing_reprintLockedTitle(), text, QMessageBox::NoButton, context);
            box.setTextFormat(Qt::PlainText); // the server's words
            fitToScreen(&box);
            box.addButton(S::of(context).common_close(), QMessageBox::RejectRole);
            box.exec();
        };
    if (!p.confirmReprint)
        p.confirmReprint = [](QWidget* context, const QString& question) {
            QMessageBox box(QMessageBox::Question, S::of(context).printing_alreadyPrintedTitle(), question, QMessageBox::NoButton, context);
            box.setTextFormat(Qt::PlainText); // it names the invoice
            fitToScreen(&box);
            box.addButton(S::of(context).common_cancel(), QMessageBox::RejectRole);
            QPushButton* again = box.addButton(S::of(context).printing_printAgain(), QMessageBox::AcceptRole);
            box.setDefaultButton(again);
            box.exec();
            return box.clickedButton() == again;
        };
    if (!p.showHtml)
        p.showHtml = [](QWidget* context, const QString& title, const QString& html, const QString& base,
                        std::function<QCoro::Task<void>()> afterPrint) {
            ReceiptHtmlDialog dialog(title, html, base, std::move(afterPrint), context);
            dialog.exec();
        };
    if (!p.showPdf)
        p.showPdf = [](QWidget* context, const QByteArray& pdf, const QString& fileName, const QString& closeText) {
            QDialog dialog(context);
            fitToScreen(&dialog);
            dialog.setMaximumSize(800, 700);
            dialog.resize(760, 680);
            auto* layout = new QVBoxLayout(&dialog);
            layout->addWidget(new ReceiptPreviewScreenDesktop(pdf, fileName, &dialog), 1);
            auto* close = new QPushButton(closeText, &dialog);
            QObject::connect(close, &QPushButton::clicked, &dialog, &QDialog::reject);
            auto* row = new QHBoxLayout;
            row->addStretch();
            row->addWidget(close);
            layout->addLayout(row);
            dialog.exec();
        };
    if (!p.showError)
        p.showError = [](QWidget* context, const QString& error) { showWorkflowError(context, error); };
}

} // namespace

// Tries the stored HTML first and draws the PDF only when there is none. Without a location from
// the sale or the program, the lookup uses 0.
QCoro::Task<void> showOfflineReceipt(QWidget* context, SaleDocumentPrinting printing, QString invoiceNo,
                                     std::optional<qint64> locationId, qint64 saleId)
{
    fillDefaults(printing);
    QPointer<QWidget> screen(context);
    const QString base = printing.baseUrl ? printing.baseUrl() : QString();
    const qint64 location = locationId ? *locationId : printing.selectedLocationId().value_or(0);
    std::optional<QString> html;
    try {
        html = co_await printing.storedReceipt(invoiceNo, location);
    } catch (const std::exception&) {
        html.reset(); // an unreadable copy counts as none
    }
    if (!screen)
        co_return;
    if (html) {
        // The empty last argument means that printing the stored copy logs nothing to the server.
        printing.showHtml(screen, invoiceNo, *html, base, {});
        co_return;
    }
    QByteArray pdf;
    bool failed = false;
    try {
        pdf = co_await printing.localPdf(saleId);
    } catch (const std::exception&) {
        failed = true;
    }
    if (!screen)
        co_return;
    if (failed) {
        printing.showError(screen, S::of(screen).printing_invoiceNotStored());
        co_return;
    }
    // A slash would read as a folder in the file name: "INV/1" gives "Fatura_INV_1.pdf".
    QString fileName = QStringLiteral("Fatura_") + invoiceNo + QStringLiteral(".pdf");
    fileName.replace(QLatin1Char('/'), QLatin1Char('_'));
    printing.showPdf(screen, pdf, fileName, S::of(screen).common_close());
}

QCoro::Task<void> printSaleDocument(QWidget* context, SaleDocumentPrinting printing, qint64 saleId, QString invoiceNo,
                                    std::optional<qint64> invoiceLayoutId, bool packageSlip, bool deliveryNote,
                                    std::optional<qint64> locationId)
{
    fillDefaults(printing);
    QPointer<QWidget> screen(context);
    // Only a plain invoice has an offline form; a slip or a note asks the server even while
    // disconnected, and a failure is shown.
    const bool plain = !packageSlip && !deliveryNote;
    if (plain && !printing.isConnected()) {
        co_await showOfflineReceipt(context, printing, invoiceNo, locationId, saleId);
        co_return;
    }
    printing.showProgress(context);
    QJsonObject answer;
    // The failure is kept for after the handler: co_await is not allowed inside a catch block, and
    // the progress dialog has to go on both paths.
    std::optional<QString> failure;
    bool network = false;
    try {
        answer = co_await printing.getPrintHtml(saleId, deliveryNote, invoiceLayoutId, packageSlip);
    } catch (const std::exception& e) {
        failure = withoutExceptionPrefix(QString::fromUtf8(e.what()));
        network = isPrintNetworkError(e);
    }
    printing.hideProgress();
    if (!screen)
        co_return;
    if (failure) {
        if (plain && network) {
            co_await showOfflineReceipt(screen, printing, invoiceNo, locationId, saleId);
            co_return;
        }
        printing.showError(screen, *failure);
        co_return;
    }
    // An absent or mistyped member reads as an empty object, so an answer without a receipt ends
    // at the empty-HTML message below.
    const QJsonObject receipt = answer.value(QStringLiteral("receipt")).toObject();
    const QJsonValue htmlValue = receipt.value(QStringLiteral("html_content"));
    const QString html = htmlValue.isUndefined() || htmlValue.isNull() ? QString() : textOr(htmlValue, htmlValue.toVariant().toString());
    const QJsonValue historyValue = answer.value(QStringLiteral("print_history"));
    const QJsonObject history = historyValue.toObject();
    const QString documentType = textOr(answer.value(QStringLiteral("document_type")), QStringLiteral("invoice"));
    const QString who = textOr(history.value(QStringLiteral("last_printed_by")), QStringLiteral("-"));
    // Tested before the empty page, so a locked answer without HTML still reports the lock. Only a
    // JSON true locks; 1 or "true" does not.
    if (historyValue.isObject() && history.value(QStringLiteral("locked")) == QJsonValue(true)) {
        const QString count = textOr(history.value(QStringLiteral("count")), QString());
        printing.showLocked(screen, S::of(screen).printing_reprintLocked(int(count.toDouble()), who));
        co_return;
    }
    if (html.isEmpty()) {
        printing.showError(screen, S::of(screen).printing_notEnabledForLocation());
        co_return;
    }
    // The count may come as a number or as text: 2 and "2" both lead to the question, while a
    // missing or unreadable one gives 0 and skips it.
    const int count = history.value(QStringLiteral("count")).isDouble() ? int(history.value(QStringLiteral("count")).toDouble())
                                                                       : history.value(QStringLiteral("count")).toString().toInt();
    if (count > 0) {
        const QString when = textOr(history.value(QStringLiteral("last_printed_at")), QStringLiteral("-"));
        const QString question = S::of(screen).printing_reprintQuestion(count, who, bidi::embed(when, screen));
        // The default question runs its own event loop, in which the widget can vanish, so the
        // widget is tested after the answer.
        if (!printing.confirmReprint(screen, question) || !screen)
            co_return;
    }
    // The values go in as arguments because a coroutine copies its parameters into its frame;
    // captures would stay in the inner lambda, a temporary that is gone before the log call
    // finishes.
    auto logPrint = printing.logPrint;
    printing.showHtml(screen, invoiceNo, html, printing.baseUrl(), [logPrint, saleId, documentType] {
        // A failed log is neither shown nor retried.
        return [](decltype(logPrint) log, qint64 id, QString type) -> QCoro::Task<void> {
            try {
                co_await log(id, type);
            } catch (const std::exception&) {
            }
        }(logPrint, saleId, documentType);
    });
}
