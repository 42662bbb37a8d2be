#pragma once

#include "core/entity/entity_kit.h"
#include "features/tax_rates/database/tax_rates_table.h"

// Tax rates on the entity kit, written online only: "/tax-rates", a local
// copy by name. A rate the server does not know is named in its own words.
struct TaxRateEntity {
    ENTITY_DESCRIPTOR(TaxRate, TaxRateDbEntity, TaxRatesTableCompanion, taxRatesTable)
    static EntityNames names()
    {
        return {QStringLiteral("TaxRate"), QStringLiteral("tax rate"), QStringLiteral("tax rates"), QStringLiteral("/tax-rates")};
    }
    static constexpr auto orderBy = &TaxRateDbEntity::name;
    static constexpr bool serverWordsOnNotFound = true;
    static EntityServiceTexts serviceTexts()
    {
        EntityServiceTexts t;
        t.list = {QStringLiteral("Invalid tax rates list response."), QStringLiteral("Failed to load tax rates"),
                  QStringLiteral("An unexpected error fetching tax rates."), QString(), QString()};
        t.create.invalid = QStringLiteral("Failed to create tax rate.");
        t.update.invalid = QStringLiteral("Failed to update tax rate.");
        t.remove.invalid = QStringLiteral("Failed to delete tax rate.");
        t.inUse = QStringLiteral("This tax rate cannot be deleted because it is in use.");
        return t;
    }
    // Every rate of the business in one answer.
    static ApiQuery listQuery() { return {{QStringLiteral("per_page"), QStringLiteral("-1")}}; }

    ENTITY_MAPPING(TAX_RATE_FIELDS)
};
