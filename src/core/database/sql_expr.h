/*
 * Builds the WHERE, ORDER BY and LIMIT parts of a select as SQL text with the values to bind kept
 * beside it. A ColumnRef turns a comparison into an SqlExpr, the logical operators join such
 * expressions, and a Query gathers the condition, the orderings and the limit. The values stay in
 * the order of their question marks, since they are matched by position. An empty SqlExpr means
 * that there is no condition.
 */
#pragma once

#include "core/database/sql_value.h"

#include <QList>
#include <QString>

#include <optional>

// A condition of a WHERE clause: SQL text made only of quoted column names
// and placeholders, and the values bound to those placeholders. Built from a
// table declaration's columns (Table::col), never from user input.
class SqlExpr
{
public:
    SqlExpr() = default; // no condition
    // The arguments must match the question marks in the text in number and order; nothing here
    // checks that.
    explicit SqlExpr(QString sql, SqlArgs args = {}) : sql_(std::move(sql)), args_(std::move(args)) {}

    bool isEmpty() const { return sql_.isEmpty(); }
    const QString& sql() const { return sql_; }
    const SqlArgs& args() const { return args_; }

    // Overloaded && and || do not short-circuit: both operands are built, even when the left one
    // is empty.
    friend SqlExpr operator&&(const SqlExpr& a, const SqlExpr& b) { return combine(a, b, QStringLiteral(" AND ")); }
    friend SqlExpr operator||(const SqlExpr& a, const SqlExpr& b) { return combine(a, b, QStringLiteral(" OR ")); }
    friend SqlExpr operator!(const SqlExpr& a)
    {
        // The parentheses make NOT cover the whole expression, as in NOT (a = ? OR b = ?).
        // Negating no condition still gives no condition, not one that matches nothing.
        return a.isEmpty() ? a : SqlExpr(QStringLiteral("NOT (") + a.sql_ + QLatin1Char(')'), a.args_);
    }

private:
    // An empty side drops out, so a condition can be built up from a default SqlExpr. Otherwise
    // both sides get parentheses, so an OR keeps its meaning inside an AND: a = ? OR b = ? joined
    // with c = ? gives (a = ? OR b = ?) AND (c = ?), with the values in the order a, b, c.
    static SqlExpr combine(const SqlExpr& a, const SqlExpr& b, const QString& op)
    {
        if (a.isEmpty())
            return b;
        if (b.isEmpty())
            return a;
        return SqlExpr(QLatin1Char('(') + a.sql_ + QLatin1Char(')') + op + QLatin1Char('(') + b.sql_ + QLatin1Char(')'),
                       a.args_ + b.args_);
    }

    QString sql_;
    SqlArgs args_;
};

struct OrderTerm {
    QString sql;
};

// A column of a declared table, as used in conditions and orderings.
class ColumnRef
{
public:
    // The name goes into the SQL text as it is, so it must arrive quoted.
    explicit ColumnRef(QString quotedName) : name_(std::move(quotedName)) {}

    const QString& sql() const { return name_; }

    // Equality with null reads as IS NULL, so an optional argument filters as expected.
    SqlExpr operator==(const SqlValue& v) const { return v.isNull() ? isNull() : compare(QStringLiteral(" = ?"), v); }
    // With a value that is not null, rows whose column is null do not match either, because SQL's
    // <> yields null for them.
    SqlExpr operator!=(const SqlValue& v) const
    {
        return v.isNull() ? isNotNull() : compare(QStringLiteral(" <> ?"), v);
    }
    // The ordering comparisons and like have no special case for null: a null is bound as it is,
    // and the comparison then matches no row.
    SqlExpr operator<(const SqlValue& v) const { return compare(QStringLiteral(" < ?"), v); }
    SqlExpr operator<=(const SqlValue& v) const { return compare(QStringLiteral(" <= ?"), v); }
    SqlExpr operator>(const SqlValue& v) const { return compare(QStringLiteral(" > ?"), v); }
    SqlExpr operator>=(const SqlValue& v) const { return compare(QStringLiteral(" >= ?"), v); }
    SqlExpr like(const SqlValue& pattern) const { return compare(QStringLiteral(" LIKE ?"), pattern); }
    SqlExpr isNull() const { return SqlExpr(name_ + QStringLiteral(" IS NULL")); }
    SqlExpr isNotNull() const { return SqlExpr(name_ + QStringLiteral(" IS NOT NULL")); }

    // IN over a list of values; an empty list matches no row.
    SqlExpr in(const SqlArgs& values) const { return inList(values, false); }
    SqlExpr notIn(const SqlArgs& values) const { return inList(values, true); }
    template <class T>
    SqlExpr in(const QList<T>& values) const
    {
        return inList(toArgs(values), false);
    }
    template <class T>
    SqlExpr notIn(const QList<T>& values) const
    {
        return inList(toArgs(values), true);
    }

    OrderTerm asc() const { return {name_ + QStringLiteral(" ASC")}; }
    OrderTerm desc() const { return {name_ + QStringLiteral(" DESC")}; }

private:
    SqlExpr compare(const QString& op, const SqlValue& v) const { return SqlExpr(name_ + op, {v}); }
    // Writes one mark for each value, so three values give IN (?, ?, ?). An empty list becomes a
    // constant condition with nothing to bind: 0 for in, 1 for notIn.
    SqlExpr inList(const SqlArgs& values, bool negate) const
    {
        if (values.isEmpty())
            return SqlExpr(negate ? QStringLiteral("1") : QStringLiteral("0"));
        QString sql = name_ + (negate ? QStringLiteral(" NOT IN (") : QStringLiteral(" IN ("));
        for (qsizetype i = 0; i < values.size(); ++i)
            sql += i == 0 ? QStringLiteral("?") : QStringLiteral(", ?");
        sql += QLatin1Char(')');
        return SqlExpr(sql, values);
    }
    template <class T>
    static SqlArgs toArgs(const QList<T>& values)
    {
        SqlArgs args;
        args.reserve(values.size());
        for (const T& v : values)
            args.append(SqlValue(v));
        return args;
    }

    QString name_;
};

// WHERE, ORDER BY and LIMIT of a typed select.
class Query
{
public:
    Query() = default;
    Query(SqlExpr where) : where_(std::move(where)) {}

    // Repeated calls narrow the result, since each condition is joined to the earlier ones with
    // AND.
    Query& where(SqlExpr condition)
    {
        where_ = where_ && condition;
        return *this;
    }
    // Terms add up; the first one given is the main sort key.
    Query& orderBy(OrderTerm term)
    {
        order_.append(std::move(term));
        return *this;
    }
    // A later call replaces both numbers, so leaving out the offset sets it back to 0.
    Query& limit(qint64 count, qint64 offset = 0)
    {
        limit_ = count;
        offset_ = offset;
        return *this;
    }

    const SqlExpr& condition() const { return where_; }
    const QList<OrderTerm>& ordering() const { return order_; }
    std::optional<qint64> limitCount() const { return limit_; }
    qint64 offset() const { return offset_; }

private:
    SqlExpr where_;
    QList<OrderTerm> order_;
    std::optional<qint64> limit_;
    qint64 offset_ = 0;
};
