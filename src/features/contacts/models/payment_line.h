#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <optional>

namespace contacts {

// The payment line that an added contact payment yields: the server's answer,
// or a provisional line (id -1) for a payment that waits in the queue. It reads
// the camelCase keys of the shared payment line of sales.
struct PaymentLine {
    std::optional<qint64> id;
    std::optional<qint64> transactionId;
    std::optional<qint64> businessId;
    bool isReturn = false;
    QJsonValue amount; // as the server sent it
    QString method;
    std::optional<QString> note;
    std::optional<QString> paymentRefNo;
    std::optional<qint64> accountId;
    QString paidOn;
    QJsonObject raw; // every key of the answer, for callers that need more

    // Throws JsonReadError when "method" or "paidOn" is missing or not text.
    static PaymentLine fromJson(const QJsonObject& json);
    QJsonObject toJson() const;
};

} // namespace contacts
