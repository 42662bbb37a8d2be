#include "features/sales_commission_agents/models/sales_commission_agent.h"

#include "core/json/json_readers.h"

SalesCommissionAgent SalesCommissionAgent::fromJson(const QJsonObject& json)
{
    const QJsonValue id = json.value(QStringLiteral("id"));
    if (!id.isDouble())
        throw JsonReadError(QStringLiteral("id"), QStringLiteral("expected a number, got %1").arg(jsonTypeName(id)));
    SalesCommissionAgent agent;
    agent.id = qint64(id.toDouble());
    for (const QString& key : {QStringLiteral("fullName"), QStringLiteral("full_name")}) {
        const QJsonValue v = json.value(key);
        if (v.isString()) {
            agent.fullName = v.toString();
            break;
        }
    }
    if (!agent.fullName) {
        // Some answers carry only the parts of the name.
        const QString joined = (json.value(QStringLiteral("first_name")).toString() + QLatin1Char(' ')
                                + json.value(QStringLiteral("last_name")).toString())
                                   .trimmed();
        if (!joined.isEmpty())
            agent.fullName = joined;
    }
    return agent;
}
