/*
 * Turns an optional JSON number into an int, so a caller can default a missing one while a
 * malformed one throws.
 */
#include "core/online_resource/scroll_paging.h"

#include "core/json/json_readers.h"

#include <cmath>

namespace scroll_paging {

std::optional<int> metaInteger(const QJsonObject& meta, const char* key)
{
    const QJsonValue v = meta.value(QLatin1String(key));
    if (v.isUndefined() || v.isNull())
        return std::nullopt;
    const double d = v.toDouble();
    // A string reads as 0 above, so only isDouble() rejects it; the bound keeps int(d) defined.
    if (!v.isDouble() || std::floor(d) != d || std::fabs(d) > 2147483647.0)
        throw JsonReadError(QString::fromLatin1(key), QStringLiteral("expected an integer, got %1").arg(jsonTypeName(v)));
    return int(d);
}

} // namespace scroll_paging
