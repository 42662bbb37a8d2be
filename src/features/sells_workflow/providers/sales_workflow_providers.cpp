#include "features/sells_workflow/providers/sales_workflow_providers.h"

#include "core/connectivity/connectivity_service.h"
#include "core/database/database_providers.h"
#include "core/http/base_service.h"
#include "core/providers/async_work.h"
#include "core/providers/provider_container.h"
#include "core/session/business_state_registry.h"
#include "features/business_details/providers/business_details_provider.h"
#include "features/permissions_profile/providers/user_auth_profile_provider.h"
#include "features/sells_workflow/repositories/sales_list_options_repository.h"
#include "features/sells_workflow/repositories/workflow_gateway.h"
#include "features/sells_workflow/service/sales_workflow_service.h"
#include "core/utils/signal_wait.h"

#include <QPointer>
#include <QDeadlineTimer>
#include <QTimer>
#include "generated/failure_text.h"

namespace {

// Waits for one change of `notifier`, or for its end (a rebuilt provider
// replaces its notifier), or for the end of the container, or for the time to
// run out.
QCoro::Task<void> nextChange(ProviderContainer* container, NotifierBase* notifier, std::optional<qint64> timeoutMs)
{
    NotifierBase wake;
    auto fire = [&wake] { Q_EMIT wake.changed(); };
    QObject::connect(notifier, &NotifierBase::changed, &wake, fire);
    QObject::connect(notifier, &QObject::destroyed, &wake, fire);
    QObject::connect(&async_work::ending(*container), &NotifierBase::changed, &wake, fire);
    if (timeoutMs)
        QTimer::singleShot(std::chrono::milliseconds(std::max<qint64>(1, *timeoutMs)), &wake, fire);
    co_await signal_wait::next(&wake, &NotifierBase::changed);
}

// The provider's notifier once it is no longer loading, re-read after each
// change since watching providers rebuild; null when the time runs out first.
// Throws when the container ends meanwhile: nothing of it may be read then.
template <class N>
QCoro::Task<N*> settledIn(ProviderContainer* container, const Provider<N>* provider, std::optional<int> timeoutMs = std::nullopt)
{
    const std::weak_ptr<ProviderContainer*> alive = container->lifetime();
    const QDeadlineTimer deadline = timeoutMs ? QDeadlineTimer(*timeoutMs) : QDeadlineTimer(QDeadlineTimer::Forever);
    for (;;) {
        if (alive.expired())
            throw l10n::failure([](const S& s) { return s.salesWorkflow_failure_closing(); });
        N* notifier = &container->read(*provider);
        if (!notifier->state().isLoading())
            co_return notifier;
        std::optional<qint64> left;
        if (timeoutMs) {
            left = deadline.remainingTime();
            if (*left <= 0)
                co_return nullptr;
        }
        co_await nextChange(container, notifier, left);
    }
}

} // namespace

const Provider<SalesWorkflowService> salesWorkflowServiceProvider{QStringLiteral("salesWorkflowService"),
                                                                  &createService<SalesWorkflowService>};

const Provider<SalesListOptionsRepository> salesListOptionsRepositoryProvider{
    QStringLiteral("salesListOptionsRepository"),
    [](Ref& ref) { return std::make_unique<SalesListOptionsRepository>(ref.watch(salesWorkflowServiceProvider)); }};

QCoro::Task<SalesListOptions> salesListOptionsFuture(ProviderContainer& container)
{
    SalesListOptionsNotifier* n = co_await settledIn(&container, &salesListOptionsProvider);
    if (!n->state().isData())
        throw AppException(n->state().error());
    co_return n->state().value();
}

const Provider<SalesListOptionsNotifier> salesListOptionsProvider{
    QStringLiteral("salesListOptions"), [](Ref& ref) {
        auto notifier = std::make_unique<SalesListOptionsNotifier>();
        SalesListOptionsRepository* repository = &ref.watch(salesListOptionsRepositoryProvider);
        notifier->startLoad([repository] { return repository->listOptions(); });
        return notifier;
    }};

QCoro::Task<SalesPermissions> salesPermissionsFuture(ProviderContainer& container)
{
    SalesPermissionsNotifier* n = co_await settledIn(&container, &salesPermissionsProvider);
    if (!n->state().isData())
        throw AppException(n->state().error());
    co_return n->state().value();
}

SalesPermissions SalesPermissionsNotifier::currentOrNone() const
{
    return state().isData() ? state().value() : SalesPermissions();
}

const Provider<SalesPermissionsNotifier> salesPermissionsProvider{
    QStringLiteral("salesPermissions"), [](Ref& ref) {
        auto notifier = std::make_unique<SalesPermissionsNotifier>();
        // Watched: a change of either rebuilds the permissions.
        ref.watch(userAuthProfileProvider);
        ref.watch(salesListOptionsProvider);
        ProviderContainer* c = &ref.container();
        notifier->startLoad([c]() -> QCoro::Task<SalesPermissions> {
            UserAuthProfileNotifier* profile = co_await settledIn(c, &userAuthProfileProvider);
            if (!profile->state().isData())
                throw AppException(profile->state().error());
            SalesPermissions permissions = SalesPermissions::fromProfile(profile->state().value());
            SalesListOptionsNotifier* options = co_await settledIn(c, &salesListOptionsProvider, SalesPermissionsNotifier::kOptionsWaitMs);
            if (options && options->state().isData()) {
                const SalesListOptions& o = options->state().value();
                permissions = permissions.withOptionFlags(o.isAdmin(), o.isSuperadmin());
            }
            co_return permissions;
        });
        return notifier;
    }};

const Provider<WorkflowGateway> workflowGatewayProvider{
    QStringLiteral("workflowGateway"), [](Ref& ref) {
        ProviderContainer* c = &ref.container();
        WorkflowGatewayContext context;
        context.isConnected = [c] { return c->read(isConnectedProvider).value(); };
        context.api = [c]() -> SalesWorkflowService& { return c->read(salesWorkflowServiceProvider); };
        context.permissions = [c]() -> QCoro::Task<SalesPermissions> {
            co_return co_await salesPermissionsFuture(*c);
        };
        auto gateway = std::make_unique<WorkflowGateway>(ref.read(localDatabaseProvider), std::move(context));
        // A list read that failed in a network flap marks the server out of
        // reach for a while; the connection coming back ends that at once.
        WorkflowGateway* g = gateway.get();
        whenConnectionReturns(*c, g, [g] { g->connectionReturned(); });
        return gateway;
    }};

MoneyFormat salesMoneyFormat(ProviderContainer& container) { return listMoneyFormat(container); }

QCoro::Task<std::optional<QJsonObject>> customerOverdue(ProviderContainer& container, qint64 customerId)
{
    if (customerId <= 0)
        co_return std::nullopt;
    try {
        co_return co_await container.read(salesWorkflowServiceProvider).getCustomerOverdue(customerId);
    } catch (const std::exception&) {
        co_return std::nullopt;
    }
}

void registerSalesWorkflowState(BusinessStateRegistry& registry)
{
    registry.add(salesListOptionsProvider);
    registry.add(salesPermissionsProvider);
}
