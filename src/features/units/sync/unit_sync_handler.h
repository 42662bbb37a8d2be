#pragma once

#include "core/providers/provider.h"
#include "core/sync/sync_handler.h"

class UnitDao;
class UnitService;

// Replays the queued "Unit" operations through the unit service and brings
// the local rows up to date afterwards.
class UnitSyncHandler : public ISyncHandler
{
public:
    explicit UnitSyncHandler(Ref& ref);
    UnitSyncHandler(UnitService& service, UnitDao& dao) : unitService_(service), unitDao_(dao) {}
    QCoro::Task<bool> handle(const QueuedOperation& operation) override;

private:
    UnitService& unitService_;
    UnitDao& unitDao_;
};
