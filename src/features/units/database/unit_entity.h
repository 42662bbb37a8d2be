#pragma once

#include "core/entity/entity_kit.h"
#include "core/entity/nested_records.h"
#include "features/units/database/units_table.h"

// Units on the entity kit: "/unit", queued as "Unit", listed by actual name.
struct UnitEntity {
    ENTITY_DESCRIPTOR(Unit, UnitDbEntity, UnitsTableCompanion, unitsTable)
    static EntityNames names()
    {
        return {QStringLiteral("Unit"), QStringLiteral("unit"), QStringLiteral("units"), QStringLiteral("/unit")};
    }
    static constexpr auto orderBy = &UnitDbEntity::actualName;
    static EntityServiceTexts serviceTexts() { return entity_kit::detailedServiceTexts(names()); }
    // The server lists every unit without paging.
    static ApiQuery listQuery() { return {}; }

    // "actual_name", "short_name" and "allow_decimal" are required; a base
    // unit and its multiplier may be given.
    static Companion fromForm(const QJsonObject& data)
    {
        Companion c;
        entity_kit::formValue(data, "actual_name", c.actualName);
        entity_kit::formValue(data, "short_name", c.shortName);
        c.allowDecimal = jsonfields::requiredBool(data, QStringLiteral("allow_decimal"));
        entity_kit::formValue(data, "base_unit_id", c.baseUnitId);
        entity_kit::formValue(data, "base_unit_multiplier", c.baseUnitMultiplier);
        return c;
    }
    // A unit made here belongs to the signed-in user's business: its create
    // carries "business_id". Refused without a signed-in user of a business.
    static void stampCreate(const std::optional<entity_kit::SignedInUser>& user, QJsonObject& data, Companion& row)
    {
        if (!user || !user->businessId)
            throw AppException(QStringLiteral("Cannot create unit: Logged in user or businessId is not available."));
        data.insert(QStringLiteral("business_id"), *user->businessId);
        row.businessId = std::optional<qint64>(*user->businessId);
        row.createdBy = std::optional<qint64>(user->id);
    }
    // An edit of a unit not sent yet keeps the business id its create added.
    static void foldIntoCreate(const Row& current, QJsonObject& payload)
    {
        if (!payload.contains(QStringLiteral("business_id")) && current.businessId)
            payload.insert(QStringLiteral("business_id"), *current.businessId);
    }

    // A create whose answer was lost is found in the server's list by its names.
    static bool isSameRecord(const Model& listed, const QJsonObject& payload)
    {
        using namespace entity_kit;
        return keptText(listed.actualName) == sentText(payload, "actual_name")
               && keptText(listed.shortName) == sentText(payload, "short_name");
    }

    // Each unit with its base unit, when that one has a server id and is listed.
    static QList<Unit> linked(QList<Unit> units)
    {
        return entity_fields::withLinked(std::move(units), &Unit::baseUnitId, &Unit::baseUnit);
    }

    ENTITY_MAPPING(UNIT_FIELDS)
};
