#pragma once

#include "features/units/database/unit_dao.h"
#include "features/units/models/unit.h"

#include <QCoroTask>
#include <QJsonObject>
#include <QList>

#include <functional>
#include <optional>

class QueuedOperationDao;
class UnitService;

// The one way to the units: reads from the local table, the download from the
// server, and offline-first writes (local row and queued "Unit" operation in
// one transaction, then a sync request). No write calls the server.
class UnitRepository
{
public:
    struct SignedInUser {
        qint64 id = 0;
        std::optional<qint64> businessId;
    };
    struct Context {
        // Asks the sync service for a queue pass, without waiting.
        std::function<void()> startSync;
        // The signed-in user, none while signed out or loading.
        std::function<std::optional<SignedInUser>()> signedInUser;
    };

    UnitRepository(UnitService& service, UnitDao& dao, QueuedOperationDao& queue, Context context);

    // Downloads every unit, then replaces the synced rows in one transaction;
    // rows with unsent changes stay. Logged and rethrown on failure, with the
    // table left as it was.
    QCoro::Task<void> syncAndCacheUnits();

    // `data` holds the server's snake_case keys ("actual_name", "short_name",
    // "allow_decimal", "base_unit_id", "base_unit_multiplier"); the payload
    // queued is that map, with the user's "business_id" added on create.
    QCoro::Task<Unit> createUnit(QJsonObject data);
    QCoro::Task<Unit> updateUnit(Unit unit, QJsonObject data);
    QCoro::Task<void> deleteUnit(Unit unit);

    // The units not deleted here, by actual name, each with its base unit when
    // that one has a server id and is listed.
    QCoro::Task<QList<Unit>> getUnits();
    QCoro::Task<QList<Unit>> getCachedUnits();

    // A row as the lists show it: id = server id (none until sent).
    static Unit toModel(const UnitDbEntity& row);

private:
    UnitService& service_;
    UnitDao& dao_;
    QueuedOperationDao& queue_;
    Context context_;
};
