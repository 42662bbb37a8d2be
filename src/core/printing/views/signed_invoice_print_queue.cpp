/*
 * Shows published invoices one at a time in modal dialogs over a window. Each goes into a queue,
 * and resume opens a dialog for the oldest if no other is open and the window is visible. A new
 * invoice, the window being shown and the end of the previous dialog all lead to resume, so a
 * request that has to wait gets another try.
 */
#include "core/printing/views/signed_invoice_print_queue.h"

#include "core/widgets/dialog_fit.h"
#include "core/printing/views/receipt_preview_screen_desktop.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QEvent>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>

SignedInvoicePrintQueue::SignedInvoicePrintQueue(QWidget* window, SignedInvoicePrints& channel)
    : QObject(window), window_(window)
{
    connect(&channel, &SignedInvoicePrints::published, this, &SignedInvoicePrintQueue::enqueue);
    window_->installEventFilter(this);
}

QString SignedInvoicePrintQueue::titleFor(const SignedInvoice& invoice)
{
    return QStringLiteral("Fatura ") + invoice.invoiceNo;
}

void SignedInvoicePrintQueue::enqueue(const SignedInvoice& invoice)
{
    queue_.enqueue(invoice);
    resume();
}

bool SignedInvoicePrintQueue::eventFilter(QObject* watched, QEvent* event)
{
    // The filter runs before the window handles its own show event; the zero timer lets that
    // finish first.
    if (watched == window_ && event->type() == QEvent::Show)
        QTimer::singleShot(0, this, &SignedInvoicePrintQueue::resume);
    return QObject::eventFilter(watched, event);
}

void SignedInvoicePrintQueue::resume()
{
    // current_ is a QPointer and turns null by itself when the dialog is deleted.
    if (current_ || queue_.isEmpty() || !window_->isVisible())
        return;
    const SignedInvoice invoice = queue_.dequeue();

    auto* dialog = new QDialog(window_);
    fitToScreen(dialog);
    // The deletion moves the queue on: without it destroyed would not fire on closing, and
    // current_ would stay set.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setModal(true);
    dialog->setWindowTitle(titleFor(invoice));
    auto* layout = new QVBoxLayout(dialog);
    if (!invoice.pdf.isEmpty()) {
        dialog->resize(720, 860);
        auto* preview = new ReceiptPreviewScreenDesktop(
            invoice.pdf, QStringLiteral("Fatura_") + invoice.invoiceNo + QStringLiteral(".pdf"), dialog);
        layout->addWidget(preview);
    } else {
        // With no PDF there is nothing to preview, so the dialog shows just the title.
        auto* label = new QLabel(titleFor(invoice), dialog);
        label->setAlignment(Qt::AlignCenter);
        layout->addWidget(label);
    }
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, dialog);
    connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    layout->addWidget(buttons);

    current_ = dialog;
    // The next request waits for this one; a queued call so that a dialog
    // is never opened from inside the closing of the one before it.
    connect(dialog, &QObject::destroyed, this,
            [this] { QTimer::singleShot(0, this, &SignedInvoicePrintQueue::resume); });
    dialog->open();
    emit dialogShown(dialog);
}

#include "moc_signed_invoice_print_queue.cpp"
