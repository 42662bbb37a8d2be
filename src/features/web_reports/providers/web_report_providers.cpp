/*
 * Creates the report repository over the container, from which it reads what it needs later.
 */
#include "features/web_reports/providers/web_report_providers.h"

#include "core/providers/provider_container.h"

const Provider<WebReportRepository> webReportRepositoryProvider{
    QStringLiteral("webReportRepository"), [](Ref& ref) { return std::make_unique<WebReportRepository>(ref.container()); }};
