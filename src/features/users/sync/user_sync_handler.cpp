/*
 * Sends queued user changes to the server and brings the local row in line with the outcome.
 * handle() picks the method by the operation's type; a create or an update then opens its payload
 * with decoded() and swaps local ids for server ids with resolveReferences() before it calls
 * UserService. Returning true means the operation is finished, false that it was not carried out,
 * and an exception reports a failure, as TransientSyncError when the server could not be reached.
 * The handler keeps nothing between operations: it works from the operation and from what it reads
 * through ref_.
 */
#include "features/users/sync/user_sync_handler.h"

#include "core/database/queued_operation.h"
#include "core/entity/entity_kit.h"
#include "core/logging/logger.h"
#include "core/secrets/secret_providers.h"
#include "core/sync/sync_errors.h"
#include "core/utils/app_exception.h"
#include "features/roles/database/role_dao.h"
#include "features/roles/providers/role_providers.h"
#include "features/users/providers/user_form_sources.h"
#include "features/users/providers/user_providers.h"
#include "generated/failure_text.h"

#include <QJsonDocument>

namespace {

// A failure to reach the server waits for the connection instead of counting.
[[noreturn]] void rethrowService(const std::exception& e)
{
    // Has to be called from inside a catch block: the bare throw below passes on the exception
    // being handled, with its own type, and with none in flight it would end the program.
    if (const auto* service = dynamic_cast<const UserServiceError*>(&e); service && service->isTransient())
        throw TransientSyncError(service->message());
    throw;
}

// An absent key and a JSON null both give nullopt, so callers treat them alike. Text, a boolean or
// a fraction throws instead of being read as some other id.
std::optional<qint64> integerOf(const QJsonObject& payload, const char* key)
{
    const QJsonValue v = payload.value(QLatin1String(key));
    if (v.isUndefined() || v.isNull())
        return std::nullopt;
    // The value is cast to qint64 and back: 7 comes back equal, while 7.5 comes back as 7, differs
    // and is refused.
    if (!v.isDouble() || v.toDouble() != double(qint64(v.toDouble())))
        throw LocalSyncFault(QStringLiteral("\"%1\" of the queued user is not a whole number.").arg(QLatin1String(key)));
    return qint64(v.toDouble());
}

// The caller must know that op.serverEntityId is set, since it is dereferenced here. The id is
// queued as text; "12a" fails the conversion and throws, so the request is not sent for user 0.
qint64 serverIdOf(const QueuedOperation& op)
{
    bool ok = false;
    const qint64 id = op.serverEntityId->toLongLong(&ok);
    if (!ok)
        throw LocalSyncFault(QStringLiteral("The queued user's server id \"%1\" is not a number.").arg(*op.serverEntityId));
    return id;
}

// A number or a null under the key counts as no text, while an empty string stays a value that is
// present.
std::optional<QString> textOf(const QJsonObject& payload, const char* key)
{
    const QJsonValue v = payload.value(QLatin1String(key));
    return v.isString() ? std::optional<QString>(v.toString()) : std::nullopt;
}

// Two missing values are not equal: both have to be present. Outer spaces and letter case do not
// count, so "Cashier1 " matches "cashier1".
bool sameText(const std::optional<QString>& a, const std::optional<QString>& b)
{
    return a && b && a->trimmed().compare(b->trimmed(), Qt::CaseInsensitive) == 0;
}

} // namespace

// An unknown type ends in an exception, so an operation that nothing here carries out is not
// reported as done.
QCoro::Task<bool> UserSyncHandler::handle(const QueuedOperation& op)
{
    logger().debug(QStringLiteral("--- Syncing User Operation: %1 ---").arg(op.operationType));
    if (op.operationType == QStringLiteral("createUser"))
        co_return co_await createUser(op);
    if (op.operationType == QStringLiteral("updateUser"))
        co_return co_await updateUser(op);
    if (op.operationType == QStringLiteral("deleteUser"))
        co_return co_await deleteUser(op);
    throw LocalSyncFault(QStringLiteral("Unsupported User operation: ") + op.operationType);
}

// Works on a parsed copy: op.payload keeps its sealed text, and a later attempt decodes it again.
// The argument what serves the error message alone.
QCoro::Task<QJsonObject> UserSyncHandler::decoded(const QueuedOperation& op, const char* what)
{
    if (!op.payload)
        throw LocalSyncFault(QStringLiteral("Payload missing for ") + QLatin1String(what));
    const QJsonDocument doc = QJsonDocument::fromJson(op.payload->toUtf8());
    if (!doc.isObject())
        throw LocalSyncFault(QStringLiteral("The queued user of operation %1 is not a JSON object.").arg(op.id));
    QJsonObject payload = doc.object();
    SecretProtector& protector = ref_.read(secretProtectorProvider);
    // A secret key that is absent or holds something other than text is passed over and stays as
    // it is.
    for (const QString& key : UserRepository::kSecretKeys) {
        const QJsonValue v = payload.value(key);
        if (!v.isString())
            continue;
        QString clear;
        QString failure;
        try {
            clear = co_await protector.unprotect(v.toString());
        } catch (const std::exception& e) {
            failure = QString::fromUtf8(e.what());
        }
        // One unreadable secret stops the whole operation, so that the user is not sent with
        // sealed text in place of the secret.
        if (!failure.isEmpty())
            throw l10n::failure([&](const S& s) { return s.users_failure_secretUnreadable(key, failure); });
        payload.insert(key, clear);
    }
    co_return payload;
}

// Changes payload in place. An id of -7 means the record whose local id is 7; if its server id is
// 42, payload gets 42. Missing, zero and positive ids pass untouched. After false the payload may
// be half changed, with the role replaced and the contact not, so the caller must not send it.
QCoro::Task<bool> UserSyncHandler::resolveReferences(const QueuedOperation& op, QJsonObject& payload, bool update)
{
    const QString forWhat = update ? QStringLiteral("update operation ") : QStringLiteral("operation ");
    // Copied before an id is replaced: the write to the row further down compares it with payload
    // to see which ids this call resolved.
    const QJsonObject original = payload;
    if (const std::optional<qint64> roleId = integerOf(payload, "role_id"); roleId && *roleId < 0) {
        const qint64 n = -*roleId;
        const std::optional<RoleDbEntity> role = co_await ref_.read(roleDaoProvider).getRoleByLocalId(n);
        if (!role) {
            logger().error(QStringLiteral("SyncHandler: Referenced local Role ID %1 not found for %2%3").arg(n).arg(forWhat).arg(op.id));
            co_return false;
        }
        // The role exists but has no server id yet. Its negative number has a meaning in this
        // database alone, so the operation is held back.
        if (!role->serverId) {
            logger().warning(update ? QStringLiteral("SyncHandler: Role (localId: %1) not yet synced for update operation %2. Retrying later.")
                                          .arg(n)
                                          .arg(op.id)
                                    : QStringLiteral("SyncHandler: Role (localId: %1) not yet synced. Retrying operation %2 later.")
                                          .arg(n)
                                          .arg(op.id));
            co_return false;
        }
        payload.insert(QStringLiteral("role_id"), qint64(*role->serverId));
        logger().info(QStringLiteral("SyncHandler: Resolved local role_id %1 to server ID %2%3")
                          .arg(n)
                          .arg(qint64(*role->serverId))
                          .arg(update ? QStringLiteral(" for update.") : QString()));
    }
    // A contact made offline is named by its negated local id, as a role is.
    if (const std::optional<qint64> contactId = integerOf(payload, "crm_contact_id"); contactId && *contactId < 0) {
        const qint64 n = -*contactId;
        const UserFormSources& sources = ref_.read(userFormSourcesProvider);
        const UserContactLookup contact = co_await sources.contactByLocalId(ref_.container(), n);
        if (!contact.found) {
            logger().error(QStringLiteral("SyncHandler: Referenced local contact ID %1 not found for %2%3").arg(n).arg(forWhat).arg(op.id));
            co_return false;
        }
        if (!contact.serverId) {
            logger().warning(QStringLiteral("SyncHandler: Contact (localId: %1) not yet synced for %2%3. Retrying later.")
                                 .arg(n)
                                 .arg(forWhat)
                                 .arg(op.id));
            co_return false;
        }
        payload.insert(QStringLiteral("crm_contact_id"), *contact.serverId);
        logger().info(QStringLiteral("SyncHandler: Resolved local crm_contact_id %1 to server ID %2").arg(n).arg(*contact.serverId));
    }
    // The row still naming a role or contact by its local id takes the
    // server's, so that the list and the next edit find it, whatever the
    // answer to this operation.
    UserDao& dao = ref_.read(userDaoProvider);
    // A missing row is no error: the operation goes on without this write.
    if (const std::optional<UserDbEntity> row = co_await dao.getUserByLocalId(op.localEntityId)) {
        UsersTableCompanion named;
        bool changed = false;
        // Fills the slot when this call replaced a negative id and the row still holds that same
        // id. With -7 queued, 42 resolved and -7 stored, the slot becomes 42. If the row has been
        // set to 9 in the meantime it stays 9, so a later edit is not overwritten.
        const auto adopt = [&](const char* key, const std::optional<qint64>& stored, Value<std::optional<qint64>>& slot) {
            const std::optional<qint64> was = integerOf(original, key);
            const std::optional<qint64> now = integerOf(payload, key);
            if (was && now && *was < 0 && was != now && stored == was) {
                slot = now;
                changed = true;
            }
        };
        adopt("role_id", row->roleId, named.roleId);
        adopt("crm_contact_id", row->crmContactId, named.crmContactId);
        if (changed)
            co_await dao.updateByLocalId(op.localEntityId, named);
    }
    co_return true;
}

QCoro::Task<bool> UserSyncHandler::createUser(const QueuedOperation& op)
{
    QJsonObject payload = co_await decoded(op, "createUser");
    logger().info(QStringLiteral("Syncing 'createUser' for local ID %1").arg(op.localEntityId));
    UserDao& dao = ref_.read(userDaoProvider);
    const std::optional<UserDbEntity> row = co_await dao.getUserByLocalId(op.localEntityId);
    if (row && row->serverId) {
        logger().info(QStringLiteral("[Sync] User %1 already has server ID %2; nothing to send.").arg(op.localEntityId).arg(*row->serverId));
        co_return true;
    }
    if (!co_await resolveReferences(op, payload, false))
        co_return false;

    UserService& service = ref_.read(userServiceProvider);
    std::optional<User> created;
    const std::optional<QString> username = textOf(payload, "username");
    const std::optional<QString> email = textOf(payload, "email");
    // An earlier attempt may have created the user and lost the answer: the
    // server is asked first, and only a readable "no such user" lets it post.
    if (entity_kit::mayHaveReachedServer(op)) {
        // The flag asked tells whether the lookup worked. booked alone cannot, because it is empty
        // after a failed request as well as after the answer that there is no such user.
        std::optional<User> booked;
        QString failure;
        bool asked = false;
        try {
            booked = co_await service.findUser(username, email);
            asked = true;
        } catch (const std::exception& e) {
            failure = QString::fromUtf8(e.what());
        }
        // With no answer it stays open whether the user exists, so nothing is posted and the error
        // is raised as transient.
        if (!asked)
            throw l10n::failure<TransientSyncError>(
                [&](const S& s) { return s.sync_unconfirmed_user(QString::number(op.localEntityId), failure); });
        // Only the same person: a username taken by someone else is not adopted.
        if (booked && (!email || sameText(booked->email, email)) && (!username || sameText(booked->username, username))) {
            // A username or e-mail missing from the payload does not count against the match; one
            // that is present has to agree.
            logger().info(QStringLiteral("[Sync] User %1 is already on the server as %2; adopting it.").arg(op.localEntityId).arg(booked->id));
            created = booked;
        }
    }
    // Still empty when no lookup was needed, when it found nobody, or when it found someone else.
    // In the last case the post goes out and the server decides about the clash.
    if (!created) {
        try {
            created = co_await service.registerUser(payload);
        } catch (const std::exception& e) {
            rethrowService(e);
        }
    }
    logger().info(QStringLiteral("API 'createUser' success. Server ID: %1").arg(created->id));
    // Read afresh instead of using row from above: the local user may have been deleted while the
    // requests were awaited.
    const std::optional<UserDbEntity> current = co_await dao.getUserByLocalId(op.localEntityId);
    if (current) {
        co_await dao.linkServerId(op.localEntityId, created->id);
        logger().info(QStringLiteral("Updated local user %1 with server ID %2").arg(op.localEntityId).arg(created->id));
    } else {
        co_await dao.upsertUser(UserRepository::toCompanion(*created));
        logger().warning(QStringLiteral("Local user %1 not found. Cached API user %2 instead.").arg(op.localEntityId).arg(created->id));
    }
    co_return true;
}

QCoro::Task<bool> UserSyncHandler::updateUser(const QueuedOperation& op)
{
    // Tested before the server id, so an update without a payload fails at once instead of waiting
    // for an id first.
    if (!op.payload)
        throw LocalSyncFault(QStringLiteral("Payload missing for updateUser"));
    std::optional<qint64> serverId;
    if (op.serverEntityId) {
        serverId = serverIdOf(op);
    } else {
        // Queued while the user's create was under way: the id is the row's.
        const std::optional<UserDbEntity> row = co_await ref_.read(userDaoProvider).getUserByLocalId(op.localEntityId);
        if (row && row->serverId)
            serverId = row->serverId;
    }
    if (!serverId) {
        logger().warning(QStringLiteral("[Sync] Skipping 'updateUser' for localId %1, serverId not available. Retrying later.")
                             .arg(op.localEntityId));
        co_return false;
    }
    // Decoded after the wait for the id, so secrets are not opened while the user has no server
    // id.
    QJsonObject payload = co_await decoded(op, "updateUser");
    logger().info(QStringLiteral("Syncing 'updateUser' for server ID: %1").arg(*serverId));
    if (!co_await resolveReferences(op, payload, true))
        co_return false;
    User updated;
    try {
        updated = co_await ref_.read(userServiceProvider).updateUser(*serverId, payload);
    } catch (const std::exception& e) {
        rethrowService(e);
    }
    // The row is filled from the server's answer, not from the queued payload, so values the
    // server changed arrive here too.
    co_await ref_.read(userDaoProvider).upsertUser(UserRepository::toCompanion(updated, false, QDateTime::currentDateTime()));
    logger().info(QStringLiteral("Successfully synced and updated local user for server ID: %1.").arg(*serverId));
    co_return true;
}

// The local row goes after the server has deleted the user or answered 404. On another error
// rethrowService() leaves by exception, the row stays, and the operation can run again.
QCoro::Task<bool> UserSyncHandler::deleteUser(const QueuedOperation& op)
{
    UserDao& dao = ref_.read(userDaoProvider);
    std::optional<qint64> serverId;
    if (op.serverEntityId) {
        serverId = serverIdOf(op);
    } else if (const std::optional<UserDbEntity> row = co_await dao.getUserByLocalId(op.localEntityId); row && row->serverId) {
        // Deleted while its create was under way: the create gave the row its id.
        serverId = row->serverId;
    }
    // Neither the operation nor the row has an id to send, so removing the local row completes the
    // work.
    if (!serverId) {
        logger().warning(QStringLiteral("[Sync] 'deleteUser' for localId %1 has no server id; deleting locally.").arg(op.localEntityId));
        co_await dao.deleteByLocalId(op.localEntityId);
        co_return true;
    }
    logger().info(QStringLiteral("Syncing 'deleteUser' for server ID: %1").arg(*serverId));
    bool gone = false;
    try {
        // The handler for UserServiceError has to stand first: it reads the status, and the one
        // for std::exception would catch the same object.
        co_await ref_.read(userServiceProvider).deleteUser(*serverId);
    } catch (const UserServiceError& e) {
        // Not there any more (an earlier attempt deleted it and lost the answer): done.
        if (e.status() != 404)
            rethrowService(e);
        gone = true;
    } catch (const std::exception& e) {
        rethrowService(e);
    }
    if (gone)
        logger().info(QStringLiteral("[Sync] The server no longer has user %1; deleting it here.").arg(*serverId));
    co_await dao.deleteByLocalId(op.localEntityId);
    logger().info(QStringLiteral("Permanently deleted local user record for server ID: %1").arg(*serverId));
    co_return true;
}
