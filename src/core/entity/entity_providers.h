#pragma once

// The providers every local-first entity declares alike, for its providers
// source (it includes the repository's header before this one): the
// repository over its service and DAO providers, and the notifier of its
// local list.

#include "core/connectivity/connectivity_service.h"
#include "core/database/core_dao_providers.h"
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
                                            [&container] { container.read(syncServiceProvider).startSync(); },
                                            [&container] { return container.read(isConnectedProvider).value(); },
                                            [&container] { return entity_kit::signedInUserOf(container); });
    });
}

// A server-first repository (see server_first_repository.h) over its service
// and DAO providers, asking the network of each call's moment. Kept for the run.
template <class Repository, class Service, class Dao>
Provider<Repository> serverFirstRepositoryProvider(QString name, const Provider<Service>& service, const MemberProvider<Dao>& dao)
{
    const Provider<Service>* s = &service;
    const MemberProvider<Dao>* d = &dao;
    return Provider<Repository>(std::move(name), [s, d](Ref& ref) {
        return std::make_unique<Repository>(ref.watch(*s), ref.watch(*d), ref.watch(connectivityInstanceProvider));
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

} // namespace entity_kit
