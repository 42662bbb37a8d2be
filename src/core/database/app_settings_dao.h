#pragma once

#include <QCoroTask>
#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>
#include <utility>

class AppDatabase;
class Connection;

// The per-installation settings (table "app_settings"): text keys mapped to
// text values, with helpers that store integers, booleans and date-times as
// text. Every call is one statement on the database worker; failures of the
// database reach the caller unchanged.

class AppSettingsDao
{
public:
    explicit AppSettingsDao(AppDatabase& db) : db_(db) {}

    QCoro::Task<std::optional<QString>> getValue(QString key);
    // Inserts, or updates the row with that key (one statement).
    QCoro::Task<void> setValue(QString key, QString value);
    // Rows deleted (0 when the key was not stored).
    QCoro::Task<int> deleteValue(QString key);

    // Null when missing, not a decimal integer, or outside 64 bits.
    QCoro::Task<std::optional<qint64>> getIntValue(QString key);
    QCoro::Task<void> setIntValue(QString key, qint64 value);
    // True exactly when the stored text, lower-cased, is "true".
    QCoro::Task<bool> getBoolValue(QString key);
    QCoro::Task<void> setBoolValue(QString key, bool value);
    // Null when missing or not an ISO 8601 date-time.
    QCoro::Task<std::optional<QDateTime>> getDateTimeValue(QString key);
    QCoro::Task<void> setDateTimeValue(QString key, QDateTime value);

    // The stored text forms of the typed helpers.
    static QString intText(qint64 value);
    static std::optional<qint64> parseInt(const QString& text);
    static QString boolText(bool value);
    static bool parseBool(const QString& text);
    // "2024-01-01T10:15:30.000Z" for UTC; no zone for local date-times.
    static QString dateTimeText(const QDateTime& value);
    static std::optional<QDateTime> parseDateTime(const QString& text);

    // The same on a connection already on the worker, so that a setting is
    // written in the transaction of the change it belongs to.
    static std::optional<QString> getValueIn(Connection& c, const QString& key);
    static void setValueIn(Connection& c, const QString& key, const QString& value);
    static int deleteValueIn(Connection& c, const QString& key);
    // On a connection already on the worker: every key that begins with
    // `prefix`, its "_" and "%" taken literally. Rows deleted.
    static int deleteKeysWithPrefixIn(Connection& c, const QString& prefix);
    // The keys that begin with `prefix` (taken literally) and their values, by key.
    static QList<std::pair<QString, QString>> valuesWithPrefixIn(Connection& c, const QString& prefix);
    static bool anyWithPrefixIn(Connection& c, const QString& prefix);

    // A sale posted to the server whose answer is not stored here yet, by its
    // reference: "pos_sale_in_flight:<reference>".
    static inline const QString kSaleInFlightPrefix = QStringLiteral("pos_sale_in_flight:");

    AppDatabase& database() const { return db_; }

private:
    AppDatabase& db_;
};
