/*
 * Declares the records that make up a downloaded purchase, nested as in the JSON: the purchase
 * holds its contact, location, lines, payments, tax and creator, and a line holds its product,
 * variation and sub-unit. Each record is a plain value with a static fromJson, a toJson and a
 * toString, and compares member by member. A std::optional member marks a value the record can be
 * read without.
 */
#pragma once

#include "core/session/user.h"
#include "features/business_locations/models/business_location.h"
#include "features/purchases/models/purchase_line_terms.h"

#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

// One element of the server's list of recent purchases (GET
// "/purchases/latest"), which the full data refresh stores as local purchase
// rows. Separate from the purchase details model: fewer fields, other rules
// for missing values. Quantities are real numbers. Readers are strict as in
// the details model; writers write every key, absent values as null.

struct PurchaseUnit {
    qint64 id = 0;
    QString actualName;
    QString shortName;

    static PurchaseUnit fromJson(const QJsonObject& json);
    QJsonObject toJson() const;
    QString toString() const;
    bool operator==(const PurchaseUnit&) const = default;
};

struct PurchaseProductVariation {
    qint64 id = 0;
    QString name;

    static PurchaseProductVariation fromJson(const QJsonObject& json);
    QJsonObject toJson() const;
    QString toString() const;
    bool operator==(const PurchaseProductVariation&) const = default;
};

struct PaymentAccount {
    qint64 id = 0;
    QString name;

    static PaymentAccount fromJson(const QJsonObject& json);
    QJsonObject toJson() const;
    QString toString() const;
    bool operator==(const PaymentAccount&) const = default;
};

struct PurchaseTax {
    qint64 id = 0;
    QString name;
    // A number, used as such by the reader and the writer.
    double amount = 0.0;

    static PurchaseTax fromJson(const QJsonObject& json);
    QJsonObject toJson() const;
    QString toString() const;
    bool operator==(const PurchaseTax&) const = default;
};

struct PurchaseContact {
    qint64 id = 0;
    QString name;
    std::optional<QString> supplierBusinessName;
    // Text that belongs to the contact, not to be confused with the numeric contactId of the
    // purchase.
    std::optional<QString> contactId;
    std::optional<QString> mobile;
    // Money as text; parse it before calculating.
    QString balance;

    static PurchaseContact fromJson(const QJsonObject& json);
    QJsonObject toJson() const;
    QString toString() const;
    bool operator==(const PurchaseContact&) const = default;
};

struct PurchaseProduct {
    qint64 id = 0;
    QString name;
    QString sku;
    // Not optional: the reader puts a fixed string here when the key is absent.
    QString imageUrl;
    std::optional<PurchaseUnit> unit;

    static PurchaseProduct fromJson(const QJsonObject& json);
    QJsonObject toJson() const;
    QString toString() const;
    bool operator==(const PurchaseProduct&) const = default;
};

struct PurchaseVariation {
    qint64 id = 0;
    QString name;
    std::optional<QString> subSku;
    std::optional<PurchaseProductVariation> productVariation;

    static PurchaseVariation fromJson(const QJsonObject& json);
    QJsonObject toJson() const;
    QString toString() const;
    bool operator==(const PurchaseVariation&) const = default;
};

struct PurchasePaymentLine {
    // Two ids: this one is the payment's own, transactionId is a separate required value.
    qint64 id = 0;
    qint64 transactionId = 0;
    QString amount;
    QString method;
    QString paidOn;
    std::optional<QString> paymentRefNo;
    // Independent of paymentAccount: either can be set alone.
    std::optional<qint64> accountId;
    std::optional<PaymentAccount> paymentAccount;

    static PurchasePaymentLine fromJson(const QJsonObject& json);
    QJsonObject toJson() const;
    QString toString() const;
    bool operator==(const PurchasePaymentLine&) const = default;
};

// Inherits its terms from PurchaseLineTerms, which reads and writes them in the line's own JSON
// object.
struct PuchaseLineWithDetails : PurchaseLineTerms {
    qint64 id = 0;
    qint64 transactionId = 0;
    qint64 productId = 0;
    qint64 variationId = 0;
    // Real, so fractions such as 0.5 are kept.
    double quantity = 0.0;
    // Both prices are text, unlike the quantity they apply to.
    QString purchasePrice;
    QString purchasePriceIncTax;
    PurchaseProduct product;
    // A single variation in spite of the plural, which is also the JSON key.
    PurchaseVariation variations;
    std::optional<PurchaseUnit> subUnit;

    static PuchaseLineWithDetails fromJson(const QJsonObject& json);
    QJsonObject toJson() const;
    QString toString() const;
    // The defaulted comparison includes the PurchaseLineTerms base, so lines that differ only in
    // their terms are unequal.
    bool operator==(const PuchaseLineWithDetails&) const = default;
};

struct PurchaseWithDetails {
    qint64 id = 0;
    qint64 businessId = 0;
    qint64 locationId = 0;
    QString type;
    QString status;
    QString paymentStatus;
    std::optional<QString> refNo;
    // Text, while the four totals below are doubles.
    std::optional<QString> shippingCharges;
    std::optional<QString> additionalNotes;
    // Kept as received, without parsing or conversion.
    QString transactionDate;
    double totalBeforeTax = 0.0;
    double taxAmount = 0.0;
    double discountAmount = 0.0;
    double finalTotal = 0.0;
    // Stored beside the nested contact; no check ties it to contact.id.
    qint64 contactId = 0;
    PurchaseContact contact;
    BusinessLocation location;
    // Order counts in the comparison: the same lines in another sequence make an unequal purchase.
    QList<PuchaseLineWithDetails> purchaseLines;
    QList<PurchasePaymentLine> paymentLines;
    std::optional<PurchaseTax> tax;
    User createdBy;
    // Read when the server gives them (written only then): a download keeps
    // the discount's type, the shipping details and the pay term.
    std::optional<QString> discountType;
    std::optional<QString> shippingDetails;
    std::optional<qint64> payTermNumber;
    std::optional<QString> payTermType;

    static PurchaseWithDetails fromJson(const QJsonObject& json);
    QJsonObject toJson() const;
    QString toString() const;
    // Compares doubles exactly and treats an unset optional as different from any set value.
    bool operator==(const PurchaseWithDetails&) const = default;
};

// Takes only the id from the creator and everything else from the JSON form.
size_t qHash(const PurchaseWithDetails& purchase, size_t seed = 0);
