/*
 * Wires the register feature together: the service, data access objects, repositories, printer and
 * notifier are built from one provider container. What the repository and the printer need to know
 * later, such as the connection, the user names or the templates, goes in as callbacks that read
 * the container when called. The notifier follows both the session and the connection, while the
 * repositories are built per user id and do not watch the session.
 */
#include "features/cash_register/providers/cash_register_providers.h"

#include "core/connectivity/connectivity_service.h"
#include "core/logging/logger.h"
#include "core/session/auth_provider.h"
#include "core/printing/providers/printing_providers.h"
#include "core/session/user.h"
#include "features/users/providers/user_providers.h"
#include "core/database/core_dao_providers.h"

namespace {

std::optional<User> signedInUser(ProviderContainer& container)
{
    const LoggedInUser& state = container.read(loggedInUserProvider).state();
    // Two layers to pass: the state may hold no value, and a value may still say that nobody is
    // signed in.
    if (const auto* user = state.valueOrNull(); user && *user)
        return **user;
    return std::nullopt;
}

bool onlineNow(ProviderContainer& container)
{
    const ConnectivityState& state = container.read(connectivityProvider).state();
    const ConnectivityResult* result = state.valueOrNull();
    // A connection state without a value counts as offline.
    return result && *result != ConnectivityResult::none;
}

// The templates once the store has read them (the built-ins until then would
// print a report that ignores the user's design).
QCoro::Task<InvoiceTemplateSettings> storedTemplates(ProviderContainer& container)
{
    co_await container.read(invoiceTemplateProvider).whenLoaded();
    co_return container.read(invoiceTemplateProvider).state();
}

} // namespace

QCoro::Task<QHash<qint64, QString>> userFullNames(ProviderContainer& container)
{
    QHash<qint64, QString> names;
    const QList<User> users = co_await container.read(userRepositoryProvider).getAllUsers();
    for (const User& user : users)
        names.insert(user.id, user.fullName());
    // Inserted last, so the session's name replaces the table's for the same id, and the signed-in
    // user is named even when the table lacks them.
    if (const std::optional<User> me = signedInUser(container))
        names.insert(me->id, me->fullName());
    co_return names;
}

const Provider<CashRegisterService> cashRegisterServiceProvider{
    QStringLiteral("cashRegisterService"), [](Ref& ref) { return createService<CashRegisterService>(ref); }};

const Provider<RegisterReportRepository> registerReportRepositoryProvider{
    QStringLiteral("registerReportRepository"),
    [](Ref& ref) { return std::make_unique<RegisterReportRepository>(ref.watch(cashRegisterServiceProvider)); }};

const Provider<CashRegisterPrinterService> cashRegisterPrinterProvider{
    QStringLiteral("cashRegisterPrinter"), [](Ref& ref) {
        ProviderContainer& container = ref.container();
        // The templates are fetched through the callback and not copied here, so a call gets those
        // held at that time.
        return std::make_unique<CashRegisterPrinterService>([&container] { return storedTemplates(container); });
    }};

const ProviderFamily<CashRegisterRepository, qint64> cashRegisterRepositoryProvider{
    QStringLiteral("cashRegisterRepository"), [](Ref& ref, const qint64& userId) {
        ProviderContainer& container = ref.container();
        CashRegisterRepositoryContext context;
        // Both callbacks keep the container by reference, so it has to outlive the repository.
        context.isOnline = [&container]() { return onlineNow(container); };
        context.userNames = [&container]() { return userFullNames(container); };
        // Built while that user is signed in.
        if (const std::optional<User> user = signedInUser(container); user && user->id == userId) {
            // Copied once, when the repository is built. The id test above keeps another user's
            // name out, and an empty name leaves the field unset.
            const QString fullName = user->fullName();
            if (!fullName.isEmpty())
                context.signedInFullName = fullName;
        }
        return std::make_unique<CashRegisterRepository>(
            ref.watch(cashRegisterServiceProvider), ref.watch(cashRegisterDaoProvider), ref.watch(cashRegisterDetailsDaoProvider),
            ref.watch(queuedOperationDaoProvider), ref.watch(appSettingsDaoProvider), userId, std::move(context));
    }};

CashRegisterRepository& signedInCashRegisterRepository(ProviderContainer& container)
{
    const std::optional<User> user = signedInUser(container);
    if (!user)
        throw AppException(QStringLiteral("User must be logged in to use CashRegisterRepository"));
    return container.read(cashRegisterRepositoryProvider(user->id));
}

const Provider<CashRegisterNotifier> cashRegisterProvider{
    QStringLiteral("cashRegister"),
    [](Ref& ref) {
        // signedInUser only reads, so this watch is what ties the notifier to the session. Without
        // it a notifier built for one user would stay in place after a sign-out.
        ref.watch(loggedInUserProvider);
        ProviderContainer& container = ref.container();
        CashRegisterRepository* repository = nullptr;
        qint64 userId = -1;
        if (const std::optional<User> user = signedInUser(container)) {
            repository = &ref.watch(cashRegisterRepositoryProvider(user->id));
            userId = user->id;
        }
        auto notifier = std::make_unique<CashRegisterNotifier>(repository, userId, &container);
        // Returning the unique_ptr does not move the object itself, so this pointer stays valid as
        // long as the notifier lives.
        CashRegisterNotifier* raw = notifier.get();
        // The connection came back or changed: check again.
        container.listen<ConnectivityNotifier>(connectivityProvider, raw, [raw](ConnectivityNotifier& n) {
            // An offline, unknown or unsettled state starts nothing; a change from one kind of
            // connection to another does start a check.
            const ConnectivityResult* result = n.state().valueOrNull();
            if (!result || *result == ConnectivityResult::none || !n.state().isData())
                return;
            logger().info(QStringLiteral("[cashRegisterProvider] Connectivity changed; checking the open register again."));
            raw->checkAgain();
        });
        return notifier;
    },
    ProviderOptions{.autoDispose = true}};

// The repository's lambda above names this provider and the next before they are defined. It uses
// them only when it runs, so no repository may be built while static objects are still being
// initialised.
const MemberProvider<CashRegisterDao> cashRegisterDaoProvider =
    databaseMemberProvider<CashRegisterDao>(QStringLiteral("cashRegisterDao"));

const MemberProvider<CashRegisterDetailsDao> cashRegisterDetailsDaoProvider =
    databaseMemberProvider<CashRegisterDetailsDao>(QStringLiteral("cashRegisterDetailsDao"));
