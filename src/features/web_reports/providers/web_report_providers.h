#pragma once

#include "core/providers/provider.h"
#include "features/web_reports/repositories/web_report_repository.h"

// The report screens' repository, over the container it reads at each call; kept for the run.
extern const Provider<WebReportRepository> webReportRepositoryProvider;
