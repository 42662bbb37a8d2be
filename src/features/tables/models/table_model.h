#pragma once

#include <QJsonObject>
#include <QString>

#include <optional>

// A restaurant table of a business location.
struct TableModel {
    int id = 0;
    std::optional<int> businessId;
    std::optional<int> locationId;
    std::optional<QString> name;
    std::optional<QString> description;
    std::optional<int> createdBy;
    std::optional<QString> deletedAt;
    std::optional<QString> createdAt;
    std::optional<QString> updatedAt;

    // camelCase keys only; throws JsonReadError without a numeric "id" or on a
    // value of the wrong kind.
    static TableModel fromJson(const QJsonObject& json);
    // "id" always, the other keys when present.
    QJsonObject toJson() const;
    // "TableModel(id: 1, businessId: ..., ...)".
    QString toString() const;
    bool operator==(const TableModel&) const = default;
};

size_t qHash(const TableModel& table, size_t seed = 0);
