#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <optional>

#include <QDateTime>

// One payment method enabled at a location.
struct PaymentMethod {
    std::optional<QString> name;      // the method's key
    std::optional<QString> label;     // the text shown for it
    std::optional<QString> accountId; // the payment account booked for it

    static PaymentMethod fromJson(const QJsonObject& json);
    // All three keys, null values included.
    QJsonObject toJson() const;
    QString toString() const;
    bool operator==(const PaymentMethod&) const = default;
};

// The default account of one payment method at a location.
struct DefaultPaymentAccount {
    bool isEnabled = false;
    std::optional<QString> account;

    static DefaultPaymentAccount fromJson(const QJsonObject& json);
    QJsonObject toJson() const;
    QString toString() const;
    bool operator==(const DefaultPaymentAccount&) const = default;
};

// A business location (shop, branch, warehouse). Value type: equal when every
// field is equal, lists in order and maps by key.
struct BusinessLocation {
    // Made, copied, moved and destroyed in the source: with this many members
    // those would otherwise be compiled again in every unit that holds one.
    BusinessLocation();
    BusinessLocation(const BusinessLocation&);
    BusinessLocation(BusinessLocation&&) noexcept;
    BusinessLocation& operator=(const BusinessLocation&);
    BusinessLocation& operator=(BusinessLocation&&) noexcept;
    ~BusinessLocation();

    int id = 0;
    std::optional<int> businessId;
    std::optional<QString> locationId; // the business's own code for the location
    std::optional<QString> name;
    std::optional<QString> landmark;
    std::optional<QString> country;
    std::optional<QString> state;
    std::optional<QString> city;
    std::optional<QString> zipCode;
    std::optional<int> invoiceSchemeId;
    std::optional<int> invoiceLayoutId;
    std::optional<int> sellingPriceGroupId;
    bool printReceiptOnInvoice = true;
    std::optional<QString> receiptPrinterType;
    std::optional<int> printerId;
    std::optional<QString> mobile;
    std::optional<QString> alternateNumber;
    std::optional<QString> email;
    std::optional<QString> website;
    std::optional<QStringList> featuredProducts;
    bool isActive = true;
    std::optional<QMap<QString, DefaultPaymentAccount>> defaultPaymentAccounts;
    std::optional<QList<PaymentMethod>> paymentMethods;
    std::optional<QString> customField1;
    std::optional<QString> customField2;
    std::optional<QString> customField3;
    std::optional<QString> customField4;
    std::optional<QString> deletedAt;
    std::optional<QString> createdAt;
    std::optional<QString> updatedAt;

    // camelCase keys; throws JsonReadError on a missing "id" or a value of the wrong kind.
    static BusinessLocation fromJson(const QJsonObject& json);
    // Null-valued keys are left out, except the two flags which are always written.
    QJsonObject toJson() const;
    // The two collections as JSON (their stored form); the readers throw
    // JsonReadError, naming `key`, on an entry that is not a map.
    static QMap<QString, DefaultPaymentAccount> paymentAccountsFromJson(const QJsonObject& map, const QString& key);
    static QList<PaymentMethod> paymentMethodsFromJson(const QJsonArray& list, const QString& key);
    static QJsonObject paymentAccountsToJson(const QMap<QString, DefaultPaymentAccount>& accounts);
    static QJsonArray paymentMethodsToJson(const QList<PaymentMethod>& methods);

    // "BusinessLocation(id: 1, businessId: ..., ...)".
    QString toString() const;
    bool operator==(const BusinessLocation&) const = default;
};

size_t qHash(const BusinessLocation& location, size_t seed = 0);
size_t qHash(const PaymentMethod& method, size_t seed = 0);
size_t qHash(const DefaultPaymentAccount& account, size_t seed = 0);
