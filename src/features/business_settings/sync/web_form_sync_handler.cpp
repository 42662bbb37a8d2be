#include "features/business_settings/sync/web_form_sync_handler.h"

#include "core/entity/server_first_write.h"
#include "core/json/json_readers.h"
#include "core/logging/logger.h"
#include "core/sync/sync_errors.h"
#include "core/secrets/secret_providers.h"
#include "core/sync/sync_registry.h"
#include "features/business_settings/models/web_form.h"
#include "features/business_settings/providers/business_settings_providers.h"
#include "features/business_settings/repositories/web_form_store.h"
#include "features/sells_workflow/providers/sales_workflow_providers.h"
#include "features/sells_workflow/service/sales_workflow_service.h"

#include <QJsonDocument>

QCoro::Task<bool> WebFormSyncHandler::handle(const QueuedOperation& operation)
{
    const QByteArray text = operation.payload.value_or(QStringLiteral("{}")).toUtf8();
    const QJsonDocument doc = QJsonDocument::fromJson(text);
    if (!doc.isObject())
        throw DataFormatError(QStringLiteral("The queued form save is not a JSON object."));
    const QJsonObject payload = doc.object();
    const WebFormPairs pairs = co_await WebFormStore::payloadPairs(payload, ref_.read(secretProtectorProvider));
    SalesWorkflowService& service = ref_.read(salesWorkflowServiceProvider);
    const QString page = webValueText(payload.value(QStringLiteral("page")));
    // An earlier post may have been saved with its answer lost: the form read
    // back tells, and a save it holds is not posted again.
    if (entity_kit::mayHaveReachedServer(operation)) {
        bool held = false;
        try {
            const QJsonObject reply = co_await service.getWebForm();
            const QJsonValue data = reply.value(QStringLiteral("data"));
            if (!data.isObject())
                throw LocalSyncFault(QStringLiteral("The server's form has no definition."));
            held = WebFormModel::definitionHolds(data.toObject(), pairs);
        } catch (const std::exception& e) {
            throw TransientSyncError(QStringLiteral("Whether the form save %1 reached the server could not be read (%2). It is "
                                                    "asked again later.")
                                         .arg(operation.id)
                                         .arg(errorText(e)));
        }
        if (held) {
            logger().info(QStringLiteral("[WebFormSync] The server already holds the form save %1; it is not posted again.")
                              .arg(operation.id));
            if (const auto& hooks = ref_.read(businessSettingsHooksProvider); hooks.settingsSaved)
                hooks.settingsSaved(ref_.container());
            co_return true;
        }
    }
    co_await service.saveWebForm(page, WebFormModel::pairsJson(pairs));
    // As after a save on the screen: the other screens read the new settings.
    if (const auto& hooks = ref_.read(businessSettingsHooksProvider); hooks.settingsSaved)
        hooks.settingsSaved(ref_.container());
    co_return true;
}

void registerWebFormSync(SyncRegistry& registry)
{
    registry.addHandler(QStringLiteral("WebForm"), [](Ref& ref) { return std::make_unique<WebFormSyncHandler>(ref); });
}
