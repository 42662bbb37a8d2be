/*
 * Sends a write and settles what became of it when its answer is lost. run() first asks pending()
 * about an earlier run, then sends, and afterwards either forgets the note or writes one and looks
 * the record up. Notes live in memory and, when the container has a local database, there too.
 * They are named by the write's key and the digest of its fields, so pending, note and forget must
 * be given the same digest. A std::exception from the database calls on notes is logged and goes
 * no further, while a look-up that fails before sending ends the run with a throw.
 */
#include "core/online_resource/online_write.h"

#include "core/database/database_providers.h"
#include "core/database/unknown_write_notes.h"
#include "core/logging/logger.h"
#include "core/providers/provider_container.h"

const Provider<OnlineUnknownWrites> onlineUnknownWritesProvider{
    QStringLiteral("onlineUnknownWrites"),
    [](Ref& ref) { return std::make_unique<OnlineUnknownWrites>(&ref.container()); }};

namespace {
// The newline keeps the two parts apart: "ab" with "c" and "a" with "bc" name different notes.
QString noteName(const QString& key, const QString& fields) { return key + QLatin1Char('\n') + fields; }

QString unknownNoteFailure(const std::exception& e) { return QString::fromUtf8(e.what()); }
} // namespace

AppDatabase* OnlineUnknownWrites::database() const
{
    // A container without the local database (a test of screens alone) keeps the notes in memory.
    if (!container_ || !container_->exists(localDatabaseProvider))
        return nullptr;
    return &container_->read(localDatabaseProvider);
}

QString OnlineUnknownWrites::digest(const QJsonValue& fields) { return unknown_write_notes::digest(fields); }

bool OnlineUnknownWrites::noted(const QString& key, const QJsonValue& fields) const
{
    // Age is not judged here: a note past kMaxAge still answers true until pending() drops it.
    return noted_.contains(noteName(key, digest(fields)));
}

QCoro::Task<bool> OnlineUnknownWrites::pending(QString key, QString fields)
{
    // Read once, so that the note in memory and those in the database are judged by the same
    // moment.
    const QDateTime at = now();
    const auto it = noted_.constFind(noteName(key, fields));
    if (it != noted_.cend()) {
        // A note exactly kMaxAge old has already expired. One dated ahead of the clock gives a
        // negative count and still holds.
        if (it->secsTo(at) < std::chrono::duration_cast<std::chrono::seconds>(unknown_write_notes::kMaxAge).count())
            co_return true;
        noted_.remove(noteName(key, fields));
    }
    // Reached also after an expired note was dropped from memory: the database has its own say.
    AppDatabase* db = database();
    if (!db)
        co_return false;
    try {
        const bool found = co_await unknown_write_notes::pending(*db, key, fields, at);
        co_return found;
    } catch (const std::exception& e) {
        logger().warning(QStringLiteral("[OnlineWrite] %1: the notes of unknown outcomes could not be read: %2")
                             .arg(key, unknownNoteFailure(e)));
    }
    co_return false;
}

QCoro::Task<void> OnlineUnknownWrites::note(QString key, QString fields)
{
    const QDateTime at = now();
    // Memory comes first, before the first suspension, so pending() and noted() see the note while
    // the database is still being written. Noting the same name again replaces the time with the
    // newer one.
    noted_.insert(noteName(key, fields), at);
    AppDatabase* db = database();
    if (!db)
        co_return;
    try {
        co_await unknown_write_notes::note(*db, key, fields, at);
    } catch (const std::exception& e) {
        // Still noted for this session.
        logger().warning(QStringLiteral("[OnlineWrite] %1: the unknown outcome could not be kept for a restart: %2")
                             .arg(key, unknownNoteFailure(e)));
    }
}

QCoro::Task<void> OnlineUnknownWrites::forget(QString key, QString fields)
{
    // If the database then fails to remove its copy, a later pending() can still answer true from
    // there, which costs a look-up and not a second send.
    noted_.remove(noteName(key, fields));
    AppDatabase* db = database();
    if (!db)
        co_return;
    try {
        co_await unknown_write_notes::forget(*db, key, fields);
    } catch (const std::exception& e) {
        logger().warning(QStringLiteral("[OnlineWrite] %1: the note of an unknown outcome could not be removed: %2")
                             .arg(key, unknownNoteFailure(e)));
    }
}

namespace online_write {

bool sameText(const std::optional<QString>& stored, const QJsonValue& sent)
{
    // toString() converts only JSON strings: a number or null sent reads as empty here.
    return stored.value_or(QString()).trimmed() == sent.toString().trimmed();
}

bool sameDay(const std::optional<QString>& stored, const QJsonValue& sent)
{
    // The first ten characters are the date, so a time after it plays no part.
    const QString day = sent.toString().left(10);
    // Without the check for empty, no date sent would equal no date stored.
    return !day.isEmpty() && stored.value_or(QString()).left(10) == day;
}

void live(const OnlineCopy& copy)
{
    // The throw lands in lookUp(), which reports "cannot tell"; a mere false would be taken as
    // "not booked" and let the write go out again.
    if (copy.offline())
        throw OnlineLookUpError(QStringLiteral("The server could not be reached to look the record up."));
}

namespace {
QString failureText(const std::exception& e)
{
    const auto* app = dynamic_cast<const AppException*>(&e);
    return app ? app->message() : QString::fromUtf8(e.what());
}

// Whether the server holds it; nullopt (with the reason) when it cannot tell.
QCoro::Task<std::optional<bool>> lookUp(const QString& key, const OnlineBooked& booked, QString* why)
{
    try {
        QCoro::Task<bool> looking = booked();
        const bool found = co_await looking;
        logger().info(QStringLiteral("[OnlineWrite] %1: looked up on the server: %2.")
                          .arg(key, found ? QStringLiteral("found") : QStringLiteral("not found")));
        co_return found;
    } catch (const std::exception& e) {
        *why = failureText(e);
        logger().warning(QStringLiteral("[OnlineWrite] %1: could not be looked up: %2").arg(key, *why));
    }
    co_return std::nullopt;
}
} // namespace

QCoro::Task<OnlineWriteOutcome> run(ProviderContainer& container, QString key, QJsonValue fields,
                                    std::function<QCoro::Task<void>()> send, OnlineBooked booked)
{
    OnlineUnknownWrites& unknown = container.read(onlineUnknownWritesProvider);
    const QString digest = OnlineUnknownWrites::digest(fields);
    // Without `booked` there is nothing to look with, so the notes are not asked and the write
    // goes straight out.
    if (booked && co_await unknown.pending(key, digest)) {
        logger().info(QStringLiteral("[OnlineWrite] %1: an earlier run's outcome is unknown; looking first.").arg(key));
        QString why;
        const std::optional<bool> found = co_await lookUp(key, booked, &why);
        // The note stays, so the next run looks first again.
        if (!found)
            throw OnlineLookUpError(why);
        if (*found) {
            co_await unknown.forget(key, digest);
            co_return OnlineWriteOutcome{OnlineWriteOutcome::Kind::found, {}};
        }
        // Not there: the earlier run was not booked, and this one is sent once.
    }
    QString lost, lostInEnglish;
    // The send ends in one of three ways: answered, refused, or neither, which is a lost answer.
    // C++ allows no co_await inside a catch handler, so the handlers only record the ending and
    // the awaiting is done below.
    bool answered = false;
    std::exception_ptr refused;
    try {
        QCoro::Task<void> sending = send();
        co_await sending;
        answered = true;
    } catch (const LostAnswerError& e) {
        lost = e.message();
        lostInEnglish = e.englishText(); // the log is read in English
    } catch (...) {
        // Answered with a failure: not booked.
        refused = std::current_exception();
    }
    if (answered || refused) {
        // Success and refusal both settle the outcome, so the note goes before the failure is
        // thrown on. With no earlier note there is simply nothing in memory to remove.
        co_await unknown.forget(key, digest);
        if (refused)
            std::rethrow_exception(refused);
        co_return OnlineWriteOutcome{};
    }
    logger().warning(QStringLiteral("[OnlineWrite] %1: the outcome is unknown (%2).").arg(key, lostInEnglish));
    if (!booked)
        co_return OnlineWriteOutcome{OnlineWriteOutcome::Kind::unknown, lost};
    // Kept before the look-up: a program killed while it runs still looks first next time.
    co_await unknown.note(key, digest);
    QString why;
    const std::optional<bool> found = co_await lookUp(key, booked, &why);
    // Only a definite yes removes the note; "not found" and "could not tell" both leave it for the
    // next run.
    if (found && *found) {
        co_await unknown.forget(key, digest);
        co_return OnlineWriteOutcome{OnlineWriteOutcome::Kind::found, {}};
    }
    OnlineWriteOutcome outcome{OnlineWriteOutcome::Kind::unknown, found ? lost : why};
    outcome.lookedUp = found.has_value();
    co_return outcome;
}

} // namespace online_write
