#pragma once

#include "core/entity/entity_fields.h"

// The group's fields: the model, "customer_groups_table" and the model's
// JSON (camelCase keys, the set ones) follow from this list.
#define CUSTOMER_GROUP_FIELDS(BOTH, ROW, MODEL, LOCAL)                                                                 \
    MODEL(id, std::optional<qint64>)                                                                                   \
    BOTH(name, "name", QString, QString)                                                                               \
    BOTH(priceCalculationType, "price_calculation_type", QString, std::optional<QString>)                              \
    BOTH(amount, "amount", std::optional<double>, std::optional<double>)                                               \
    BOTH(sellingPriceGroupId, "selling_price_group_id", std::optional<qint64>, std::optional<qint64>)                  \
    MODEL(sellingPriceGroupName, std::optional<QString>)                                                               \
    BOTH(businessId, "business_id", std::optional<qint64>, std::optional<qint64>)                                      \
    MODEL(createdAt, std::optional<QDateTime>)                                                                         \
    MODEL(updatedAt, std::optional<QDateTime>)

// A named price rule for customers: a percentage, or a selling price group.
// `id` is the server's id, or minus the local row id while only this computer
// has it. "name" is required; throws JsonReadError (a value of the wrong
// kind, a date that does not parse).
struct CustomerGroup {
    ENTITY_MODEL_MEMBERS(CUSTOMER_GROUP_FIELDS)
    ENTITY_MODEL_FUNCTIONS(CustomerGroup)
};
