#include "core/database/queued_operation.h"

#include <QHashFunctions>
#include <QJsonValue>

namespace {
QString text(const std::optional<QString>& v) { return v ? *v : QStringLiteral("null"); }
QJsonValue json(const std::optional<QString>& v) { return v ? QJsonValue(*v) : QJsonValue(QJsonValue::Null); }

template <class T>
QString slotText(const Value<T>& v)
{
    if (!v.present())
        return QStringLiteral("Value.absent()");
    QString inner;
    if constexpr (std::is_same_v<T, QString>)
        inner = v.value();
    else if constexpr (std::is_same_v<T, std::optional<QString>>)
        inner = text(v.value());
    else if constexpr (std::is_same_v<T, QDateTime>)
        inner = v.value().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
    else
        inner = QString::number(v.value());
    return QStringLiteral("Value(") + inner + QLatin1Char(')');
}
} // namespace

QString QueuedOperation::toString() const
{
    return QStringLiteral("QueuedOperation(id: %1, operationType: %2, entityType: %3, localEntityId: %4, "
                          "serverEntityId: %5, payload: %6, status: %7, retryCount: %8, createdAt: %9, "
                          "failureReason: %10)")
        .arg(QString::number(id), operationType, entityType, QString::number(localEntityId), text(serverEntityId),
             text(payload), status, QString::number(retryCount),
             createdAt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")))
        .arg(text(failureReason));
}

QJsonObject QueuedOperation::toJson() const
{
    return QJsonObject{
        {QStringLiteral("id"), id},
        {QStringLiteral("operationType"), operationType},
        {QStringLiteral("entityType"), entityType},
        {QStringLiteral("localEntityId"), localEntityId},
        {QStringLiteral("serverEntityId"), json(serverEntityId)},
        {QStringLiteral("payload"), json(payload)},
        {QStringLiteral("status"), status},
        {QStringLiteral("retryCount"), retryCount},
        {QStringLiteral("createdAt"), createdAt.isValid() ? QJsonValue(createdAt.toMSecsSinceEpoch()) : QJsonValue()},
        {QStringLiteral("failureReason"), json(failureReason)},
    };
}

size_t qHash(const QueuedOperation& op, size_t seed)
{
    auto optional = [](const std::optional<QString>& v) { return v ? qHash(*v) ^ 1u : size_t(0); };
    return qHashMulti(seed, op.id, op.operationType, op.entityType, op.localEntityId, optional(op.serverEntityId),
                      optional(op.payload), op.status, op.retryCount, op.createdAt, optional(op.failureReason));
}

QueuedOperationsTableCompanion QueuedOperationsTableCompanion::insert(QString operationType, QString entityType,
                                                                      qint64 localEntityId,
                                                                      Value<std::optional<QString>> payload,
                                                                      Value<std::optional<QString>> serverEntityId,
                                                                      Value<QString> status)
{
    QueuedOperationsTableCompanion c;
    c.operationType = std::move(operationType);
    c.entityType = std::move(entityType);
    c.localEntityId = localEntityId;
    c.payload = std::move(payload);
    c.serverEntityId = std::move(serverEntityId);
    c.status = std::move(status);
    return c;
}

QString QueuedOperationsTableCompanion::toString() const
{
    return QStringLiteral("QueuedOperationsTableCompanion(id: %1, operationType: %2, entityType: %3, "
                          "localEntityId: %4, serverEntityId: %5, payload: %6, status: %7, retryCount: %8, "
                          "createdAt: %9, failureReason: %10)")
        .arg(slotText(id), slotText(operationType), slotText(entityType), slotText(localEntityId),
             slotText(serverEntityId), slotText(payload), slotText(status), slotText(retryCount), slotText(createdAt))
        .arg(slotText(failureReason));
}
