#pragma once

#include "core/providers/provider.h"
#include "core/sync/sync_handler.h"

class ProviderContainer;
class SyncRegistry;

// Replays the register operations queued while the server was out of reach:
// "openRegister" creates the register on the server and gives the local row
// its server id; "closeRegister" closes it there. A queued open that the
// server refuses because the user already has a register open there adopts
// the server's register in place of the local one.
class CashRegisterSyncHandler : public ISyncHandler
{
public:
    explicit CashRegisterSyncHandler(Ref& ref) : container_(ref.container()) {}
    QCoro::Task<bool> handle(const QueuedOperation& operation) override;

private:
    QCoro::Task<bool> syncOpen(QueuedOperation operation);
    QCoro::Task<bool> syncClose(QueuedOperation operation);
    void invalidateRegister();

    ProviderContainer& container_;
};

// Registers the handler under "CashRegister".
void registerCashRegisterSync(SyncRegistry& registry);
