#pragma once

#include "core/printing/models/invoice_template.h"
#include "core/printing/models/receipt_data.h"

#include <QDateTime>
#include <QList>

#include <optional>

struct BusinessDetails;
struct SellDetailsModel;
class S;

// A purchase as the purchase invoice reads it: the least the purchase
// printing needs, filled by the purchase screens.
struct ReceiptPurchaseLine {
    double quantity = 0; // real: weighed goods are bought by the kilogram
    QString purchasePrice; // a number as text
    QString productName;
    std::optional<QString> sku;
    std::optional<QString> unitShortName;
    std::optional<QString> variationName;
};

struct ReceiptPurchasePayment {
    QString amount;
    QString method;
    QString paidOn;
};

struct ReceiptPurchase {
    std::optional<QString> refNo;
    QString transactionDate;
    double totalBeforeTax = 0;
    double taxAmount = 0;
    double discountAmount = 0; // the order discount as money
    double shippingCharges = 0;
    double finalTotal = 0;
    std::optional<QString> supplierName;
    std::optional<QString> supplierBusinessName;
    QString locationName;
    QList<ReceiptPurchaseLine> purchaseLines;
    QList<ReceiptPurchasePayment> paymentLines;
};

// A sale as receipt data. `heading` replaces the template's heading (a
// return's "Sell Return"); `customerText` names the customer.
ReceiptData mapTransactionToReceiptData(const BusinessDetails& business, const std::optional<QString>& heading,
                                        const QString& customerText, const S& s, const SellDetailsModel& sale,
                                        const SingleInvoiceTemplate& invoiceTemplate,
                                        const QDateTime& now = QDateTime::currentDateTime());

// Throws std::runtime_error when the transaction date is not a date-time text.
ReceiptData mapPurchaseToReceiptData(const BusinessDetails& business, const ReceiptPurchase& purchase, const S& s,
                                     bool isReturn = false);

namespace receipt_mapper {
// The amount with grouping by thousands, a point and `precision` decimals.
QString formatAmount(double amount, int precision);
// The trimmed symbol; the Qatari riyal written in Arabic becomes "QAR".
QString displayCurrency(const std::optional<QString>& symbol);
} // namespace receipt_mapper
