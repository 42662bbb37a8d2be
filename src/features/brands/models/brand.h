#pragma once

#include "core/entity/entity_fields.h"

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

// A brand of the catalogue; products nest it. "name" is required; all ten
// keys are written, nulls included.
struct Brand {
    ENTITY_MODEL_MEMBERS(BRAND_FIELDS)
    ENTITY_MODEL_FUNCTIONS(Brand)
};

size_t qHash(const Brand& brand, size_t seed = 0);
