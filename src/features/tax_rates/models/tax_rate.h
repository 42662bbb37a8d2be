#pragma once

#include "core/entity/entity_fields.h"

#include <QJsonObject>
#include <QString>

#include <optional>

// The tax rate's fields: the model, "tax_rates_table" and both JSON forms
// follow from this list. The dates are the server's texts, not stored.
#define TAX_RATE_FIELDS(BOTH, ROW, MODEL, LOCAL)                                                                       \
    MODEL(id, int)                                                                                                     \
    BOTH(businessId, "business_id", std::optional<qint64>, std::optional<int>)                                         \
    BOTH(name, "name", QString, QString)                                                                               \
    BOTH(amount, "amount", double, double)                                                                             \
    BOTH(isTaxGroup, "is_tax_group", bool, bool)                                                                       \
    BOTH(forTaxGroup, "for_tax_group", bool, bool)                                                                     \
    BOTH(createdBy, "created_by", std::optional<qint64>, std::optional<int>)                                           \
    MODEL(deletedAt, std::optional<QString>)                                                                           \
    MODEL(createdAt, std::optional<QString>)                                                                           \
    MODEL(updatedAt, std::optional<QString>)

// A tax rate or tax group of the business, as the server defines it. The
// same JSON form travels nested in products ("productTax") and in the
// business profile's rate list.
struct TaxRate {
    ENTITY_MODEL_MEMBERS(TAX_RATE_FIELDS)

    // "id", "name" and "amount" are required; throws JsonReadError. All ten
    // keys are written, nulls included.
    ENTITY_MODEL_FUNCTIONS(TaxRate)
};

size_t qHash(const TaxRate& rate, size_t seed = 0);
