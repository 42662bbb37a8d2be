#pragma once

#include "features/sell/models/payment_line.h"

#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

struct PurchaseLine;

// One line of a purchase being created or edited: the request body's line
// (snake_case keys) and the purchase form's line record. `tempId`,
// `tempProductName` and `profitMargin` belong to the form and never reach JSON.
struct PurchaseLineInput {
    qint64 productId = 0;
    qint64 variationId = 0;
    double quantity = 0.0;
    std::optional<double> ppWithoutDiscount;
    std::optional<double> purchasePrice;
    std::optional<double> purchasePriceIncTax;
    double discountPercent = 0.0;
    std::optional<double> itemTax;
    std::optional<qint64> purchaseLineTaxId;
    std::optional<QString> lotNumber;
    std::optional<QString> mfgDate;
    std::optional<QString> expDate;
    std::optional<qint64> subUnitId;
    std::optional<QString> tempId;
    std::optional<QString> tempProductName;
    double profitMargin = 0.0;
    std::optional<double> sellingPriceIncTax;

    // Throws JsonReadError on a missing "product_id", "variation_id" or
    // "quantity" and on any value of the wrong kind.
    static PurchaseLineInput fromJson(const QJsonObject& json);
    // The four keys "product_id", "variation_id", "quantity" and
    // "discount_percent" always, every other only when it holds a value.
    QJsonObject toJson() const;
    QString toString() const;
    bool operator==(const PurchaseLineInput&) const = default;

    // A copy with the changes `change` makes (assign std::nullopt to clear).
    template <class F>
    PurchaseLineInput copyWith(F&& change) const
    {
        PurchaseLineInput copy = *this;
        change(copy);
        return copy;
    }

    // A stored line opened for editing. Throws on a price text that is not a number.
    static PurchaseLineInput fromPurchaseLine(const PurchaseLine& line);
};

// A purchase created or edited here: the request body of the server's create
// and update calls and the payload of the queued operation.
struct PurchaseCreateModel {
    // The purchase's own reference, a version-4 UUID made when it is first
    // saved; sent with every attempt so that the server (and the replay's
    // look-up) can tell a purchase already booked.
    std::optional<QString> localId;
    qint64 contactId = 0;
    qint64 locationId = 0;
    QString status;
    double exchangeRate = 1.0;
    QList<PurchaseLineInput> purchases;
    std::optional<QString> refNo;
    std::optional<QString> transactionDate; // local "yyyy-MM-dd HH:mm:ss"
    std::optional<QString> discountType;    // "fixed" or "percentage"; anything else: none
    std::optional<double> discountAmount;
    std::optional<qint64> taxId;
    std::optional<QString> shippingDetails;
    std::optional<double> shippingCharges;
    std::optional<QString> additionalNotes;
    std::optional<qint64> payTermNumber;
    std::optional<QString> payTermType;
    std::optional<QList<PaymentLine>> payment;

    // Throws JsonReadError on a missing "contact_id", "location_id", "status",
    // "exchange_rate" or "purchases" and on any value of the wrong kind; an
    // absent or null "payment" reads as an empty list.
    static PurchaseCreateModel fromJson(const QJsonObject& json);
    // All 17 keys, nulls included.
    QJsonObject toJson() const;
    QString toString() const;
    bool operator==(const PurchaseCreateModel&) const = default;

    template <class F>
    PurchaseCreateModel copyWith(F&& change) const
    {
        PurchaseCreateModel copy = *this;
        change(copy);
        return copy;
    }
};

size_t qHash(const PurchaseLineInput& line, size_t seed = 0);
size_t qHash(const PurchaseCreateModel& model, size_t seed = 0);
