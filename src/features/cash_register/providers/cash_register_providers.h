#pragma once

#include "core/database/database_providers.h"
#include "core/providers/provider_container.h"
#include "features/cash_register/database/cash_register_dao.h"
#include "features/cash_register/providers/cash_register_notifier.h"
#include "features/cash_register/repositories/cash_register_repository.h"
#include "features/cash_register/service/cash_register_printer_service.h"
#include "features/cash_register/service/cash_register_service.h"

inline const MemberProvider<CashRegisterDao> cashRegisterDaoProvider =
    databaseMemberProvider<CashRegisterDao>(QStringLiteral("cashRegisterDao"));
inline const MemberProvider<CashRegisterDetailsDao> cashRegisterDetailsDaoProvider =
    databaseMemberProvider<CashRegisterDetailsDao>(QStringLiteral("cashRegisterDetailsDao"));

extern const Provider<CashRegisterService> cashRegisterServiceProvider;
// For the signed-in user; reading it with nobody signed in throws
// "User must be logged in to use CashRegisterRepository".
extern const Provider<CashRegisterRepository> cashRegisterRepositoryProvider;
// The signed-in user's register state (auto-disposed; invalidating it checks again).
extern const Provider<CashRegisterNotifier> cashRegisterProvider;

// The register report document, drawn with the invoice templates of the store.
extern const Provider<CashRegisterPrinterService> cashRegisterPrinterProvider;

// Full names of the business's users by id (the local users table).
QCoro::Task<QHash<qint64, QString>> userFullNames(ProviderContainer& container);
