#pragma once

#include "core/entity/entity_kit.h"
#include "features/brands/database/brands_table.h"

// Brands on the entity kit: "/brands", queued as "Brand", listed by name.
struct BrandEntity {
    ENTITY_DESCRIPTOR(Brand, BrandDbEntity, BrandsTableCompanion, brandsTable)
    static EntityNames names()
    {
        return {QStringLiteral("Brand"), QStringLiteral("brand"), QStringLiteral("brands"), QStringLiteral("/brands")};
    }
    static constexpr auto orderBy = &BrandDbEntity::name;

    // The form sends "name", "description" and "use_for_repair".
    static Companion fromForm(const QJsonObject& data)
    {
        Companion c;
        entity_kit::formValue(data, "name", c.name);
        entity_kit::formValue(data, "description", c.description);
        entity_kit::formValue(data, "use_for_repair", c.useForRepair);
        return c;
    }

    // A create whose answer was lost is found in the server's list by its
    // name and note.
    static bool isSameRecord(const Model& listed, const QJsonObject& payload)
    {
        using namespace entity_kit;
        return keptText(listed.name) == sentText(payload, "name") && keptText(listed.description) == sentText(payload, "description");
    }

    ENTITY_MAPPING(BRAND_FIELDS)
};
