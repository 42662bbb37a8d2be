/*
 * Ties the paged lead list to the CRM repository and sets up the auto-disposed providers for its
 * loaded pages and its search; a page request takes only the name from the filter, and the log
 * gets that name through log_masking.
 */
#include "modules/crm/leads/lead_providers.h"

#include "core/http/log_masking.h"

ONLINE_VALUE_DEFINITIONS(LeadFilter, LEAD_FILTER_FIELDS)

PaginatedLeadNotifier::PaginatedLeadNotifier(const CrmRepository& repository)
    : ScrollPagedNotifier<Lead, LeadFilter>(
          [&repository](int page, LeadFilter filter) { return lead_endpoints::read(repository, page, filter.name); },
          QStringLiteral("[LeadNotifier]"), [](const LeadFilter& f) { return log_masking::searchForLog(f.name); },
          CrmRepository::kPerPage)
{
}

// The notifier keeps a reference to the repository, so it is built through ref.watch.
const Provider<PaginatedLeadNotifier> paginatedLeadsProvider{
    QStringLiteral("paginatedLeads"),
    [](Ref& ref) { return std::make_unique<PaginatedLeadNotifier>(ref.watch(crmRepositoryProvider)); },
    ProviderOptions{.autoDispose = true}};

const Provider<ValueNotifier<LeadFilter>> leadFilterProvider{
    QStringLiteral("leadFilter"), [](Ref&) { return std::make_unique<ValueNotifier<LeadFilter>>(); },
    ProviderOptions{.autoDispose = true}};
