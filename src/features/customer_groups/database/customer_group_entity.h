#pragma once

#include "core/entity/entity_kit.h"
#include "features/customer_groups/database/customer_groups_table.h"

// Customer groups on the entity kit, server first: "/customer-groups", queued
// as "CustomerGroup" ("createGroup", ...), listed by name.
struct CustomerGroupEntity {
    ENTITY_DESCRIPTOR(CustomerGroup, CustomerGroupDbEntity, CustomerGroupsTableCompanion, customerGroupsTable)
    static EntityNames names()
    {
        return {QStringLiteral("CustomerGroup"), QStringLiteral("customer group"), QStringLiteral("customer groups"),
                QStringLiteral("/customer-groups"), QStringLiteral("Group")};
    }
    static constexpr auto orderBy = &CustomerGroupDbEntity::name;
    static constexpr bool unsentIdIsNegatedLocalId = true;

    // The form's body: "name" (a text) required; "price_calculation_type" a
    // text (empty when null or left out), "amount" a number and
    // "selling_price_group_id" an id, each null or left out as none. A value
    // of another kind is refused before anything is sent or stored.
    static Companion fromForm(const QJsonObject& data)
    {
        Companion c;
        entity_kit::formValue(data, "name", c.name);
        std::optional<QString> type;
        entity_fields::readJsonField(data, QStringLiteral("price_calculation_type"), type);
        c.priceCalculationType = type.value_or(QString());
        entity_kit::formValue(data, "amount", c.amount);
        entity_kit::formValue(data, "selling_price_group_id", c.sellingPriceGroupId);
        return c;
    }

    // A create whose answer was lost is found in the server's list by what it
    // sent, as the server keeps it: the name trimmed, the amount as a number,
    // and the type and selling price group when they were sent (the server
    // fills them in otherwise).
    static bool isSameRecord(const Model& listed, const QJsonObject& payload)
    {
        using namespace entity_kit;
        if (keptText(listed.name) != sentText(payload, "name"))
            return false;
        const QString type = sentText(payload, "price_calculation_type");
        if (!type.isEmpty() && keptText(listed.priceCalculationType) != type)
            return false;
        if (const std::optional<double> amount = sentOptionalNumber(payload, "amount"))
            if (!sameNumber(listed.amount.value_or(0.0), *amount))
                return false;
        if (const std::optional<double> group = sentOptionalNumber(payload, "selling_price_group_id"))
            return listed.sellingPriceGroupId == qint64(*group);
        return true;
    }

    // The selling price group's name and the dates are not kept here.
    ENTITY_MAPPING(CUSTOMER_GROUP_FIELDS)
};
