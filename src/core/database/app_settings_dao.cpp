/*
 * Keeps typed settings as text in one key/value table. The functions that take a Connection do the
 * SQL and can be combined inside one transaction; the coroutines send them to the worker through
 * db_.run(). The integer, boolean and date-time accessors build on getValue() and setValue(), with
 * a pair of text and parse functions for each type. Text that does not parse reads like a missing
 * key: nullopt, or false for a boolean. The prefix functions treat keys with a common beginning as
 * a group.
 */
#include "core/database/app_settings_dao.h"

#include "core/database/app_database.h"
#include "core/database/app_settings_table.h"
#include "core/database/connection.h"

#include <QRegularExpression>

std::optional<QString> AppSettingsDao::getValueIn(Connection& c, const QString& key)
{
    const std::optional<AppSetting> row = appSettingsTable.selectOne(c, appSettingsTable.col(&AppSetting::key) == key);
    // A missing row gives nullopt, which keeps it apart from a key stored with empty text.
    return row ? std::optional<QString>(row->value) : std::nullopt;
}

void AppSettingsDao::setValueIn(Connection& c, const QString& key, const QString& value)
{
    appSettingsTable.upsert(c, AppSettingsTableCompanion{key, value});
}

int AppSettingsDao::deleteValueIn(Connection& c, const QString& key)
{
    return appSettingsTable.deleteWhere(c, appSettingsTable.col(&AppSetting::key) == key);
}

// The key is taken by value so that it lives in the coroutine's frame; a reference could dangle
// while the call is suspended.
QCoro::Task<std::optional<QString>> AppSettingsDao::getValue(QString key)
{
    // A named closure: GCC 12 mis-copies lambdas built inside a co_await expression.
    auto work = [key](Connection& c) { return getValueIn(c, key); };
    co_return co_await db_.run(work);
}

QCoro::Task<void> AppSettingsDao::setValue(QString key, QString value)
{
    // A named closure: GCC 12 mis-copies lambdas built inside a co_await expression.
    auto work = [key, value](Connection& c) { setValueIn(c, key, value); };
    co_await db_.run(work);
}

QCoro::Task<int> AppSettingsDao::deleteValue(QString key)
{
    // A named closure: GCC 12 mis-copies lambdas built inside a co_await expression.
    auto work = [key](Connection& c) { return deleteValueIn(c, key); };
    co_return co_await db_.run(work);
}

QCoro::Task<std::optional<qint64>> AppSettingsDao::getIntValue(QString key)
{
    const std::optional<QString> text = co_await getValue(key);
    co_return text ? parseInt(*text) : std::nullopt;
}

QCoro::Task<void> AppSettingsDao::setIntValue(QString key, qint64 value) { co_await setValue(key, intText(value)); }

QCoro::Task<bool> AppSettingsDao::getBoolValue(QString key)
{
    const std::optional<QString> text = co_await getValue(key);
    // A missing key and a stored "false" look the same to the caller; use getValue() to tell them
    // apart.
    co_return text && parseBool(*text);
}

QCoro::Task<void> AppSettingsDao::setBoolValue(QString key, bool value) { co_await setValue(key, boolText(value)); }

QCoro::Task<std::optional<QDateTime>> AppSettingsDao::getDateTimeValue(QString key)
{
    const std::optional<QString> text = co_await getValue(key);
    co_return text ? parseDateTime(*text) : std::nullopt;
}

QCoro::Task<void> AppSettingsDao::setDateTimeValue(QString key, QDateTime value)
{
    co_await setValue(key, dateTimeText(value));
}

QString AppSettingsDao::intText(qint64 value) { return QString::number(value); }

// Accepts blanks around the number and a sign: " 42 " gives 42, while "", "4.2" and "0x10" give
// nullopt. 9223372036854775808, one above the largest qint64, passes the pattern but fails the
// conversion.
std::optional<qint64> AppSettingsDao::parseInt(const QString& text)
{
    static const QRegularExpression decimal(QStringLiteral("^\\s*[+-]?[0-9]+\\s*$"));
    if (!decimal.match(text).hasMatch())
        return std::nullopt;
    bool ok = false;
    const qint64 value = text.trimmed().toLongLong(&ok, 10); // fails outside 64 bits
    return ok ? std::optional<qint64>(value) : std::nullopt;
}

QString AppSettingsDao::boolText(bool value) { return value ? QStringLiteral("true") : QStringLiteral("false"); }

// Ignores case but does not trim: "TRUE" is true, while "1", "yes" and " true" are false.
bool AppSettingsDao::parseBool(const QString& text) { return text.toLower() == QLatin1String("true"); }

QString AppSettingsDao::dateTimeText(const QDateTime& value)
{
    // The empty text matches no date in parseDateTime(), so an invalid value reads back as
    // nullopt.
    if (!value.isValid())
        return {};
    // Local times are written without a zone and read back as local, so they keep the clock
    // reading rather than the instant if the system's zone changes. 14:30 at +02:00 is not local
    // time here and is written as 12:30:00.000Z.
    const bool local = value.timeSpec() == Qt::LocalTime;
    // A date-time in another zone is written as the same instant in UTC.
    const QDateTime shown = local ? value : value.toUTC();
    QString text = shown.date().toString(QStringLiteral("yyyy-MM-dd")) + QLatin1Char('T')
                   + shown.time().toString(QStringLiteral("HH:mm:ss.zzz"));
    if (!local)
        text += QLatin1Char('Z');
    return text;
}

std::optional<QDateTime> AppSettingsDao::parseDateTime(const QString& text)
{
    // ISO 8601: date, "T" or a blank, time with an optional fraction of any
    // length, and an optional zone ("Z", "+HH:MM", "+HHMM", "+HH").
    static const QRegularExpression iso(QStringLiteral(
        "^\\s*([+-]?\\d{4,6})-(\\d{2})-(\\d{2})"
        "(?:[T ](\\d{2}):?(\\d{2})(?::?(\\d{2})(?:[.,](\\d+))?)?)?"
        "\\s*(Z|z|[+-]\\d{2}(?::?\\d{2})?)?\\s*$"));
    const QRegularExpressionMatch m = iso.match(text);
    if (!m.hasMatch())
        return std::nullopt;
    // The pattern checks only the digit counts; QDate refuses days that do not exist, such as
    // 2023-02-30.
    const QDate date(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    if (!date.isValid())
        return std::nullopt;
    int msecs = 0;
    // Padding and cutting to three digits gives milliseconds: "5" becomes "5000", then 500;
    // "123456" becomes 123, cut and not rounded.
    if (!m.captured(7).isEmpty())
        msecs = (m.captured(7) + QStringLiteral("000")).left(3).toInt();
    // Groups that did not match are empty and convert to 0, so a date alone means midnight and
    // "10:15" means 10:15:00.
    const QTime time(m.captured(4).toInt(), m.captured(5).toInt(), m.captured(6).toInt(), msecs);
    if (!m.captured(4).isEmpty() && !time.isValid())
        return std::nullopt;
    const QString zone = m.captured(8);
    if (zone.isEmpty())
        return QDateTime(date, time, Qt::LocalTime);
    if (zone.compare(QLatin1String("Z"), Qt::CaseInsensitive) == 0)
        return QDateTime(date, time, Qt::UTC);
    // Without sign and colon, "+05:30" and "+0530" both become "0530"; "+05" becomes "05" and gets
    // 0 minutes.
    QString digits = zone.mid(1);
    digits.remove(QLatin1Char(':'));
    const int hours = digits.left(2).toInt();
    const int minutes = digits.size() >= 4 ? digits.mid(2, 2).toInt() : 0;
    if (hours > 23 || minutes > 59)
        return std::nullopt;
    // For "-03:30" this is -(3 * 3600 + 30 * 60) = -12600 seconds, so 10:00 is returned as 13:30
    // UTC.
    const int offset = (hours * 3600 + minutes * 60) * (zone.startsWith(QLatin1Char('-')) ? -1 : 1);
    // The instant, as a UTC date-time (the stored text named its own offset).
    return QDateTime(date, time, Qt::OffsetFromUTC, offset).toUTC();
}

namespace {

// A LIKE pattern for the keys that begin with `prefix`, its "_" and "%" taken literally.
QString prefixPattern(const QString& prefix)
{
    QString pattern = prefix;
    // Backslashes must be doubled first; done later, this would also double the ones added before
    // "%" and "_". The prefix "a_b" ends up as "a\_b%".
    pattern.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    pattern.replace(QLatin1Char('%'), QStringLiteral("\\%"));
    pattern.replace(QLatin1Char('_'), QStringLiteral("\\_"));
    // Added after the escaping, so it stays the one wildcard. An empty prefix gives "%" alone,
    // which matches every key, also for the delete below.
    pattern += QLatin1Char('%');
    return pattern;
}

} // namespace

int AppSettingsDao::deleteKeysWithPrefixIn(Connection& c, const QString& prefix)
{
    // The ESCAPE character must stay the one that prefixPattern() inserts; the doubled backslash
    // is a single one in the SQL.
    return c.execute(QStringLiteral("DELETE FROM app_settings WHERE key LIKE ? ESCAPE '\\'"), {prefixPattern(prefix)});
}

bool AppSettingsDao::anyWithPrefixIn(Connection& c, const QString& prefix)
{
    // SELECT EXISTS yields one row holding 0 or 1 even when no key matches, so the scalar is read
    // without a check for a missing row.
    return c.scalar(QStringLiteral("SELECT EXISTS (SELECT 1 FROM app_settings WHERE key LIKE ? ESCAPE '\\')"),
                    {prefixPattern(prefix)})
        ->toInt64()
        != 0;
}

QList<std::pair<QString, QString>> AppSettingsDao::valuesWithPrefixIn(Connection& c, const QString& prefix)
{
    QList<std::pair<QString, QString>> out;
    // The column positions used below follow the order in this SELECT: key at 0, value at 1.
    for (const SqlRow& row : c.select(QStringLiteral("SELECT key, value FROM app_settings WHERE key LIKE ? ESCAPE '\\' "
                                                     "ORDER BY key"),
                                      {prefixPattern(prefix)}))
        out.append({row.at(0).toString(), row.at(1).toString()});
    return out;
}
