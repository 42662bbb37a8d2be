#pragma once

// The DAOs of the database's own tables (settings, queued operations): the
// database holds them, these providers hand them out.
#include "core/database/app_settings_dao.h"
#include "core/database/database_providers.h"
#include "core/database/queued_operation_dao.h"

inline const MemberProvider<QueuedOperationDao> queuedOperationDaoProvider{
    QStringLiteral("queuedOperationDao"),
    [](Ref& ref) -> QueuedOperationDao& { return ref.watch(localDatabaseProvider).queuedOperationDao(); }};

inline const MemberProvider<AppSettingsDao> appSettingsDaoProvider{
    QStringLiteral("appSettingsDao"),
    [](Ref& ref) -> AppSettingsDao& { return ref.watch(localDatabaseProvider).appSettingsDao(); }};
