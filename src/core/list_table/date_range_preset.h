#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>
#include <utility>

// The date ranges the local back-office lists filter by, evaluated from the
// current local time: a from (inclusive) and a to (exclusive). "all" is no
// range; "custom" is the given days, the last one included, and no range
// until both are set.
namespace date_range_preset {

// The keys in the order of the filter box: "today", "yesterday",
// "last_7_days", "last_30_days", "this_month", "this_year", "all", "custom".
QStringList keys();
// The English phrase of a key ("Today", ..., "Custom range…").
QString label(const QString& key);

struct Range {
    QDateTime from;
    QDateTime to;
    bool contains(const QDateTime& t) const { return t >= from && t < to; }
};

std::optional<Range> rangeOf(const QString& key, const QDateTime& now, std::optional<QDate> customFrom = std::nullopt,
                             std::optional<QDate> customTo = std::nullopt);

} // namespace date_range_preset
