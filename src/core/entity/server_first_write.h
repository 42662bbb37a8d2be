#pragma once

// A write made on the server first, kept here and queued when the server
// cannot take it: the one way every server-first repository writes.
//
//   server_first::Tried<Model> tried = co_await server_first::tryOnline<Model>(online, call, queueable, what);
//   if (tried.answer)
//       ... store the server's answer, and return it
//   const Row kept = co_await server_first::keepAndQueue(db, tried.lostAnswer, work, row);
//
// Offline nothing is sent. A failure `queueable` accepts (by default one the
// server did not judge: UnjudgedCallError) leaves the write to the fallback;
// any other reaches the caller and nothing is stored or queued. The fallback
// writes the row and its queued operation in one transaction; when the call
// went out and no verdict came back, the server may have booked the write
// with its answer lost, and the operation says so (its failure reason): its
// replay then looks for the record before it posts it again, and an edit
// made meanwhile is queued after it instead of rewriting what may be booked.
//
// Values passed to these coroutines are named first (GCC 12 destroys some
// temporaries inside a co_await expression twice).

#include "core/database/app_database.h"
#include "core/database/queued_operation.h"
#include "core/entity/unjudged_call_error.h"
#include "core/logging/logger.h"

#include <QCoroTask>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <exception>
#include <optional>
#include <type_traits>

namespace entity_kit {

// Whether an earlier attempt at this operation may have reached the server:
// claimed before (by any process), with an attempt behind it in a file
// written before claims were recorded, or kept after an online write whose
// answer was lost. A create never tried needs no lookup.
bool mayHaveReachedServer(const QueuedOperation& op);

// A create rewritten by an edit after an attempt that may have booked it
// keeps, under this key of its payload, every version that may have reached
// the server, so that its replay looks for the record by each of them. The
// key is never sent.
inline const QString kSentVersionsKey = QStringLiteral("__sent_versions");
// `next` (the edited create) with the versions that `current` (the create's
// payload now, which may have been sent) keeps, `current` among them.
QJsonObject withSentVersions(QJsonObject next, const std::optional<QString>& current);
// Takes the kept versions out of a create's payload: those that may have
// been sent, oldest first (none for a create never rewritten so).
QList<QJsonObject> takeSentVersions(QJsonObject& payload);

} // namespace entity_kit

namespace server_first {

// What became of a write tried on the server.
template <class T>
struct Tried {
    // The server took it: its answer.
    std::optional<T> answer;
    // Not taken, though the request went out and no verdict came back: why
    // (the queued operation's failure reason). None when it was not tried,
    // or surely never reached the server.
    std::optional<QString> lostAnswer;
};

// What became of a write, as a screen says it: the server has it, it is
// kept here for the queue, or it went out and no verdict came back (the
// server may have booked it; the queue looks it up before sending it again).
enum class Outcome { sent, keptForLater, mayHaveBeenSaved };

// The default `queueable`: a failure the server did not judge.
bool unjudged(const std::exception& e);

// For a failure taken to the queue: the reason its operation carries, none
// when the request surely never reached the server (see
// ApiError::mayHaveReachedServer). A failure of another kind may hide a
// booking: it carries one.
std::optional<QString> lostAnswerOf(const std::exception& e);

// On the connection of the fallback's transaction: the newest queued
// operation's id (0 for none), and the marking of those queued after it.
qint64 lastQueuedIdIn(Connection& c);
void markMayHaveReachedIn(Connection& c, qint64 afterId, const QString& reason);

// `call()` (a task of T) when `online`. `what` starts the log line of a
// failure left to the fallback ("[BrandRepo] Online create").
template <class T, class Call, class Queueable = bool (*)(const std::exception&)>
QCoro::Task<Tried<T>> tryOnline(bool online, Call call, QString what, Queueable queueable = &unjudged)
{
    Tried<T> tried;
    if (!online)
        co_return tried;
    try {
        tried.answer = co_await call();
    } catch (const std::exception& e) {
        if (!queueable(e))
            throw;
        tried.lostAnswer = lostAnswerOf(e);
        const QString text = dynamic_cast<const AppException*>(&e) ? static_cast<const AppException&>(e).message()
                                                                  : QString::fromUtf8(e.what());
        logger().error(what + QStringLiteral(" failed, falling back to queue. Error: ") + text);
    }
    co_return tried;
}

// The fallback: `work(Connection&, args...)` stores the row and queues its
// operation; one transaction, in which every operation it queues carries
// `lostAnswer` when there is one. Answers what `work` answers.
template <class F, class... Args>
auto keepAndQueue(AppDatabase& db, std::optional<QString> lostAnswer, F work, Args... args)
    -> QCoro::Task<std::invoke_result_t<F&, Connection&, const Args&...>>
{
    using R = std::invoke_result_t<F&, Connection&, const Args&...>;
    auto marked = [work = std::move(work), lostAnswer](Connection& c, const Args&... values) -> R {
        const qint64 before = lostAnswer ? lastQueuedIdIn(c) : 0;
        if constexpr (std::is_void_v<R>) {
            work(c, values...);
            if (lostAnswer)
                markMayHaveReachedIn(c, before, *lostAnswer);
        } else {
            R result = work(c, values...);
            if (lostAnswer)
                markMayHaveReachedIn(c, before, *lostAnswer);
            return result;
        }
    };
    if constexpr (std::is_void_v<R>)
        co_await db.transaction(marked, args...);
    else
        co_return co_await db.transaction(marked, args...);
}

} // namespace server_first
