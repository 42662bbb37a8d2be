/*
 * Converts a stored SqlValue to the type a caller asks for and looks up row values by column name.
 * The conversions test the variant's alternatives in turn and fall back to 0 or empty text instead
 * of failing, so a caller that must tell null from 0 needs the optional forms.
 */
#include "core/database/sql_value.h"

SqlValue::SqlValue(const SqlValue& other) = default;
SqlValue::SqlValue(SqlValue&& other) noexcept = default;
SqlValue& SqlValue::operator=(const SqlValue& other) = default;
SqlValue& SqlValue::operator=(SqlValue&& other) noexcept = default;
SqlValue::~SqlValue() = default;

// A real is cut toward zero (2.9 gives 2, -2.9 gives -2). Text that does not parse as a whole
// number gives 0, and so does a blob.
qint64 SqlValue::toInt64() const
{
    if (auto* i = std::get_if<qint64>(&v_))
        return *i;
    if (auto* d = std::get_if<double>(&v_))
        return qint64(*d);
    if (auto* s = std::get_if<QString>(&v_))
        return s->trimmed().toLongLong();
    return 0;
}

double SqlValue::toDouble() const
{
    if (auto* i = std::get_if<qint64>(&v_))
        return double(*i);
    if (auto* d = std::get_if<double>(&v_))
        return *d;
    if (auto* s = std::get_if<QString>(&v_))
        return s->trimmed().toDouble();
    return 0.0;
}

QString SqlValue::toString() const
{
    if (auto* i = std::get_if<qint64>(&v_))
        return QString::number(*i);
    // Seventeen significant digits let a double be read back unchanged; 0.1 becomes
    // 0.10000000000000001.
    if (auto* d = std::get_if<double>(&v_))
        return QString::number(*d, 'g', 17);
    if (auto* s = std::get_if<QString>(&v_))
        return *s;
    if (auto* b = std::get_if<QByteArray>(&v_))
        return QString::fromUtf8(*b);
    return {};
}

QByteArray SqlValue::toByteArray() const
{
    if (auto* b = std::get_if<QByteArray>(&v_))
        return *b;
    return toString().toUtf8();
}

std::optional<qint64> SqlValue::toOptionalInt64() const
{
    if (isNull())
        return std::nullopt;
    return toInt64();
}

std::optional<QString> SqlValue::toOptionalString() const
{
    if (isNull())
        return std::nullopt;
    return toString();
}

// If two columns have the same name, the first one is read.
SqlValue SqlRow::value(const QString& column) const
{
    const qsizetype i = columns.indexOf(column);
    return i < 0 ? SqlValue() : values.at(i);
}
