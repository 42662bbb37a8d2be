#pragma once

// The providers every local-first entity declares alike, for its providers
// source (it includes the repository's header before this one): the
// repository over its service and DAO providers, and the notifier of its
// local list.

#include "core/connectivity/connectivity_service.h"
#include "core/database/core_dao_providers.h"
#include "core/entity/reachable_network_source.h"
#include "core/entity/signed_in_user.h"
#include "core/logging/logger.h"
#include "core/providers/notifier.h"
#include "core/sync/sync_service.h"

#include <QList>

namespace entity_kit {

// A write asks the sync service for a queue pass; an online-first deletion
// asks the connectivity of its moment, a create the signed-in user of its
// moment. Kept for the run.
template <class Repository, class Service, class Dao>
Provider<Repository> localFirstRepositoryProvider(QString name, const Provider<Service>& service, const MemberProvider<Dao>& dao)
{
    const Provider<Service>* s = &service;
    const MemberProvider<Dao>* d = &dao;
    return Provider<Repository>(std::move(name), [s, d](Ref& ref) {
        ProviderContainer& container = ref.container();
        return std::make_unique<Repository>(ref.watch(*s), ref.watch(*d), ref.watch(queuedOperationDaoProvider),
                                            [&container] { container.read(syncServiceProvider).requestSync(); },
                                            [&container] { return container.read(isConnectedProvider).value(); },
                                            [&container] { return entity_kit::signedInUserOf(container); });
    });
}

// A server-first repository (see server_first_repository.h) over its service
// and DAO providers, asking the network of each call's moment as the
// program's reachability sees it: while the server cannot be reached, a
// change is kept and queued at once instead of waiting out a request. Kept
// for the run.
template <class Repository, class Service, class Dao>
Provider<Repository> serverFirstRepositoryProvider(QString name, const Provider<Service>& service, const MemberProvider<Dao>& dao)
{
    const Provider<Service>* s = &service;
    const MemberProvider<Dao>* d = &dao;
    return Provider<Repository>(std::move(name), [s, d](Ref& ref) {
        return std::make_unique<Repository>(ref.watch(*s), ref.watch(*d), ref.watch(reachableNetworkProvider));
    });
}

// The records of the local table as `read` gives them (the repository's
// getAll unless the entity reads them its own way); dropped when no screen
// watches it.
template <class Repository>
Provider<FetchNotifier<QList<typename Repository::Model>>> localListProvider(
    QString name, const Provider<Repository>& repository,
    QCoro::Task<QList<typename Repository::Model>> (Repository::*read)() = &Repository::getAll)
{
    using Notifier = FetchNotifier<QList<typename Repository::Model>>;
    const Provider<Repository>* r = &repository;
    return Provider<Notifier>(
        name,
        [r, name, read](Ref& ref) {
            Repository* repo = &ref.watch(*r);
            return std::make_unique<Notifier>([repo, name, read] {
                logger().info(QStringLiteral("[%1] Reading the local table...").arg(name));
                return (repo->*read)();
            });
        },
        ProviderOptions{.autoDispose = true});
}

// The name a provider has in the container: its variable's, less
// "Provider" ("brandDaoProvider": "brandDao").
inline QString providerName(const char* variable)
{
    QString name = QString::fromLatin1(variable);
    if (name.endsWith(QLatin1String("Provider")))
        name.chop(8);
    return name;
}

// What a provider declared in an entity's providers header provides.
template <class P>
struct ProvidedBy;
template <class T>
struct ProvidedBy<const Provider<T>> {
    using type = T;
};
template <class T>
struct ProvidedBy<const MemberProvider<T>> {
    using type = T;
};
template <class P>
using Provided = typename ProvidedBy<P>::type;

} // namespace entity_kit

// The four providers every entity declares alike in its providers header
// (its DAO, service, repository and local list, each `extern const` under its
// own name), defined alike in its providers source: the DAO as a member of
// the database, the service, the repository over both (`kind`: localFirst or
// serverFirst, see the two providers above) and the notifier of the
// repository's getAll. Each is named in the container as its variable is,
// less "Provider" ("brandDao", "brandList").
//
//   ENTITY_PROVIDERS(localFirst, brandDaoProvider, brandServiceProvider, brandRepositoryProvider, brandListProvider);
#define ENTITY_PROVIDERS(kind, dao, service, repository, list)                                                         \
    const decltype(dao) dao = databaseMemberProvider<entity_kit::Provided<decltype(dao)>>(entity_kit::providerName(#dao));     \
    const decltype(service) service{entity_kit::providerName(#service), &createService<entity_kit::Provided<decltype(service)>>}; \
    const decltype(repository) repository = entity_kit::kind##RepositoryProvider<entity_kit::Provided<decltype(repository)>>(   \
        entity_kit::providerName(#repository), service, dao);                                                          \
    const decltype(list) list = entity_kit::localListProvider(entity_kit::providerName(#list), repository)
