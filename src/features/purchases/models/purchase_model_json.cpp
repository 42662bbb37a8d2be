#include "features/purchases/models/purchase_model_json.h"

namespace purchase_json {

QString textForm(const char* name, const QJsonObject& json, const QStringList& order)
{
    QStringList parts;
    for (const QString& key : order) {
        const QJsonValue v = json.value(key);
        QString shown;
        if (v.isObject())
            shown = QString::fromUtf8(QJsonDocument(v.toObject()).toJson(QJsonDocument::Compact));
        else if (v.isArray())
            shown = QString::fromUtf8(QJsonDocument(v.toArray()).toJson(QJsonDocument::Compact));
        else
            shown = jsonfields::text(v);
        parts.append(key + QStringLiteral(": ") + shown);
    }
    return QString::fromLatin1(name) + QLatin1Char('(') + parts.join(QStringLiteral(", ")) + QLatin1Char(')');
}

} // namespace purchase_json
