#include "core/entity/entity_kit.h"

#include "core/entity/reachable_network_source.h"
#include "core/entity/server_first_write.h"
#include "core/http/api_error.h"
#include "core/http/http_transport.h"
#include "core/json/json_fields.h"

#include <QJsonArray>

namespace entity_kit {

bool mayHaveReachedServer(const QueuedOperation& op)
{
    return op.claimedBy.has_value() || op.retryCount > 0 || op.failureReason.has_value();
}

QJsonObject withSentVersions(QJsonObject next, const std::optional<QString>& current)
{
    QJsonObject sent = jsonfields::decodeJsonMap(current).value_or(QJsonObject());
    QJsonArray versions = sent.take(kSentVersionsKey).toArray();
    if (!sent.isEmpty() && !versions.contains(sent))
        versions.append(sent);
    next.remove(kSentVersionsKey);
    if (!versions.isEmpty())
        next.insert(kSentVersionsKey, versions);
    return next;
}

QList<QJsonObject> takeSentVersions(QJsonObject& payload)
{
    QList<QJsonObject> out;
    for (const QJsonValue& v : payload.take(kSentVersionsKey).toArray())
        if (v.isObject())
            out.append(v.toObject());
    return out;
}

QString failureText(const std::exception& e)
{
    if (const auto* app = dynamic_cast<const AppException*>(&e))
        return QStringLiteral("Exception: ") + app->message();
    return QString::fromUtf8(e.what());
}

} // namespace entity_kit

namespace server_first {

bool mayHaveReachedServer(const ApiError& e)
{
    if (e.request().extra.value(HttpTransport::kNeverSentKey).toBool() || e.kind() == ApiError::Kind::ConnectionTimeout)
        return false;
    return e.statusCode() != 429;
}

bool unjudged(const std::exception& e) { return dynamic_cast<const UnjudgedCallError*>(&e) != nullptr; }

std::optional<QString> lostAnswerOf(const std::exception& e)
{
    bool reached = true;
    if (const auto* call = dynamic_cast<const UnjudgedCallError*>(&e))
        reached = call->mayHaveReachedServer();
    else if (const auto* api = dynamic_cast<const ApiError*>(&e))
        reached = mayHaveReachedServer(*api);
    if (!reached)
        return std::nullopt;
    // Kept as short as the queue keeps its own failure reasons.
    return (QStringLiteral("Sent online, the answer was lost: ") + entity_kit::failureText(e)).left(200);
}

qint64 lastQueuedIdIn(Connection& c)
{
    const auto& t = queuedOperationsTable;
    const QList<QueuedOperation> newest = t.select(c, Query().orderBy(t.col(&QueuedOperation::id).desc()).limit(1));
    return newest.isEmpty() ? 0 : newest.first().id;
}

void markMayHaveReachedIn(Connection& c, qint64 afterId, const QString& reason)
{
    const auto& t = queuedOperationsTable;
    QueuedOperationsTableCompanion changes;
    changes.failureReason = std::optional<QString>(reason);
    t.update(c, changes, t.col(&QueuedOperation::id) > afterId);
}

} // namespace server_first

const Provider<NetworkStatusSource> reachableNetworkProvider{
    QStringLiteral("reachableNetwork"), [](Ref& ref) -> std::unique_ptr<NetworkStatusSource> {
        return std::make_unique<ReachableNetworkSource>(ref.container(), ref.watch(connectivityInstanceProvider));
    }};
