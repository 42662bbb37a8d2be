#pragma once

#include "core/printing/models/signed_invoice.h"

#include <QObject>
#include <QPointer>
#include <QQueue>

#include <QDialog>
class QWidget;

// Works off the invoice print requests for a window: each request waits in
// line, and while the window is shown the oldest is put up in a modal dialog
// titled "Fatura " and its number; the next one waits until that dialog is
// closed. The subscription ends with the window.
class SignedInvoicePrintQueue : public QObject
{
    Q_OBJECT
public:
    explicit SignedInvoicePrintQueue(QWidget* window, SignedInvoicePrints& channel = signedInvoicePrints());

    int waiting() const { return int(queue_.size()); }
    // The dialog now shown, if any.
    QDialog* current() const { return current_; }

    // Tries again to show the oldest request (the window calls it when shown).
    void resume();

    static QString titleFor(const SignedInvoice& invoice);

signals:
    void dialogShown(QDialog* dialog);

private:
    void enqueue(const SignedInvoice& invoice);
    bool eventFilter(QObject* watched, QEvent* event) override;

    QWidget* window_;
    QQueue<SignedInvoice> queue_;
    QPointer<QDialog> current_;
};
