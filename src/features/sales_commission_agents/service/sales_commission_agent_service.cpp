/*
 * Downloads the commission agents with one request, checks the shape of the answer and turns each
 * entry into a model, reporting failures through the service's error helpers.
 */
#include "features/sales_commission_agents/service/sales_commission_agent_service.h"

#include "core/http/api_error.h"
#include "core/json/json_readers.h"

#include <QJsonArray>

QCoro::Task<QList<SalesCommissionAgent>> SalesCommissionAgentService::listAgents()
{
    try {
        // No further page is asked for, so this number is the most agents one call can ask for.
        const ApiQuery query{{QStringLiteral("per_page"), QStringLiteral("1000")}};
        const ApiResponse r = co_await dio().get(QStringLiteral("/sales-commission-agents"), query);
        // The order matters: the body is looked into after it is known to be an object.
        if (r.statusCode != 200 || !r.data.isObject() || !r.data.toObject().value(QStringLiteral("data")).isArray())
            throw handleError(r, QStringLiteral("Invalid sales commission agents response."));
        QList<SalesCommissionAgent> agents;
        for (const QJsonValue& e : r.data.toObject().value(QStringLiteral("data")).toArray()) {
            // One entry of another kind fails the whole list instead of being skipped, so a caller
            // does not get a partial list.
            if (!e.isObject())
                throw JsonReadError(QStringLiteral("data"), QStringLiteral("expected a map, got %1").arg(jsonTypeName(e)));
            agents.append(SalesCommissionAgent::fromJson(e.toObject()));
        }
        co_return agents;
    } catch (const ApiError& e) {
        // Tried before the general handler, so that a failed request gets a message of its own.
        throw handleDioError(e, QStringLiteral("Failed to load sales commission agents"));
    } catch (const std::exception& e) {
        throw handleGenericError(e, QStringLiteral("An unexpected error fetching sales commission agents."));
    }
}
