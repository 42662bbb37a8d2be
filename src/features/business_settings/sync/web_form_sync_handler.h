#pragma once

#include "core/providers/provider.h"
#include "core/sync/sync_handler.h"

class SyncRegistry;

// Replays a save of a server-defined form queued without a connection
// (entity "WebForm", operation "save"): the payload's "page" and its
// (name, value) pairs, sealed passwords opened, posted without files. A save
// that may have reached the server before (an earlier attempt, or an online
// save whose answer was lost) is first looked up by reading the form back:
// one the server holds is not posted again, and a form that cannot be read
// back leaves the save waiting. Otherwise it catches nothing: a transient
// failure leaves the save pending, any other counts as a failed attempt. The stored copy of the form is left to the
// form's next load; the business profile is fetched again.
class WebFormSyncHandler : public ISyncHandler
{
public:
    explicit WebFormSyncHandler(Ref& ref) : ref_(ref) {}
    QCoro::Task<bool> handle(const QueuedOperation& operation) override;

private:
    Ref& ref_;
};

void registerWebFormSync(SyncRegistry& registry);
