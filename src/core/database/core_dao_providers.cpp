/*
 * Each provider reaches its DAO by watching localDatabaseProvider, so it hands out the member of
 * that one database object, not a new DAO.
 */
#include "core/database/core_dao_providers.h"

const MemberProvider<QueuedOperationDao> queuedOperationDaoProvider{
    QStringLiteral("queuedOperationDao"),
    [](Ref& ref) -> QueuedOperationDao& { return ref.watch(localDatabaseProvider).queuedOperationDao(); }};

const MemberProvider<AppSettingsDao> appSettingsDaoProvider{
    QStringLiteral("appSettingsDao"),
    [](Ref& ref) -> AppSettingsDao& { return ref.watch(localDatabaseProvider).appSettingsDao(); }};
