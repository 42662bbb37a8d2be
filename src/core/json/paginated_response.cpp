#include "core/json/paginated_response.h"

#include <QStringList>

#include <cmath>

namespace {
std::optional<int> intOf(const QJsonObject& json, const char* key)
{
    const QJsonValue v = json.value(QLatin1String(key));
    if (!v.isDouble())
        return std::nullopt;
    return static_cast<int>(std::trunc(v.toDouble()));
}

std::optional<QString> textOf(const QJsonObject& json, const char* key)
{
    const QJsonValue v = json.value(QLatin1String(key));
    if (!v.isString())
        return std::nullopt;
    return v.toString();
}

void put(QJsonObject& json, const char* key, const std::optional<int>& v)
{
    json.insert(QLatin1String(key), v ? QJsonValue(*v) : QJsonValue(QJsonValue::Null));
}

void put(QJsonObject& json, const char* key, const std::optional<QString>& v)
{
    json.insert(QLatin1String(key), v ? QJsonValue(*v) : QJsonValue(QJsonValue::Null));
}

QString show(const std::optional<int>& v) { return v ? QString::number(*v) : QStringLiteral("null"); }
QString show(const std::optional<QString>& v) { return v ? *v : QStringLiteral("null"); }
} // namespace

PaginationMeta PaginationMeta::fromJson(const QJsonObject& json)
{
    PaginationMeta m;
    m.currentPage = intOf(json, "currentPage");
    m.from = intOf(json, "from");
    m.lastPage = intOf(json, "lastPage");
    m.path = textOf(json, "path");
    m.perPage = intOf(json, "perPage");
    m.to = intOf(json, "to");
    m.total = intOf(json, "total");
    return m;
}

QJsonObject PaginationMeta::toJson() const
{
    QJsonObject json;
    put(json, "currentPage", currentPage);
    put(json, "from", from);
    put(json, "lastPage", lastPage);
    put(json, "path", path);
    put(json, "perPage", perPage);
    put(json, "to", to);
    put(json, "total", total);
    return json;
}

PaginationMeta PaginationMeta::copyWith(std::optional<int> currentPage_, std::optional<int> total_) const
{
    PaginationMeta m = *this;
    if (currentPage_)
        m.currentPage = currentPage_;
    if (total_)
        m.total = total_;
    return m;
}

QString PaginationMeta::toString() const
{
    return QStringLiteral("PaginationMeta(currentPage: %1, from: %2, lastPage: %3, path: %4, perPage: %5, to: %6, total: %7)")
        .arg(show(currentPage), show(from), show(lastPage), show(path), show(perPage), show(to), show(total));
}

PaginationLinks PaginationLinks::fromJson(const QJsonObject& json)
{
    PaginationLinks l;
    l.first = textOf(json, "first");
    l.last = textOf(json, "last");
    l.prev = textOf(json, "prev");
    l.next = textOf(json, "next");
    return l;
}

QJsonObject PaginationLinks::toJson() const
{
    QJsonObject json;
    put(json, "first", first);
    put(json, "last", last);
    put(json, "prev", prev);
    put(json, "next", next);
    return json;
}

QString PaginationLinks::toString() const
{
    return QStringLiteral("PaginationLinks(first: %1, last: %2, prev: %3, next: %4)")
        .arg(show(first), show(last), show(prev), show(next));
}
