#pragma once

#include "core/entity/entity_kit.h"
#include "features/sales_commission_agents/database/sales_commission_agents_table.h"

// Commission agents on the entity kit, server first: "/sales-commission-agents",
// queued as "SalesCommissionAgent" ("createAgent", ...), listed by first name.
struct SalesCommissionAgentEntity {
    ENTITY_DESCRIPTOR(SalesCommissionAgent, SCAgentDbEntity, SalesCommissionAgentsTableCompanion, salesCommissionAgentsTable)
    static EntityNames names()
    {
        return {QStringLiteral("SalesCommissionAgent"), QStringLiteral("commission agent"), QStringLiteral("commission agents"),
                QStringLiteral("/sales-commission-agents"), QStringLiteral("Agent")};
    }
    static constexpr auto orderBy = &SCAgentDbEntity::firstName;
    static constexpr bool unsentIdIsNegatedLocalId = true;
    // Bodies carry e-mails and phone numbers.
    static constexpr bool personalData = true;

    // The form's body: "first_name" (a text) and "cmmsn_percent" (a number)
    // required; a name, contact or address left out is stored as none.
    static Companion fromForm(const QJsonObject& data)
    {
        Companion c;
        entity_kit::formValue(data, "first_name", c.firstName);
        entity_kit::formValue(data, "last_name", c.lastName);
        entity_kit::formValue(data, "surname", c.surname);
        entity_kit::formValue(data, "email", c.email);
        entity_kit::formValue(data, "contact_no", c.contactNo);
        entity_kit::formValue(data, "address", c.address);
        entity_kit::formValue(data, "cmmsn_percent", c.cmmsnPercent);
        return c;
    }

    // A create whose answer was lost is found in the server's list by what it
    // sent: the names, the commission, e-mail and phone, compared as the
    // server keeps them (texts trimmed, empty as none; the commission as a
    // number, 4 and "4.00" alike). The address is left out: the server may
    // reformat it.
    static bool isSameRecord(const Model& listed, const QJsonObject& payload)
    {
        using namespace entity_kit;
        const auto sent = [&payload](const char* key) { return sentText(payload, key); };
        const std::optional<double> percent = sentOptionalNumber(payload, "cmmsn_percent");
        return keptText(listed.firstName) == sent("first_name") && keptText(listed.lastName) == sent("last_name")
               && keptText(listed.surname) == sent("surname") && keptText(listed.email) == sent("email")
               && keptText(listed.contactNo) == sent("contact_no") && percent && sameNumber(listed.cmmsnPercent, *percent);
    }

    ENTITY_MAPPING(SALES_COMMISSION_AGENT_FIELDS)

    // A deletion the server refuses, or of an agent it does not have, names
    // the record "Agent" ("Agent cannot be deleted, it might be in use.").
    static EntityServiceTexts serviceTexts()
    {
        EntityServiceTexts t;
        t.refusalNoun = QStringLiteral("Agent");
        return t;
    }
};
