#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

#include <cstdint>
#include <optional>
#include <type_traits>
#include <variant>

// One value bound to, or read from, an SQL statement: null, integer, real,
// text or blob. Booleans are stored as 0 or 1 and date-times as whole seconds
// since 1970-01-01 UTC, like every column of the local database.
class SqlValue
{
public:
    using Storage = std::variant<std::monostate, qint64, double, QString, QByteArray>;

    SqlValue() = default;
    // Out of line: GCC, inlining the variant's move into a list, takes the
    // text it holds for one it may not have set and warns at every caller.
    SqlValue(const SqlValue& other);
    SqlValue(SqlValue&& other) noexcept;
    SqlValue& operator=(const SqlValue& other);
    SqlValue& operator=(SqlValue&& other) noexcept;
    ~SqlValue();
    SqlValue(std::nullptr_t) {}
    SqlValue(std::nullopt_t) {}
    SqlValue(int v) : v_(qint64(v)) {}
    SqlValue(long v) : v_(qint64(v)) {}
    SqlValue(long long v) : v_(qint64(v)) {}
    SqlValue(unsigned v) : v_(qint64(v)) {}
    SqlValue(bool v) : v_(qint64(v ? 1 : 0)) {}
    SqlValue(double v) : v_(v) {}
    SqlValue(const QString& v) : v_(v) {}
    SqlValue(QString&& v) : v_(std::move(v)) {}
    SqlValue(const char* v) : v_(QString::fromUtf8(v)) {} // not the bool conversion
    SqlValue(const char16_t* v) : v_(QString::fromUtf16(v)) {}
    SqlValue(QLatin1String v) : v_(QString(v)) {}
    SqlValue(const QByteArray& v) : v_(v) {}
    // Whole seconds since the epoch; an invalid date-time is null.
    SqlValue(const QDateTime& v)
    {
        if (v.isValid())
            v_ = qint64(v.toSecsSinceEpoch());
    }
    template <class T>
    SqlValue(const std::optional<T>& v)
    {
        if (v)
            *this = SqlValue(*v);
    }

    bool isNull() const { return std::holds_alternative<std::monostate>(v_); }
    bool isInteger() const { return std::holds_alternative<qint64>(v_); }
    bool isReal() const { return std::holds_alternative<double>(v_); }
    bool isText() const { return std::holds_alternative<QString>(v_); }
    bool isBlob() const { return std::holds_alternative<QByteArray>(v_); }

    // Conversions in the manner of SQLite's own (text to number, number to text).
    qint64 toInt64() const;
    double toDouble() const;
    QString toString() const;
    QByteArray toByteArray() const;
    std::optional<qint64> toOptionalInt64() const;
    std::optional<QString> toOptionalString() const;

    const Storage& storage() const { return v_; }
    bool operator==(const SqlValue& other) const = default;

private:
    Storage v_;
};

using SqlArgs = QList<SqlValue>;

// One row of a hand-written query, by column position and by column name.
struct SqlRow {
    QStringList columns;
    QList<SqlValue> values;

    const SqlValue& at(int i) const { return values.at(i); }
    // The value of the named column; null when there is no such column.
    SqlValue value(const QString& column) const;

    bool operator==(const SqlRow&) const = default;
};
