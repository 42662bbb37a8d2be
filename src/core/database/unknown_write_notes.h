#pragma once

// The writes to the server whose outcome is unknown (the answer was lost
// after the request went out), kept in the local database so that a restart
// does not forget them: the next run of the same write looks on the server
// before anything is sent again. A note names the write (its part's key) and
// what it carried, as a digest of its fields: the values themselves (a pay
// amount, a message) are never stored. Notes older than kMaxAge are dropped,
// since the server has long finished booking anything sent that long ago.

#include <QCoroTask>
#include <QDateTime>
#include <QJsonValue>
#include <QString>

#include <optional>

#include <chrono>

class AppDatabase;
class Connection;

namespace unknown_write_notes {

inline constexpr std::chrono::hours kMaxAge{24};

// What a note keeps of the fields: a digest of their JSON, an object's keys sorted.
QString digest(const QJsonValue& fields);

// When `key` with these fields was noted, if that is less than kMaxAge
// before `now`.
QCoro::Task<std::optional<QDateTime>> notedAt(AppDatabase& db, QString key, QString fieldsDigest, QDateTime now);
QCoro::Task<bool> pending(AppDatabase& db, QString key, QString fieldsDigest, QDateTime now);
QCoro::Task<void> note(AppDatabase& db, QString key, QString fieldsDigest, QDateTime now);
QCoro::Task<void> forget(AppDatabase& db, QString key, QString fieldsDigest);

// The same on a connection on the worker (tests, the reset).
void createIn(Connection& c);

} // namespace unknown_write_notes
