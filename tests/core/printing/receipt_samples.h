/*
 * Builds made-up receipts for the printing tests and reads rendered PDFs back as text.
 * sampleReceipt fills a ReceiptData whose totals follow from its item lines; pdfText writes PDF
 * bytes to a temporary file, has runTool pass it to pdftotext and returns the text. The functions
 * are inline so that more than one test source can include them.
 */
#pragma once

#include "core/printing/models/receipt_data.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

// Receipt data of a small sale, with `lines` item lines, as the sale mapper
// fills it; Arabic names when `arabic`.
inline ReceiptData sampleReceipt(int lines = 3, bool arabic = false)
{
    ReceiptData d;
    d.businessDisplayName = arabic ? QStringLiteral("متجر الواحة") : QStringLiteral("Oasis Market");
    d.address = arabic ? QStringLiteral("شارع الملك ١٢") : QStringLiteral("12 King Street");
    d.contact = QStringLiteral("+974 5555 0101");
    d.taxLabel1 = QStringLiteral("VAT");
    d.taxInfo1 = QStringLiteral("300123456700003");
    d.invoiceNo = QStringLiteral("INV-2026-0042");
    d.invoiceDate = QStringLiteral("2026-12-15 03:30 PM");
    d.customerInfo = arabic ? QStringLiteral("عميل نقدي") : QStringLiteral("Walk-in Customer");
    d.shippingAddress = arabic ? QStringLiteral("الدوحة، قطر") : QStringLiteral("Doha, Qatar");
    double subtotal = 0;
    for (int i = 0; i < lines; ++i) {
        ReceiptLineItem l;
        l.name = arabic ? QStringLiteral("قهوة عربية %1").arg(i + 1) : QStringLiteral("Arabica Coffee %1").arg(i + 1);
        l.subSku = QStringLiteral("SKU%1").arg(100 + i);
        // The first quantity is fractional, the later ones whole. With the default three lines the
        // line totals are 0.4 × 12.5 = 5, 2 × 13.5 = 27 and 3 × 14.5 = 43.5, so the subtotal is
        // 75.5 and the total with tax 80.5.
        l.quantity = i == 0 ? 0.4 : 1 + i;
        l.unitPriceBeforeDiscount = 12.5 + i;
        l.unitPriceAfterDiscount = l.unitPriceBeforeDiscount;
        l.lineTotal = l.quantity * l.unitPriceBeforeDiscount;
        subtotal += l.lineTotal;
        d.lines.append(l);
    }
    d.subtotal = subtotal;
    d.tax = 5;
    d.total = subtotal + 5;
    d.totalLineDiscount = QStringLiteral("0.00");
    d.shippingCharges = QStringLiteral("0.00");
    // One cash payment covers the whole total, so totalPaid holds the same text, 80.50 by default,
    // and nothing is due.
    d.payments = {{QStringLiteral("cash"), QStringLiteral("2026-12-15"), QString::number(d.total, 'f', 2)}};
    d.totalPaid = QString::number(d.total, 'f', 2);
    d.totalDue = QStringLiteral("0.00");
    d.additionalNotes = arabic ? QStringLiteral("شكراً لزيارتكم") : QStringLiteral("Deliver after 5 pm");
    d.currencySymbol = QStringLiteral("QAR");
    d.qrCodeText = d.invoiceNo;
    return d;
}

// Runs a poppler tool; its standard output.
inline QByteArray runTool(const QString& program, const QStringList& args)
{
    QProcess p;
    p.start(program, args);
    // A tool that cannot be started gives an empty result, not an error, so a caller sees it as
    // missing text.
    p.waitForFinished(60000);
    return p.readAllStandardOutput();
}

inline QString pdfText(const QByteArray& pdf)
{
    QTemporaryDir dir;
    QFile f(dir.filePath(QStringLiteral("doc.pdf")));
    f.open(QIODevice::WriteOnly);
    f.write(pdf);
    // Closing flushes the bytes to disk before the other process opens the file.
    f.close();
    QString text = QString::fromUtf8(runTool(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), f.fileName(), QStringLiteral("-")}));
    // pdftotext marks right-to-left runs with bidi controls.
    text.remove(QRegularExpression(QStringLiteral("[\\x{200E}\\x{200F}\\x{202A}-\\x{202E}]")));
    return text;
}
