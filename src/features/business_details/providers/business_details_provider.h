#pragma once

#include "core/database/database_providers.h"
#include "core/providers/provider_container.h"
#include "core/providers/task_scope.h"
#include "features/business_details/database/business_details_dao.h"
#include "features/business_details/models/business_details.h"
#include "features/business_details/models/money_format.h"
#include "features/business_details/repositories/business_details_repository.h"
#include "features/business_details/service/business_service.h"

#include <QCoroTask>

#include <optional>

class BusinessStateRegistry;

extern const MemberProvider<BusinessDetailsDao> businessDetailsDaoProvider;

extern const Provider<BusinessDetailsRepository> businessDetailsRepositoryProvider;

// The business profile of the signed-in user, or none (signed out, or no
// profile could be had: the failure is logged, never the state).
class BusinessDetailsNotifier : public AsyncNotifier<std::optional<BusinessDetails>>
{
    Q_OBJECT
public:
    // Signed out: none at once.
    BusinessDetailsNotifier();
    // Signed in: fetched through the repository.
    explicit BusinessDetailsNotifier(BusinessDetailsRepository& repository);

    // The profile once computed.
    QCoro::Task<std::optional<BusinessDetails>> future();
    // The current profile, or null (also while loading the first time).
    const BusinessDetails* current() const;

private:
    // The first read and its tries again, which end with this notifier.
    TaskScope calls_;
};

// Recomputed on every change of the sign-in state; kept for the whole run.
extern const Provider<BusinessDetailsNotifier> businessDetailsProvider;

// The money format of the current profile in the UI language (empty symbol and
// 2 decimals without one).
MoneyFormat currentMoneyFormat(ProviderContainer& container);

// The money format of the back-office lists, ledgers and payments; the same as
// currentMoneyFormat.
MoneyFormat listMoneyFormat(ProviderContainer& container);

// Registers the business profile, the locations and the selected location with
// the state that sign-in and sign-out drop.
void registerBusinessState(BusinessStateRegistry& registry);
