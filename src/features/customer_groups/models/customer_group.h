#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QString>

#include <optional>

// A named price rule for customers: a percentage, or a selling price group.
// `id` is the server's id, or minus the local row id while only this computer has it.
struct CustomerGroup {
    std::optional<qint64> id;
    QString name;
    std::optional<QString> priceCalculationType;
    std::optional<double> amount;
    std::optional<qint64> sellingPriceGroupId;
    std::optional<QString> sellingPriceGroupName;
    std::optional<qint64> businessId;
    std::optional<QDateTime> createdAt;
    std::optional<QDateTime> updatedAt;

    // camelCase keys; throws JsonReadError (a value of the wrong kind, a date that does not parse).
    static CustomerGroup fromJson(const QJsonObject& json);
    QJsonObject toJson() const;
    bool operator==(const CustomerGroup&) const = default;
};
