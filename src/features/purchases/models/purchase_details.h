#pragma once

#include "features/business_locations/models/business_location.h"
#include "features/purchases/models/purchase_line_terms.h"

#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

// One purchase as the server describes it (GET "/purchases/{id}"), or as the
// local tables rebuild it when the server cannot be reached. The small
// records below belong to this model only: they are not the shared contact,
// product, unit or payment line types whose names they repeat.
//
// Readers are strict: integers take any JSON number (a fraction is cut toward
// zero), reals any number, texts only strings; a required key that is
// missing, null or of another kind throws JsonReadError. Writers write every
// key, absent values as null.
namespace purchase_details {

struct Unit {
    qint64 id = 0;
    QString actualName;
    QString shortName;

    static Unit fromJson(const QJsonObject& json);
    QJsonObject toJson() const;
    QString toString() const;
    bool operator==(const Unit&) const = default;
};

struct Contact {
    qint64 id = 0;
    std::optional<QString> name;
    std::optional<QString> supplierBusinessName;
    std::optional<QString> contactId;
    std::optional<QString> mobile;
    std::optional<QString> balance;

    static Contact fromJson(const QJsonObject& json);
    QJsonObject toJson() const;
    QString toString() const;
    bool operator==(const Contact&) const = default;
};

struct Product {
    qint64 id = 0;
    QString name;
    QString sku;
    qint64 unitId = 0;
    QString imageUrl;
    Unit unit;

    static Product fromJson(const QJsonObject& json);
    QJsonObject toJson() const;
    QString toString() const;
    bool operator==(const Product&) const = default;
};

struct ProductVariation {
    qint64 id = 0;
    QString name;

    static ProductVariation fromJson(const QJsonObject& json);
    QJsonObject toJson() const;
    QString toString() const;
    bool operator==(const ProductVariation&) const = default;
};

struct Variation {
    qint64 id = 0;
    QString name;
    qint64 productId = 0;
    QString subSku;
    qint64 productVariationId = 0;
    QString defaultPurchasePrice;
    QString defaultSellPrice;
    QString sellPriceIncTax;
    ProductVariation productVariation;

    static Variation fromJson(const QJsonObject& json);
    QJsonObject toJson() const;
    QString toString() const;
    bool operator==(const Variation&) const = default;
};

struct Tax {
    qint64 id = 0;
    QString name;

    static Tax fromJson(const QJsonObject& json);
    QJsonObject toJson() const;
    QString toString() const;
    bool operator==(const Tax&) const = default;
};

struct PaymentLine {
    qint64 id = 0;
    qint64 transactionId = 0;
    qint64 businessId = 0;
    bool isReturn = false;
    QString amount;
    QString method;
    std::optional<QString> paymentType;
    std::optional<QString> transactionNo;
    std::optional<QString> cardTransactionNumber;
    std::optional<QString> cardNumber;
    QString cardType = QStringLiteral("credit");
    std::optional<QString> cardHolderName;
    std::optional<QString> cardMonth;
    std::optional<QString> cardYear;
    std::optional<QString> cardSecurity;
    std::optional<QString> chequeNumber;
    std::optional<QString> bankAccountNumber;
    QString paidOn;
    qint64 createdBy = 0;
    qint64 paidThroughLink = 0;
    std::optional<QString> gateway;
    qint64 isAdvance = 0;
    qint64 paymentFor = 0;
    std::optional<qint64> parentId;
    std::optional<QString> note;
    std::optional<QString> document;
    QString paymentRefNo;
    std::optional<qint64> accountId;
    QString createdAt;
    QString updatedAt;

    static PaymentLine fromJson(const QJsonObject& json);
    QJsonObject toJson() const;
    QString toString() const;
    bool operator==(const PaymentLine&) const = default;
};

} // namespace purchase_details

// One line of a purchase. The quantity is a real number: a line of 2.5 kg
// stays 2.5 (shown, edited and sent back as such). The terms it was bought
// on (lot, dates, price before discount, discount, item tax, tax rate) come
// with it when the source gives them: an edit starts from them, not from the
// variation's current default price.
struct PurchaseLine : PurchaseLineTerms {
    qint64 id = 0;
    qint64 transactionId = 0;
    qint64 productId = 0;
    qint64 variationId = 0;
    double quantity = 0.0;
    QString purchasePrice;
    QString purchasePriceIncTax;
    purchase_details::Product product;
    purchase_details::Variation variations;
    std::optional<purchase_details::Unit> subUnit;

    static PurchaseLine fromJson(const QJsonObject& json);
    QJsonObject toJson() const;
    QString toString() const;
    bool operator==(const PurchaseLine&) const = default;
};

struct PurchaseData {
    qint64 id = 0;
    qint64 businessId = 0;
    qint64 locationId = 0;
    QString type;
    QString status;
    QString paymentStatus;
    std::optional<QString> refNo;
    std::optional<QString> shippingCharges;
    std::optional<QString> roundOffAmount;
    std::optional<QString> additionalNotes;
    std::optional<QString> staffNote;
    QString transactionDate;
    double totalBeforeTax = 0.0;
    double taxAmount = 0.0;
    double discountAmount = 0.0;
    double finalTotal = 0.0;
    qint64 contactId = 0;
    purchase_details::Contact contact;
    QList<PurchaseLine> purchaseLines;
    BusinessLocation location;
    QList<purchase_details::PaymentLine> paymentLines;
    std::optional<purchase_details::Tax> tax;
    std::optional<QJsonObject> extra;
    std::optional<qint64> payTermNumber;
    std::optional<QString> payTermType;
    std::optional<QString> shippingDetails;
    // "fixed" or "percentage" with `discountAmount` as entered, when the
    // source says so; written only when known.
    std::optional<QString> discountType;

    // The order discount as money: a "percentage" one is that percent of the
    // total before tax, any other amount is money already.
    double discountMoney() const;

    static PurchaseData fromJson(const QJsonObject& json);
    QJsonObject toJson() const;
    QString toString() const;
    bool operator==(const PurchaseData&) const = default;

    // A copy with the changes `change` makes (an optional field may be cleared).
    template <class F>
    PurchaseData copyWith(F&& change) const
    {
        PurchaseData copy = *this;
        change(copy);
        return copy;
    }
};

// The reply of the details request: {"data": {...}}; other keys are ignored.
struct PurchaseDetails {
    PurchaseData data;

    static PurchaseDetails fromJson(const QJsonObject& body);
    QJsonObject toJson() const;
    QString toString() const;
    bool operator==(const PurchaseDetails&) const = default;
    PurchaseDetails copyWith(PurchaseData replaced) const { return PurchaseDetails{std::move(replaced)}; }
};

size_t qHash(const PurchaseDetails& details, size_t seed = 0);
size_t qHash(const PurchaseData& data, size_t seed = 0);
size_t qHash(const PurchaseLine& line, size_t seed = 0);
