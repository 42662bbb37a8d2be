/*
 * Runs an entity's requests against the server and turns each outcome into a call of the caller's
 * reader or an exception whose type tells what happened. A call takes its names from the
 * descriptor hooks, sends the request, checks status and shape, and only then reads the answer.
 * Failures are sorted by the order of the catch clauses: an ApiError goes to the refusal,
 * not-found or transport texts, other exceptions to the generic ones. Callers rely on the types:
 * UnjudgedCallError leaves the outcome open, while RefusedException and NotFoundException are the
 * server's verdict.
 */
#include "core/entity/entity_service_core.h"

#include "generated/l10n/s.h"
#include "core/entity/entity_kit.h"
#include "core/entity/refused_exception.h"
#include "core/entity/server_first_write.h"
#include "core/entity/unjudged_call_error.h"
#include "core/http/service_answers.h"
#include "core/json/paged_download.h"
#include "core/logging/logger.h"
#include "core/sync/write_fallback.h"
#include "core/utils/app_exception.h"

#include <QJsonArray>

#include <algorithm>

namespace {

// Past it a list is taken for one that never ends.
constexpr int kMaxEntityListPages = 100;

// The records asked for per page; 0 when the query asks for no number
// (the server's own page size) or for all of them.
int entityPageSizeOf(const ApiQuery& query)
{
    // The first "per_page" entry decides. toInt() gives 0 for text that is no number, and max()
    // lifts a negative one: "50" gives 50, "-1" and "all" give 0.
    for (const auto& [key, value] : query)
        if (key == QLatin1String("per_page"))
            return std::max(0, value.toInt());
    return 0;
}

// An empty "data" array passes, so a list without records is a valid answer; a bare array at the
// top level does not.
bool isEntityList(const ApiResponse& r)
{
    return r.data.isObject() && r.data.toObject().value(QStringLiteral("data")).isArray();
}

} // namespace

EntityServiceTexts EntityServiceCore::textsFor(const EntityNames& n, const EntityServiceTexts& own)
{
    // The kit's texts come first and the entity's own are laid over them at the end, so a text the
    // entity leaves empty still has wording.
    EntityServiceTexts t;
    // The order is invalid, failed, unexpected, unreadable, processing. With the last two left
    // empty, readRecords lets a reader's error pass through unchanged.
    t.list = {QStringLiteral("Invalid %1 list response format.").arg(n.noun), QStringLiteral("Failed to load ") + n.plural,
              QStringLiteral("An unexpected error occurred fetching %1.").arg(n.plural), QString(), QString()};
    t.create = {QStringLiteral("Invalid create %1 response.").arg(n.noun), QStringLiteral("Failed to create ") + n.noun,
                QStringLiteral("An unexpected error creating %1.").arg(n.noun), QString(), QString()};
    t.update = {QStringLiteral("Invalid update %1 response.").arg(n.noun), QStringLiteral("Failed to update ") + n.noun,
                QStringLiteral("An unexpected error updating %1.").arg(n.noun), QString(), QString()};
    t.remove = {QStringLiteral("Unexpected status code during %1 deletion.").arg(n.noun), QStringLiteral("Failed to delete ") + n.noun,
                QStringLiteral("An unexpected error deleting %1.").arg(n.noun), QString(), QString()};
    // Settled before `inUse`, which is built from it: an own noun "Agent" gives "Agent cannot be
    // deleted, it might be in use."
    t.refusalNoun = own.refusalNoun.isEmpty() ? n.capitalNoun() : own.refusalNoun;
    t.inUse = QStringLiteral("%1 cannot be deleted, it might be in use.").arg(t.refusalNoun);
    return t.overriddenBy(own);
}

// Reads the list page by page and hands `keep` the indices the walk accepts. An exception can come
// after `keep` has already run for earlier pages, so the caller's collected records count as the
// list only when the task ends normally.
QCoro::Task<void> EntityServiceCore::listPages(bool asKept, ReadPage read, KeepRecord keep)
{
    const EntityNames n = kitNames();
    const EntityServiceTexts t = texts();
    const ApiQuery listQuery = kitListQuery();
    qsizetype kept = 0;
    PagedDownload walk(QStringLiteral("the ") + n.plural, {entityPageSizeOf(listQuery), kMaxEntityListPages});
    try {
        logger().info(QStringLiteral("[%1Service] Fetching %2. Page: null, PerPage: 1000, Search: null").arg(n.entity, n.plural));
        for (int page = 1; !walk.finished(); ++page) {
            ApiQuery query = listQuery;
            // The first request carries the list query unchanged; the page number is added from
            // page 2 on.
            if (page > 1)
                query.append({QStringLiteral("page"), QString::number(page)});
            const ApiResponse r = co_await dio().get(n.path, query);
            if (r.statusCode != 200 || !isEntityList(r))
                throw handleError(r, t.list.invalid);
            // Binds `asKept` so that the two-argument reader fits ReadAnswer. It has to be a named
            // variable, because FunctionRef stores only its address.
            auto readPage = [&read, asKept](const ApiResponse& answer) { read(answer, asKept); };
            readRecords(t.list.unreadable, ReadAnswer(readPage), r);
            const QJsonObject body = r.data.toObject();
            const QStringList keys = PagedDownload::keysOf(body.value(QStringLiteral("data")).toArray());
            // The indices belong to the page just read, so the reader must have run before `keep`,
            // and must hold the records in the positions they have in the "data" array.
            for (qsizetype i : walk.take(page, keys, PagedDownload::metaOf(body))) {
                keep(i);
                ++kept;
            }
        }
        logger().info(QStringLiteral("[%1Service] Successfully parsed %2 %3.").arg(n.entity).arg(kept).arg(n.plural));
    } catch (const ApiError& e) {
        throwTransport(e, t.list.failed);
    } catch (const std::exception& e) {
        throw unexpected(e, t, t.list);
    }
    // A walk that ended without the whole list is an error, not a shorter list. Thrown outside the
    // try, the reason reaches the caller without being reworded by unexpected().
    if (!walk.complete()) {
        logger().warning(QStringLiteral("[%1Service] ").arg(n.entity) + walk.reason());
        throw AppException(walk.reason());
    }
}

// The texts are worded here from the names alone; EntityServiceTexts has no entry for reading a
// single record, so an entity's own texts do not change them.
QCoro::Task<void> EntityServiceCore::getRecord(qint64 id, ReadAnswer read)
{
    const EntityNames n = kitNames();
    try {
        const QString path = n.path + QStringLiteral("/%1").arg(id);
        const ApiResponse r = co_await dio().get(path);
        if (r.statusCode != 200 || !service_answers::wellFormedObject(r))
            throw handleError(r, QStringLiteral("Invalid %1 response.").arg(n.noun));
        read(r);
    } catch (const ApiError& e) {
        if (e.statusCode() == 404)
            throw NotFoundException(QStringLiteral("%1 with ID %2 not found.").arg(n.capitalNoun()).arg(id));
        throwTransport(e, QStringLiteral("Failed to load ") + n.noun);
    } catch (const std::exception& e) {
        throw handleGenericError(e, QStringLiteral("An unexpected error loading %1.").arg(n.noun));
    }
}

// The body is taken by value, so the coroutine's frame owns it while the request is awaited.
QCoro::Task<void> EntityServiceCore::createRecord(QJsonObject data, ReadAnswer read)
{
    const EntityNames n = kitNames();
    const EntityServiceTexts t = texts();
    try {
        logRequest(QStringLiteral("[%1Service] Creating new %2 with data: ").arg(n.entity, n.noun), data);
        const ApiResponse r = co_await dio().post(n.path, ApiBody::json(data));
        if (r.statusCode != 200 && r.statusCode != 201)
            throw handleError(r, t.create.invalid);
        // Taken, but the answer cannot be read: the record may well be
        // booked, so this is a lost answer (looked up before it is sent
        // again), not a refusal to be tried again by hand.
        bool created = false;
        // Set when the answer is malformed or the reader throws. A 201 with a malformed body goes
        // this way: the AppException is caught below, its text is kept here, `created` stays
        // false, and the call ends as an UnjudgedCallError.
        std::optional<QString> unreadable;
        try {
            if (!service_answers::wellFormedObject(r))
                throw AppException(QStringLiteral("Invalid create %1 response.").arg(n.noun));
            read(r);
            created = true;
        } catch (const std::exception& e) {
            unreadable = entity_kit::failureText(e);
        }
        if (!created) {
            logger().error(QStringLiteral("[%1Service] The server took the %2 (status %3); its answer could not be read: ")
                               .arg(n.entity, n.noun)
                               .arg(r.statusCode)
                           + unreadable.value_or(QString()));
            // `true` fills the argument throwTransport takes from mayHaveReachedServer: the server
            // did answer, so sending the create again blindly could book the record twice.
            throw UnjudgedCallError(S::of(nullptr).entity_failure_createAnswerUnreadable(), true);
        }
    } catch (const ApiError& e) {
        throwTransport(e, t.create.failed);
    } catch (const UnjudgedCallError&) {
        // Keeps the type of the error thrown above; unexpected() would return a plain
        // AppException, and the caller could no longer tell a lost answer from a failure.
        throw;
    } catch (const std::exception& e) {
        throw unexpected(e, t, t.create);
    }
}

QCoro::Task<void> EntityServiceCore::updateRecord(qint64 id, QJsonObject data, ReadAnswer read)
{
    const EntityNames n = kitNames();
    const EntityServiceTexts t = texts();
    try {
        logRequest(QStringLiteral("[%1Service] Updating %2 ID %3 with data: ").arg(n.entity, n.noun).arg(id), data);
        const QString path = n.path + QStringLiteral("/%1").arg(id);
        const ApiResponse r = co_await dio().put(path, ApiBody::json(data));
        // Stricter than a deletion: the answer must be a 200 with an object to read, so a 204 ends
        // as a failure here.
        if (r.statusCode != 200 || !service_answers::wellFormedObject(r))
            throw handleError(r, t.update.invalid);
        readRecords(t.update.unreadable, read, r);
    } catch (const ApiError& e) {
        // Goes first so that the entity's own words win over the 404 and transport texts; it
        // returns when the entity has none for this status.
        throwRefusal(e, "update", id);
        if (e.statusCode() == 404)
            throw NotFoundException(notFoundText(e, QStringLiteral("%1 with ID %2 not found for update.").arg(n.capitalNoun()).arg(id)));
        throwTransport(e, t.update.failed);
    } catch (const std::exception& e) {
        throw unexpected(e, t, t.update);
    }
}

QCoro::Task<void> EntityServiceCore::remove(qint64 id)
{
    const EntityNames n = kitNames();
    const EntityServiceTexts t = texts();
    try {
        logger().info(QStringLiteral("[%1Service] Deleting %2 ID: %3").arg(n.entity, n.noun).arg(id));
        const QString path = n.path + QStringLiteral("/%1").arg(id);
        const ApiResponse r = co_await dio().del(path);
        // The body is not looked at, so 200 and 204 count alike.
        if (r.statusCode != 200 && r.statusCode != 204)
            throw handleError(r, t.remove.invalid);
        logger().info(QStringLiteral("[%1Service] Successfully deleted %2 ID: %3.").arg(n.entity, n.noun).arg(id));
    } catch (const ApiError& e) {
        throwRefusal(e, "delete", id);
        if (e.statusCode() == 404)
            throw NotFoundException(notFoundText(e, QStringLiteral("%1 with ID %2 not found for deletion.").arg(t.refusalNoun).arg(id)));
        // Separate from the other refusals for its fallback: a 409 without a message says `inUse`.
        // The RefusedException matters beyond the text, since EntitySyncHandlerCore::deleteRemote
        // shows a hidden record again on this type alone.
        if (e.statusCode() == 409)
            throw RefusedException(service_answers::answerMessage(e).value_or(t.inUse));
        // Any other answer is the server's no as well; only a failure to
        // reach it (no answer, or one saying to try later) is not.
        if (e.statusCode() && !e.isTransient())
            throw RefusedException(handleDioError(e, t.remove.failed).message());
        throwTransport(e, t.remove.failed);
    } catch (const std::exception& e) {
        throw unexpected(e, t, t.remove);
    }
}

// Has no catch clauses, so an ApiError reaches the caller as it was raised, without a mapped text.
// An empty list goes to the reader too, which has to tell that nothing matched.
QCoro::Task<void> EntityServiceCore::findByReferenceIn(QString key, QString reference, ReadAnswer read)
{
    const EntityNames n = kitNames();
    const ApiQuery query{{key, reference}};
    const ApiResponse r = co_await dio().get(n.path, query);
    if (r.statusCode != 200 || !isEntityList(r))
        throw handleError(r, QStringLiteral("Invalid %1 list response format.").arg(n.noun));
    read(r);
}

// Replaces a JsonReadError by the `unreadable` text when there is one. The new AppException is no
// longer a reading error to unexpected(), so it skips `processing` and is appended to the prefix:
// "An unexpected error occurred fetching units: Failed to parse unit data from API response."
void EntityServiceCore::readRecords(const QString& unreadable, ReadAnswer read, const ApiResponse& r) const
{
    if (unreadable.isEmpty()) {
        read(r);
        return;
    }
    try {
        read(r);
    } catch (const JsonReadError& e) {
        const EntityNames n = kitNames();
        logger().error(QStringLiteral("[%1Service] Error parsing %2 data: ").arg(n.entity, n.noun) + e.message());
        throw AppException(unreadable);
    }
}

// Returns the exception instead of throwing it, so the call sites write `throw unexpected(...)`.
AppException EntityServiceCore::unexpected(const std::exception& e, const EntityServiceTexts& t, const EntityServiceCallTexts& call) const
{
    if (!t.unexpectedNamesTheError)
        return handleGenericError(e, call.unexpected);
    logger().error(QStringLiteral("[%1Service] Error General: ").arg(kitNames().entity) + QString::fromUtf8(e.what()));
    const bool reading = dynamic_cast<const JsonReadError*>(&e) || dynamic_cast<const DataFormatError*>(&e)
                         || dynamic_cast<const DataTypeError*>(&e);
    // The processing text stands alone, without the error's detail, which is then found only in
    // the log line above. A call with no such text falls through to the prefix.
    if (reading && !call.processing.isEmpty())
        return AppException(call.processing);
    const auto* own = dynamic_cast<const AppException*>(&e);
    return AppException(call.unexpected + (own ? own->message() : QString::fromUtf8(e.what())));
}

void EntityServiceCore::logRequest(const QString& line, const QJsonObject& data) const
{
    // The info log gets a pointer to the debug level in place of the body, so names of people stay
    // out of it.
    if (kitPersonalData()) {
        logger().info(line + QStringLiteral("(at debug level)"));
        logger().debug(line + service_answers::compactJson(data));
        return;
    }
    logger().info(line + service_answers::compactJson(data));
}

// Splits failures by whether the change may be queued: those become an UnjudgedCallError that also
// says if the request may have arrived, the rest a plain AppException. Both carry the same mapped
// message.
void EntityServiceCore::throwTransport(const ApiError& e, const QString& fallback)
{
    AppException mapped = handleDioError(e, fallback);
    if (shouldQueueAfterFailure(e))
        throw UnjudgedCallError(mapped.message(), server_first::mayHaveReachedServer(e));
    throw mapped;
}

// Throws only when the entity has words for this status; otherwise it returns and the caller's own
// handling goes on. With such words, a 404 is a NotFoundException for both operations, while a 409
// that is not transient is a RefusedException for "delete" and an AppException for "update".
void EntityServiceCore::throwRefusal(const ApiError& e, const char* operation, qint64 id) const
{
    const std::optional<int> status = e.statusCode();
    // Without a status there was no answer, so there is nothing to call a refusal.
    if (!status)
        return;
    const std::optional<QString> text = kitRefusalText(operation, *status, id, e);
    if (!text)
        return;
    if (*status == 404)
        throw NotFoundException(*text);
    // A deletion the server answered no to: the record is still there.
    if (QLatin1String(operation) == QLatin1String("delete") && !e.isTransient())
        throw RefusedException(*text);
    throw AppException(*text);
}

QString EntityServiceCore::notFoundText(const ApiError& e, const QString& ours) const
{
    // The server's message is used only if the descriptor asks for it and the answer has one;
    // otherwise `ours` stands.
    if (kitServerWordsOnNotFound())
        return service_answers::answerMessage(e).value_or(ours);
    return ours;
}
