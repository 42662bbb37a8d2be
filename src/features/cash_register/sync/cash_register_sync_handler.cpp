/*
 * Replays one queued register operation against the server and then brings the local row in line
 * with the answer. The operation's type text picks the open or the close path; both decode the
 * JSON payload first, call the service, store the outcome through the DAO and invalidate the
 * register provider last, so that the next read sees the stored state. The helpers at the top turn
 * a malformed payload into a typed exception before a request is sent. Success is reported as true
 * and failure as an exception; false is never returned.
 */
#include "features/cash_register/sync/cash_register_sync_handler.h"

#include "core/database/app_settings_dao.h"
#include "core/json/json_readers.h"
#include "core/logging/logger.h"
#include "core/providers/provider_container.h"
#include "core/sync/sync_registry.h"
#include "features/cash_register/providers/cash_register_providers.h"
#include "core/database/core_dao_providers.h"
#include "core/sync/sync_errors.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace {

// Text that does not parse yields a null document, so broken JSON, an array and an empty payload
// all fail the same isObject() test.
QJsonObject decodePayload(const QString& text)
{
    const QJsonDocument doc = QJsonDocument::fromJson(text.toUtf8());
    if (!doc.isObject())
        throw DataFormatError(QStringLiteral("FormatException: the queued payload is not a JSON object: ") + text);
    return doc.object();
}

// Being noreturn, it lets the readers below use it as a plain guard and carry on as if the value
// had the right type.
[[noreturn]] void typeError(const QString& key, const QJsonValue& v, const char* wanted)
{
    throw DataTypeError(QStringLiteral("type '%1' is not a subtype of type '%2' (key \"%3\")")
                            .arg(jsonTypeName(v), QString::fromLatin1(wanted), key));
}

// JSON has a single number type, which Qt reports as double, so a whole number is recognised by
// comparing it with its truncated value: 5.0 passes as 5, while 5.5 is refused. A missing key
// gives an undefined value and is refused too.
qint64 intOf(const QJsonObject& o, const QString& key)
{
    const QJsonValue v = o.value(key);
    if (!v.isDouble() || v.toDouble() != std::trunc(v.toDouble()))
        typeError(key, v, "int");
    return qint64(v.toDouble());
}

// A missing key and an explicit null both mean "not given". Anything else has to satisfy intOf, so
// the text "3" throws instead of being dropped.
std::optional<qint64> optionalIntOf(const QJsonObject& o, const QString& key)
{
    const QJsonValue v = o.value(key);
    if (v.isNull() || v.isUndefined())
        return std::nullopt;
    return intOf(o, key);
}

double doubleOf(const QJsonObject& o, const QString& key)
{
    const QJsonValue v = o.value(key);
    if (!v.isDouble())
        typeError(key, v, "double");
    return v.toDouble();
}

// An empty string counts as a given value and is returned as such, distinct from nullopt.
std::optional<QString> optionalTextOf(const QJsonObject& o, const QString& key)
{
    const QJsonValue v = o.value(key);
    if (v.isNull() || v.isUndefined())
        return std::nullopt;
    if (!v.isString())
        typeError(key, v, "String?");
    return v.toString();
}

} // namespace

void CashRegisterSyncHandler::invalidateRegister() { container_.invalidate(cashRegisterProvider); }

QCoro::Task<bool> CashRegisterSyncHandler::handle(const QueuedOperation& operation)
{
    logger().debug(QStringLiteral("--- Syncing CashRegister Operation: %1 ---").arg(operation.operationType));
    // The parameter is a reference and this coroutine may outlive the object behind it once it
    // suspends. The copy sits in the coroutine frame, and syncOpen and syncClose take theirs by
    // value for the same reason.
    const QueuedOperation op = operation;
    if (op.operationType == QLatin1String("openRegister"))
        co_return co_await syncOpen(op);
    if (op.operationType == QLatin1String("closeRegister"))
        co_return co_await syncClose(op);
    throw LocalSyncFault(QStringLiteral("Unsupported CashRegister operation: ") + op.operationType);
}

// Creates the register on the server, or adopts the one already open there when the server answers
// with a conflict. Payload errors are thrown before the service is called, which leaves the local
// row as it was.
QCoro::Task<bool> CashRegisterSyncHandler::syncOpen(QueuedOperation op)
{
    const qint64 localId = op.localEntityId;
    if (!op.payload)
        throw LocalSyncFault(QStringLiteral("Payload missing for openRegister"));
    const QJsonObject payload = decodePayload(*op.payload);
    const qint64 locationId = intOf(payload, QStringLiteral("location_id"));
    const double amount = doubleOf(payload, QStringLiteral("initial_amount"));
    ProviderContainer& container = container_;
    CashRegisterService& service = container.read(cashRegisterServiceProvider);
    CashRegisterDao& dao = container.read(cashRegisterDaoProvider);

    std::optional<CashRegister> opened;
    // co_await is not allowed inside a catch handler, so the conflict is parked here and the
    // reconciliation runs after the try block.
    std::exception_ptr conflict;
    try {
        opened = co_await service.openRegister(locationId, amount);
    } catch (const CashRegisterApiException& e) {
        // Other API errors leave at once, with the local row and the settings untouched.
        if (!e.isConflict())
            throw;
        conflict = std::current_exception();
    }
    if (conflict) {
        logger().warning(QStringLiteral("[Sync] Conflict (409) syncing openRegister for localId %1. Reconciling state...").arg(localId));
        std::optional<CashRegister> onServer;
        // Becomes true only when the answer names a server register stored under another local id.
        // With localId 7, an answer with local id 9 and server id 42 replaces row 7; an answer
        // with local id 7, or none at all, leaves this false and the conflict is thrown again.
        bool reconciled = false;
        // A failure in here is logged and goes no further, so the caller gets the original
        // conflict and not the error of the attempt to resolve it.
        try {
            onServer = co_await signedInCashRegisterRepository(container).checkOpenRegister();
            // Only a register the server reported replaces the local one;
            // the local answer (server unreachable) may be this very register.
            if (onServer && onServer->hasServerId() && onServer->localId && *onServer->localId != localId) {
                logger().info(QStringLiteral("[Sync] Reconciliation successful: Found existing open register (ID: %1). State corrected.")
                                  .arg(onServer->id));
                co_await dao.replaceWithServerRegister(localId, *onServer->localId, onServer->id);
                logger().info(QStringLiteral("[Sync] Reconciliation: Deleted now-obsolete local register %1.").arg(localId));
                logger().warning(QStringLiteral("[Sync] Reconciliation: queue op %1 resolved by the server register %2.")
                                     .arg(op.id)
                                     .arg(onServer->id));
                reconciled = true;
            }
        } catch (const std::exception& e) {
            logger().error(QStringLiteral("[Sync] Reconciliation of the conflicting openRegister failed: ") + QString::fromUtf8(e.what()));
        }
        if (!reconciled) {
            logger().error(QStringLiteral("[Sync] Conflict on openRegister for localId %1 could not be reconciled.").arg(localId));
            std::rethrow_exception(conflict);
        }
        invalidateRegister();
        co_return true;
    }

    logger().info(QStringLiteral("[Sync] Synced openRegister for localId %1. Server ID: %2").arg(localId).arg(opened->id));
    co_await dao.markRegisterSynced(localId, opened->id, parseRegisterTime(opened->createdAt), parseRegisterTime(opened->updatedAt));
    AppSettingsDao& settings = container.read(appSettingsDaoProvider);
    const std::optional<qint64> recorded = co_await settings.getIntValue(CashRegisterRepository::kRegisterIdKey);
    const std::optional<QString> status = co_await settings.getValue(CashRegisterRepository::kStatusKey);
    // The settings record a register without a server id as its negated local id. For localId 7
    // and server id 42, a recorded -7 becomes 42. Any other number, or a status other than open,
    // means the settings no longer speak of this register and must stay as they are.
    if (status == CashRegister::kStatusOpen && recorded == -localId) {
        co_await settings.setIntValue(CashRegisterRepository::kRegisterIdKey, opened->id);
        logger().info(QStringLiteral("[Sync] Updated AppSettings with server ID %1 for the now-synced open register.").arg(opened->id));
    }
    invalidateRegister();
    co_return true;
}

// Closes the register under its server id, which has to be known by now: from the queue entry, or
// failing that from the local row.
QCoro::Task<bool> CashRegisterSyncHandler::syncClose(QueuedOperation op)
{
    const qint64 localId = op.localEntityId;
    if (!op.payload)
        throw LocalSyncFault(QStringLiteral("Payload missing for closeRegister"));
    const QJsonObject payload = decodePayload(*op.payload);
    const double amount = doubleOf(payload, QStringLiteral("closing_amount"));
    const std::optional<qint64> slips = optionalIntOf(payload, QStringLiteral("total_card_slips"));
    const std::optional<qint64> cheques = optionalIntOf(payload, QStringLiteral("total_cheques"));
    const std::optional<QString> note = optionalTextOf(payload, QStringLiteral("closing_note"));
    ProviderContainer& container = container_;
    CashRegisterDao& dao = container.read(cashRegisterDaoProvider);

    std::optional<QString> serverIdText = op.serverEntityId;
    if (!serverIdText) {
        // The row may have gained its server id after the close was queued, for instance when the
        // open of the same register was synced in between.
        const std::optional<CashRegisterDbEntity> row = co_await dao.getRegisterByLocalId(localId);
        if (row && row->serverId) {
            logger().info(QStringLiteral("[Sync] Resolved missing serverId for close op. Found %1 on local entity %2.")
                              .arg(*row->serverId)
                              .arg(localId));
            serverIdText = QString::number(*row->serverId);
        }
    }
    if (!serverIdText)
        throw LocalSyncFault(QStringLiteral("Cannot sync closeRegister for localId %1. Server ID is unknown.").arg(localId));
    bool ok = false;
    // Surrounding blanks are accepted; empty text, other characters and a number beyond 64 bits
    // clear ok and end in the exception below.
    const qint64 serverId = serverIdText->trimmed().toLongLong(&ok);
    if (!ok)
        throw LocalSyncFault(QStringLiteral("Invalid serverId in queue for closeRegister: ") + *serverIdText);
    const CashRegister closed = co_await container.read(cashRegisterServiceProvider).closeRegister(serverId, amount, slips, cheques, note);
    logger().info(QStringLiteral("[Sync] Synced closeRegister for localId %1, Server ID: %2.").arg(localId).arg(closed.id));
    // The row is addressed by the server id that was sent, not by localId as in syncOpen.
    co_await dao.markRegisterClosedSynced(serverId, parseRegisterTime(closed.closedAt), parseRegisterTime(closed.updatedAt));
    invalidateRegister();
    co_return true;
}

void registerCashRegisterSync(SyncRegistry& registry)
{
    registry.addHandler(CashRegisterRepository::kEntityType,
                        [](Ref& ref) { return std::make_unique<CashRegisterSyncHandler>(ref); });
}
