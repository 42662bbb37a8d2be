#pragma once

#include "core/database/table.h"

#include <QDateTime>
#include <QJsonObject>
#include <QString>

#include <optional>

// One row of the operation queue: a change made locally that the sync
// service replays to the server through the handler of its entity type.
struct QueuedOperation {
    static inline const QString kStatusPending = QStringLiteral("pending");
    static inline const QString kStatusProcessing = QStringLiteral("processing");
    static inline const QString kStatusCompleted = QStringLiteral("completed");
    static inline const QString kStatusFailed = QStringLiteral("failed");

    qint64 id = 0;
    QString operationType{};
    QString entityType{};
    qint64 localEntityId = 0;
    std::optional<QString> serverEntityId{};
    std::optional<QString> payload{}; // JSON text of the request body
    QString status{};
    qint64 retryCount = 0;
    QDateTime createdAt{}; // whole seconds, local time
    std::optional<QString> failureReason{};
    // The run (one process of the program) that last started sending this
    // operation; none when no attempt was ever started. A row "processing"
    // under another run than this process's was left by a process that ended.
    std::optional<QString> claimedBy{};
    // The server id of the user who made the operation: it is sent under
    // that user only (or under another who takes it over). None for rows
    // queued before makers were recorded, which any user sends.
    std::optional<qint64> createdBy{};
    // That user's name as it was at the time, for the queue screen of
    // another user.
    std::optional<QString> createdByName{};

    bool operator==(const QueuedOperation&) const = default;
};

// This process's run id: random, made once per process.
const QString& currentRunId();

struct QueuedOperationsTableCompanion {
    Value<qint64> id;
    Value<QString> operationType;
    Value<QString> entityType;
    Value<qint64> localEntityId;
    Value<std::optional<QString>> serverEntityId;
    Value<std::optional<QString>> payload;
    Value<QString> status;
    Value<qint64> retryCount;
    Value<QDateTime> createdAt;
    Value<std::optional<QString>> failureReason;
    Value<std::optional<QString>> claimedBy;
    Value<std::optional<qint64>> createdBy;
    Value<std::optional<QString>> createdByName;

    // A new row: the engine assigns the id, retry count 0, the creation
    // second and no failure reason; status "pending" unless given.
    static QueuedOperationsTableCompanion insert(QString operationType, QString entityType, qint64 localEntityId,
                                                 Value<std::optional<QString>> payload = {},
                                                 Value<std::optional<QString>> serverEntityId = {},
                                                 Value<QString> status = {});

    bool operator==(const QueuedOperationsTableCompanion&) const = default;
};

extern const Table<QueuedOperation, QueuedOperationsTableCompanion> queuedOperationsTable;

class Connection;
// Adds the columns that files made before them lack (idempotent).
void ensureQueuedOperationColumns(Connection& c);
// Adds the maker's columns to a file made before them (idempotent); its rows
// keep no maker.
void ensureQueuedOperationMakerColumn(Connection& c);
