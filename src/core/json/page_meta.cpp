#include "core/json/page_meta.h"

#include <QJsonValue>

#include <cmath>

std::optional<int> pageMetaInt(const QJsonObject& meta, const char* snake, const char* camel)
{
    QJsonValue v = meta.value(QLatin1String(snake));
    if (v.isUndefined() || v.isNull())
        v = meta.value(QLatin1String(camel));
    if (v.isDouble())
        return int(std::trunc(v.toDouble()));
    if (v.isString()) {
        bool ok = false;
        const int n = v.toString().trimmed().toInt(&ok);
        if (ok)
            return n;
    }
    return std::nullopt;
}
