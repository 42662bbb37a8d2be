#pragma once

#include "core/providers/provider.h"
#include "modules/crm/providers/crm_filters.h"

class CrmRepository;
class CrmService;

// The module's client, rebuilt with the shared HTTP client.
extern const Provider<CrmService> crmServiceProvider;
// Rebuilt with the service.
extern const Provider<CrmRepository> crmRepositoryProvider;

// The leads loaded so far, fifteen a page; dropped with the lead list.
class PaginatedLeadNotifier : public ScrollPagedNotifier<Lead, LeadFilter>
{
public:
    explicit PaginatedLeadNotifier(const CrmRepository& repository);
    // Takes a deleted lead off the loaded list; the total falls only when it was listed.
    bool removeLeadLocally(int id) { return removeLocally(id); }
};

// The follow-ups loaded so far, fifteen a page; dropped with the follow-up list.
class PaginatedFollowUpNotifier : public ScrollPagedNotifier<Visit, FollowUpFilter>
{
public:
    explicit PaginatedFollowUpNotifier(const CrmRepository& repository);
    bool removeFollowUpLocally(int id) { return removeLocally(id); }
};

extern const Provider<PaginatedLeadNotifier> paginatedLeadsProvider;
extern const Provider<ValueNotifier<LeadFilter>> leadFilterProvider;
extern const Provider<PaginatedFollowUpNotifier> paginatedFollowUpProvider;
extern const Provider<ValueNotifier<FollowUpFilter>> followUpFilterProvider;
// The follow-up statuses and types of the server; read again at every opening of the filter.
extern const Provider<FetchNotifier<FollowUpResources>> followUpResourcesProvider;
