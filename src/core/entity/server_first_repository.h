#pragma once

// A server-first entity of the kit: a change goes to the server while the
// machine has a network, and the local table takes the server's answer; when
// it has none, or when the server did not judge the call (no answer, a
// time-out, a rate limit, a failure on its side: UnjudgedCallError), the
// change is written here and queued in one transaction, and the next sync
// pass replays it through the entity's EntitySyncHandler (see
// server_first_write.h: a create sent whose answer was lost is looked for
// on the server before it is posted again). A refusal on the
// merits (a validation error, 403, 409, an answer that could not be read)
// reaches the caller and nothing is stored or queued: queuing it would only
// fail again, or book the record twice.
//
// Ids as screens see them: a record the server has carries its server id; one
// made here and not sent yet carries its local id negated. The descriptor
// says `static constexpr bool unsentIdIsNegatedLocalId = true;` and the kit
// maps `Model::id` that way.
//
// Include from an entity's own sources only (it brings the kit).

#include "core/connectivity/network_status_source.h"
#include "core/entity/entity_kit.h"
#include "core/entity/server_first_write.h"

template <class E>
class ServerFirstRepository
{
public:
    using Model = typename E::Model;
    using Row = typename E::Row;
    using Companion = typename E::Companion;

    ServerFirstRepository(EntityService<E>& service, EntityDao<E>& dao, NetworkStatusSource& network)
        : service_(service), dao_(dao), network_(network)
    {
    }
    virtual ~ServerFirstRepository() = default;

    // Downloads every record, then in one transaction replaces the synced
    // rows, each keeping its local id; rows with unsent changes stay.
    // Logged and rethrown.
    ENTITY_KIT_ONCE QCoro::Task<void> syncAndCache() { return entity_kit::download<E>(service_, dao_, &EntityDao<E>::replaceSynced); }

    // The local rows, downloaded first while connected; a failed download is
    // logged and the stored rows answer.
    ENTITY_KIT_ONCE QCoro::Task<QList<Model>> getAll()
    {
        if (co_await connected()) {
            try {
                co_await syncAndCache();
            } catch (const std::exception& e) {
                logger().warning(QStringLiteral("[%1Repo] Failed to sync on getAll, using cache. Error: ").arg(E::names().entity)
                                 + entity_kit::failureText(e));
            }
        }
        co_return co_await getCached();
    }
    // Not deleted here, in the entity's order.
    ENTITY_KIT_ONCE QCoro::Task<QList<Model>> getCached()
    {
        const QList<Row> rows = co_await dao_.all();
        co_return entity_kit::toModels<E>(rows);
    }

    // `data` is the form's record (snake_case keys). Checked before anything
    // is sent: a record that could not be stored here is refused at once.
    ENTITY_KIT_ONCE QCoro::Task<Model> create(QJsonObject data)
    {
        const EntityNames n = E::names();
        Companion local = E::fromForm(data);
        // What a new row needs beyond the form (columns a change leaves alone).
        if constexpr (requires { E::completeCreate(local); })
            E::completeCreate(local);
        const bool online = co_await connected();
        if (online)
            logger().info(QStringLiteral("[%1Repo] Online: Attempting direct create.").arg(n.entity));
        EntityService<E>* service = &service_;
        auto call = [service, data]() { return service->create(data); };
        const QString what = QStringLiteral("[%1Repo] Online create").arg(n.entity);
        QCoro::Task<server_first::Tried<Model>> trying = server_first::tryOnline<Model>(online, call, what);
        const server_first::Tried<Model> tried = co_await std::move(trying);
        if (tried.answer) {
            // The server has booked it: storing its answer may fail, but
            // queuing it again would book it twice.
            co_await storeAnswer(*tried.answer, std::nullopt);
            logger().info(QStringLiteral("[%1Repo] Online: Direct create successful for %2 %3.")
                              .arg(n.entity, n.noun)
                              .arg(entity_kit::serverIdOf(*tried.answer).value_or(0)));
            co_return *tried.answer;
        }
        logger().info(QStringLiteral("[%1Repo] Offline/Fallback: Saving the %2 locally and queuing.").arg(n.entity, n.noun));
        const QString payload = jsonfields::compactText(data);
        auto work = [payload, n](Connection& c, const Companion& comp) {
            return local_first::insertQueuedIn<EntityDao<E>>(c, comp, n.entity, n.op("create"), payload);
        };
        QCoro::Task<Row> keeping = server_first::keepAndQueue(dao_.database(), tried.lostAnswer, work, local);
        const Row stored = co_await std::move(keeping);
        co_return entity_kit::toModel<E>(stored);
    }

    // `id` as the model carries it. A record not sent yet never reaches the
    // server from here: its pending create takes the new values.
    ENTITY_KIT_ONCE QCoro::Task<Model> update(qint64 id, QJsonObject data)
    {
        const EntityNames n = E::names();
        const Companion changes = E::fromForm(data);
        id = co_await currentId(id);
        bool online = false;
        if (id >= 1)
            online = co_await connected();
        if (online)
            logger().info(QStringLiteral("[%1Repo] Online: Attempting direct update for %2 %3.").arg(n.entity, n.noun).arg(id));
        EntityService<E>* service = &service_;
        auto call = [service, id, data]() { return service->update(id, data); };
        const QString what = QStringLiteral("[%1Repo] Online update for %2 %3").arg(n.entity, n.noun).arg(id);
        QCoro::Task<server_first::Tried<Model>> trying = server_first::tryOnline<Model>(online, call, what);
        const server_first::Tried<Model> tried = co_await std::move(trying);
        if (tried.answer) {
            co_await storeAnswer(*tried.answer, id);
            logger().info(QStringLiteral("[%1Repo] Online: Direct update successful for %2 %3.").arg(n.entity, n.noun).arg(id));
            co_return *tried.answer;
        }
        logger().info(QStringLiteral("[%1Repo] Offline/Fallback: Queuing update for %2 %3.").arg(n.entity, n.noun).arg(id));
        auto work = [id, data, n](Connection& c, const Companion& comp) {
            const Row row = rowIn(c, id);
            EntityDao<E>::updateLocalIn(c, row.localId, comp);
            const std::optional<Row> current = EntityDao<E>::byLocalIdIn(c, row.localId);
            if (!current)
                throw AppException(QStringLiteral("The %1 with ID %2 is no longer stored.").arg(n.noun).arg(id));
            entity_kit::queueUpdateIn<E>(c, *current, data);
            return *current;
        };
        QCoro::Task<Row> keeping = server_first::keepAndQueue(dao_.database(), tried.lostAnswer, work, changes);
        const Row stored = co_await std::move(keeping);
        co_return entity_kit::toModel<E>(stored);
    }

    // A record the server never had goes at once with its queued operations;
    // online, the server's 404 also removes the row here.
    ENTITY_KIT_ONCE QCoro::Task<void> remove(qint64 id)
    {
        const EntityNames n = E::names();
        id = co_await currentId(id);
        bool online = false;
        if (id >= 1)
            online = co_await connected();
        if (online)
            logger().info(QStringLiteral("[%1Repo] Online: Attempting direct delete for %2 %3.").arg(n.entity, n.noun).arg(id));
        EntityService<E>* service = &service_;
        auto call = [service, id, n]() -> QCoro::Task<bool> {
            try {
                co_await service->remove(id);
            } catch (const NotFoundException&) {
                logger().warning(QStringLiteral("[%1Repo] %2 %3 not found on server (404). Deleting locally.")
                                     .arg(n.entity, n.capitalNoun())
                                     .arg(id));
            }
            co_return true;
        };
        const QString what = QStringLiteral("[%1Repo] Online delete for %2 %3").arg(n.entity, n.noun).arg(id);
        QCoro::Task<server_first::Tried<bool>> trying = server_first::tryOnline<bool>(online, call, what);
        const server_first::Tried<bool> tried = co_await std::move(trying);
        if (tried.answer) {
            auto work = [id](Connection& c) { return E::table().deleteWhere(c, E::table().col(&Row::serverId) == id); };
            co_await dao_.database().transaction(work);
            logger().info(QStringLiteral("[%1Repo] Online: Direct delete successful for %2 %3.").arg(n.entity, n.noun).arg(id));
            co_return;
        }
        logger().info(QStringLiteral("[%1Repo] Offline/Fallback: Queuing delete for %2 %3.").arg(n.entity, n.noun).arg(id));
        auto work = [id, n](Connection& c) {
            const Row row = rowIn(c, id);
            return local_first::deleteOrQueueIn<EntityDao<E>>(
                c, row.localId,
                {n.entity, n.op("delete"), QStringLiteral("Deleting an offline-only %1 (localId: %2).").arg(n.noun, QStringLiteral("%1")),
                 true});
        };
        QCoro::Task<bool> keeping = server_first::keepAndQueue(dao_.database(), tried.lostAnswer, work);
        co_await std::move(keeping);
    }

    // The row of an id as the model carries it: below 1 the negated local
    // id, else the server id. Throws AppException when there is none.
    ENTITY_KIT_ONCE QCoro::Task<Row> rowOf(qint64 id)
    {
        auto work = [id](Connection& c) { return rowIn(c, id); };
        co_return co_await dao_.database().run(work);
    }
    static Row rowIn(Connection& c, qint64 id)
    {
        std::optional<Row> row;
        if (id < 1)
            row = EntityDao<E>::byLocalIdIn(c, -id);
        else
            row = local_first::singleByServerId(c, E::table(), id);
        if (!row)
            throw AppException(QStringLiteral("%1 with ID %2 not found in local cache.").arg(E::names().capitalNoun()).arg(id));
        return *row;
    }

    // `id` as the model carries it, brought up to date: a record made here
    // that the sync has sent since a screen read it still carries its local
    // id negated there, yet it is the server's record now, changed online.
    ENTITY_KIT_ONCE QCoro::Task<qint64> currentId(qint64 id)
    {
        if (id >= 1)
            co_return id;
        auto work = [id](Connection& c) -> qint64 {
            const std::optional<Row> row = EntityDao<E>::byLocalIdIn(c, -id);
            return row && row->serverId ? qint64(*row->serverId) : id;
        };
        co_return co_await dao_.database().run(work);
    }

    // What became of the last write of the record of `id` (as the model the
    // write answered carries it): sent when nothing of it is left to send,
    // else kept for later, or may have been saved when an operation of it
    // went out with its answer lost.
    ENTITY_KIT_ONCE QCoro::Task<server_first::Outcome> outcomeOf(qint64 id)
    {
        auto work = [id](Connection& c) {
            const std::optional<Row> row =
                id < 1 ? EntityDao<E>::byLocalIdIn(c, -id) : local_first::singleByServerId(c, E::table(), id);
            if (!row)
                return server_first::Outcome::sent; // deleted here, with nothing left to send
            server_first::Outcome outcome = server_first::Outcome::sent;
            for (const QueuedOperation& op : QueuedOperationDao::operationsOfIn(c, E::names().entity, row->localId)) {
                if (!entity_kit::isOpenOperation(op))
                    continue;
                if (entity_kit::mayHaveReachedServer(op))
                    return server_first::Outcome::mayHaveBeenSaved;
                outcome = server_first::Outcome::keptForLater;
            }
            return outcome;
        };
        co_return co_await dao_.database().run(work);
    }

    ENTITY_KIT_ONCE QCoro::Task<bool> connected()
    {
        const QList<ConnectivityResult> kinds = co_await network_.checkConnectivity();
        co_return !kinds.contains(ConnectivityResult::none);
    }

protected:
    EntityService<E>& service() const { return service_; }
    EntityDao<E>& dao() const { return dao_; }

private:
    // The server's copy of a record into its row; a failure is logged (the
    // next download brings it). An answer without id takes `knownId`.
    ENTITY_KIT_ONCE QCoro::Task<void> storeAnswer(Model answer, std::optional<qint64> knownId)
    {
        try {
            if (!entity_kit::serverIdOf(answer) && knownId)
                answer.id = decltype(answer.id)(*knownId);
            QList<Companion> rows{entity_kit::downloadedRow<E>(answer)};
            co_await dao_.cache(rows);
        } catch (const std::exception& e) {
            logger().error(QStringLiteral("[%1Repo] The server took the change; storing its answer failed: ").arg(E::names().entity)
                           + entity_kit::failureText(e));
        }
    }

    EntityService<E>& service_;
    EntityDao<E>& dao_;
    NetworkStatusSource& network_;
};

// The kit's classes of a server-first entity, compiled once where
// ENTITY_KIT_SERVER_FIRST_INSTANTIATION stands (the entity's sync steps
// source); its repository header declares them extern (ENTITY_KIT_NAMES).
#define ENTITY_KIT_SERVER_FIRST_INSTANTIATION(E) ENTITY_KIT_CLASSES(template, E, ServerFirstRepository)
