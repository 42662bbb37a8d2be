/*
 * Builds the agent's JSON functions from the shared field list and puts its display name together.
 */
#include "features/sales_commission_agents/models/sales_commission_agent.h"

#include <QStringList>

ENTITY_MODEL_JSON(SalesCommissionAgent, SALES_COMMISSION_AGENT_FIELDS, entity_fields::JsonWrite::setOnly)

QString SalesCommissionAgent::calculatedFullName() const
{
    QStringList parts;
    // The first name is wrapped so that the list has one type; "Mr", "Ann" and no last name give
    // "Mr Ann".
    for (const std::optional<QString>& part : {surname, std::optional<QString>(firstName), lastName})
        if (part && !part->isEmpty())
            parts.append(*part);
    return parts.join(QLatin1Char(' ')).trimmed();
}
