#include "modules/crm/follow_ups/follow_up_providers.h"

#include "core/logging/logger.h"

ONLINE_VALUE_DEFINITIONS(FollowUpFilter, FOLLOW_UP_FILTER_FIELDS)

PaginatedFollowUpNotifier::PaginatedFollowUpNotifier(const CrmRepository& repository)
    : ScrollPagedNotifier<Visit, FollowUpFilter>(
          [&repository](int page, FollowUpFilter f) {
              return follow_up_endpoints::read(repository, follow_up_endpoints::list(page, f.assignedTo, f.contactId,
                                                                                     f.status, f.startDate, f.endDate,
                                                                                     f.followUpType));
          },
          QStringLiteral("[FollowUpNotifier]"),
          [](const FollowUpFilter& f) { return f.status.value_or(QStringLiteral("null")); }, CrmRepository::kPerPage)
{
}

const Provider<PaginatedFollowUpNotifier> paginatedFollowUpProvider{
    QStringLiteral("paginatedFollowUps"),
    [](Ref& ref) { return std::make_unique<PaginatedFollowUpNotifier>(ref.watch(crmRepositoryProvider)); },
    ProviderOptions{.autoDispose = true}};

const Provider<ValueNotifier<FollowUpFilter>> followUpFilterProvider{
    QStringLiteral("followUpFilter"), [](Ref&) { return std::make_unique<ValueNotifier<FollowUpFilter>>(); },
    ProviderOptions{.autoDispose = true}};

const Provider<FetchNotifier<FollowUpResources>> followUpResourcesProvider{
    QStringLiteral("followUpResources"),
    [](Ref& ref) {
        const CrmRepository* repository = &ref.watch(crmRepositoryProvider);
        return std::make_unique<FetchNotifier<FollowUpResources>>([repository]() -> QCoro::Task<FollowUpResources> {
            logger().info(QStringLiteral("[FollowUpResources] Reading the follow-up resources."));
            co_return co_await follow_up_endpoints::resources(*repository);
        });
    },
    ProviderOptions{.autoDispose = true}};
