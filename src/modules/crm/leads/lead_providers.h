#pragma once

#include "core/online_resource/scroll_paging.h"
#include "core/providers/provider.h"
#include "modules/crm/leads/lead.h"
#include "modules/crm/repositories/crm_repository.h"

// The lead list's search: only `name` changes, and only it reaches the server.
#define LEAD_FILTER_FIELDS(F)                                                                                          \
    F(assignedTo, std::optional<QStringList>)                                                                          \
    F(name, std::optional<QString>)                                                                                    \
    F(bizName, std::optional<QString>)                                                                                 \
    F(mobileNum, std::optional<QString>)                                                                               \
    F(contactIdApi, std::optional<QString>)                                                                            \
    F(orderBy, QString)                                                                                                \
    F(direction, QString)

struct LeadFilter {
    LeadFilter() : orderBy(QStringLiteral("name")), direction(QStringLiteral("asc")) {}
    ONLINE_VALUE(LeadFilter, LEAD_FILTER_FIELDS)
    LeadFilter withName(std::optional<QString> n) const
    {
        LeadFilter f = *this;
        f.name = std::move(n);
        return f;
    }
};
size_t qHash(const LeadFilter& r, size_t seed = 0);

using PaginatedLeadState = ScrollPagedState<Lead, LeadFilter>;

// The leads loaded so far, fifteen a page; dropped with the lead list.
class PaginatedLeadNotifier : public ScrollPagedNotifier<Lead, LeadFilter>
{
public:
    explicit PaginatedLeadNotifier(const CrmRepository& repository);
    // Takes a deleted lead off the loaded list; the total falls only when it was listed.
    bool removeLeadLocally(int id) { return removeLocally(id); }
};

extern const Provider<PaginatedLeadNotifier> paginatedLeadsProvider;
extern const Provider<ValueNotifier<LeadFilter>> leadFilterProvider;
