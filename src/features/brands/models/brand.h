#pragma once

#include "core/entity/entity_fields.h"

#include <QDateTime>
#include <QJsonObject>
#include <QString>

#include <optional>

// The brand's fields: the model, "brands_table" and both JSON forms follow from this list.
#define BRAND_FIELDS(BOTH, ROW, MODEL, LOCAL)                                                                          \
    MODEL(localId, std::optional<int>)                                                                                 \
    MODEL(id, std::optional<int>)                                                                                      \
    BOTH(name, "name", QString, QString)                                                                               \
    BOTH(description, "description", std::optional<QString>, std::optional<QString>)                                  \
    BOTH(businessId, "business_id", std::optional<qint64>, std::optional<int>)                                         \
    BOTH(createdBy, "created_by", std::optional<qint64>, std::optional<int>)                                           \
    ROW(useForRepair, "use_for_repair", std::optional<bool>)                                                           \
    MODEL(createdAt, std::optional<QDateTime>)                                                                         \
    MODEL(updatedAt, std::optional<QDateTime>)                                                                         \
    MODEL(needsSync, bool)                                                                                             \
    MODEL(isDeletedLocally, bool)

// A brand of the catalogue; products nest it.
struct Brand {
    ENTITY_MODEL_MEMBERS(BRAND_FIELDS)

    // "name" is required; dates are ISO-8601 texts. Throws JsonReadError.
    static Brand fromJson(const QJsonObject& json);
    // All ten keys, nulls included.
    QJsonObject toJson() const;
    QString toString() const;
    bool operator==(const Brand&) const = default;
};

size_t qHash(const Brand& brand, size_t seed = 0);
