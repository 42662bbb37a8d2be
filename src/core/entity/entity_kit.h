#pragma once

// The offline-first entity kit: what every downloaded entity that can also be
// made, changed and deleted here (and sent later) has in common.
//
// How a new entity is written (src/features/brands is the whole of one)
// ---------------------------
// 1. Field list (models/<name>.h): one macro, see entity_fields.h. The model
//    struct takes its members from ENTITY_MODEL_MEMBERS(FIELDS) and declares
//    ENTITY_MODEL_FUNCTIONS(Model); the .cpp defines them with
//    ENTITY_MODEL_JSON and its qHash with ENTITY_MODEL_HASH.
// 2. Table (database/<names>_table.h): ENTITY_ROW_TYPES and
//    ENTITY_TABLE_DECLARATION over the same list (see entity_table.h); the
//    schema part (database/<names>_schema.cpp) defines it with ENTITY_TABLE,
//    and a master-data table's parts with entity_kit::addMasterDataTable
//    (entity_schema.h; its server-id index: entityServerIdIndexSql).
// 3. Descriptor (database/<name>_entity.h): a struct with
//      ENTITY_DESCRIPTOR(Brand, BrandDbEntity, BrandsTableCompanion, brandsTable)
//      static EntityNames names();     // "Brand", "brand", "brands", "/brands"
//      static constexpr auto orderBy = &Row::name;   // the local list's order
//      static Companion fromForm(const QJsonObject& data); // the form's record as a local row
//      ENTITY_MAPPING(FIELDS)          // row -> model, model -> downloaded row
//    and, when the server can find a record by a reference the client sends
//    with the create (a client key), `static inline const QString referenceKey`
//    naming that key: the create is then looked up by it before it is posted
//    again (see EntitySyncHandler). Without one, an entity whose records can
//    be told by what they hold gives
//      static bool isSameRecord(const Model& listed, const QJsonObject& payload);
//    and such a create is looked for in the server's list instead.
//    What is special about an entity is a named hook of the descriptor, each
//    optional:
//      static ApiQuery listQuery();            // the download's query (else per_page=1000)
//      static QList<Model> downloadedRecords(QList<Model>); // a tree sent nested, as rows
//      static bool syncedScope(const Row&);    // the synced rows a download replaces (else all)
//      static void mapMore(const Row&, Model&); static void mapMore(const Model&, Companion&);
//                                              // members beyond the BOTH fields
//      static void foldIntoCreate(const Row&, QJsonObject& payload);
//                                              // an edit folded into the pending create
//      static constexpr bool serverIdBelowOneIsNone = false; // a stored id of 0 still counts
//      static constexpr bool unsentIdIsNegatedLocalId = true; // a server-first model's id before it is sent
//      static void stampCreate(const std::optional<entity_kit::SignedInUser>&, QJsonObject& payload, Companion&);
//                                              // what a create adds from the session; may refuse by throwing
//      static QList<Model> linked(QList<Model>); // records of the local list that name each other, linked
//    and, in the classes, LocalFirstRepository::prepareCreate (what the
//    create adds from the session), LocalFirstRepository::currentRecord (a
//    record named by its negated local id that has been sent since) and EntitySyncHandler::resolvePayload /
//    afterCreate (a payload naming records not sent yet, what follows a create).
// 4. Classes (repositories/<name>_repository.h): an entity with nothing of
//    its own declares the kit's classes extern under its names
//    (ENTITY_KIT_NAMES(Brand, LocalFirstRepository): BrandDao, BrandService,
//    BrandRepository, BrandSyncHandler; ServerFirstRepository for a
//    server-first one); one with a lookup or a rule of its own derives from
//    the kit's class and adds only that, declaring the classes it takes as
//    they are `extern template`. One source instantiates them
//    (ENTITY_KIT_INSTANTIATION(BrandEntity)), the sync steps' or the providers':
//    the kit's code for the entity is then compiled once, not in every unit
//    that includes a header. That source is heavy: the library's CMake call
//    lists it among the light sources (schema, registration, model), so that
//    no batch holds it and the list screen together.
// 5. Providers (providers/): the DAO, service and repository providers and
//    the list notifier, declared extern in the header (with the kit's classes
//    from entity_kit_fwd.h; ENTITY_PROVIDERS_EXTERN declares the four alike)
//    and defined in the providers source (ENTITY_PROVIDERS), the
//    repository and the list by entity_kit::localFirstRepositoryProvider and
//    entity_kit::localListProvider (entity_providers.h).
// 6. Sync steps: registerEntitySyncSteps<BrandEntity>(registry, service, DAO
//    and repository providers, the initial-sync step) registers the kit's
//    handler under the entity's queue name and its download
//    (entity_sync_steps.h); an entity with nothing more to register calls it
//    from its providers source (warranties), one with a handler of its own
//    from sync/ (categories).
// 7. Screens: a catalogue entity whose list and form are columns and typed
//    fields declares them (CatalogueList, core/catalogue; units and
//    categories show its hooks); one whose form is a page of its own names
//    it in the same declaration (`form`, as the users and the roles do).
// 8. Tests: the field list's JSON (required keys, a round trip), what is
//    special, and the entity in the master-data replay table of cases. The
//    kit's own tests (tests/core/entity) cover the download, the queue and
//    the replay guard once for all.
//
// Include this header only from an entity's own sources: it brings the
// typed-table templates. Providers' headers declare the classes forward.

#include "core/database/app_database.h"
#include "core/database/connection.h"
#include "core/entity/refused_exception.h"
#include "core/entity/signed_in_user.h"
#include "core/entity/server_first_write.h"
#include "core/entity/unjudged_call_error.h"
#include "core/database/local_first_queue.h"
#include "core/database/local_first_rows.h"
#include "core/database/queued_operation.h"
#include "core/database/queued_operation_dao.h"
#include "core/entity/entity_fields.h"
#include "core/entity/entity_names.h"
#include "core/entity/entity_service_core.h"
#include "core/entity/entity_sync_core.h"
#include "core/entity/entity_service_texts.h"
#include "core/http/base_service.h"
#include "core/http/service_answers.h"
#include "core/json/json_fields.h"
#include "core/json/paged_download.h"
#include "core/logging/logger.h"
#include "core/providers/provider.h"
#include "core/sync/master_data_replay.h"
#include "core/sync/sync_errors.h"
#include "core/sync/sync_handler.h"
#include "core/sync/unsent_operations.h"
#include "core/sync/write_fallback.h"
#include "core/utils/app_exception.h"

#include <QCoroTask>
#include <QJsonArray>
#include <QList>

#include <algorithm>
#include <cmath>
#include <concepts>
#include <functional>
#include <optional>

// A call of the kit's class templates, compiled once for an entity where its
// classes are instantiated. GCC instantiates an inline member of an extern
// template in every unit that calls it, in case it can be inlined there: a
// coroutine's whole body, and the templates it uses, at the library's
// optimisation, in each screen, registration and test that calls it. Kept out
// of line, the call is only a call.
#define ENTITY_KIT_ONCE [[gnu::noinline]]

// Inside a descriptor: its model, row and companion types and its table.
#define ENTITY_DESCRIPTOR(ModelT, RowT, CompanionT, tableVariable)                                                     \
    using Model = ModelT;                                                                                              \
    using Row = RowT;                                                                                                  \
    using Companion = CompanionT;                                                                                      \
    static const Table<Row, Companion>& table() { return tableVariable; }

#define ENTITY_KIT_TO_MODEL_BOTH(member, sql, RowT, ModelT) m.member = entity_fields::convertValue<ModelT>(row.member);
#define ENTITY_KIT_TO_ROW_BOTH(member, sql, RowT, ModelT) c.member = entity_fields::convertValue<RowT>(m.member);

// Inside a descriptor: the BOTH fields copied row -> model and model -> row.
#define ENTITY_MAPPING(FIELDS)                                                                                         \
    static void copyToModel(const Row& row, Model& m)                                                                  \
    {                                                                                                                  \
        FIELDS(ENTITY_KIT_TO_MODEL_BOTH, ENTITY_KIT_IGNORE_4, ENTITY_KIT_IGNORE_4, ENTITY_KIT_IGNORE_4)                \
    }                                                                                                                  \
    static void copyToCompanion(const Model& m, Companion& c)                                                          \
    {                                                                                                                  \
        FIELDS(ENTITY_KIT_TO_ROW_BOTH, ENTITY_KIT_IGNORE_4, ENTITY_KIT_IGNORE_4, ENTITY_KIT_IGNORE_4)                  \
    }

namespace entity_kit {

// "Exception: <message>" for our own failures, else the error's text.
QString failureText(const std::exception& e);

// An online-first deletion's call: the record deleted on the server (one
// already gone there counts as deleted). Only the server's no
// (RefusedException) reaches the caller; any other failure leaves the
// deletion to the queue (see server_first::tryOnline).
QCoro::Task<server_first::Tried<bool>> removeOnServer(EntityServiceCore& service, qint64 serverId, QString what);

template <class E>
concept HasReference = requires { E::referenceKey; };
// An entity whose creates carry no reference but whose records can be told
// by what they hold (`isSameRecord(listed, payload)`).
template <class E>
concept HasContentLookup = requires(const typename E::Model& m, const QJsonObject& payload) {
    { E::isSameRecord(m, payload) } -> std::convertible_to<bool>;
};

// The server id a model carries: an optional id, or a plain one where 0 is none.
template <class M>
std::optional<qint64> serverIdOf(const M& m)
{
    if constexpr (requires { m.id.has_value(); })
        return m.id ? std::optional<qint64>(qint64(*m.id)) : std::nullopt;
    else
        return m.id != 0 ? std::optional<qint64>(qint64(m.id)) : std::nullopt;
}

template <class E>
constexpr bool serverIdBelowOneIsNone()
{
    if constexpr (requires { E::serverIdBelowOneIsNone; })
        return E::serverIdBelowOneIsNone;
    else
        return true;
}

// The row of a model as the kit sees it; model keys that an entity does not list are left alone.
template <class E>
typename E::Model toModel(const typename E::Row& row)
{
    typename E::Model m;
    if constexpr (requires { m.localId; })
        m.localId = entity_fields::convertValue<std::remove_cvref_t<decltype(m.localId)>>(row.localId);
    if constexpr (requires { m.id; })
        m.id = entity_fields::convertValue<std::remove_cvref_t<decltype(m.id)>>(row.serverId);
    E::copyToModel(row, m);
    // A server-first entity's record not sent yet carries its local id negated.
    if constexpr (requires { E::unsentIdIsNegatedLocalId; })
        if (!row.serverId)
            m.id = -row.localId;
    if constexpr (requires { E::mapMore(row, m); })
        E::mapMore(row, m);
    if constexpr (requires { m.needsSync; })
        m.needsSync = row.needsSync;
    if constexpr (requires { m.isDeletedLocally; })
        m.isDeletedLocally = row.isDeletedLocally;
    return m;
}

// A record the server listed, as a synced row; throws AppException without an id.
template <class E>
typename E::Companion downloadedRow(const typename E::Model& m)
{
    const std::optional<qint64> serverId = serverIdOf(m);
    if (!serverId)
        throw AppException(QStringLiteral("The server listed a %1 without an id.").arg(E::names().noun));
    typename E::Companion c;
    if constexpr (std::is_same_v<decltype(c.serverId), Value<qint64>>)
        c.serverId = *serverId;
    else
        c.serverId = serverId;
    E::copyToCompanion(m, c);
    if constexpr (requires { E::mapMore(m, c); })
        E::mapMore(m, c);
    if constexpr (requires { c.needsSync; }) {
        c.needsSync = false;
        c.isDeletedLocally = false;
    }
    return c;
}

// A value of the form's record (snake_case keys) into a companion slot, read
// by the slot's type as the model's JSON is (required unless optional).
template <class T>
void formValue(const QJsonObject& data, const char* key, Value<T>& slot)
{
    T v{};
    entity_fields::readJsonField(data, QString::fromLatin1(key), v);
    slot = std::move(v);
}

// What a create sent under `key` as the server keeps a text (trimmed, empty
// as none), and a listed record's text the same way: for isSameRecord.
inline QString sentText(const QJsonObject& payload, const char* key)
{
    const QJsonValue v = payload.value(QLatin1String(key));
    return v.isString() ? v.toString().trimmed() : QString();
}
inline QString keptText(const QString& v) { return v.trimmed(); }
inline QString keptText(const std::optional<QString>& v) { return v.value_or(QString()).trimmed(); }
// A number a create sent, as a number or its text ("4.00"); none when
// absent, null or not a number.
inline std::optional<double> sentOptionalNumber(const QJsonObject& payload, const char* key)
{
    const QJsonValue v = payload.value(QLatin1String(key));
    if (v.isDouble())
        return v.toDouble();
    if (!v.isString())
        return std::nullopt;
    bool ok = false;
    const double number = v.toString().trimmed().toDouble(&ok);
    return ok && std::isfinite(number) ? std::optional<double>(number) : std::nullopt;
}
// The same, 0 when there is none.
inline double sentNumber(const QJsonObject& payload, const char* key) { return sentOptionalNumber(payload, key).value_or(0.0); }
// A number the server keeps against one sent: the same number, whatever
// decimals either is written with (4 and "4.00").
inline bool sameNumber(double kept, double sent) { return std::abs(kept - sent) <= 1e-9 * std::max(1.0, std::abs(sent)); }
inline bool sameNumber(std::optional<double> kept, std::optional<double> sent)
{
    return kept && sent ? sameNumber(*kept, *sent) : kept.has_value() == sent.has_value();
}

// A create that may have been booked with its answer lost, found among the
// records the server lists: `list()` a task of them, `isOurs(record)` whether
// one holds what the create sent, `heldByEarlierRow(serverId)` a task of
// whether a row stored here before this create was made holds it (then it is
// another record that looks the same). None when a readable list holds none;
// a list that cannot be read is a TransientSyncError: posting now could book
// it twice, failing it could lose it.
template <class M, class List, class IsOurs, class HeldByEarlierRow>
QCoro::Task<std::optional<M>> lostCreateAmong(const QueuedOperation& op, QString noun, List list, IsOurs isOurs,
                                              HeldByEarlierRow heldByEarlierRow)
{
    QList<M> listed;
    std::optional<QString> failure;
    try {
        listed = co_await list();
    } catch (const std::exception& e) {
        failure = failureText(e);
    }
    if (failure) {
        logger().warning(QStringLiteral("[Sync] Could not confirm whether %1 %2 is on the server: ").arg(noun).arg(op.localEntityId)
                         + *failure);
        throw TransientSyncError(QStringLiteral("The server could not confirm whether %1 %2 is stored (%3). It is asked again later.")
                                     .arg(noun)
                                     .arg(op.localEntityId)
                                     .arg(*failure));
    }
    for (const M& m : listed) {
        const std::optional<qint64> serverId = serverIdOf(m);
        if (!serverId || !isOurs(m))
            continue;
        if (co_await heldByEarlierRow(*serverId))
            continue;
        logger().info(QStringLiteral("[Sync] %1 %2 is already on the server (ID %3); adopting it.").arg(noun).arg(op.localEntityId).arg(*serverId));
        co_return m;
    }
    co_return std::nullopt;
}

} // namespace entity_kit

// The local table of an entity: the download's writers, the local-first
// bookkeeping, the lookups. SQL comes from the table's declaration; no call
// opens a transaction of its own except the download's writers.
template <class E>
class EntityDao
{
public:
    using Row = typename E::Row;
    using Companion = typename E::Companion;

    explicit EntityDao(AppDatabase& db) : db_(db) {}
    virtual ~EntityDao() = default;

    AppDatabase& database() const { return db_; }

    // One batch in one transaction: a row whose server id is stored gets the
    // given columns and keeps its local id (its queued operations still point
    // at it); any other is inserted. Nothing for an empty list.
    ENTITY_KIT_ONCE QCoro::Task<void> cache(QList<Companion> companions)
    {
        if (companions.isEmpty())
            co_return;
        logger().info(QStringLiteral("DAO: Caching %1 %2 using UPSERT ON CONFLICT (serverId) strategy...")
                          .arg(companions.size())
                          .arg(E::names().plural));
        auto work = [](Connection& c, const QList<Companion>& list) {
            for (const Companion& comp : list) {
                const std::optional<qint64> serverId = comp.serverId.present() ? comp.serverId.value() : std::nullopt;
                if (serverId && E::table().update(c, comp, E::table().col(&Row::serverId) == *serverId) > 0)
                    continue;
                E::table().validateInsert(comp);
                E::table().insert(c, comp);
            }
        };
        co_await db_.transaction(work, companions);
    }
    // Every row without an unsent change; answers the rows deleted.
    ENTITY_KIT_ONCE QCoro::Task<int> clearAllSynced()
    {
        auto work = [](Connection& c) { return E::table().deleteWhere(c, E::table().col(&Row::needsSync) == false); };
        const int deleted = co_await db_.run(work);
        logger().info(QStringLiteral("DAO: Finished clearing %1 synced %2.").arg(deleted).arg(E::names().plural));
        co_return deleted;
    }
    // needs_sync is stored true whatever the companion holds; answers the stored row.
    ENTITY_KIT_ONCE QCoro::Task<Row> insertLocal(Companion companion)
    {
        auto work = [](Connection& c, const Companion& comp) { return insertLocalIn(c, comp); };
        return db_.run(work, companion);
    }
    ENTITY_KIT_ONCE QCoro::Task<int> updateLocal(qint64 localId, Companion companion)
    {
        auto work = [localId](Connection& c, const Companion& comp) { return updateLocalIn(c, localId, comp); };
        return db_.run(work, companion);
    }
    ENTITY_KIT_ONCE QCoro::Task<int> markForDeletion(qint64 localId)
    {
        auto work = [localId](Connection& c) { return markForDeletionIn(c, localId); };
        return db_.run(work);
    }
    // The server took the row: its id, nothing left to send.
    ENTITY_KIT_ONCE QCoro::Task<int> markAsSynced(qint64 localId, qint64 serverId)
    {
        auto work = [localId, serverId](Connection& c) { return local_first::markAsSynced(c, E::table(), localId, serverId, E::names().entity); };
        return db_.transaction(work);
    }
    // A replayed update: nothing left to send; no other column changes.
    ENTITY_KIT_ONCE QCoro::Task<int> clearNeedsSync(qint64 localId)
    {
        auto work = [localId](Connection& c) { return local_first::clearNeedsSync(c, E::table(), localId); };
        return db_.run(work);
    }
    // Shown again: the server refused its deletion.
    ENTITY_KIT_ONCE QCoro::Task<int> restoreDeleted(qint64 localId)
    {
        auto work = [localId](Connection& c) { return local_first::restoreDeleted(c, E::table(), localId); };
        return db_.run(work);
    }
    // Gone for good (a replayed deletion).
    ENTITY_KIT_ONCE QCoro::Task<int> deleteByLocalId(qint64 localId)
    {
        auto work = [localId](Connection& c) { return deleteIn(c, localId); };
        return db_.run(work);
    }
    ENTITY_KIT_ONCE QCoro::Task<std::optional<Row>> byLocalId(qint64 localId)
    {
        auto work = [localId](Connection& c) { return byLocalIdIn(c, localId); };
        return db_.run(work);
    }
    // Throws DataException when several rows match.
    ENTITY_KIT_ONCE QCoro::Task<std::optional<Row>> byServerId(qint64 serverId)
    {
        auto work = [serverId](Connection& c) { return local_first::singleByServerId(c, E::table(), serverId); };
        return db_.run(work);
    }
    // Whether a row stored before the one of `localId` holds `serverId` (see
    // local_first::heldByEarlierRow).
    ENTITY_KIT_ONCE QCoro::Task<bool> heldByEarlierRow(qint64 serverId, qint64 localId)
    {
        auto work = [serverId, localId](Connection& c) { return local_first::heldByEarlierRow(c, E::table(), serverId, localId); };
        return db_.run(work);
    }
    // Not deleted here, in the entity's order; only the rows `where` holds
    // for when it is given (the children of a parent).
    ENTITY_KIT_ONCE QCoro::Task<QList<Row>> all(SqlExpr where = {})
    {
        auto work = [where](Connection& c) {
            SqlExpr kept = where;
            if constexpr (requires(Row r) { r.isDeletedLocally; })
                kept = kept && E::table().col(&Row::isDeletedLocally) == false;
            Query q(kept);
            q.orderBy(E::table().col(E::orderBy).asc());
            return E::table().select(c, q);
        };
        return db_.run(work);
    }

    // A copy of the server's list written whole, in one transaction: readers
    // never see it empty, and of two replacements the later one wins.
    // Answers the rows written.
    ENTITY_KIT_ONCE QCoro::Task<int> replaceAll(QList<Companion> companions)
    {
        logger().info(QStringLiteral("DAO: Replacing the stored %1 with %2 records...").arg(E::names().plural).arg(companions.size()));
        auto work = [](Connection& c, const QList<Companion>& list) {
            for (const Companion& comp : list)
                E::table().validateInsert(comp);
            E::table().deleteAll(c);
            if (!list.isEmpty())
                E::table().insertAll(c, list, InsertMode::Upsert);
        };
        co_await db_.transaction(work, companions);
        co_return int(companions.size());
    }

    // The download's writer, once the server's list has arrived: in one
    // transaction the synced rows the server no longer lists go and each
    // downloaded row is stored under its server id, keeping its local id.
    // Rows with an unsent change (needs_sync, or an operation of the entity
    // still queued) stay as they are, so a deletion made here is never
    // brought back. Answers the rows written.
    ENTITY_KIT_ONCE QCoro::Task<int> replaceSynced(QList<Companion> downloaded)
    {
        auto work = [](Connection& c, const QList<Companion>& list) {
            const QSet<qint64> keep = UnsentOperations::read(c).idsOf(E::names().entity);
            QSet<qint64> heldBefore;
            if constexpr (entity_kit::HasContentLookup<E>)
                heldBefore = serverIdsHeldIn(c);
            int written = 0;
            if constexpr (requires(const Row& r) { E::syncedScope(r); })
                written = local_first::replaceSynced(c, E::table(), list, keep, std::function<bool(const Row&)>(&E::syncedScope));
            else
                written = local_first::replaceSynced(c, E::table(), list, keep);
            if constexpr (entity_kit::HasContentLookup<E>)
                written -= dropCopiesOfLostCreatesIn(c, keep, heldBefore);
            return written;
        };
        const int written = co_await db_.transaction(work, downloaded);
        logger().info(QStringLiteral("DAO: Stored %1 downloaded %2; rows with unsent changes kept.")
                          .arg(written)
                          .arg(E::names().plural));
        co_return written;
    }

    // The server ids the rows hold.
    static QSet<qint64> serverIdsHeldIn(Connection& c)
    {
        QSet<qint64> held;
        for (const Row& row : E::table().select(c))
            if (row.serverId)
                held.insert(qint64(*row.serverId));
        return held;
    }

    // A create sent whose answer was lost may have been booked, and a
    // download may list the server's copy before the replay has looked for
    // it: stored as a row of its own, the record would show twice until the
    // replay merges them. A copy new to this table that holds what such a
    // create sent (isSameRecord, each create claiming one) is left out; the
    // create's row stands for it, and the replay finds it on the server and
    // gives that row its id. Answers the rows left out.
    static int dropCopiesOfLostCreatesIn(Connection& c, const QSet<qint64>& unsentRows, const QSet<qint64>& heldBefore)
        requires entity_kit::HasContentLookup<E>
    {
        const EntityNames n = E::names();
        QList<QList<QJsonObject>> lostCreates;
        for (const qint64 localId : unsentRows) {
            const std::optional<Row> row = byLocalIdIn(c, localId);
            if (!row || row->serverId)
                continue;
            for (const QueuedOperation& op : QueuedOperationDao::operationsOfIn(c, n.entity, localId)) {
                const bool open = op.status == QueuedOperation::kStatusPending || op.status == QueuedOperation::kStatusFailed;
                if (op.operationType != n.op("create") || !open || !entity_kit::mayHaveReachedServer(op) || !op.payload)
                    continue;
                try {
                    QJsonObject data = master_data_replay::decodedPayload(op, n.noun);
                    QList<QJsonObject> versions = entity_kit::takeSentVersions(data);
                    versions.append(data);
                    lostCreates.append(versions);
                } catch (const std::exception&) {
                    // An unreadable payload fails in its replay, where it is said.
                }
            }
        }
        if (lostCreates.isEmpty())
            return 0;
        int dropped = 0;
        for (const Row& row : E::table().select(c)) {
            if (lostCreates.isEmpty())
                break;
            if (!row.serverId || heldBefore.contains(qint64(*row.serverId)) || row.needsSync || unsentRows.contains(row.localId))
                continue;
            const typename E::Model listed = entity_kit::toModel<E>(row);
            const auto claimed = std::find_if(lostCreates.cbegin(), lostCreates.cend(), [&listed](const QList<QJsonObject>& versions) {
                return std::any_of(versions.cbegin(), versions.cend(), [&listed](const QJsonObject& v) { return E::isSameRecord(listed, v); });
            });
            if (claimed == lostCreates.cend())
                continue;
            lostCreates.erase(claimed);
            E::table().deleteWhere(c, E::table().col(&Row::localId) == row.localId);
            ++dropped;
            logger().info(QStringLiteral("DAO: The downloaded %1 %2 may be a create of ours whose answer was lost; its replay looks it up.")
                              .arg(n.noun)
                              .arg(qint64(*row.serverId)));
        }
        return dropped;
    }

    // On a connection already on the worker (a local write and its queued
    // operation in one transaction; several tables read in one job).
    static Row insertLocalIn(Connection& c, Companion comp) { return local_first::insertLocal(c, E::table(), std::move(comp)); }
    static int updateLocalIn(Connection& c, qint64 localId, Companion comp)
    {
        return local_first::updateLocal(c, E::table(), localId, std::move(comp));
    }
    static int markForDeletionIn(Connection& c, qint64 localId) { return local_first::markForDeletion(c, E::table(), localId); }
    static int deleteIn(Connection& c, qint64 localId) { return local_first::deleteByLocalId(c, E::table(), localId); }
    static std::optional<Row> byLocalIdIn(Connection& c, qint64 localId) { return local_first::byLocalId(c, E::table(), localId); }
    static QList<Row> byServerIdsIn(Connection& c, const QList<qint64>& serverIds)
    {
        return local_first::byServerIds(c, E::table(), serverIds);
    }

private:
    AppDatabase& db_;
};

// The entity's resource on the server: list, get, create, update, delete, and
// the lookup by client reference. Every failure is an AppException whose
// message a screen or the queue shows; a 404 on get, update or delete is a
// NotFoundException. The calls themselves are EntityServiceCore's; this class
// reads the entity's records from their answers.
template <class E>
class EntityService : public EntityServiceCore
{
public:
    using Model = typename E::Model;
    using EntityServiceCore::EntityServiceCore;

    // Every record, in pages of up to 1000 (one as a rule). Every page the
    // server names (a record listed twice kept once); a list that does not
    // come whole (a server repeating its pages, the bound of pages) fails, so
    // that no part of it replaces what is stored. `asKept`: each read as the
    // server keeps it (a number kept as text read as that number), for the
    // lookup of a record by what it holds; a download reads strictly.
    ENTITY_KIT_ONCE QCoro::Task<QList<Model>> list(bool asKept = false)
    {
        QList<Model> records;
        QList<Model> page;
        auto read = [&page](const ApiResponse& r, bool kept) { page = service_answers::dataList<Model>(r, kept); };
        auto keep = [&records, &page](qsizetype i) { records.append(page.at(i)); };
        // Named before the wait: GCC 12 mishandles temporaries inside co_await.
        QCoro::Task<void> walking = listPages(asKept, ReadPage(read), KeepRecord(keep));
        co_await std::move(walking);
        co_return records;
    }
    ENTITY_KIT_ONCE QCoro::Task<Model> get(qint64 id)
    {
        std::optional<Model> record;
        auto read = [&record](const ApiResponse& r) { record.emplace(service_answers::dataRecord<Model>(r)); };
        QCoro::Task<void> getting = getRecord(id, ReadAnswer(read));
        co_await std::move(getting);
        co_return std::move(*record);
    }
    ENTITY_KIT_ONCE QCoro::Task<Model> create(QJsonObject data)
    {
        std::optional<Model> created;
        auto read = [&created](const ApiResponse& r) { created.emplace(service_answers::dataRecord<Model>(r)); };
        QCoro::Task<void> creating = createRecord(std::move(data), ReadAnswer(read));
        co_await std::move(creating);
        co_return std::move(*created);
    }
    ENTITY_KIT_ONCE QCoro::Task<Model> update(qint64 id, QJsonObject data)
    {
        std::optional<Model> updated;
        auto read = [&updated](const ApiResponse& r) { updated.emplace(service_answers::dataRecord<Model>(r)); };
        QCoro::Task<void> updating = updateRecord(id, std::move(data), ReadAnswer(read));
        co_await std::move(updating);
        co_return std::move(*updated);
    }

    // The record the server holds under a client reference, or none when a
    // readable answer lists none. A failed call or an unreadable answer throws.
    ENTITY_KIT_ONCE QCoro::Task<std::optional<Model>> findByReference(QString reference)
        requires entity_kit::HasReference<E>
    {
        std::optional<Model> found;
        auto read = [&found, &reference](const ApiResponse& r) {
            const QList<Model> records = service_answers::dataList<Model>(r);
            // A server that does not filter by the reference lists other records
            // too: an entity that can tell its own (`isBooked`) takes only that one.
            if constexpr (requires(const Model& m) { E::isBooked(m, reference); }) {
                for (const Model& m : records)
                    if (E::isBooked(m, reference)) {
                        found.emplace(m);
                        return;
                    }
            } else if (!records.isEmpty()) {
                found.emplace(records.first());
            }
        };
        QCoro::Task<void> finding = findByReferenceIn(E::referenceKey, reference, ReadAnswer(read));
        co_await std::move(finding);
        co_return found;
    }

protected:
    EntityNames kitNames() const final { return E::names(); }
    EntityServiceTexts kitOwnTexts() const final
    {
        if constexpr (requires { E::serviceTexts(); })
            return E::serviceTexts();
        else
            return {};
    }
    ApiQuery kitListQuery() const final
    {
        if constexpr (requires { E::listQuery(); })
            return E::listQuery();
        else
            return ApiQuery{{QStringLiteral("per_page"), QStringLiteral("1000")}};
    }
    bool kitPersonalData() const final
    {
        if constexpr (requires { E::personalData; })
            return E::personalData;
        else
            return false;
    }
    bool kitServerWordsOnNotFound() const final
    {
        if constexpr (requires { E::serverWordsOnNotFound; })
            return E::serverWordsOnNotFound;
        else
            return false;
    }
    std::optional<QString> kitRefusalText(const char* operation, int status, qint64 id, const ApiError& e) const final
    {
        if constexpr (requires { E::refusalText(operation, 0, id, e); })
            return E::refusalText(operation, status, id, e);
        else
            return std::nullopt;
    }
};

namespace entity_kit {

// Every record the server lists, as rows (a tree sent nested, flattened);
// `asKept` as EntityService::list reads them.
template <class E>
QCoro::Task<QList<typename E::Model>> listedRecords(EntityService<E>& service, bool asKept = false)
{
    QList<typename E::Model> records = co_await service.list(asKept);
    if constexpr (requires { E::downloadedRecords(records); })
        records = E::downloadedRecords(std::move(records));
    co_return records;
}

// Downloads every record and stores the rows through `write` (one of the
// DAO's replacing writers) once the whole list has arrived. Logged and
// rethrown; a failed download leaves the table as it was.
template <class E>
QCoro::Task<void> download(EntityService<E>& service, EntityDao<E>& dao,
                           QCoro::Task<int> (EntityDao<E>::*write)(QList<typename E::Companion>))
{
    try {
        const QList<typename E::Model> records = co_await listedRecords<E>(service);
        QList<typename E::Companion> rows;
        rows.reserve(records.size());
        for (const typename E::Model& m : records)
            rows.append(downloadedRow<E>(m));
        co_await (dao.*write)(rows);
        logger().info(QStringLiteral("[%1Repo] Successfully synced and cached %2 %3.")
                          .arg(E::names().entity)
                          .arg(rows.size())
                          .arg(E::names().plural));
    } catch (const std::exception& e) {
        logger().error(QStringLiteral("[%1Repo] Error during %2 sync and cache: ").arg(E::names().entity, E::names().noun)
                       + failureText(e));
        throw;
    }
}

// Whether a queued operation is still to be sent (pending, or failed and kept).
inline bool isOpenOperation(const QueuedOperation& op)
{
    return op.status == QueuedOperation::kStatusPending || op.status == QueuedOperation::kStatusFailed;
}

// An edit of a stored record queued (see LocalFirstRepository::update);
// `merged`: the edit as the pending create takes it, when that differs.
void queueUpdateOf(Connection& c, const EntityNames& n, qint64 localId, std::optional<qint64> serverId, const QJsonObject& data,
                   const std::optional<QJsonObject>& merged);

template <class E>
void queueUpdateIn(Connection& c, const typename E::Row& current, const QJsonObject& data)
{
    const std::optional<qint64> serverId = current.serverId ? std::optional<qint64>(qint64(*current.serverId)) : std::nullopt;
    std::optional<QJsonObject> merged;
    if constexpr (requires(QJsonObject& o) { E::foldIntoCreate(current, o); }) {
        if (!serverId || *serverId < 1) {
            merged = data;
            E::foldIntoCreate(current, *merged);
        }
    }
    queueUpdateOf(c, E::names(), current.localId, serverId, data, merged);
}

template <class E>
QList<typename E::Model> toModels(const QList<typename E::Row>& rows)
{
    QList<typename E::Model> out;
    out.reserve(rows.size());
    for (const typename E::Row& row : rows)
        out.append(toModel<E>(row));
    return out;
}

} // namespace entity_kit

// The one way to an entity's records: reads from the local table, the
// download from the server, and offline-first writes (the local row and its
// queued operation in one transaction, then a sync request).
template <class E>
class LocalFirstRepository
{
public:
    using Model = typename E::Model;
    using Row = typename E::Row;
    using Companion = typename E::Companion;

    // startSync asks the sync service for a queue pass, without waiting;
    // isOnline is asked at each online-first deletion (the connectivity of
    // that moment; none: offline); signedInUser at each create of an entity
    // whose creates carry the signed-in user (none: signed out).
    LocalFirstRepository(EntityService<E>& service, EntityDao<E>& dao, QueuedOperationDao& queue, std::function<void()> startSync,
                         std::function<bool()> isOnline = {},
                         std::function<std::optional<entity_kit::SignedInUser>()> signedInUser = {})
        : service_(service), dao_(dao), queue_(queue), startSync_(std::move(startSync)), isOnline_(std::move(isOnline)),
          signedInUser_(std::move(signedInUser))
    {
    }
    virtual ~LocalFirstRepository() = default;

    // Downloads every record, then replaces the synced rows in one
    // transaction, each keeping its local id; rows with unsent changes stay.
    ENTITY_KIT_ONCE QCoro::Task<void> syncAndCache() { return entity_kit::download<E>(service_, dao_, &EntityDao<E>::replaceSynced); }

    // `data` is the form's record (snake_case keys), queued as it stands
    // once currentRecord has brought it up to date.
    ENTITY_KIT_ONCE QCoro::Task<Model> create(QJsonObject data)
    {
        // Named before the wait: GCC 12 mishandles temporaries inside co_await.
        QCoro::Task<QJsonObject> resolving = currentRecord(std::move(data));
        data = co_await std::move(resolving);
        const EntityNames n = E::names();
        try {
            logger().info(QStringLiteral("[%1Repo-Offline] Creating local %2 with data: ").arg(n.entity, n.noun)
                          + jsonfields::compactText(data));
            Companion row = E::fromForm(data);
            prepareCreate(data, row);
            const QString payload = jsonfields::compactText(data);
            auto work = [payload, n](Connection& c, const Companion& comp) {
                return local_first::insertQueuedIn<EntityDao<E>>(c, comp, n.entity, n.op("create"), payload);
            };
            const Row stored = co_await dao_.database().transaction(work, row);
            requestSync();
            co_return entity_kit::toModel<E>(stored);
        } catch (const std::exception& e) {
            logger().error(QStringLiteral("[%1Repo-Offline] Error creating local %2: ").arg(n.entity, n.noun)
                           + entity_kit::failureText(e));
            throw;
        }
    }

    // A record the server has gets one pending update with the latest values
    // (one being sent stays); a record the server does not have yet gets the
    // values into its pending create, so it reaches the server once.
    ENTITY_KIT_ONCE QCoro::Task<Model> update(Model model, QJsonObject data)
    {
        QCoro::Task<QJsonObject> resolving = currentRecord(std::move(data));
        data = co_await std::move(resolving);
        const EntityNames n = E::names();
        if (!model.localId)
            throw AppException(QStringLiteral("Cannot update a %1 without a localId.").arg(n.noun));
        const qint64 localId = qint64(*model.localId);
        try {
            logger().info(QStringLiteral("[%1Repo-Offline] Updating local %2 (localId: %3)...").arg(n.entity, n.noun).arg(localId));
            const Companion row = E::fromForm(data);
            auto work = [localId, data, n](Connection& c, const Companion& comp) {
                EntityDao<E>::updateLocalIn(c, localId, comp);
                const std::optional<Row> current = EntityDao<E>::byLocalIdIn(c, localId);
                if (!current)
                    throw AppException(QStringLiteral("The %1 (localId: %2) is no longer stored.").arg(n.noun).arg(localId));
                entity_kit::queueUpdateIn<E>(c, *current, data);
                return *current;
            };
            const Row stored = co_await dao_.database().transaction(work, row);
            requestSync();
            co_return entity_kit::toModel<E>(stored);
        } catch (const std::exception& e) {
            logger().error(QStringLiteral("[%1Repo-Offline] Error updating local %2 %3: ").arg(n.entity, n.noun).arg(localId)
                           + entity_kit::failureText(e));
            throw;
        }
    }

    // A record the server never had goes at once with its queued operations;
    // one it has is hidden and its deletion queued.
    ENTITY_KIT_ONCE QCoro::Task<void> remove(Model model) { return queueRemoval(std::move(model), std::nullopt); }

    // Online, a record the server has is deleted there first, so that a
    // refusal (a record still in use, say) is seen at once in the server's
    // words (RefusedException) and nothing changes here; then the row goes
    // with its queued operations. Offline, or when the server cannot be
    // reached, the deletion is queued as remove() does.
    ENTITY_KIT_ONCE QCoro::Task<void> removeOnlineFirst(Model model, bool online)
    {
        const EntityNames n = E::names();
        std::optional<Row> row;
        if (online && model.localId)
            row = co_await dao_.byLocalId(qint64(*model.localId));
        const bool onServer = row && row->serverId && (!entity_kit::serverIdBelowOneIsNone<E>() || *row->serverId >= 1);
        if (!onServer) {
            co_await remove(std::move(model));
            co_return;
        }
        const qint64 localId = row->localId;
        const qint64 serverId = qint64(*row->serverId);
        const QString what = QStringLiteral("[%1Repo] Deleting %2 %3 online").arg(n.entity, n.noun).arg(localId);
        QCoro::Task<server_first::Tried<bool>> trying = entity_kit::removeOnServer(service_, serverId, what);
        const server_first::Tried<bool> tried = co_await std::move(trying);
        if (!tried.answer) {
            co_await queueRemoval(std::move(model), tried.lostAnswer);
            co_return;
        }
        auto work = [localId, n](Connection& c) {
            QueuedOperationDao::deleteOperationsIn(c, n.entity, localId);
            return EntityDao<E>::deleteIn(c, localId);
        };
        co_await dao_.database().transaction(work);
        logger().info(QStringLiteral("[%1Repo] Deleted %2 %3 on the server and here.").arg(n.entity, n.noun).arg(localId));
    }

    // As above, online when isOnline says so now: a record that other
    // records still use is refused at once in the server's words and stays.
    ENTITY_KIT_ONCE QCoro::Task<void> removeOnlineFirst(Model model) { return removeOnlineFirst(std::move(model), isOnline_ && isOnline_()); }

    // Not deleted here, in the entity's order (records that name each other
    // linked by the descriptor's `linked`).
    ENTITY_KIT_ONCE QCoro::Task<QList<Model>> getAll()
    {
        logger().info(QStringLiteral("[%1Repo] Reading %2 from the local table.").arg(E::names().entity, E::names().plural));
        const QList<Row> rows = co_await dao_.all();
        if constexpr (requires(QList<Model> models) { E::linked(std::move(models)); })
            co_return E::linked(entity_kit::toModels<E>(rows));
        else
            co_return entity_kit::toModels<E>(rows);
    }

    static Model toModel(const Row& row) { return entity_kit::toModel<E>(row); }

protected:
    // What a create adds before it is stored and queued (the signed-in
    // business, say); may refuse by throwing.
    // By default the descriptor's `stampCreate`, when it has one, given the signed-in user.
    virtual void prepareCreate(QJsonObject& data, Companion& row)
    {
        if constexpr (requires(const std::optional<entity_kit::SignedInUser>& user) { E::stampCreate(user, data, row); })
            E::stampCreate(signedInUser_ ? signedInUser_() : std::nullopt, data, row);
    }
    // A create's or an update's record brought up to date before anything is
    // stored (a record it names that has reached the server since the form
    // read it); as it stands by default.
    ENTITY_KIT_ONCE virtual QCoro::Task<QJsonObject> currentRecord(QJsonObject data) { co_return data; }

    EntityService<E>& service() const { return service_; }
    EntityDao<E>& dao() const { return dao_; }

private:
    void requestSync()
    {
        if (startSync_)
            startSync_();
    }

    // A record the server never had goes at once with its queued operations;
    // one it has is hidden and its deletion queued (see server_first::keepAndQueue).
    ENTITY_KIT_ONCE QCoro::Task<void> queueRemoval(Model model, std::optional<QString> lostAnswer)
    {
        const EntityNames n = E::names();
        const qint64 localId = model.localId ? qint64(*model.localId) : -1;
        try {
            if (!model.localId)
                throw AppException(QStringLiteral("Cannot delete a %1 without a localId.").arg(n.noun));
            logger().info(QStringLiteral("[%1Repo-Offline] Marking %2 for deletion (localId: %3)...").arg(n.entity, n.noun).arg(localId));
            auto work = [localId, n](Connection& c) {
                return local_first::deleteOrQueueIn<EntityDao<E>>(
                    c, localId,
                    {n.entity, n.op("delete"), QStringLiteral("Deleting an offline-only %1 (localId: %2).").arg(n.noun, QStringLiteral("%1")),
                     entity_kit::serverIdBelowOneIsNone<E>()});
            };
            QCoro::Task<bool> keeping = server_first::keepAndQueue(dao_.database(), std::move(lostAnswer), work);
            const bool queued = co_await std::move(keeping);
            if (queued)
                requestSync();
        } catch (const std::exception& e) {
            logger().error(QStringLiteral("[%1Repo-Offline] Error deleting %2 %3: ").arg(n.entity, n.noun).arg(localId)
                           + entity_kit::failureText(e));
            throw;
        }
    }

    EntityService<E>& service_;
    EntityDao<E>& dao_;
    QueuedOperationDao& queue_;
    std::function<void()> startSync_;
    std::function<bool()> isOnline_;
    std::function<std::optional<entity_kit::SignedInUser>()> signedInUser_;
};

// An entity written online only, kept here as a copy of the server's list:
// reads from the local copy, writes to the server, after which the copy is
// downloaded again. A refusal changes nothing and reaches the caller.
template <class E>
class OnlineEntityRepository
{
public:
    using Model = typename E::Model;
    using Row = typename E::Row;
    using Companion = typename E::Companion;

    OnlineEntityRepository(EntityService<E>& service, EntityDao<E>& dao) : service_(service), dao_(dao) {}
    virtual ~OnlineEntityRepository() = default;

    // Lists every record, then replaces the copy; a failed read leaves it as
    // it was. Logged and rethrown.
    ENTITY_KIT_ONCE QCoro::Task<void> syncAndCache() { return entity_kit::download<E>(service_, dao_, &EntityDao<E>::replaceAll); }
    // The copy, in the entity's order.
    ENTITY_KIT_ONCE QCoro::Task<QList<Model>> getAll()
    {
        const QList<Row> rows = co_await dao_.all();
        co_return entity_kit::toModels<E>(rows);
    }
    // The copy; when it is empty, downloaded first (whose failure reaches the caller).
    ENTITY_KIT_ONCE QCoro::Task<QList<Model>> getAllOrDownload()
    {
        QList<Model> cached = co_await getAll();
        if (!cached.isEmpty())
            co_return cached;
        co_await syncAndCache();
        co_return co_await getAll();
    }

    // The server takes the change, then the copy is downloaded again; a
    // failure of that download is logged and does not turn the saved change
    // into a failure (the next download brings it).
    ENTITY_KIT_ONCE QCoro::Task<Model> create(QJsonObject data)
    {
        const Model created = co_await service_.create(data);
        co_await refreshAfterWrite();
        co_return created;
    }
    ENTITY_KIT_ONCE QCoro::Task<Model> update(qint64 id, QJsonObject data)
    {
        const Model updated = co_await service_.update(id, data);
        co_await refreshAfterWrite();
        co_return updated;
    }
    ENTITY_KIT_ONCE QCoro::Task<void> remove(qint64 id)
    {
        co_await service_.remove(id);
        co_await refreshAfterWrite();
    }

    static Model toModel(const Row& row) { return entity_kit::toModel<E>(row); }

private:
    ENTITY_KIT_ONCE QCoro::Task<void> refreshAfterWrite()
    {
        try {
            co_await syncAndCache();
        } catch (const std::exception& e) {
            logger().warning(QStringLiteral("[%1Repo] The change is saved on the server; refreshing the stored %2 failed: ")
                                 .arg(E::names().entity, E::names().plural)
                             + entity_kit::failureText(e));
        }
    }

    EntityService<E>& service_;
    EntityDao<E>& dao_;
};

// Replays an entity's queued operations through its service and brings the
// local rows up to date: a replayed create stores the server's copy in its
// row (unless the row was changed again meanwhile). A create is never posted
// twice: a row that already has its server id is done; a create that may have reached the server before
// (its answer lost) is first looked up, by its client reference or else by
// what it holds (isSameRecord), and adopted when found, and only a readable
// "no such record" lets it be posted. An update goes to the
// queued server id (else the row's; it waits while the create is pending)
// and leaves the server id as it is; a deletion the server no longer knows
// (404) counts as done.
template <class E>
class EntitySyncHandler : public EntitySyncHandlerCore
{
public:
    using Model = typename E::Model;

    EntitySyncHandler(EntityService<E>& service, EntityDao<E>& dao) : EntitySyncHandlerCore(service), service_(service), dao_(dao) {}

protected:
    EntityService<E>& service() const { return service_; }
    EntityDao<E>& dao() const { return dao_; }

    EntityNames kitNames() const final { return E::names(); }
    ENTITY_KIT_ONCE QCoro::Task<bool> kitReplayCreate(const QueuedOperation& op) final { return replayCreate(op); }
    ENTITY_KIT_ONCE QCoro::Task<std::optional<entity_kit::RowServerId>> kitRowServerId(qint64 localId) final
    {
        auto work = [localId](Connection& c) -> std::optional<entity_kit::RowServerId> {
            const std::optional<typename E::Row> row = EntityDao<E>::byLocalIdIn(c, localId);
            if (!row)
                return std::nullopt;
            return entity_kit::RowServerId{row->serverId ? std::optional<qint64>(qint64(*row->serverId)) : std::nullopt};
        };
        return dao_.database().run(work);
    }
    ENTITY_KIT_ONCE QCoro::Task<void> kitSendUpdate(qint64 serverId, QJsonObject data) final
    {
        co_await service_.update(serverId, std::move(data));
    }
    ENTITY_KIT_ONCE QCoro::Task<int> kitClearNeedsSync(qint64 localId) final { return dao_.clearNeedsSync(localId); }
    bool kitHidesDeletions() const final
    {
        return requires(typename E::Companion comp) { comp.isDeletedLocally = false; };
    }
    ENTITY_KIT_ONCE QCoro::Task<int> kitRestoreDeleted(qint64 localId) final { return dao_.restoreDeleted(localId); }
    ENTITY_KIT_ONCE QCoro::Task<int> kitDeleteLocal(qint64 localId) final { return dao_.deleteByLocalId(localId); }

private:
    ENTITY_KIT_ONCE QCoro::Task<bool> replayCreate(const QueuedOperation& op)
    {
        using namespace master_data_replay;
        const EntityNames n = E::names();
        requirePayload(op);
        QJsonObject data = decodedPayload(op, n.noun);
        // The versions an earlier attempt may have sent before an edit
        // rewrote the create, then the one to send now.
        QList<QJsonObject> versions = entity_kit::takeSentVersions(data);
        if (alreadyCreated(co_await dao_.byLocalId(op.localEntityId), n.entity, op.localEntityId))
            co_return true;
        if (!co_await resolvePayload(op, data))
            co_return false;
        for (QJsonObject& v : versions)
            if (!co_await resolvePayload(op, v))
                co_return false;
        versions.append(data);
        std::optional<Model> created;
        std::optional<QString> reference;
        // Found while an older version may be what the server booked: the
        // edit follows it (sent again if it was the booked one, no harm).
        bool foundOlder = false;
        const bool edited = versions.size() > 1;
        if constexpr (entity_kit::HasReference<E>) {
            const auto referenceOf = [](const QJsonObject& o) -> std::optional<QString> {
                const QJsonValue v = o.value(E::referenceKey);
                if (v.isString() && !v.toString().trimmed().isEmpty())
                    return v.toString();
                return std::nullopt;
            };
            reference = referenceOf(data);
            // An earlier attempt may have booked the record and lost the answer.
            if (entity_kit::mayHaveReachedServer(op)) {
                QStringList asked;
                for (const QJsonObject& v : versions) {
                    const std::optional<QString> r = referenceOf(v);
                    if (!r || asked.contains(*r))
                        continue;
                    asked.append(*r);
                    created = co_await bookedCopy(op, *r);
                    if (created) {
                        foundOlder = edited;
                        break;
                    }
                }
            }
        } else if constexpr (entity_kit::HasContentLookup<E>) {
            // Without a reference, the record is told by what it holds.
            if (entity_kit::mayHaveReachedServer(op)) {
                created = co_await bookedByContent(op, versions);
                foundOlder = created && edited;
            }
        }
        if (!created) {
            Model posted = co_await service_.create(data);
            if (entity_kit::serverIdOf(posted) || !reference) {
                created = std::move(posted);
            } else {
                if constexpr (entity_kit::HasReference<E>)
                    created = co_await bookedCopy(op, *reference);
                if (!created)
                    throw AppException(QStringLiteral("The server's answer to %1 %2 names no record.").arg(n.noun).arg(op.localEntityId));
            }
        }
        const std::optional<qint64> serverId = entity_kit::serverIdOf(*created);
        if (!serverId)
            throw AppException(QStringLiteral("The server answered the %1 create without an id.").arg(n.noun));
        co_await dao_.markAsSynced(op.localEntityId, *serverId);
        // Found as it was before the edit: the row holds the newer values,
        // which are queued below.
        if (!foundOlder)
            co_await storeServerCopy(op, *created);
        co_await afterCreate(op, *serverId);
        logger().info(QStringLiteral("Synced %1: local %2 -> server %3").arg(n.op("create")).arg(op.localEntityId).arg(*serverId));
        if (foundOlder) {
            // The server holds the record as it was before the edit: the
            // edit is queued for it now that the row has its server id.
            const qint64 localId = op.localEntityId;
            auto work = [localId, data](Connection& c) {
                if (const std::optional<typename E::Row> row = EntityDao<E>::byLocalIdIn(c, localId))
                    entity_kit::queueUpdateIn<E>(c, *row, data);
            };
            co_await dao_.database().transaction(work);
            logger().info(QStringLiteral("[Sync] %1 %2 was booked before its edit; the edit is queued.").arg(n.entity).arg(localId));
        }
        co_return true;
    }

    // The server's copy of a created record into its row, as an online create
    // stores its answer: what the server filled in or changed (a reference
    // number, a name made unique) is what later edits start from. Columns the
    // server does not send stay as they are. A row changed again while its
    // create was on the way (an operation of it still to be sent) keeps its
    // newer values. The server has booked the record, so a failure here is
    // logged and the replay still counts as done (the next download brings
    // the copy).
    ENTITY_KIT_ONCE QCoro::Task<void> storeServerCopy(const QueuedOperation& op, Model created)
    {
        const EntityNames n = E::names();
        const qint64 localId = op.localEntityId;
        const qint64 opId = op.id;
        try {
            using Row = typename E::Row;
            const typename E::Companion copy = entity_kit::downloadedRow<E>(created);
            auto work = [localId, opId, n](Connection& c, const typename E::Companion& comp) {
                for (const QueuedOperation& other : QueuedOperationDao::operationsOfIn(c, n.entity, localId))
                    if (other.id != opId && entity_kit::isOpenOperation(other))
                        return false;
                return E::table().update(c, comp, E::table().col(&Row::localId) == localId) > 0;
            };
            const bool stored = co_await dao_.database().transaction(work, copy);
            if (!stored)
                logger().info(QStringLiteral("[Sync] %1 %2 was changed again here; its newer values are kept.").arg(n.entity).arg(localId));
        } catch (const std::exception& e) {
            logger().error(QStringLiteral("[Sync] The server took %1 %2; storing its copy failed: ").arg(n.noun).arg(localId)
                           + entity_kit::failureText(e));
        }
    }

    // The record booked under `reference`, or none when a readable answer
    // lists none. Any other outcome waits for a later pass (TransientSyncError):
    // posting now could book it twice, failing it could lose it.
    ENTITY_KIT_ONCE QCoro::Task<std::optional<Model>> bookedCopy(const QueuedOperation& op, QString reference)
        requires entity_kit::HasReference<E>
    {
        QString failure;
        try {
            std::optional<Model> booked = co_await service_.findByReference(reference);
            if (booked)
                logger().info(QStringLiteral("[Sync] %1 %2 is already on the server (reference %3); adopting it.")
                                  .arg(E::names().entity)
                                  .arg(op.localEntityId)
                                  .arg(reference));
            co_return booked;
        } catch (const std::exception& e) {
            failure = entity_kit::failureText(e);
        }
        logger().warning(QStringLiteral("[Sync] Could not confirm whether %1 %2 is on the server: ").arg(E::names().noun).arg(op.localEntityId)
                         + failure);
        throw TransientSyncError(QStringLiteral("The server could not confirm whether %1 %2 is stored (%3). It is asked again later.")
                                     .arg(E::names().noun, reference, failure));
    }

    // The record the server lists with what one of these versions of the
    // create holds (see entity_kit::lostCreateAmong), or none.
    ENTITY_KIT_ONCE QCoro::Task<std::optional<Model>> bookedByContent(const QueuedOperation& op, QList<QJsonObject> versions)
        requires entity_kit::HasContentLookup<E>
    {
        EntityService<E>* service = &service_;
        EntityDao<E>* dao = &dao_;
        const qint64 localId = op.localEntityId;
        // A record made under a parent is listed inside it: looked for among all.
        auto list = [service]() { return entity_kit::listedRecords<E>(*service, true); };
        auto isOurs = [versions](const Model& m) {
            return std::any_of(versions.cbegin(), versions.cend(), [&m](const QJsonObject& v) { return E::isSameRecord(m, v); });
        };
        auto heldByEarlierRow = [dao, localId](qint64 serverId) { return dao->heldByEarlierRow(serverId, localId); };
        QCoro::Task<std::optional<Model>> finding =
            entity_kit::lostCreateAmong<Model>(op, E::names().noun, list, isOurs, heldByEarlierRow);
        co_return co_await std::move(finding);
    }

    EntityService<E>& service_;
    EntityDao<E>& dao_;
};

// The kit's classes of a local-first entity, compiled once, where
// ENTITY_KIT_INSTANTIATION stands (the entity's sync steps source), not in
// every unit that includes a header (ENTITY_KIT_NAMES declares them extern).
#define ENTITY_KIT_INSTANTIATION(E) ENTITY_KIT_CLASSES(template, E, LocalFirstRepository)
// The same for an entity whose repository is `Repository`, after `KEYWORDS`
// ("extern template" or "template").
#define ENTITY_KIT_CLASSES(KEYWORDS, E, Repository)                                                                    \
    KEYWORDS class EntityDao<E>;                                                                                       \
    KEYWORDS class EntityService<E>;                                                                                   \
    KEYWORDS class Repository<E>;                                                                                      \
    KEYWORDS class EntitySyncHandler<E>;

// The kit's classes of the entity `Name##Entity` under the names the rest of
// the program uses, in its repository header: declared extern, and named `<Name>Dao`, `<Name>Service`,
// `<Name>SyncHandler` and `<Name>Repository` (`RepositoryKit`:
// LocalFirstRepository, or ServerFirstRepository with
// server_first_repository.h included).
//
//   ENTITY_KIT_NAMES(Brand, LocalFirstRepository); // BrandDao, BrandService, BrandSyncHandler, BrandRepository
#define ENTITY_KIT_NAMES(Name, RepositoryKit)                                                                          \
    ENTITY_KIT_CLASSES(extern template, Name##Entity, RepositoryKit)                                                  \
    using Name##Dao = EntityDao<Name##Entity>;                                                                         \
    using Name##Service = EntityService<Name##Entity>;                                                                 \
    using Name##SyncHandler = EntitySyncHandler<Name##Entity>;                                                         \
    using Name##Repository = RepositoryKit<Name##Entity>
