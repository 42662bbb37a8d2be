#pragma once

#include "core/database/queued_operation.h"

#include <QCoroTask>

// Replays one queued operation of one entity type against the server.
//   true:      replayed (or nothing to send); local rows are up to date.
//   false:     cannot be replayed yet (e.g. it refers to a record without a
//              server id); tried again in a later pass.
//   exception: the replay failed; transport failures and rejections alike.
// Any operation type the handler does not know throws
// "Unsupported <entity type> operation: <operation type>".
class ISyncHandler
{
public:
    virtual ~ISyncHandler() = default;
    virtual QCoro::Task<bool> handle(const QueuedOperation& operation) = 0;
};
