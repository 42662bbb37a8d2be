#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// A REFERENCES clause of a column: `column` refers to `parentTable.parentColumn`.
struct TableReference {
    QString column;
    QString parentTable;
    QString parentColumn;
    QString onDelete; // "CASCADE", "SET NULL", ... or empty
};

// One declared column.
struct ColumnInfo {
    QString name;     // in SQL
    QString property; // in the text and JSON forms of rows and companions
    QString sqlType;
    bool notNull = true;
    bool primaryKey = false;
    bool autoIncrement = false;
    bool unique = false;
    bool isBool = false;
    QString defaultSql;
    QString check;
    std::optional<TableReference> reference;

    // The column's part of CREATE TABLE (and of ADD COLUMN).
    QString definitionSql(bool inlinePrimaryKey) const;
};

// What the schema machinery needs of a declared table, whatever its row type.
class TableBase
{
public:
    explicit TableBase(QString name) : name_(std::move(name)) {}
    TableBase(const TableBase&) = delete;
    TableBase& operator=(const TableBase&) = delete;
    virtual ~TableBase() = default;

    const QString& name() const { return name_; }
    // "CREATE TABLE IF NOT EXISTS ..." with every declared column and constraint.
    virtual QString createSql() const = 0;
    // "ALTER TABLE ... ADD COLUMN ..." for one declared column; throws std::logic_error for an unknown one.
    virtual QString addColumnSql(const QString& column) const = 0;
    virtual QStringList columnNames() const = 0;
    virtual QList<TableReference> references() const = 0;

private:
    QString name_;
};

// Quotes an SQL identifier of a declaration ("name" with inner quotes doubled).
inline QString quoteIdentifier(const QString& name)
{
    QString quoted = name;
    quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}
