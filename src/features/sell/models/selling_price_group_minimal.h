#pragma once

#include <QJsonObject>
#include <QString>

// A selling price group reduced to its id and name, for choosing a group.
// Groups are matched by id; the record has no value equality of its own.
struct SellingPriceGroupMinimal {
    qint64 id = 0;
    QString name;

    // Fails when "id" (a number) or "name" (a text) is missing, null or of another kind.
    static SellingPriceGroupMinimal fromJson(const QJsonObject& json);
    QJsonObject toJson() const;
};
