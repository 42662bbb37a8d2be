/*
 * Reads a contact row's loosely typed values without throwing: missing or unusable ones come out
 * as none, 0 or empty text, and displayName() falls back from field to field.
 */
#include "features/contacts/models/contact_table_row.h"

#include "core/json/json_fields.h"

std::optional<QString> ContactTableRow::s(const QString& key) const
{
    const QJsonValue v = values.value(key);
    if (v.isUndefined() || v.isNull())
        return std::nullopt;
    const QString t = jsonfields::textOrEmpty(v).trimmed();
    return t.isEmpty() ? std::nullopt : std::optional<QString>(t);
}

double ContactTableRow::d(const QString& key) const
{
    const QJsonValue v = values.value(key);
    if (v.isDouble())
        return v.toDouble();
    // A number sent as text counts too: "12.50" gives 12.5, while text that is not wholly a number
    // gives 0.
    if (v.isString())
        return v.toString().toDouble();
    return 0;
}

qint64 ContactTableRow::id() const { return qint64(values.value(QStringLiteral("id")).toDouble()); }
QString ContactTableRow::name() const { return s(QStringLiteral("name")).value_or(QString()); }
QString ContactTableRow::businessName() const { return s(QStringLiteral("business_name")).value_or(QString()); }

QString ContactTableRow::displayName() const
{
    // s() drops blanks, so a display name of "  " falls through to the next choice; with every
    // choice blank, id 42 shows as "#42".
    if (auto v = s(QStringLiteral("display_name")))
        return *v;
    if (!businessName().isEmpty())
        return businessName();
    if (!name().isEmpty())
        return name();
    if (auto v = s(QStringLiteral("mobile")))
        return *v;
    if (auto v = s(QStringLiteral("contact_id")))
        return *v;
    return QStringLiteral("#") + QString::number(id());
}

