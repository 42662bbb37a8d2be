#include "features/units/repositories/unit_repository.h"

#include "core/database/connection.h"
#include "core/database/local_first_queue.h"
#include "core/database/queued_operation.h"
#include "core/database/queued_operation_dao.h"
#include "core/logging/logger.h"
#include "core/json/json_fields.h"
#include "core/utils/app_exception.h"
#include "features/units/service/unit_service.h"

#include <QHash>
#include <QJsonDocument>

using namespace jsonfields;

namespace {

const QString kEntity = QStringLiteral("Unit");


QString errorText(const std::exception& e)
{
    if (const auto* app = dynamic_cast<const AppException*>(&e))
        return QStringLiteral("Exception: ") + app->message();
    return QString::fromUtf8(e.what());
}

std::optional<qint64> wide(const std::optional<int>& v) { return v ? std::optional<qint64>(*v) : std::nullopt; }

// The columns a create or an edit writes; a required key that is missing or
// of another kind fails before anything is written.
UnitsTableCompanion rowOf(const QJsonObject& data)
{
    UnitsTableCompanion c;
    c.actualName = requiredString(data, QStringLiteral("actual_name"));
    c.shortName = requiredString(data, QStringLiteral("short_name"));
    c.allowDecimal = requiredBool(data, QStringLiteral("allow_decimal"));
    c.baseUnitId = wide(optionalInt(data, QStringLiteral("base_unit_id")));
    c.baseUnitMultiplier = optionalDouble(data, QStringLiteral("base_unit_multiplier"));
    return c;
}

bool isOpen(const QueuedOperation& op)
{
    return op.status == QueuedOperation::kStatusPending || op.status == QueuedOperation::kStatusFailed;
}

} // namespace

UnitRepository::UnitRepository(UnitService& service, UnitDao& dao, QueuedOperationDao& queue, Context context)
    : service_(service), dao_(dao), queue_(queue), context_(std::move(context))
{
}

Unit UnitRepository::toModel(const UnitDbEntity& row)
{
    Unit u;
    u.localId = int(row.localId);
    if (row.serverId)
        u.id = int(*row.serverId);
    if (row.businessId)
        u.businessId = int(*row.businessId);
    u.actualName = row.actualName;
    u.shortName = row.shortName;
    u.allowDecimal = row.allowDecimal;
    if (row.baseUnitId)
        u.baseUnitId = int(*row.baseUnitId);
    u.baseUnitMultiplier = row.baseUnitMultiplier;
    if (row.createdBy)
        u.createdBy = int(*row.createdBy);
    if (row.deletedAt)
        u.deletedAt = row.deletedAt->toString(Qt::ISODate);
    u.needsSync = row.needsSync;
    u.isDeletedLocally = row.isDeletedLocally;
    return u;
}

QCoro::Task<void> UnitRepository::syncAndCacheUnits()
{
    try {
        const QList<Unit> units = co_await service_.listUnits();
        QList<UnitsTableCompanion> rows;
        for (const Unit& u : units) {
            if (!u.id)
                continue;
            UnitsTableCompanion c;
            c.serverId = std::optional<qint64>(*u.id);
            c.businessId = wide(u.businessId);
            c.actualName = u.actualName.value_or(QString());
            c.shortName = u.shortName.value_or(QString());
            c.allowDecimal = u.allowDecimal.value_or(false);
            c.baseUnitId = wide(u.baseUnitId);
            c.baseUnitMultiplier = u.baseUnitMultiplier;
            c.createdBy = wide(u.createdBy);
            std::optional<QDateTime> deletedAt;
            if (u.deletedAt) {
                const QDateTime parsed = QDateTime::fromString(*u.deletedAt, Qt::ISODateWithMs);
                if (parsed.isValid())
                    deletedAt = parsed;
            }
            c.deletedAt = deletedAt;
            c.needsSync = false;
            c.isDeletedLocally = false;
            rows.append(c);
        }
        co_await dao_.replaceSyncedUnits(rows);
        logger().info(QStringLiteral("[UnitRepository] Successfully synced and cached %1 units.").arg(rows.size()));
    } catch (const std::exception& e) {
        logger().error(QStringLiteral("[UnitRepository] Error during unit sync and cache: ") + errorText(e));
        throw;
    }
}

QCoro::Task<Unit> UnitRepository::createUnit(QJsonObject data)
{
    try {
        logger().info(QStringLiteral("[UnitRepository-Offline] Creating local unit with data: ") + jsonfields::compactText(data));
        const std::optional<SignedInUser> user = context_.signedInUser ? context_.signedInUser() : std::nullopt;
        if (!user || !user->businessId)
            throw AppException(QStringLiteral("Cannot create unit: Logged in user or businessId is not available."));
        data.insert(QStringLiteral("business_id"), *user->businessId);
        logger().info(QStringLiteral("[UnitRepository-Offline] Added businessId: %1 to the payload.").arg(*user->businessId));
        UnitsTableCompanion row = rowOf(data);
        row.businessId = std::optional<qint64>(*user->businessId);
        row.createdBy = std::optional<qint64>(user->id);
        const QString payload = jsonfields::compactText(data);
        auto work = [payload](Connection& c, const UnitsTableCompanion& comp) {
            return local_first::insertQueuedIn<UnitDao>(c, comp, kEntity, QStringLiteral("createUnit"), payload);
        };
        const UnitDbEntity stored = co_await dao_.database().transaction(work, row);
        logger().info(QStringLiteral("[UnitRepository-Offline] Successfully created local unit (localId: %1) and queued "
                                     "for sync.")
                          .arg(stored.localId));
        if (context_.startSync)
            context_.startSync();
        co_return toModel(stored);
    } catch (const std::exception& e) {
        logger().error(QStringLiteral("[UnitRepository-Offline] Error creating local unit: ") + errorText(e));
        throw;
    }
}

QCoro::Task<Unit> UnitRepository::updateUnit(Unit unit, QJsonObject data)
{
    if (!unit.localId)
        throw AppException(QStringLiteral("Cannot update a unit without a localId."));
    const qint64 localId = *unit.localId;
    try {
        logger().info(QStringLiteral("[UnitRepository-Offline] Updating local unit (localId: %1) with data: ").arg(localId)
                      + jsonfields::compactText(data));
        const UnitsTableCompanion row = rowOf(data);
        const std::optional<qint64> knownId = unit.id && *unit.id >= 1 ? std::optional<qint64>(*unit.id) : std::nullopt;
        if (!knownId)
            logger().warning(QStringLiteral("[UnitRepository] Server ID not found on unit object, trying to resolve from "
                                            "DB for localId: %1")
                                 .arg(localId));
        // Row, server id and queue are read and written in one transaction, so
        // a replay that finishes meanwhile cannot slip between them.
        auto work = [localId, knownId, data](Connection& c, const UnitsTableCompanion& comp) -> UnitDbEntity {
            UnitDao::updateLocalIn(c, localId, comp);
            const std::optional<UnitDbEntity> current = UnitDao::byLocalIdIn(c, localId);
            if (!current)
                throw AppException(QStringLiteral("The unit (localId: %1) is no longer stored.").arg(localId));
            std::optional<qint64> serverId = knownId;
            if (!serverId && current->serverId && *current->serverId >= 1) {
                serverId = current->serverId;
                logger().info(QStringLiteral("[UnitRepository] Resolved server ID from DB: %1").arg(*serverId));
            }
            const QList<QueuedOperation> ops = QueuedOperationDao::operationsOfIn(c, kEntity, localId);
            if (serverId) {
                for (const QueuedOperation& op : ops)
                    if (op.operationType == QLatin1String("updateUnit") && isOpen(op))
                        QueuedOperationDao::deleteOperationIn(c, op.id);
                QueuedOperationDao::addOperationIn(
                    c, QueuedOperationsTableCompanion::insert(QStringLiteral("updateUnit"), kEntity, localId,
                                                              std::optional<QString>(jsonfields::compactText(data)),
                                                              std::optional<QString>(QString::number(*serverId))));
                logger().info(QStringLiteral("[UnitRepository-Offline] Queued 'updateUnit' for existing unit (localId: %1, "
                                             "serverId: %2).")
                                  .arg(localId)
                                  .arg(*serverId));
                return *current;
            }
            // Never sent: the edit goes into the pending create, which keeps the
            // business id the create added.
            QJsonObject merged = data;
            if (!merged.contains(QStringLiteral("business_id")) && current->businessId)
                merged.insert(QStringLiteral("business_id"), *current->businessId);
            for (const QueuedOperation& op : ops) {
                if (op.operationType == QLatin1String("createUnit") && isOpen(op)) {
                    QueuedOperationDao::setPayloadIn(c, op.id, jsonfields::compactText(merged));
                    logger().info(QStringLiteral("[UnitRepository-Offline] Updated payload for pending 'createUnit' "
                                                 "operation (localId: %1).")
                                      .arg(localId));
                    return *current;
                }
            }
            const bool createRunning = std::any_of(ops.cbegin(), ops.cend(), [](const QueuedOperation& op) {
                return op.operationType == QLatin1String("createUnit") && op.status == QueuedOperation::kStatusProcessing;
            });
            // The create is on its way: the edit follows it and finds the server
            // id once the create has stored it. Without any create left, the
            // unit is queued as a create again so that it is never lost.
            const QString type = createRunning ? QStringLiteral("updateUnit") : QStringLiteral("createUnit");
            QueuedOperationDao::addOperationIn(
                c, QueuedOperationsTableCompanion::insert(type, kEntity, localId, std::optional<QString>(jsonfields::compactText(merged))));
            logger().warning(QStringLiteral("[UnitRepository-Offline] No pending 'createUnit' for localId %1; queued '%2' "
                                            "so the update is not lost.")
                                 .arg(localId)
                                 .arg(type));
            return *current;
        };
        const UnitDbEntity stored = co_await dao_.database().transaction(work, row);
        if (context_.startSync)
            context_.startSync();
        co_return toModel(stored);
    } catch (const std::exception& e) {
        logger().error(QStringLiteral("[UnitRepository-Offline] Error updating local unit %1: ").arg(localId) + errorText(e));
        throw;
    }
}

QCoro::Task<void> UnitRepository::deleteUnit(Unit unit)
{
    if (!unit.localId)
        throw AppException(QStringLiteral("Cannot delete a unit without a localId."));
    const qint64 localId = *unit.localId;
    try {
        logger().info(QStringLiteral("[UnitRepository-Offline] Marking unit for deletion (localId: %1)").arg(localId));
        // The row's own server id decides (a create replayed since the list
        // was read has given it one).
        auto work = [localId](Connection& c) {
            return local_first::deleteOrQueueIn<UnitDao>(
                c, localId,
                {kEntity, QStringLiteral("deleteUnit"),
                 QStringLiteral("Deleting an offline-only unit (localId: %1). Removing from DB and queue."), true});
        };
        const bool queued = co_await dao_.database().transaction(work);
        if (queued) {
            if (context_.startSync)
                context_.startSync();
            logger().info(QStringLiteral("[UnitRepository-Offline] Successfully marked unit (localId: %1) for deletion and "
                                         "queued for sync.")
                              .arg(localId));
        }
    } catch (const std::exception& e) {
        logger().error(QStringLiteral("[UnitRepository-Offline] Error deleting unit %1: ").arg(localId) + errorText(e));
        throw;
    }
}

QCoro::Task<QList<Unit>> UnitRepository::getUnits()
{
    logger().info(QStringLiteral("[UnitRepository] Reading units from the local table."));
    co_return co_await getCachedUnits();
}

QCoro::Task<QList<Unit>> UnitRepository::getCachedUnits()
{
    logger().info(QStringLiteral("[UnitRepository] Resolving base units from cache..."));
    const QList<UnitDbEntity> rows = co_await dao_.getAllUnits();
    QList<Unit> units;
    if (rows.isEmpty())
        co_return units;
    QHash<int, Unit> byId;
    for (const UnitDbEntity& row : rows) {
        units.append(toModel(row));
        if (units.last().id)
            byId.insert(*units.last().id, units.last());
    }
    for (Unit& u : units) {
        if (!u.baseUnitId)
            continue;
        const auto it = byId.constFind(*u.baseUnitId);
        if (it != byId.constEnd())
            u.baseUnit = std::make_shared<const Unit>(*it);
    }
    logger().info(QStringLiteral("[UnitRepository] Successfully fetched and resolved %1 units from cache.").arg(units.size()));
    co_return units;
}
