/*
 * Holds the values that choose which leads and follow-ups are read, and names the paging state of
 * each list. The fields stand once in a macro list, which is expanded inside the struct and again
 * for the definitions in crm_providers.cpp, so the two can't drift apart. What reaches the server
 * is picked by hand in the notifiers there: a new field has no effect on a request until it is
 * passed on.
 */
#pragma once

#include "core/online_resource/scroll_paging.h"
#include "modules/crm/models/lead.h"
#include "modules/crm/models/visit.h"

// The lead list's search: only `name` changes, and only it reaches the server.
#define LEAD_FILTER_FIELDS(F)                                                                                          \
    F(assignedTo, std::optional<QStringList>)                                                                          \
    F(name, std::optional<QString>)                                                                                    \
    F(bizName, std::optional<QString>)                                                                                 \
    F(mobileNum, std::optional<QString>)                                                                               \
    F(contactIdApi, std::optional<QString>)                                                                            \
    F(orderBy, QString)                                                                                                \
    F(direction, QString)

// A new filter has no name, which asks for all leads; the notifier passes only the page and the
// name to getLeads().
struct LeadFilter {
    LeadFilter() : orderBy(QStringLiteral("name")), direction(QStringLiteral("asc")) {}
    ONLINE_VALUE(LeadFilter, LEAD_FILTER_FIELDS)
    LeadFilter withName(std::optional<QString> n) const
    {
        // Works on a copy, so the current filter stays as it is until the caller sets the new one.
        // Passing nullopt ends the search.
        LeadFilter f = *this;
        f.name = std::move(n);
        return f;
    }
};
// QHash and QSet find this by the argument's type; filters that compare equal must give the same
// hash.
size_t qHash(const LeadFilter& r, size_t seed = 0);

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

// A new filter restricts nothing: the optional fields start empty and only the two order fields
// have a value.
struct FollowUpFilter {
    FollowUpFilter() : orderBy(QStringLiteral("start_datetime")), direction(QStringLiteral("desc")) {}
    ONLINE_VALUE(FollowUpFilter, FOLLOW_UP_FILTER_FIELDS)
};
size_t qHash(const FollowUpFilter& r, size_t seed = 0);

using PaginatedLeadState = ScrollPagedState<Lead, LeadFilter>;
using PaginatedFollowUpState = ScrollPagedState<Visit, FollowUpFilter>;
