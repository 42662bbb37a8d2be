#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

// A payment of a contact (money the customer paid, or the business paid to a
// supplier) as the server reports it; camelCase keys.
struct ContactPayment {
    qint64 id = 0;
    std::optional<qint64> transactionId;
    std::optional<qint64> businessId;
    std::optional<bool> isReturn;
    double amount = 0;
    QString method;
    QString paidOn;
    std::optional<qint64> createdBy;
    std::optional<qint64> paymentFor;
    std::optional<qint64> parentId;
    std::optional<QString> note;
    std::optional<QString> paymentRefNo;
    std::optional<qint64> accountId;
    std::optional<QString> invoiceNo;
    std::optional<QString> transactionType;
    QList<ContactPayment> childPayments;

    // Throws JsonReadError when "id", "amount", "method" or "paidOn" is
    // missing or a value has the wrong kind.
    static ContactPayment fromJson(const QJsonObject& json);
    QJsonObject toJson() const;
    QString toString() const;
    bool operator==(const ContactPayment& other) const;
};

size_t qHash(const ContactPayment& payment, size_t seed = 0);
