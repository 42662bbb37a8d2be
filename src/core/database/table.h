#pragma once

// The generic table layer. A table is declared once, as a row struct, a
// companion (partial row, every field a Value<T>) and a column list of member
// pointers; INSERT, UPSERT, UPDATE from a companion, DELETE and SELECT are all
// built from that declaration. The table's header declares it and one source
// of its library defines it, so its column list is compiled once rather than
// in every unit that includes the header:
//
//   extern const Table<SellDbEntity, SellsTableCompanion> sellsTable;   // sells_table.h
//   const Table<SellDbEntity, SellsTableCompanion> sellsTable{"sells_table", {   // sells_table.cpp
//       column("local_id", "localId", &SellDbEntity::localId, &SellsTableCompanion::localId, kPrimaryKeyAuto),
//       column("invoice_no", "invoiceNo", &SellDbEntity::invoiceNo, &SellsTableCompanion::invoiceNo),
//   }};
//
// Nothing may read a table while globals are being made (another source's
// global could be made first): values computed from a table are made in the
// table's own source, after it.
//
// Each column names its SQL column and its property once; the text form
// ("SellDbEntity(localId: 1, invoiceNo: A-1)"), the JSON form and the hash of
// rows, and the text form of companions, come from the list too, so a table
// is its column list and nothing more.
//
// SQL types come from the field types (integers, bool, QDateTime: INTEGER;
// double: REAL; QString: TEXT; QByteArray: BLOB); std::optional fields are
// nullable, every other column is NOT NULL. Booleans get a CHECK (0 or 1) and
// date-times are stored as whole seconds since 1970-01-01 UTC, read back as
// local date-times.
//
// Every function here runs on the database worker, with the Connection that
// AppDatabase::run hands out.

#include "core/database/connection.h"
#include "core/database/database_exception.h"
#include "core/database/sql_expr.h"
#include "core/database/statement.h"
#include "core/database/table_base.h"
#include "core/database/table_detail.h"
#include "core/database/value.h"

#include <QDateTime>
#include <QJsonObject>
#include <QStringList>

#include <array>
#include <initializer_list>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <unordered_map>
#include <vector>

enum ColumnFlag : unsigned {
    kNoFlags = 0,
    kPrimaryKey = 1u << 0,
    kAutoIncrement = 1u << 1,
    kPrimaryKeyAuto = kPrimaryKey | kAutoIncrement,
    kUnique = 1u << 2,
};

enum class InsertMode {
    Insert,          // a conflict fails the statement
    InsertOrReplace, // a conflicting row is replaced whole
    InsertOrIgnore,  // a conflicting row is kept, the new one dropped
    Upsert,          // a row with the same primary key gets the given columns
};



// One entry of a column list, with the optional parts of its definition.
template <class Row, class Comp>
class ColumnDef
{
public:
    explicit ColumnDef(std::shared_ptr<ColumnBase<Row, Comp>> impl) : impl_(std::move(impl)) {}

    // DEFAULT (<expression>): an SQL constant or expression of the declaration.
    ColumnDef withDefault(const QString& sqlExpression) const
    {
        impl_->info.defaultSql = sqlExpression;
        return *this;
    }
    // CHECK (<condition>) besides the automatic one of boolean columns.
    ColumnDef check(const QString& sqlCondition) const
    {
        impl_->info.check = sqlCondition;
        return *this;
    }
    // REFERENCES <table> (<column>) [ON DELETE <action>]. Foreign keys are not
    // enforced; a delete in the parent table also announces this table as changed.
    ColumnDef references(const QString& table, const QString& column,
                         const QString& onDelete = QStringLiteral("CASCADE")) const
    {
        impl_->info.reference = TableReference{impl_->info.name, table, column, onDelete};
        return *this;
    }

    const std::shared_ptr<ColumnBase<Row, Comp>>& impl() const { return impl_; }

private:
    std::shared_ptr<ColumnBase<Row, Comp>> impl_;
};

// `name` is the SQL column, `property` the field's name in the text and JSON forms.
template <class Row, class Comp, class T>
ColumnDef<Row, Comp> column(const char* name, const char* property, T Row::*field, Value<T> Comp::*slot,
                            unsigned flags = kNoFlags)
{
    using Traits = table_detail::ColumnType<T>;
    auto impl = std::make_shared<ColumnImpl<Row, Comp, T>>(field, slot);
    ColumnInfo& info = impl->info;
    info.name = QString::fromUtf8(name);
    info.property = QString::fromUtf8(property);
    info.sqlType = QString::fromLatin1(table_detail::SqlTraits<typename Traits::Base>::type);
    info.notNull = !Traits::nullable;
    info.primaryKey = flags & kPrimaryKey;
    info.autoIncrement = flags & kAutoIncrement;
    info.unique = flags & kUnique;
    info.isBool = std::is_same_v<typename Traits::Base, bool>;
    return ColumnDef<Row, Comp>(std::move(impl));
}

struct TableOptions {
    // A primary key over several columns (a table constraint).
    QStringList primaryKey;
    // UNIQUE (...) table constraints.
    QList<QStringList> uniqueKeys;
};

namespace table_detail {
// The non-template parts of SQL building, shared by every table.
QString createTableSql(const QString& table, const QList<const ColumnInfo*>& columns, const TableOptions& options);
QString insertSql(const QString& table, const QList<const ColumnInfo*>& columns, const ColumnMask& mask,
                  InsertMode mode, const QStringList& conflictTarget, bool returningRowId);
QString updateSql(const QString& table, const QList<const ColumnInfo*>& columns, const ColumnMask& mask);
QString appendQuery(QString sql, const Query& query, SqlArgs& args);
} // namespace table_detail

template <class Row, class Comp>
class Table : public TableBase
{
public:
    using RowType = Row;
    using CompanionType = Comp;

    Table(QString name, std::initializer_list<ColumnDef<Row, Comp>> columns, TableOptions options = {})
        : TableBase(std::move(name)), options_(std::move(options))
    {
        for (const auto& c : columns) {
            columns_.push_back(c.impl());
            infos_.append(&c.impl()->info);
        }
        if (columns_.size() > table_detail::ColumnMask().size())
            throw std::logic_error("too many columns in table " + this->name().toStdString());
        QStringList names;
        for (const ColumnInfo* info : infos_) {
            names.append(quoteIdentifier(info->name));
            if (info->primaryKey)
                primaryKey_.append(info->name);
        }
        if (!options_.primaryKey.isEmpty())
            primaryKey_ = options_.primaryKey;
        selectList_ = names.join(QStringLiteral(", "));
    }

    // --- Declaration -----------------------------------------------------

    QString createSql() const override { return table_detail::createTableSql(name(), infos_, options_); }
    QString addColumnSql(const QString& column) const override
    {
        const ColumnInfo& info = infoOf(column);
        return QStringLiteral("ALTER TABLE ") + quoteIdentifier(name()) + QStringLiteral(" ADD COLUMN ")
               + info.definitionSql(false);
    }
    QStringList columnNames() const override
    {
        QStringList names;
        for (const ColumnInfo* info : infos_)
            names.append(info->name);
        return names;
    }
    QList<TableReference> references() const override
    {
        QList<TableReference> refs;
        for (const ColumnInfo* info : infos_)
            if (info->reference)
                refs.append(*info->reference);
        return refs;
    }
    const QList<const ColumnInfo*>& columnInfos() const { return infos_; }
    const QStringList& primaryKey() const { return primaryKey_; }

    // The column of a row field, for conditions and orderings.
    template <class T>
    ColumnRef col(T Row::*field) const
    {
        for (const auto& c : columns_) {
            if (auto* impl = dynamic_cast<const ColumnImpl<Row, Comp, T>*>(c.get()); impl && impl->field == field)
                return ColumnRef(quoteIdentifier(c->info.name));
        }
        throw std::logic_error("field is not a column of table " + name().toStdString());
    }
    // The column of that name; throws std::logic_error when the table has none.
    ColumnRef col(const QString& column) const { return ColumnRef(quoteIdentifier(infoOf(column).name)); }

    // "t"."a", "t"."b", ... in declaration order (for hand-written joins).
    QString columnListSql(const QString& qualifier = {}) const
    {
        if (qualifier.isEmpty())
            return selectList_;
        QStringList parts;
        const QString prefix = quoteIdentifier(qualifier) + QLatin1Char('.');
        for (const ColumnInfo* info : infos_)
            parts.append(prefix + quoteIdentifier(info->name));
        return parts.join(QStringLiteral(", "));
    }

    // --- Rows and companions --------------------------------------------

    // Reads a row from the current result row, columns in declaration order
    // from `firstColumn`. A null in a NOT NULL column throws DataException.
    Row readRow(const Statement& s, int firstColumn = 0) const
    {
        Row row{};
        for (size_t i = 0; i < columns_.size(); ++i)
            columns_[i]->read(s, firstColumn + int(i), row, name());
        return row;
    }

    // "Row(property: value, ...)", every column in declaration order.
    QString text(const Row& row) const
    {
        QStringList parts;
        for (const auto& c : columns_)
            parts.append(c->info.property + QStringLiteral(": ") + c->rowText(row));
        return rowTypeName_ + QLatin1Char('(') + parts.join(QStringLiteral(", ")) + QLatin1Char(')');
    }
    // "Companion(property: Value(v), other: Value.absent(), ...)".
    QString text(const Comp& comp) const
    {
        QStringList parts;
        for (const auto& c : columns_)
            parts.append(c->info.property + QStringLiteral(": ") + c->companionText(comp));
        return companionTypeName_ + QLatin1Char('(') + parts.join(QStringLiteral(", ")) + QLatin1Char(')');
    }
    // {"property": value, ...}: date-times in milliseconds since the epoch, nulls as nulls.
    QJsonObject json(const Row& row) const
    {
        QJsonObject o;
        for (const auto& c : columns_)
            o.insert(c->info.property, c->rowJson(row));
        return o;
    }
    // Equal rows (operator==) hash equally.
    size_t hash(const Row& row, size_t seed = 0) const
    {
        for (const auto& c : columns_)
            seed = c->rowHash(row, seed);
        return seed;
    }

    // A companion with every column present.
    Comp toCompanion(const Row& row) const
    {
        Comp comp{};
        for (const auto& c : columns_)
            c->copyToCompanion(row, comp);
        return comp;
    }

    // A companion with every column present except the null ones, which stay
    // absent: written as an update, it keeps what those columns hold.
    Comp toCompanionWithoutNulls(const Row& row) const
    {
        Comp comp{};
        for (const auto& c : columns_)
            if (!c->rowValue(row).isNull())
                c->copyToCompanion(row, comp);
        return comp;
    }

    // The integrity check of a write. An insert must give every NOT NULL
    // column without a default (the row key aside); no write may set a NOT
    // NULL column to null. Throws DataException listing every failure under
    // its property, after "Sorry, <companion text> cannot be used for that because:".
    void validateIntegrity(const Comp& comp, bool isInsert) const
    {
        QString failures;
        for (const auto& c : columns_) {
            const ColumnInfo& info = c->info;
            if (c->isPresent(comp)) {
                if (info.notNull && c->isPresentNull(comp))
                    failures += QStringLiteral("\u2022 ") + info.property
                                + QStringLiteral(": This column is not nullable and doesn't have a default value. "
                                                 "Null fields thus can't be inserted.\n");
            } else if (isInsert && info.notNull && info.defaultSql.isEmpty() && !isRowKey(info)) {
                failures += QStringLiteral("\u2022 ") + info.property + QStringLiteral(": This value was required, but isn't present\n");
            }
        }
        if (!failures.isEmpty())
            throw DataException(QStringLiteral("Sorry, ") + text(comp) + QStringLiteral(" cannot be used for that because: \n")
                                + failures);
    }

    // Throws DataException naming the first NOT NULL column that an insert of
    // `comp` would leave without a value (no default, not the row key).
    void validateInsert(const Comp& comp) const
    {
        for (const auto& c : columns_) {
            const ColumnInfo& info = c->info;
            const bool rowKey = info.primaryKey && primaryKey_.size() == 1 && info.sqlType == QLatin1String("INTEGER");
            if (info.notNull && info.defaultSql.isEmpty() && !rowKey && !c->isPresent(comp))
                throw DataException(QStringLiteral("Missing value for the NOT NULL column \"%1\" of table \"%2\".")
                                        .arg(info.name, name()));
        }
    }

    // --- Statements -----------------------------------------------------

    QList<Row> select(Connection& c, const Query& query = {}) const
    {
        SqlArgs args;
        const QString sql = table_detail::appendQuery(
            QStringLiteral("SELECT ") + selectList_ + QStringLiteral(" FROM ") + quoteIdentifier(name()), query, args);
        Statement& s = c.cached(sql);
        s.bindAll(args);
        QList<Row> rows;
        while (s.step())
            rows.append(readRow(s));
        s.reset();
        return rows;
    }

    // The first row of the query, if any.
    std::optional<Row> selectOne(Connection& c, Query query = {}) const
    {
        if (!query.limitCount())
            query.limit(1);
        QList<Row> rows = select(c, query);
        if (rows.isEmpty())
            return std::nullopt;
        return std::move(rows.first());
    }

    qint64 count(Connection& c, const SqlExpr& where = {}) const
    {
        SqlArgs args;
        const QString sql = table_detail::appendQuery(
            QStringLiteral("SELECT COUNT(*) FROM ") + quoteIdentifier(name()), Query(where), args);
        Statement& s = c.cached(sql);
        s.bindAll(args);
        const qint64 n = s.step() ? s.int64(0) : 0;
        s.reset();
        return n;
    }

    // Writes the companion's present columns; absent ones take their defaults.
    // Answers the row id of the row written (for an upsert also when it
    // updated an existing row), or 0 when nothing was written.
    qint64 insert(Connection& c, const Comp& comp, InsertMode mode = InsertMode::Insert) const
    {
        const auto mask = maskOf(comp);
        const bool returning = mode == InsertMode::Upsert && !primaryKey_.isEmpty();
        Statement& s = c.cached(insertSqlFor(mask, mode, returning));
        bindCompanion(s, comp, mask);
        if (returning) {
            const qint64 id = s.step() ? s.int64(0) : 0;
            s.reset();
            return id;
        }
        return s.exec() > 0 ? c.lastInsertRowId() : 0;
    }
    qint64 upsert(Connection& c, const Comp& comp) const { return insert(c, comp, InsertMode::Upsert); }

    // Writes every column of the row.
    qint64 insertRow(Connection& c, const Row& row, InsertMode mode = InsertMode::Insert) const
    {
        Statement& s = c.cached(insertSqlFor(allColumns(), mode, false));
        bindRow(s, row);
        return s.exec() > 0 ? c.lastInsertRowId() : 0;
    }

    // A batch in one transaction (a savepoint inside an open one); companions
    // with the same present columns share one prepared statement.
    void insertAll(Connection& c, const QList<Comp>& comps, InsertMode mode = InsertMode::Insert) const
    {
        if (comps.isEmpty())
            return;
        c.transaction([&] {
            Statement* s = nullptr;
            table_detail::ColumnMask last;
            for (const Comp& comp : comps) {
                const auto mask = maskOf(comp);
                if (!s || mask != last) {
                    s = &c.cached(insertSqlFor(mask, mode, false));
                    last = mask;
                }
                bindCompanion(*s, comp, mask);
                s->exec();
            }
        });
    }

    // Every column of every row, one prepared statement, one transaction.
    void insertAllRows(Connection& c, const QList<Row>& rows, InsertMode mode = InsertMode::Insert) const
    {
        if (rows.isEmpty())
            return;
        c.transaction([&] {
            Statement& s = c.cached(insertSqlFor(allColumns(), mode, false));
            for (const Row& row : rows) {
                bindRow(s, row);
                s.exec();
            }
        });
    }

    // Sets the companion's present columns on the rows matching `where` (every
    // row when it is empty); answers the rows changed. Nothing present: no statement, 0.
    int update(Connection& c, const Comp& comp, const SqlExpr& where) const
    {
        const auto mask = maskOf(comp);
        if (mask.none())
            return 0;
        QString sql = updateSqlFor(mask);
        if (!where.isEmpty())
            sql += QStringLiteral(" WHERE ") + where.sql();
        Statement& s = c.cached(sql);
        const int next = bindCompanion(s, comp, mask);
        s.bindAll(where.args(), next);
        return s.exec();
    }

    // Writes every column of the row onto the stored row with the same primary key.
    int updateRow(Connection& c, const Row& row) const
    {
        if (primaryKey_.isEmpty())
            throw std::logic_error("table without primary key: " + name().toStdString());
        Comp comp = toCompanion(row);
        SqlExpr where;
        for (size_t i = 0; i < columns_.size(); ++i)
            if (primaryKey_.contains(infos_[qsizetype(i)]->name))
                where = where && (ColumnRef(quoteIdentifier(infos_[qsizetype(i)]->name)) == columns_[i]->rowValue(row));
        return update(c, comp, where);
    }

    int deleteWhere(Connection& c, const SqlExpr& where) const
    {
        QString sql = QStringLiteral("DELETE FROM ") + quoteIdentifier(name());
        if (!where.isEmpty())
            sql += QStringLiteral(" WHERE ") + where.sql();
        Statement& s = c.cached(sql);
        s.bindAll(where.args());
        return s.exec();
    }
    int deleteAll(Connection& c) const { return deleteWhere(c, {}); }

private:
    bool isRowKey(const ColumnInfo& info) const
    {
        return info.primaryKey && primaryKey_.size() == 1 && info.sqlType == QLatin1String("INTEGER");
    }

    const ColumnInfo& infoOf(const QString& column) const
    {
        for (const ColumnInfo* info : infos_)
            if (info->name == column)
                return *info;
        throw std::logic_error("no column " + column.toStdString() + " in table " + name().toStdString());
    }

    table_detail::ColumnMask maskOf(const Comp& comp) const
    {
        table_detail::ColumnMask mask;
        for (size_t i = 0; i < columns_.size(); ++i)
            if (columns_[i]->isPresent(comp))
                mask.set(i);
        return mask;
    }
    table_detail::ColumnMask allColumns() const
    {
        table_detail::ColumnMask mask;
        for (size_t i = 0; i < columns_.size(); ++i)
            mask.set(i);
        return mask;
    }

    // Binds the present columns from parameter 1; answers the next free parameter.
    int bindCompanion(Statement& s, const Comp& comp, const table_detail::ColumnMask& mask) const
    {
        int index = 1;
        for (size_t i = 0; i < columns_.size(); ++i)
            if (mask.test(i))
                columns_[i]->bindCompanion(s, index++, comp);
        return index;
    }
    void bindRow(Statement& s, const Row& row) const
    {
        for (size_t i = 0; i < columns_.size(); ++i)
            columns_[i]->bindRow(s, int(i) + 1, row);
    }

    const QString& insertSqlFor(const table_detail::ColumnMask& mask, InsertMode mode, bool returning) const
    {
        std::lock_guard lock(sqlMutex_);
        auto& cache = insertSql_[size_t(mode) * 2 + (returning ? 1 : 0)];
        auto it = cache.find(mask);
        if (it == cache.end())
            it = cache.emplace(mask, table_detail::insertSql(name(), infos_, mask, mode, primaryKey_, returning)).first;
        return it->second;
    }
    const QString& updateSqlFor(const table_detail::ColumnMask& mask) const
    {
        std::lock_guard lock(sqlMutex_);
        auto it = updateSql_.find(mask);
        if (it == updateSql_.end())
            it = updateSql_.emplace(mask, table_detail::updateSql(name(), infos_, mask)).first;
        return it->second;
    }

    std::vector<std::shared_ptr<ColumnBase<Row, Comp>>> columns_;
    QList<const ColumnInfo*> infos_;
    TableOptions options_;
    QStringList primaryKey_;
    QString selectList_;
    QString rowTypeName_ = table_detail::typeName<Row>();
    QString companionTypeName_ = table_detail::typeName<Comp>();

    mutable std::mutex sqlMutex_;
    mutable std::array<std::unordered_map<table_detail::ColumnMask, QString>, 8> insertSql_;
    mutable std::unordered_map<table_detail::ColumnMask, QString> updateSql_;
};
