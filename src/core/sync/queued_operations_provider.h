#pragma once

#include "core/database/queued_operation.h"
#include "core/database/queued_operation_dao.h"
#include "core/providers/provider.h"

#include <QList>

using QueuedOperationsState = AsyncValue<QList<QueuedOperation>>;

// The operations that are not completed, newest first, following the queue table.
class QueuedOperationsNotifier : public Notifier<QueuedOperationsState>
{
public:
    explicit QueuedOperationsNotifier(QueuedOperationDao& dao);

private:
    WatchSubscription subscription_;
};

// Lives while watched.
extern const Provider<QueuedOperationsNotifier> queuedOperationsProvider;
