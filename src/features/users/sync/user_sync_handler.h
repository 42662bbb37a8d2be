#pragma once

#include "core/sync/sync_handler.h"

#include <QJsonObject>

class Ref;

// Replays the queued operations of "User": "createUser", "updateUser" and
// "deleteUser". A local role or contact (a negative "role_id" or
// "crm_contact_id") is sent as its server id, and the operation waits while
// it has none. A create is never posted twice: a row that has its server id
// is done, and a create that may have reached the server before (its answer
// lost) is first looked up by username or e-mail and adopted when found. A
// connection lost on the way leaves the operation waiting, uncounted.
class UserSyncHandler : public ISyncHandler
{
public:
    explicit UserSyncHandler(Ref& ref) : ref_(ref) {}

    QCoro::Task<bool> handle(const QueuedOperation& operation) override;

private:
    QCoro::Task<bool> createUser(const QueuedOperation& op);
    QCoro::Task<bool> updateUser(const QueuedOperation& op);
    QCoro::Task<bool> deleteUser(const QueuedOperation& op);
    // The payload decoded, its sealed secrets opened.
    QCoro::Task<QJsonObject> decoded(const QueuedOperation& op, const char* what);
    // The local role and contact as server ids; false while one has none.
    QCoro::Task<bool> resolveReferences(const QueuedOperation& op, QJsonObject& payload, bool update);

    Ref& ref_;
};
