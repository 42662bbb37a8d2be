#pragma once

#include "core/online_resource/scroll_paging.h"
#include "modules/crm/follow_ups/visit.h"
#include "modules/crm/repositories/crm_repository.h"

// The follow-up list's filter. The order is fixed: the request takes its own.
#define FOLLOW_UP_FILTER_FIELDS(F)                                                                                     \
    F(contactId, std::optional<qint64>)                                                                                \
    F(assignedTo, std::optional<int>)                                                                                  \
    F(status, std::optional<QString>)                                                                                  \
    F(startDate, std::optional<QDate>)                                                                                 \
    F(endDate, std::optional<QDate>)                                                                                   \
    F(followUpType, std::optional<QString>)                                                                            \
    F(followupCategoryId, std::optional<int>)                                                                          \
    F(orderBy, QString)                                                                                                \
    F(direction, QString)

struct FollowUpFilter {
    FollowUpFilter() : orderBy(QStringLiteral("start_datetime")), direction(QStringLiteral("desc")) {}
    ONLINE_VALUE(FollowUpFilter, FOLLOW_UP_FILTER_FIELDS)
};
size_t qHash(const FollowUpFilter& r, size_t seed = 0);

using PaginatedFollowUpState = ScrollPagedState<Visit, FollowUpFilter>;

// The follow-ups loaded so far, fifteen a page; dropped with the follow-up list.
class PaginatedFollowUpNotifier : public ScrollPagedNotifier<Visit, FollowUpFilter>
{
public:
    explicit PaginatedFollowUpNotifier(const CrmRepository& repository);
    bool removeFollowUpLocally(int id) { return removeLocally(id); }
};

extern const Provider<PaginatedFollowUpNotifier> paginatedFollowUpProvider;
extern const Provider<ValueNotifier<FollowUpFilter>> followUpFilterProvider;
// The follow-up statuses and types of the server; read again at every opening of the filter.
extern const Provider<FetchNotifier<FollowUpResources>> followUpResourcesProvider;
