#include "features/business_settings/providers/web_form_calls.h"

#include "core/providers/provider_container.h"
#include "features/sells_workflow/providers/sales_workflow_providers.h"
#include "features/sells_workflow/service/sales_workflow_service.h"

namespace web_form_calls {

QCoro::Task<QJsonObject> fetchDefinition(ProviderContainer& container)
{
    co_return co_await container.read(salesWorkflowServiceProvider).getWebForm();
}

QCoro::Task<QJsonObject> save(ProviderContainer& container, QString formKey, QJsonArray fields,
                              QList<std::pair<QString, QString>> files)
{
    co_return co_await container.read(salesWorkflowServiceProvider)
        .saveWebForm(std::move(formKey), std::move(fields), std::move(files));
}

} // namespace web_form_calls
