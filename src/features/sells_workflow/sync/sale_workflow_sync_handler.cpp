/*
 * Replays queued workflow steps of a sale against the server. A step's type picks the path: those
 * in offlineActions() are posted with their stored payload, "submitToQueue" has its scanned lines
 * checked and converted first, and others are refused. A step that gets through then reaches the
 * shared offline store, where the sale is marked as sent if no other step of it is unfinished. An
 * exception on the way leaves before that point, so the sale keeps its mark.
 */
#include "features/sells_workflow/sync/sale_workflow_sync_handler.h"

#include "core/json/json_readers.h"
#include "core/logging/logger.h"
#include "core/sync/sync_registry.h"
#include "core/utils/app_exception.h"
#include "core/sync/sync_errors.h"
#include "features/sells_workflow/providers/sales_workflow_providers.h"
#include "features/sells_workflow/repositories/workflow_gateway.h"
#include "features/sells_workflow/service/sales_workflow_service.h"

#include <QJsonDocument>

#include <map>

namespace {

// Maps the queued operation type to the action name the server is given: "assignRider" is posted
// as "assign_rider". The map is built at the first call and shared from then on.
const std::map<QString, QString>& offlineActions()
{
    static const std::map<QString, QString> actions{
        {QStringLiteral("markPacked"), QStringLiteral("packed")},
        {QStringLiteral("confirmPacked"), QStringLiteral("packed")},
        {QStringLiteral("saveVerification"), QStringLiteral("verified")},
        {QStringLiteral("assignRider"), QStringLiteral("assign_rider")},
        {QStringLiteral("confirmDelivery"), QStringLiteral("delivered")},
    };
    return actions;
}

// A step without a payload is valid and gives an empty object. Text that is not JSON, or is JSON
// but not an object, raises a LocalSyncFault before a request is made.
QJsonObject payloadOf(const QueuedOperation& op)
{
    if (!op.payload)
        return {};
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(op.payload->toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        throw LocalSyncFault(QStringLiteral("The queued workflow step of order %1 cannot be read.").arg(op.localEntityId));
    return doc.object();
}

} // namespace

// `operation` is held by reference across suspensions, so the caller must keep it alive until the
// task ends. Its localEntityId serves as the sale id in the server's paths and in the offline
// store.
QCoro::Task<bool> SaleWorkflowSyncHandler::handle(const QueuedOperation& operation)
{
    SalesWorkflowService& api = ref_.read(salesWorkflowServiceProvider);
    WorkflowGateway& gateway = ref_.read(workflowGatewayProvider);
    const qint64 saleId = operation.localEntityId;
    const QJsonObject payload = payloadOf(operation);

    const auto action = offlineActions().find(operation.operationType);
    if (action != offlineActions().end()) {
        const QJsonObject reply = co_await api.offlineAction(saleId, action->second, payload);
        // A reply without "applied" counts as applied; an explicit false does not fail the step.
        if (reply.value(QStringLiteral("applied")) == QJsonValue(false)) {
            logger().warning(QStringLiteral("[WorkflowSync] %1 for order %2 not applied: %3")
                                 .arg(operation.operationType)
                                 .arg(saleId)
                                 .arg(jsonValueText(reply.value(QStringLiteral("msg")))));
            // The copy may show a change the server did not take, so a forced refresh is started.
            // It is not awaited, and the step goes on to count as handled.
            gateway.requestRefresh(true);
        }
    } else if (operation.operationType == QLatin1String("submitToQueue")) {
        // All lines are converted before the call, so one bad id or quantity means nothing is
        // sent. JSON keys are texts and sort "10" before "9"; the map puts them in numeric order.
        QMap<qint64, double> scanned;
        const QJsonObject lines = payload.value(QStringLiteral("scanned")).toObject();
        for (auto it = lines.begin(); it != lines.end(); ++it) {
            bool ok = false;
            const qint64 lineId = it.key().trimmed().toLongLong(&ok);
            if (!ok)
                throw LocalSyncFault(QStringLiteral("The scanned line \"%1\" of order %2 is not a line id.").arg(it.key()).arg(saleId));
            if (!it.value().isDouble())
                throw LocalSyncFault(QStringLiteral("The scanned quantity of line %1 of order %2 is not a number.").arg(lineId).arg(saleId));
            scanned.insert(lineId, it.value().toDouble());
        }
        const QJsonValue priority = payload.value(QStringLiteral("priority"));
        const QJsonValue note = payload.value(QStringLiteral("note"));
        // A step queued without a priority goes out as "normal"; a missing note stays empty until
        // submitToQueue() writes it as "".
        const QString priorityText = priority.isUndefined() || priority.isNull() ? QStringLiteral("normal") : jsonValueText(priority);
        const std::optional<QString> noteText =
            note.isUndefined() || note.isNull() ? std::nullopt : std::optional<QString>(jsonValueText(note));
        co_await api.submitToQueue(saleId, scanned, noteText, priorityText);
    } else {
        throw LocalSyncFault(QStringLiteral("Unsupported workflow action: ") + operation.operationType);
    }

    WorkflowOfflineStore store = gateway.store();
    // This step's own id is passed along because it is still in the queue while it is being
    // handled and must not count as a reason to keep the mark.
    const int others = co_await store.countOtherUnfinishedSteps(saleId, operation.id);
    if (others == 0)
        {
        const QList<qint64> ids{saleId};
        co_await store.markSent(ids);
    }
    co_return true;
}

// The handler is made by a factory that receives the Ref, so its services are looked up when a
// step is handled, not at registration.
void registerSalesWorkflowSync(SyncRegistry& registry)
{
    registry.addHandler(SaleWorkflowSyncHandler::kEntityType,
                        [](Ref& ref) { return std::make_unique<SaleWorkflowSyncHandler>(ref); });
    // The sales workflow copy follows the server (a reload that is not forced).
    registry.events.onWatchdogRefresh([](Ref& ref) { ref.read(workflowGatewayProvider).requestRefresh(false); });
}
