#include "features/business_settings/sync/web_form_sync_handler.h"

#include "core/json/json_readers.h"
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
    co_await service.saveWebForm(webValueText(payload.value(QStringLiteral("page"))), WebFormModel::pairsJson(pairs));
    // As after a save on the screen: the other screens read the new settings.
    if (const auto& hooks = ref_.read(businessSettingsHooksProvider); hooks.settingsSaved)
        hooks.settingsSaved(ref_.container());
    co_return true;
}

void registerWebFormSync(SyncRegistry& registry)
{
    registry.addHandler(QStringLiteral("WebForm"), [](Ref& ref) { return std::make_unique<WebFormSyncHandler>(ref); });
}
