/*
 * Builds the CRM module's chain of providers: the service feeds the repository, which feeds the
 * two paged notifiers and the follow-up resources. Each link takes its source through ref.watch,
 * so it is rebuilt when that source is replaced. This matters because the notifiers keep only a
 * reference or pointer to the repository. The lists, filters and resources are auto-disposed,
 * while the service and the repository are not marked so.
 */
#include "modules/crm/providers/crm_providers.h"

#include "core/logging/logger.h"
#include "modules/crm/repositories/crm_repository.h"

ONLINE_VALUE_DEFINITIONS(LeadFilter, LEAD_FILTER_FIELDS)
ONLINE_VALUE_DEFINITIONS(FollowUpFilter, FOLLOW_UP_FILTER_FIELDS)

const Provider<CrmService> crmServiceProvider{QStringLiteral("crmService"),
                                              [](Ref& ref) { return createService<CrmService>(ref); }};

const Provider<CrmRepository> crmRepositoryProvider{
    QStringLiteral("crmRepository"), [](Ref& ref) { return std::make_unique<CrmRepository>(ref.watch(crmServiceProvider)); }};

// The fetch function runs at each page read, long after the constructor, so the repository must
// outlive the notifier. Without a searched name the log shows "null".
PaginatedLeadNotifier::PaginatedLeadNotifier(const CrmRepository& repository)
    : ScrollPagedNotifier<Lead, LeadFilter>(
          [&repository](int page, LeadFilter filter) { return repository.getLeads(page, filter.name); },
          QStringLiteral("[LeadNotifier]"), [](const LeadFilter& f) { return f.name.value_or(QStringLiteral("null")); },
          CrmRepository::kPerPage)
{
}

PaginatedFollowUpNotifier::PaginatedFollowUpNotifier(const CrmRepository& repository)
    : ScrollPagedNotifier<Visit, FollowUpFilter>(
          [&repository](int page, FollowUpFilter f) {
              // The arguments go by position, and assignedTo comes before contactId, the reverse
              // of the field list. Both are optional numbers, as the two dates are alike, so a
              // swap could compile unnoticed.
              return repository.getFollowUps(page, f.assignedTo, f.contactId, f.status, f.startDate, f.endDate,
                                             f.followUpType);
          },
          QStringLiteral("[FollowUpNotifier]"),
          [](const FollowUpFilter& f) { return f.status.value_or(QStringLiteral("null")); }, CrmRepository::kPerPage)
{
}

const Provider<PaginatedLeadNotifier> paginatedLeadsProvider{
    QStringLiteral("paginatedLeads"),
    [](Ref& ref) { return std::make_unique<PaginatedLeadNotifier>(ref.watch(crmRepositoryProvider)); },
    ProviderOptions{.autoDispose = true}};

const Provider<ValueNotifier<LeadFilter>> leadFilterProvider{
    QStringLiteral("leadFilter"), [](Ref&) { return std::make_unique<ValueNotifier<LeadFilter>>(); },
    ProviderOptions{.autoDispose = true}};

const Provider<PaginatedFollowUpNotifier> paginatedFollowUpProvider{
    QStringLiteral("paginatedFollowUps"),
    [](Ref& ref) { return std::make_unique<PaginatedFollowUpNotifier>(ref.watch(crmRepositoryProvider)); },
    ProviderOptions{.autoDispose = true}};

// Starts from a default FollowUpFilter, and does so again after the provider has been disposed of.
const Provider<ValueNotifier<FollowUpFilter>> followUpFilterProvider{
    QStringLiteral("followUpFilter"), [](Ref&) { return std::make_unique<ValueNotifier<FollowUpFilter>>(); },
    ProviderOptions{.autoDispose = true}};

const Provider<FetchNotifier<FollowUpResources>> followUpResourcesProvider{
    QStringLiteral("followUpResources"),
    [](Ref& ref) {
        // Fetched while the provider is being built, since ref is only this function's parameter
        // and the inner function runs later, at each read.
        const CrmRepository* repository = &ref.watch(crmRepositoryProvider);
        return std::make_unique<FetchNotifier<FollowUpResources>>([repository]() -> QCoro::Task<FollowUpResources> {
            logger().info(QStringLiteral("[FollowUpResources] Reading the follow-up resources."));
            co_return co_await repository->getFollowUpResources();
        });
    },
    ProviderOptions{.autoDispose = true}};

