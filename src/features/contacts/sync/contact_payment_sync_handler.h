#pragma once

#include "core/providers/provider_container.h"
#include "core/sync/sync_handler.h"

#include <QJsonObject>

struct ContactPayment;

// Replays the queued "ContactPayment" operation "addContactPayment". A payment
// of a contact that only this computer has waits for the contact's sync; a
// payment whose earlier attempt failed (a time-out may have booked it) is
// first looked for among the contact's payments on the server.
class ContactPaymentSyncHandler : public ISyncHandler
{
public:
    explicit ContactPaymentSyncHandler(Ref& ref) : ref_(ref) {}
    QCoro::Task<bool> handle(const QueuedOperation& operation) override;

    // Whether a payment on the server is the one of this request (same amount, method and time).
    static bool samePayment(const ContactPayment& booked, const QJsonObject& request);

private:
    Ref& ref_;
};

class SyncRegistry;
// The handlers under "Customer" and "ContactPayment", the removal of synced
// deletions, and the customer steps of the initial sync and the full refresh.
void registerContactsSync(SyncRegistry& registry);
