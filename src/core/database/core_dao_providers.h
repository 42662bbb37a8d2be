#pragma once

// The DAOs of the database's own tables (settings, queued operations): the
// database holds them, these providers hand them out.
#include "core/database/app_settings_dao.h"
#include "core/database/database_providers.h"
#include "core/database/queued_operation_dao.h"

extern const MemberProvider<QueuedOperationDao> queuedOperationDaoProvider;

extern const MemberProvider<AppSettingsDao> appSettingsDaoProvider;
