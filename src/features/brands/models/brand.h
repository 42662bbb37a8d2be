#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QString>

#include <optional>

// A brand of the catalogue; products nest it.
struct Brand {
    std::optional<int> localId;
    std::optional<int> id;
    QString name;
    std::optional<QString> description;
    std::optional<int> businessId;
    std::optional<int> createdBy;
    std::optional<QDateTime> createdAt;
    std::optional<QDateTime> updatedAt;
    bool needsSync = false;
    bool isDeletedLocally = false;

    // "name" is required; dates are ISO-8601 texts. Throws JsonReadError.
    static Brand fromJson(const QJsonObject& json);
    // All ten keys, nulls included.
    QJsonObject toJson() const;
    QString toString() const;
    bool operator==(const Brand&) const = default;
};

size_t qHash(const Brand& brand, size_t seed = 0);
