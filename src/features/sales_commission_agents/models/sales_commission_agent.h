#pragma once

#include "core/entity/entity_fields.h"

// The agent's fields: the model, "sales_commission_agents_table" and the
// model's JSON follow from this list.
#define SALES_COMMISSION_AGENT_FIELDS(BOTH, ROW, MODEL, LOCAL)                                                         \
    MODEL(id, std::optional<qint64>)                                                                                   \
    BOTH(surname, "surname", std::optional<QString>, std::optional<QString>)                                           \
    BOTH(firstName, "first_name", QString, QString)                                                                    \
    BOTH(lastName, "last_name", std::optional<QString>, std::optional<QString>)                                        \
    MODEL(fullName, std::optional<QString>)                                                                            \
    BOTH(email, "email", std::optional<QString>, std::optional<QString>)                                               \
    BOTH(contactNo, "contact_no", std::optional<QString>, std::optional<QString>)                                      \
    BOTH(address, "address", std::optional<QString>, std::optional<QString>)                                           \
    BOTH(cmmsnPercent, "cmmsn_percent", double, double)                                                                \
    BOTH(businessId, "business_id", std::optional<qint64>, std::optional<qint64>)                                      \
    MODEL(createdAt, std::optional<QDateTime>)                                                                         \
    MODEL(updatedAt, std::optional<QDateTime>)

// A person who can be named on a sale to earn a commission. `id` is the
// server's id, or, for an agent made here and not sent yet, its local id negated.
struct SalesCommissionAgent {
    ENTITY_MODEL_MEMBERS(SALES_COMMISSION_AGENT_FIELDS)

    // fromJson: "firstName" (a text) and "cmmsnPercent" (a number) are
    // required; a value of another kind under any key fails. Throws
    // JsonReadError. toJson: the keys that hold a value.
    ENTITY_MODEL_FUNCTIONS(SalesCommissionAgent)

    // Surname, first and last name, the empty ones left out, one blank apart.
    QString calculatedFullName() const;
};
