#pragma once

#include "features/business_locations/models/location.h"
#include "features/contacts/models/contact.h"
#include "features/products/models/product.h"
#include "features/purchases/models/purchase_create_model.h"
#include "features/sell/models/payment_line.h"

#include <QDateTime>
#include <QList>
#include <QMap>
#include <QString>

#include <optional>

// What the product search hands the purchase form: a product, and the
// variation chosen with its stock row at the location; a whole product
// (every variation wanted) carries the product alone.
struct PurchaseProductChoice {
    Product product;
    std::optional<VariationDetail> variationDetail;
    std::optional<VariationLocationDetail> vld;
};

// The whole purchase form at one moment. Only PurchaseFormNotifier makes new
// ones; every change builds a new value.
struct PurchaseFormState {
    std::optional<qint64> purchaseId; // server id while editing a stored purchase
    std::optional<Contact> selectedContact;
    std::optional<Location> selectedLocation;
    QString status = QStringLiteral("received");
    QString refNo;
    std::optional<QDateTime> transactionDate;
    QList<PurchaseLineInput> purchaseLines;
    QList<PaymentLine> payments;
    std::optional<QString> discountType; // "fixed", "percentage"; anything else: none
    double discountAmount = 0.0;
    double shippingCharges = 0.0;
    QString notes;
    double exchangeRate = 1.0;
    std::optional<qint64> taxId;
    double subtotal = 0.0;
    double totalTax = 0.0;
    double grandTotal = 0.0;
    bool isLoading = false;
    std::optional<QString> errorMessage;
    QMap<QString, QString> validationErrors; // "contactId", "locationId", "purchases", "purchases_<i>"
    std::optional<qint64> payTermNumber;
    std::optional<QString> payTermType;
    QString shippingDetails;

    // A fresh form dated `now`.
    static PurchaseFormState fresh(const QDateTime& now);

    bool operator==(const PurchaseFormState&) const = default;
    QString toString() const;

    template <class F>
    PurchaseFormState copyWith(F&& change) const
    {
        PurchaseFormState copy = *this;
        change(copy);
        return copy;
    }
};

size_t qHash(const PurchaseFormState& state, size_t seed = 0);
