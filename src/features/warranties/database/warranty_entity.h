#pragma once

#include "core/entity/entity_kit.h"
#include "core/json/json_readers.h"
#include "features/warranties/database/warranties_table.h"

// Warranties on the entity kit: "/warranties", queued as "Warranty", listed by name.
struct WarrantyEntity {
    ENTITY_DESCRIPTOR(Warranty, WarrantyDbEntity, WarrantiesTableCompanion, warrantiesTable)
    static EntityNames names()
    {
        return {QStringLiteral("Warranty"), QStringLiteral("warranty"), QStringLiteral("warranties"),
                QStringLiteral("/warranties")};
    }
    static constexpr auto orderBy = &WarrantyDbEntity::name;

    // The form sends "name", "description", "duration" and "duration_type",
    // which must be one this client knows.
    static Companion fromForm(const QJsonObject& data)
    {
        Companion c;
        entity_kit::formValue(data, "name", c.name);
        entity_kit::formValue(data, "description", c.description);
        int duration = 0;
        entity_fields::readJsonField(data, QStringLiteral("duration"), duration);
        c.duration = qint64(duration);
        QString type;
        entity_fields::readJsonField(data, QStringLiteral("duration_type"), type);
        if (!durationTypeFromName(type))
            throw JsonReadError(QStringLiteral("duration_type"),
                                QStringLiteral("expected \"days\", \"months\" or \"years\", got \"%1\"").arg(type));
        c.durationType = type;
        return c;
    }

    // A create whose answer was lost is found in the server's list by its
    // name and duration (a number, 6 and "6" alike).
    static bool isSameRecord(const Model& listed, const QJsonObject& payload)
    {
        using namespace entity_kit;
        return keptText(listed.name) == sentText(payload, "name") && sameNumber(double(listed.duration), sentNumber(payload, "duration"))
               && durationTypeName(listed.durationType) == sentText(payload, "duration_type");
    }

    ENTITY_MAPPING(WARRANTY_FIELDS)
};
