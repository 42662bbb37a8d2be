#pragma once

// A write to a server-only resource whose outcome may stay unknown, and how
// it is never booked twice.
//
// A write that went out and whose answer was lost, cut, late past the
// time-out or could not be read (LostAnswerError) may have been booked. The
// part declares how its record is told on the server (`booked`: whether what
// the write wanted is there, looked up by the record's own fields: the record
// a create makes, the absence a delete leaves). The kit then:
// - right after such an outcome looks it up: found, the write is adopted as
//   done and nothing is sent again;
// - otherwise notes the write's key as unknown, so that the next run of that
//   write (a second press, or the form opened anew) looks first and sends
//   again only when nothing is found, once;
// - a write the server answered with a failure (a status and its message)
//   was not booked: the note goes, and the next press sends.
// Looking up reads the server itself: an answer of the offline read cache
// tells nothing (`online_write::live` refuses it).

#include "core/online_resource/online_service.h"
#include "core/providers/provider.h"

#include <QCoroTask>
#include <QDateTime>
#include <QHash>
#include <QJsonValue>
#include <QString>

#include <algorithm>
#include <functional>

class ProviderContainer;

struct OnlineWriteOutcome {
    enum class Kind {
        sent,    // answered as done
        found,   // its outcome was unknown; the server holds it: adopted
        unknown, // it may have been booked; the next run looks first
    };
    Kind kind = Kind::sent;
    // unknown: why it is not known (the lost answer, the look-up that failed or found nothing).
    QString detail;
    // unknown: whether the look-up right after it could be made (and found nothing).
    bool lookedUp = false;
    bool done() const { return kind != Kind::unknown; }
};

// The writes whose outcome is unknown, each by its key and the digest of the
// fields it carried: in memory for this session, and in the local database
// (when the program has one) so that a restart still looks first. A note
// older than a day is dropped.
class OnlineUnknownWrites
{
public:
    explicit OnlineUnknownWrites(ProviderContainer* container = nullptr) : container_(container) {}

    QCoro::Task<bool> pending(QString key, QString fields);
    QCoro::Task<void> note(QString key, QString fields);
    QCoro::Task<void> forget(QString key, QString fields);
    // Whether this session noted it (the local database not asked).
    bool noted(const QString& key, const QJsonValue& fields) const;

    // What a note keeps of the fields: a digest of their JSON, keys sorted.
    static QString digest(const QJsonValue& fields);
    // The time the notes are judged by (tests move it).
    void setClock(std::function<QDateTime()> now) { now_ = std::move(now); }

private:
    class AppDatabase* database() const;
    QDateTime now() const { return now_ ? now_() : QDateTime::currentDateTimeUtc(); }

    ProviderContainer* container_;
    QHash<QString, QDateTime> noted_; // key, newline, digest: when
    std::function<QDateTime()> now_;
};
extern const Provider<OnlineUnknownWrites> onlineUnknownWritesProvider;

// Whether the server holds what the write wanted; throws when it cannot tell.
using OnlineBooked = std::function<QCoro::Task<bool>()>;

// Thrown by a run that had to look first and could not: nothing was sent.
class OnlineLookUpError : public AppException
{
public:
    using AppException::AppException;
};

namespace online_write {
// One run of the write `key` carrying `fields` (what tells this record from
// another of the same write: the request's body, a deleted row's id): looks
// first while an earlier run's outcome with the same fields is unknown, in
// this session or before a restart, and sends once otherwise. A failure the server answered throws as it
// came (and clears the note); a look-up that cannot be done throws
// OnlineLookUpError. Without `booked` a lost answer is reported unknown and
// nothing is noted.
QCoro::Task<OnlineWriteOutcome> run(ProviderContainer& container, QString key, QJsonValue fields,
                                    std::function<QCoro::Task<void>()> send, OnlineBooked booked);

// A page or list read for a look-up: an offline copy tells nothing and throws.
void live(const OnlineCopy& copy);

// Whether `matches` holds for a record of a paged list. It reads the first
// page, then from the last page back (a fresh record stands first in a list
// of the newest first, last in one of the oldest first), `maxPages` at most.
template <class Row>
QCoro::Task<bool> anyOnPages(std::function<QCoro::Task<OnlinePage<Row>>(int page)> read,
                             std::function<bool(const Row&)> matches, int maxPages = 6)
{
    int last = 1;
    for (int n = 0, page = 1; n < maxPages && page >= 1; ++n) {
        const OnlinePage<Row> p = co_await read(page);
        live(p.copy);
        for (const Row& r : p.data)
            if (matches(r))
                co_return true;
        if (n == 0) {
            last = p.lastPage();
            page = last > 1 ? last : 0;
        } else {
            --page;
        }
        if (page == 1)
            break; // read first
    }
    co_return false;
}

// Whether `matches` holds for a record of a list the server hands over
// whole (not paged): `read` reads it once.
template <class Row>
QCoro::Task<bool> anyInList(std::function<QCoro::Task<OnlineRows<Row>>()> read, std::function<bool(const Row&)> matches)
{
    const OnlineRows<Row> rows = co_await read();
    live(rows.copy);
    co_return std::any_of(rows.data.cbegin(), rows.data.cend(), matches);
}

// Texts the same once trimmed (a null or absent value reads as empty).
bool sameText(const std::optional<QString>& stored, const QJsonValue& sent);
// A date of the server's ("2026-03-09" or "2026-03-09 00:00:00") the day sent.
bool sameDay(const std::optional<QString>& stored, const QJsonValue& sent);
} // namespace online_write
