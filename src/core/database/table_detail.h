/*
 * Joins typed struct fields to SQL statements that know nothing of their types. A Table keeps its
 * columns as ColumnBase pointers and loops over them; each virtual call lands in a ColumnImpl,
 * which reaches the field or slot through a member pointer and passes the value to the
 * table_detail functions, where the field type picks the overload or traits at compile time.
 * Writes end in SqlTraits::bind and reads in SqlTraits::read, with the nulls of optional fields
 * settled before either. Columns hold no row data, so the caller passes in the row or companion.
 */
#pragma once

// Internals of the generic table layer (core/database/table.h): how field
// types map to SQL, how a column binds, reads and prints its field. Include
// table.h, not this file.

#include "core/database/database_exception.h"
#include "core/database/sql_value.h"
#include "core/database/statement.h"
#include "core/database/table_base.h"
#include "core/database/value.h"

#include <QByteArray>
#include <QDateTime>
#include <QHashFunctions>
#include <QJsonValue>
#include <QString>

#include <bitset>
#include <optional>
#include <string_view>
#include <type_traits>

namespace table_detail {

// Declared without a body, so a field type that has no specialization below fails to compile
// instead of being stored in some default form.
template <class T>
struct SqlTraits;

template <>
struct SqlTraits<int> {
    static constexpr const char* type = "INTEGER";
    static void bind(Statement& s, int i, int v) { s.bind(i, qint64(v)); }
    static int read(const Statement& s, int c) { return int(s.int64(c)); }
};
template <>
struct SqlTraits<qint64> {
    static constexpr const char* type = "INTEGER";
    static void bind(Statement& s, int i, qint64 v) { s.bind(i, v); }
    static qint64 read(const Statement& s, int c) { return s.int64(c); }
};
template <>
struct SqlTraits<bool> {
    static constexpr const char* type = "INTEGER";
    // Writes exactly 0 or 1, which is what the automatic CHECK of boolean columns accepts; reading
    // takes any non-zero number as true.
    static void bind(Statement& s, int i, bool v) { s.bind(i, qint64(v ? 1 : 0)); }
    static bool read(const Statement& s, int c) { return s.int64(c) != 0; }
};
template <>
struct SqlTraits<double> {
    static constexpr const char* type = "REAL";
    static void bind(Statement& s, int i, double v) { s.bind(i, v); }
    static double read(const Statement& s, int c) { return s.real(c); }
};
template <>
struct SqlTraits<QString> {
    static constexpr const char* type = "TEXT";
    static void bind(Statement& s, int i, const QString& v) { s.bind(i, v); }
    static QString read(const Statement& s, int c) { return s.text(c); }
};
template <>
struct SqlTraits<QByteArray> {
    static constexpr const char* type = "BLOB";
    static void bind(Statement& s, int i, const QByteArray& v) { s.bind(i, v); }
    static QByteArray read(const Statement& s, int c) { return s.blob(c); }
};
template <>
struct SqlTraits<QDateTime> {
    static constexpr const char* type = "INTEGER";
    static void bind(Statement& s, int i, const QDateTime& v) { s.bind(i, v); }
    // The stored number counts seconds, not milliseconds: 60 reads back as one minute past the
    // epoch, expressed in local time.
    static QDateTime read(const Statement& s, int c) { return QDateTime::fromSecsSinceEpoch(s.int64(c)); }
};

template <class T>
struct ColumnType {
    using Base = T;
    static constexpr bool nullable = false;
};
// Chosen for optional fields: std::optional<QString> gives Base QString and nullable true, so
// column() declares it TEXT without NOT NULL, and the traits of QString serve both forms.
template <class T>
struct ColumnType<std::optional<T>> {
    using Base = T;
    static constexpr bool nullable = true;
};

template <class T>
inline void bindValue(Statement& s, int index, const T& v)
{
    using Traits = ColumnType<T>;
    // The branch not taken is never instantiated, which is why `*v` may stand here although a
    // plain int or QString could not be dereferenced that way. Parameter indexes count from 1,
    // while the result columns in readValue count from 0.
    if constexpr (Traits::nullable) {
        if (v)
            SqlTraits<typename Traits::Base>::bind(s, index, *v);
        else
            s.bindNull(index);
    } else {
        SqlTraits<T>::bind(s, index, v);
    }
}

// [[noreturn]] lets the non-nullable branch of readValue end without returning a T.
[[noreturn]] void throwNullInNotNull(const QString& table, const QString& column);

template <class T>
inline T readValue(const Statement& s, int c, const QString& table, const QString& column)
{
    using Traits = ColumnType<T>;
    // Null is tested before the typed read, so a null in a NOT NULL column is reported with its
    // table and column rather than turning into a 0 or an empty text.
    if (s.isNull(c)) {
        if constexpr (Traits::nullable)
            return std::nullopt;
        else
            throwNullInNotNull(table, column);
    }
    return SqlTraits<typename Traits::Base>::read(s, c);
}

// Which columns a statement writes: one bit per column, in declaration order.
using ColumnMask = std::bitset<128>;


// --- Text, JSON and hash forms of field values --------------------------
// Date-times are milliseconds since the epoch in JSON and ISO text in text
// forms; an empty optional is null in both.

inline QString text(int v) { return QString::number(v); }
inline QString text(qint64 v) { return QString::number(v); }
// The default format keeps six significant digits, so 1234567.0 prints as 1.23457e+06; the JSON
// form carries the double itself.
inline QString text(double v) { return QString::number(v); }
inline QString text(bool v) { return v ? QStringLiteral("true") : QStringLiteral("false"); }
inline QString text(const QString& v) { return v; }
inline QString text(const QByteArray& v) { return QString::fromLatin1(v.toBase64()); }
inline QString text(const QDateTime& v) { return v.toString(Qt::ISODate); }
template <class T>
QString text(const std::optional<T>& v)
{
    // The plain overloads have to be declared above this template: argument-dependent lookup does
    // not search table_detail for an int or a QString. The same holds for slotText and for the
    // optional form of json.
    return v ? text(*v) : QStringLiteral("null");
}
// A companion's slot: present with its value, or absent.
template <class T>
QString slotText(const Value<T>& v)
{
    return v.present() ? QStringLiteral("Value(") + text(v.value()) + QLatin1Char(')') : QStringLiteral("Value.absent()");
}

inline QJsonValue json(int v) { return QJsonValue(v); }
inline QJsonValue json(qint64 v) { return QJsonValue(v); }
inline QJsonValue json(double v) { return QJsonValue(v); }
inline QJsonValue json(bool v) { return QJsonValue(v); }
inline QJsonValue json(const QString& v) { return QJsonValue(v); }
inline QJsonValue json(const QByteArray& v) { return QJsonValue(QString::fromLatin1(v.toBase64())); }
// An invalid date-time has no instant, so it becomes a JSON null, like an empty optional.
inline QJsonValue json(const QDateTime& v) { return v.isValid() ? QJsonValue(v.toMSecsSinceEpoch()) : QJsonValue(); }
template <class T>
QJsonValue json(const std::optional<T>& v)
{
    return v ? json(*v) : QJsonValue(QJsonValue::Null);
}

// Equal values hash equally (date-times by their instant, as operator== compares them).
template <class T>
size_t hash(const T& v, size_t seed)
{
    // Two date-times in different zones but at the same instant give the same number here. Invalid
    // ones share -1, which is also the millisecond before the epoch; that is only a collision, and
    // equal hashes do not claim equal values.
    if constexpr (std::is_same_v<T, QDateTime>)
        return qHashMulti(seed, v.isValid() ? v.toMSecsSinceEpoch() : qint64(-1));
    else
        return qHashMulti(seed, v);
}
template <class T>
size_t hash(const std::optional<T>& v, size_t seed)
{
    // Mixing in 1 or 0 first keeps an empty optional apart from one holding 0: the former adds a
    // single 0 to the seed, the latter a 1 and then a 0.
    return v ? hash(*v, qHashMulti(seed, 1)) : qHashMulti(seed, 0);
}

// The name of a row or companion type as written in its declaration, for
// the text forms ("BrandDbEntity(localId: 1, ...)").
template <class T>
QString typeName()
{
#if defined(_MSC_VER)
    std::string_view f = __FUNCSIG__; // "... typeName<struct X>(void)"
    // 9 is the length of "typeName<". The search for ">(" runs from the end, so a template type
    // with its own angle brackets is kept whole.
    const auto begin = f.find("typeName<") + 9;
    std::string_view name = f.substr(begin, f.rfind(">(") - begin);
    for (std::string_view prefix : {"struct ", "class "})
        if (name.substr(0, prefix.size()) == prefix)
            name.remove_prefix(prefix.size());
#else
    std::string_view f = __PRETTY_FUNCTION__; // "... [with T = X]" (GCC), "... [T = X]" (Clang)
    const auto begin = f.find("T = ") + 4;
    // The name stops at ";" when GCC lists further substitutions after T, otherwise at the closing
    // "]".
    std::string_view name = f.substr(begin, f.find_first_of(";]", begin) - begin);
#endif
    return QString::fromUtf8(name.data(), qsizetype(name.size()));
}

} // namespace table_detail

// Hides the field type T, so that one list can hold the columns of a row whatever their types.
template <class Row, class Comp>
class ColumnBase
{
public:
    virtual ~ColumnBase() = default;
    virtual void bindRow(Statement& s, int index, const Row& row) const = 0;
    virtual bool isPresent(const Comp& comp) const = 0;
    // Present with null: an empty optional, or a null text, blob or date-time.
    virtual bool isPresentNull(const Comp& comp) const = 0;
    // Call it only for a present slot; Table does so by testing the mask it built from isPresent.
    virtual void bindCompanion(Statement& s, int index, const Comp& comp) const = 0;
    virtual void read(const Statement& s, int column, Row& row, const QString& table) const = 0;
    virtual void copyToCompanion(const Row& row, Comp& comp) const = 0;
    // Serves comparisons and null tests: updateRow builds its primary key condition from it, and
    // toCompanionWithoutNulls asks it which fields to skip.
    virtual SqlValue rowValue(const Row& row) const = 0;
    virtual QString rowText(const Row& row) const = 0;
    virtual QString companionText(const Comp& comp) const = 0;
    virtual QJsonValue rowJson(const Row& row) const = 0;
    // Takes the hash so far and returns it with this field mixed in, so the result depends on the
    // order of the columns.
    virtual size_t rowHash(const Row& row, size_t seed) const = 0;

    // Table stores pointers to this member, so it must stay at its address for as long as the
    // table lives; the shared pointers in the table see to that. ColumnDef fills in the default,
    // check and reference after construction.
    ColumnInfo info;
};

template <class Row, class Comp, class T>
class ColumnImpl final : public ColumnBase<Row, Comp>
{
public:
    ColumnImpl(T Row::*field, Value<T> Comp::*slot) : field(field), slot(slot) {}

    void bindRow(Statement& s, int index, const Row& row) const override
    {
        table_detail::bindValue(s, index, row.*field);
    }
    bool isPresent(const Comp& comp) const override { return (comp.*slot).present(); }
    bool isPresentNull(const Comp& comp) const override
    {
        const Value<T>& v = comp.*slot;
        // Absence is ruled out before value() is read. After that the type decides: a present
        // empty optional or a null QString counts as null, an empty but non-null QString does not,
        // and numbers and bools cannot be null.
        if (!v.present())
            return false;
        if constexpr (table_detail::ColumnType<T>::nullable)
            return !v.value().has_value();
        else if constexpr (std::is_same_v<T, QString> || std::is_same_v<T, QByteArray>)
            return v.value().isNull();
        else if constexpr (std::is_same_v<T, QDateTime>)
            return !v.value().isValid();
        else
            return false;
    }
    void bindCompanion(Statement& s, int index, const Comp& comp) const override
    {
        table_detail::bindValue(s, index, (comp.*slot).value());
    }
    void read(const Statement& s, int column, Row& row, const QString& table) const override
    {
        // `this->` is required because info belongs to a base class that depends on the template
        // parameters, where an unqualified name is not looked up.
        row.*field = table_detail::readValue<T>(s, column, table, this->info.name);
    }
    // Wrapping makes the slot present even when the field is an empty optional, so writing the
    // companion sets that column to NULL.
    void copyToCompanion(const Row& row, Comp& comp) const override { comp.*slot = Value<T>(row.*field); }
    SqlValue rowValue(const Row& row) const override { return SqlValue(row.*field); }
    QString rowText(const Row& row) const override { return table_detail::text(row.*field); }
    QString companionText(const Comp& comp) const override { return table_detail::slotText(comp.*slot); }
    QJsonValue rowJson(const Row& row) const override { return table_detail::json(row.*field); }
    size_t rowHash(const Row& row, size_t seed) const override { return table_detail::hash(row.*field, seed); }

    // Public because Table::col finds a column by casting to ColumnImpl with the exact T and
    // comparing this pointer; a qint64 field is never matched against an int column.
    T Row::*field;
    Value<T> Comp::*slot;
};
