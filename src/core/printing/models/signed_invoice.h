#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

// A request to show one invoice for printing, answered by the main window.
struct SignedInvoice {
    qint64 sellId = 0;
    QString invoiceNo;
    // The finished document, when the sender has it; the window shows it in
    // the receipt preview, else only names the invoice.
    QByteArray pdf;
};

// One application-wide channel of invoice print requests. Listeners get the
// requests published after they connected; nothing is kept for late ones.
class SignedInvoicePrints : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    void publish(const SignedInvoice& invoice) { emit published(invoice); }

signals:
    void published(const SignedInvoice& invoice);
};

// Created on first use and kept for the life of the process.
SignedInvoicePrints& signedInvoicePrints();
