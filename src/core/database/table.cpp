/*
 * Writes the SQL text for declared tables: creating them, inserting, updating, and adding a
 * query's conditions, ordering and limit. Columns come as a list and a mask whose bit i stands for
 * column i; question marks follow that list order, so the caller must bind the values in the same
 * order. The functions only build strings and argument lists and run nothing. Table and column
 * names pass through quoteIdentifier, while types, defaults and checks are inserted as declared.
 */
#include "core/database/table.h"

namespace table_detail {

void throwNullInNotNull(const QString& table, const QString& column)
{
    // Both names are filled in by one arg call, so a percent sequence inside the column name is
    // not taken for a placeholder.
    throw DataException(QStringLiteral("The NOT NULL column \"%1\" of table \"%2\" holds no value.").arg(column, table));
}

QString createTableSql(const QString& table, const QList<const ColumnInfo*>& columns, const TableOptions& options)
{
    int keyColumns = 0;
    for (const ColumnInfo* c : columns)
        keyColumns += c->primaryKey ? 1 : 0;
    // A key is written inside the column only when the options name none and exactly one column is
    // marked. SQLite accepts AUTOINCREMENT only in that form.
    const bool inlineKey = options.primaryKey.isEmpty() && keyColumns == 1;

    QStringList parts;
    for (const ColumnInfo* c : columns)
        parts.append(c->definitionSql(inlineKey));
    // A key from the options takes precedence over the column marks. Without one, two marked
    // columns a and b give a count of 2, no inline key and a closing PRIMARY KEY (a, b), so the
    // table never gets two key clauses.
    QStringList key = options.primaryKey;
    if (key.isEmpty() && keyColumns > 1)
        for (const ColumnInfo* c : columns)
            if (c->primaryKey)
                key.append(c->name);
    auto quotedList = [](const QStringList& names) {
        QStringList quoted;
        for (const QString& n : names)
            quoted.append(quoteIdentifier(n));
        return quoted.join(QStringLiteral(", "));
    };
    if (!key.isEmpty())
        parts.append(QStringLiteral("PRIMARY KEY (") + quotedList(key) + QLatin1Char(')'));
    for (const QStringList& unique : options.uniqueKeys)
        parts.append(QStringLiteral("UNIQUE (") + quotedList(unique) + QLatin1Char(')'));
    // An existing table is left as it is, even if its columns differ from the declaration.
    return QStringLiteral("CREATE TABLE IF NOT EXISTS ") + quoteIdentifier(table) + QStringLiteral(" (")
           + parts.join(QStringLiteral(", ")) + QLatin1Char(')');
}

// For columns id, name, price with id and price in the mask, an upsert on id gives, quoting aside,
// INSERT INTO t (id, price) VALUES (?, ?) ON CONFLICT (id) DO UPDATE SET price = excluded.price.
// The stored name is not touched, because it is not in the mask.
QString insertSql(const QString& table, const QList<const ColumnInfo*>& columns, const ColumnMask& mask,
                  InsertMode mode, const QStringList& conflictTarget, bool returningRowId)
{
    QString verb;
    switch (mode) {
    case InsertMode::InsertOrReplace:
        verb = QStringLiteral("INSERT OR REPLACE INTO ");
        break;
    case InsertMode::InsertOrIgnore:
        verb = QStringLiteral("INSERT OR IGNORE INTO ");
        break;
    // Upsert starts as a plain INSERT too; its conflict clause is added further down.
    default:
        verb = QStringLiteral("INSERT INTO ");
        break;
    }
    QStringList names;
    QStringList updates;
    for (qsizetype i = 0; i < columns.size(); ++i) {
        if (!mask.test(size_t(i)))
            continue;
        const QString q = quoteIdentifier(columns[i]->name);
        names.append(q);
        // Key columns are left out of the update, as the conflict means they already hold these
        // values.
        if (!conflictTarget.contains(columns[i]->name))
            updates.append(q + QStringLiteral(" = excluded.") + q);
    }
    QString sql = verb + quoteIdentifier(table);
    if (names.isEmpty()) {
        sql += QStringLiteral(" DEFAULT VALUES");
    } else {
        QStringList marks;
        for (qsizetype i = 0; i < names.size(); ++i)
            marks.append(QStringLiteral("?"));
        sql += QStringLiteral(" (") + names.join(QStringLiteral(", ")) + QStringLiteral(") VALUES (")
               + marks.join(QStringLiteral(", ")) + QLatin1Char(')');
    }
    // SQLite allows no conflict clause after DEFAULT VALUES, hence the test on names. An upsert
    // without a target stays a plain INSERT, and a conflict then fails.
    if (mode == InsertMode::Upsert && !conflictTarget.isEmpty() && !names.isEmpty()) {
        QStringList target;
        for (const QString& n : conflictTarget)
            target.append(quoteIdentifier(n));
        sql += QStringLiteral(" ON CONFLICT (") + target.join(QStringLiteral(", ")) + QStringLiteral(") DO ");
        // With nothing but the key given, the stored row stays as it is; the
        // no-op update still lets RETURNING report its row id.
        sql += updates.isEmpty() ? QStringLiteral("UPDATE SET ") + quoteIdentifier(conflictTarget.first())
                                       + QStringLiteral(" = excluded.") + quoteIdentifier(conflictTarget.first())
                                 : QStringLiteral("UPDATE SET ") + updates.join(QStringLiteral(", "));
    }
    // RETURNING has to come last, after the conflict clause.
    if (returningRowId)
        sql += QStringLiteral(" RETURNING rowid");
    return sql;
}

// The mask must have at least one bit set, or the SET list is empty. No WHERE is written here:
// unless one is appended, the statement changes the whole table.
QString updateSql(const QString& table, const QList<const ColumnInfo*>& columns, const ColumnMask& mask)
{
    QStringList sets;
    for (qsizetype i = 0; i < columns.size(); ++i)
        if (mask.test(size_t(i)))
            sets.append(quoteIdentifier(columns[i]->name) + QStringLiteral(" = ?"));
    return QStringLiteral("UPDATE ") + quoteIdentifier(table) + QStringLiteral(" SET ") + sets.join(QStringLiteral(", "));
}

// Appends values in the order of their marks: those already in args, then the condition's, then
// limit and offset. With two SET values and one condition value, a limit becomes parameter 4 and
// its offset 5. An offset without a limit is not written.
QString appendQuery(QString sql, const Query& query, SqlArgs& args)
{
    if (!query.condition().isEmpty()) {
        sql += QStringLiteral(" WHERE ") + query.condition().sql();
        args += query.condition().args();
    }
    if (!query.ordering().isEmpty()) {
        QStringList terms;
        for (const OrderTerm& t : query.ordering())
            terms.append(t.sql);
        sql += QStringLiteral(" ORDER BY ") + terms.join(QStringLiteral(", "));
    }
    if (query.limitCount()) {
        sql += QStringLiteral(" LIMIT ? OFFSET ?");
        args.append(SqlValue(*query.limitCount()));
        args.append(SqlValue(query.offset()));
    }
    return sql;
}

} // namespace table_detail

// A NOT NULL flag column of type INTEGER with default 1 becomes active INTEGER NOT NULL DEFAULT
// (1) CHECK (active IN (0, 1)), quoting aside. Without inlinePrimaryKey, both the key and
// AUTOINCREMENT are left out.
QString ColumnInfo::definitionSql(bool inlinePrimaryKey) const
{
    QString sql = quoteIdentifier(name) + QLatin1Char(' ') + sqlType;
    if (notNull)
        sql += QStringLiteral(" NOT NULL");
    if (primaryKey && inlinePrimaryKey) {
        sql += QStringLiteral(" PRIMARY KEY");
        if (autoIncrement)
            sql += QStringLiteral(" AUTOINCREMENT");
    }
    if (unique)
        sql += QStringLiteral(" UNIQUE");
    // SQLite requires the parentheses when the default is an expression and not a plain literal.
    if (!defaultSql.isEmpty())
        sql += QStringLiteral(" DEFAULT (") + defaultSql + QLatin1Char(')');
    // A null passes this check, since SQLite rejects a row only when the condition is false;
    // notNull is what keeps nulls out.
    if (isBool)
        sql += QStringLiteral(" CHECK (") + quoteIdentifier(name) + QStringLiteral(" IN (0, 1))");
    if (!check.isEmpty())
        sql += QStringLiteral(" CHECK (") + check + QLatin1Char(')');
    if (reference) {
        sql += QStringLiteral(" REFERENCES ") + quoteIdentifier(reference->parentTable) + QStringLiteral(" (")
               + quoteIdentifier(reference->parentColumn) + QLatin1Char(')');
        if (!reference->onDelete.isEmpty())
            sql += QStringLiteral(" ON DELETE ") + reference->onDelete;
    }
    return sql;
}
