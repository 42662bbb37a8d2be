/*
 * Remembers in a local table which server writes ended without a known outcome, so the same write
 * can be checked before it is repeated. A row is found by its key and the digest of its fields
 * together, so a change to the text that digest hashes would leave stored notes unmatched. note
 * adds or renews a row, forget removes it, and pending asks through notedAt, which also clears
 * expired rows as it reads.
 */
#include "core/database/unknown_write_notes.h"

#include "core/database/app_database.h"
#include "core/database/connection.h"

#include <QCryptographicHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace unknown_write_notes {

namespace {
// Converted to UTC and written to the millisecond, so that comparing two of these texts in SQL
// orders them by time.
QString notedAtText(const QDateTime& at) { return at.toUTC().toString(Qt::ISODateWithMs); }
} // namespace

void createIn(Connection& c)
{
    c.execute(QStringLiteral("CREATE TABLE IF NOT EXISTS online_unknown_writes (key TEXT NOT NULL, fields TEXT NOT NULL, "
                             "noted_at TEXT NOT NULL, PRIMARY KEY (key, fields))"));
}

QString digest(const QJsonValue& fields)
{
    // QJsonDocument writes an object's keys sorted: the same fields give the same text.
    QByteArray text;
    // A JSON document holds an object or an array at its top, so a bare value is wrapped: 5 is
    // hashed as [5], the same text as the array [5].
    if (fields.isObject())
        text = QJsonDocument(fields.toObject()).toJson(QJsonDocument::Compact);
    else if (fields.isArray())
        text = QJsonDocument(fields.toArray()).toJson(QJsonDocument::Compact);
    else
        text = QJsonDocument(QJsonArray{fields}).toJson(QJsonDocument::Compact);
    return QString::fromLatin1(QCryptographicHash::hash(text, QCryptographicHash::Sha256).toHex());
}

QCoro::Task<std::optional<QDateTime>> notedAt(AppDatabase& db, QString key, QString fieldsDigest, QDateTime now)
{
    // With now at noon on Tuesday the cut-off is noon on Monday; a note of exactly that instant is
    // kept, as only strictly older ones go.
    const QString oldest = notedAtText(now.addSecs(-std::chrono::duration_cast<std::chrono::seconds>(kMaxAge).count()));
    const QString at = co_await db.run(
        [](Connection& c, const QString& k, const QString& f, const QString& before) {
            // Whatever is older than a day is stale for every write: dropped here.
            c.execute(QStringLiteral("DELETE FROM online_unknown_writes WHERE noted_at < ?"), {before});
            const QList<SqlRow> rows =
                c.select(QStringLiteral("SELECT noted_at FROM online_unknown_writes WHERE key = ? AND fields = ?"), {k, f});
            return rows.isEmpty() ? QString() : rows.first().at(0).toString();
        },
        key, fieldsDigest, oldest);
    if (at.isEmpty())
        co_return std::nullopt;
    // Written in UTC with its "Z": read back as such.
    co_return QDateTime::fromString(at, Qt::ISODateWithMs);
}

QCoro::Task<bool> pending(AppDatabase& db, QString key, QString fieldsDigest, QDateTime now)
{
    const std::optional<QDateTime> at = co_await notedAt(db, std::move(key), std::move(fieldsDigest), std::move(now));
    co_return at.has_value();
}

QCoro::Task<void> note(AppDatabase& db, QString key, QString fieldsDigest, QDateTime now)
{
    co_await db.run(
        [](Connection& c, const QString& k, const QString& f, const QString& at) {
            // The pair is the primary key: noting the same write again restarts its day, while
            // other fields under the same key get a row of their own.
            c.execute(QStringLiteral("INSERT OR REPLACE INTO online_unknown_writes (key, fields, noted_at) VALUES (?, ?, ?)"),
                      {k, f, at});
        },
        key, fieldsDigest, notedAtText(now));
}

QCoro::Task<void> forget(AppDatabase& db, QString key, QString fieldsDigest)
{
    co_await db.run(
        [](Connection& c, const QString& k, const QString& f) {
            c.execute(QStringLiteral("DELETE FROM online_unknown_writes WHERE key = ? AND fields = ?"), {k, f});
        },
        key, fieldsDigest);
}

} // namespace unknown_write_notes
