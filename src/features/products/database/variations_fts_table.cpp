/*
 * Turns a row's name and subSku into a JSON object and a one-line text; both go through row_json,
 * which settles how an empty subSku looks.
 */
#include "features/products/database/variations_fts_table.h"

#include "core/database/row_json.h"

QJsonObject VariationsFt::toJson() const
{
    QJsonObject o;
    o.insert(QStringLiteral("name"), row_json::value(name));
    o.insert(QStringLiteral("subSku"), row_json::value(subSku));
    return o;
}

QString VariationsFt::toString() const
{
    const QStringList parts{
        QStringLiteral("name: ") + row_json::text(name),
        QStringLiteral("subSku: ") + row_json::text(subSku)};
    return QStringLiteral("VariationsFt(") + parts.join(QStringLiteral(", ")) + QLatin1Char(')');
}
