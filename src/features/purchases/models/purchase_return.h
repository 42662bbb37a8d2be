#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

// One line of a purchase prepared for a return: what was bought, what is
// already sold, adjusted or returned, and what may still go back. Keys are
// camelCase except "exp_date"; absent fields are left out when written.
struct PurchaseReturnLine {
    std::optional<qint64> id; // the purchase line
    qint64 productId = 0;
    qint64 variationId = 0;
    std::optional<QString> productName;
    std::optional<QString> productSku;
    std::optional<double> quantity;
    std::optional<double> quantityOrdered;
    double purchasePriceIncTax = 0.0;
    std::optional<double> itemTax;
    std::optional<qint64> taxId;
    std::optional<qint64> subUnitId;
    std::optional<QString> subUnitName;
    std::optional<double> baseUnitMultiplier;
    std::optional<double> quantitySold;
    std::optional<double> quantityAdjusted;
    std::optional<double> quantityReturnedPreviously;
    std::optional<double> quantityReturnable;
    std::optional<double> stockAvailable;
    std::optional<QString> lotNumber;
    std::optional<QString> mfgDate;
    std::optional<QString> expDate;
    double returnQuantity = 0.0; // what the user sends back; never in JSON
    // What one unit cost once the order's discount and tax are counted (set
    // from the purchase by withOrderTerms); never in JSON. Without them a unit
    // is worth its price including tax.
    std::optional<double> paidUnitPrice;
    std::optional<double> paidUnitTax;

    // The server's figure, else ordered - sold - adjusted - returned before (may be 0 or less).
    double calculatedQuantityReturnable() const;
    // The tax of one unit: the line's tax over the quantity ordered; none
    // ordered (or 0) gives no tax rather than a division by zero.
    double unitTax() const;
    // What goes back per unit: the price paid (four decimals) and the tax in it.
    double returnUnitPrice() const;
    double returnUnitTax() const;

    // Throws JsonReadError without "productId", "variationId" or "purchasePriceIncTax".
    static PurchaseReturnLine fromJson(const QJsonObject& json);
    QJsonObject toJson() const;
    bool operator==(const PurchaseReturnLine&) const = default;
};

// A purchase prepared for a return (GET "/purchase-returns/add/{id}") or a
// created return (POST "/purchase-returns").
struct PurchaseReturn {
    qint64 id = 0;
    std::optional<qint64> businessId;
    std::optional<qint64> locationId;
    std::optional<QString> locationName;
    std::optional<qint64> contactId;
    std::optional<QString> supplierName;
    std::optional<QString> supplierBusinessName;
    std::optional<QString> refNo;
    QDateTime transactionDate;
    std::optional<QString> status;
    std::optional<QString> paymentStatus;
    std::optional<QString> paymentStatusLabel;
    std::optional<double> finalTotal;
    std::optional<double> taxAmount;
    std::optional<qint64> taxId;
    std::optional<QString> taxName;
    std::optional<double> totalBeforeTax;
    std::optional<qint64> returnParentId;
    std::optional<QString> parentPurchaseRefNo;
    std::optional<qint64> createdBy;
    std::optional<QDateTime> createdAt;
    std::optional<QDateTime> updatedAt;
    std::optional<QList<PurchaseReturnLine>> purchaseLines;
    std::optional<QList<PurchaseReturnLine>> originalPurchaseLinesForReturn;
    std::optional<double> amountPaid;
    std::optional<double> paymentDue;

    // Throws JsonReadError without "id" or a readable "transactionDate".
    static PurchaseReturn fromJson(const QJsonObject& json);
    QJsonObject toJson() const;
    bool operator==(const PurchaseReturn&) const = default;
};

// A return as the returns list shows it, found by its reference.
struct BookedPurchaseReturn {
    qint64 id = 0;
    QString refNo;
    std::optional<QString> parentPurchase; // the purchase's reference
    std::optional<double> finalTotal;
};

struct PurchaseData;

// How the order as a whole changed what its lines cost: a unit's price
// including tax times `priceShare` is what was paid for it (the order's
// discount taken off, its order tax added), of which `orderTaxShare` times
// that price is order tax. Both from the purchase's own totals: what was paid
// for the goods (the total less shipping) over the lines' prices, and the
// order tax (the purchase's tax less its lines' tax) over the same.
struct PurchaseOrderTerms {
    double priceShare = 1.0;
    double orderTaxShare = 0.0;
};
PurchaseOrderTerms purchaseOrderTerms(const PurchaseData& purchase);
// The lines with their paid unit prices and taxes set from `terms`.
QList<PurchaseReturnLine> withOrderTerms(QList<PurchaseReturnLine> lines, const PurchaseOrderTerms& terms);

// The totals of a return over its lines' return quantities, at what each unit cost.
struct PurchaseReturnTotals {
    double totalBeforeTax = 0.0;
    double taxAmount = 0.0;
    double finalTotal = 0.0;
};
PurchaseReturnTotals purchaseReturnTotals(const QList<PurchaseReturnLine>& lines);

// The request of a return: the lines with a quantity above 0 at what a unit
// cost, the totals, the date ("yyyy-MM-dd HH:mm:ss") and the reference
// (trimmed; null when blank).
QJsonObject purchaseReturnRequest(qint64 purchaseId, const QDateTime& date, const QString& refNo,
                                  const QList<PurchaseReturnLine>& lines, std::optional<qint64> taxId);
