#pragma once

#include "core/entity/entity_fields.h"

#include <memory>

struct Unit;

// The unit's fields: the model, "units_table" and both JSON forms follow from
// this list. The dates are kept as the texts received; the row keeps the
// deletion time as a date.
#define UNIT_FIELDS(BOTH, ROW, MODEL, LOCAL)                                                                           \
    MODEL(localId, std::optional<int>)                                                                                 \
    MODEL(id, std::optional<int>)                                                                                      \
    BOTH(businessId, "business_id", std::optional<qint64>, std::optional<int>)                                         \
    BOTH(actualName, "actual_name", QString, std::optional<QString>)                                                   \
    BOTH(shortName, "short_name", QString, std::optional<QString>)                                                     \
    BOTH(allowDecimal, "allow_decimal", bool, std::optional<bool>)                                                     \
    BOTH(baseUnitId, "base_unit_id", std::optional<qint64>, std::optional<int>)                                        \
    BOTH(baseUnitMultiplier, "base_unit_multiplier", std::optional<double>, std::optional<double>)                     \
    BOTH(createdBy, "created_by", std::optional<qint64>, std::optional<int>)                                           \
    BOTH(deletedAt, "deleted_at", std::optional<QDateTime>, std::optional<QString>)                                    \
    MODEL(createdAt, std::optional<QString>)                                                                           \
    MODEL(updatedAt, std::optional<QString>)                                                                           \
    MODEL(baseUnit, std::shared_ptr<const Unit>)                                                                       \
    MODEL(needsSync, bool)                                                                                             \
    MODEL(isDeletedLocally, bool)

// A unit of measure, optionally a multiple of a base unit; products nest it.
// The base unit is shared, never changed through a unit (a copy shares it),
// compared by value.
struct Unit {
    ENTITY_MODEL_MEMBERS(UNIT_FIELDS)

    // fromJson throws JsonReadError on a value of the wrong kind; every key
    // may be absent. toJson: all fifteen keys, nulls included, the base unit nested.
    ENTITY_MODEL_FUNCTIONS_BY_JSON(Unit)
};

size_t qHash(const Unit& unit, size_t seed = 0);
