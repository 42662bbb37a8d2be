/*
 * Writes a ProductsFt row out in two forms, a JSON object and one readable line. Both pass each
 * field through row_json, so the optional description needs no branch here, and both use the
 * productsFts columns' camel-case names.
 */
#include "features/products/database/products_fts_table.h"

#include "core/database/row_json.h"

QJsonObject ProductsFt::toJson() const
{
    QJsonObject o;
    o.insert(QStringLiteral("name"), row_json::value(name));
    o.insert(QStringLiteral("sku"), row_json::value(sku));
    o.insert(QStringLiteral("productDescription"), row_json::value(productDescription));
    return o;
}

QString ProductsFt::toString() const
{
    const QStringList parts{
        QStringLiteral("name: ") + row_json::text(name),
        QStringLiteral("sku: ") + row_json::text(sku),
        QStringLiteral("productDescription: ") + row_json::text(productDescription)};
    return QStringLiteral("ProductsFt(") + parts.join(QStringLiteral(", ")) + QLatin1Char(')');
}
