#pragma once

#include "core/database/database_providers.h"
#include "core/providers/provider_container.h"
#include "features/cash_register/database/cash_register_dao.h"
#include "features/cash_register/providers/cash_register_notifier.h"
#include "features/cash_register/repositories/cash_register_repository.h"
#include "features/cash_register/repositories/register_report_repository.h"
#include "features/cash_register/service/cash_register_printer_service.h"
#include "features/cash_register/service/cash_register_service.h"

extern const MemberProvider<CashRegisterDao> cashRegisterDaoProvider;
extern const MemberProvider<CashRegisterDetailsDao> cashRegisterDetailsDaoProvider;

extern const Provider<CashRegisterService> cashRegisterServiceProvider;
// One repository per user id, kept for the process: a change of the session
// never rebuilds a user's repository under an opening or close that waits on
// the server in it.
extern const ProviderFamily<CashRegisterRepository, qint64> cashRegisterRepositoryProvider;
// The signed-in user's; with nobody signed in it throws
// "User must be logged in to use CashRegisterRepository".
CashRegisterRepository& signedInCashRegisterRepository(ProviderContainer& container);
// The signed-in user's register state (auto-disposed; invalidating it checks again).
extern const Provider<CashRegisterNotifier> cashRegisterProvider;

// The register report's rows, read from the server.
extern const Provider<RegisterReportRepository> registerReportRepositoryProvider;

// The register report document, drawn with the invoice templates of the store.
extern const Provider<CashRegisterPrinterService> cashRegisterPrinterProvider;

// Full names of the business's users by id (the local users table).
QCoro::Task<QHash<qint64, QString>> userFullNames(ProviderContainer& container);
