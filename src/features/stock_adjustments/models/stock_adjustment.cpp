/*
 * Turns stock adjustments and their product lines from JSON into structs and back, and prepares
 * lists of them for showing. An adjustment reads and writes its own fields and hands its products
 * to the shared stock movement helpers, which work on the line type. The reading and writing sides
 * use the same camelCase keys, so a renamed key must change in both. For lists, one function
 * decides which adjustments pass the filters and in what order, as positions, and another copies
 * the adjustments at those positions. The functions keep no state between calls.
 */
#include "features/stock_adjustments/models/stock_adjustment.h"

#include "core/json/json_fields.h"
#include "core/json/json_readers.h"
#include "features/stock_movements/models/stock_movement_json.h"

#include <algorithm>
#include <vector>
#include <cmath>
#include <limits>

#include <QJsonArray>

using namespace jsonfields;

using stock_movement_json::isoText;
using stock_movement_json::requiredDate;

// The total is taken as the JSON gives it and is not checked against quantity times unit price.
StockAdjustmentLine StockAdjustmentLine::fromJson(const QJsonObject& json)
{
    StockAdjustmentLine l;
    l.id = requiredInt64(json, QStringLiteral("id"));
    l.productId = requiredInt64(json, QStringLiteral("productId"));
    l.variationId = requiredInt64(json, QStringLiteral("variationId"));
    l.productName = optionalString(json, QStringLiteral("productName"));
    l.variationName = optionalString(json, QStringLiteral("variationName"));
    l.subSku = optionalString(json, QStringLiteral("subSku"));
    l.quantity = requiredDouble(json, QStringLiteral("quantity"));
    l.unitPrice = requiredDouble(json, QStringLiteral("unitPrice"));
    l.total = requiredDouble(json, QStringLiteral("total"));
    l.lotNumber = optionalString(json, QStringLiteral("lotNumber"));
    return l;
}

// Every key is written even when its optional field is empty, so the object has the same shape for
// each line.
QJsonObject StockAdjustmentLine::toJson() const
{
    return QJsonObject{{QStringLiteral("id"), id},
                       {QStringLiteral("productId"), productId},
                       {QStringLiteral("variationId"), variationId},
                       {QStringLiteral("productName"), orNull(productName)},
                       {QStringLiteral("variationName"), orNull(variationName)},
                       {QStringLiteral("subSku"), orNull(subSku)},
                       {QStringLiteral("quantity"), quantity},
                       {QStringLiteral("unitPrice"), unitPrice},
                       {QStringLiteral("total"), total},
                       {QStringLiteral("lotNumber"), orNull(lotNumber)}};
}

StockAdjustment StockAdjustment::fromJson(const QJsonObject& json)
{
    StockAdjustment a;
    a.id = requiredInt64(json, QStringLiteral("id"));
    // Converting to UTC changes how the time is expressed, not the instant, so the millisecond
    // comparisons in the filter are unaffected.
    a.transactionDate = requiredDate(json, QStringLiteral("transactionDate")).toUTC();
    a.refNo = optionalString(json, QStringLiteral("refNo"));
    a.locationName = optionalString(json, QStringLiteral("locationName"));
    a.locationId = optionalInt64(json, QStringLiteral("locationId"));
    // A flat locationId wins; the nested object is looked at only without one. So {"location":
    // {"id": 7, "name": "Main"}} gives location 7 named "Main". The id matters later: storing a
    // downloaded list fails when an adjustment has none.
    if (!a.locationId) {
        if (const std::optional<QJsonObject> location = optionalObject(json, QStringLiteral("location"))) {
            a.locationId = optionalInt64(*location, QStringLiteral("id"));
            // A name given at the top level is kept over the nested one.
            if (!a.locationName)
                a.locationName = optionalString(*location, QStringLiteral("name"));
        }
    }
    a.adjustmentType = requiredString(json, QStringLiteral("adjustmentType"));
    a.adjustmentTypeLabel = optionalString(json, QStringLiteral("adjustmentTypeLabel"));
    a.finalTotal = requiredDouble(json, QStringLiteral("finalTotal"));
    a.totalAmountRecovered = requiredDouble(json, QStringLiteral("totalAmountRecovered"));
    a.additionalNotes = optionalString(json, QStringLiteral("additionalNotes"));
    a.addedBy = optionalString(json, QStringLiteral("addedBy"));
    a.createdAt = requiredDate(json, QStringLiteral("createdAt"));
    a.products = stock_movement_json::lines<StockAdjustmentLine>(json, QStringLiteral("products"));
    return a;
}

// The location is written flat, even if it was read from a nested object, so reading this output
// back finds the id without the fallback.
QJsonObject StockAdjustment::toJson() const
{
    return QJsonObject{{QStringLiteral("id"), id},
                       {QStringLiteral("transactionDate"), isoText(transactionDate)},
                       {QStringLiteral("refNo"), orNull(refNo)},
                       {QStringLiteral("locationName"), orNull(locationName)},
                       {QStringLiteral("locationId"), orNull(locationId)},
                       {QStringLiteral("adjustmentType"), adjustmentType},
                       {QStringLiteral("adjustmentTypeLabel"), orNull(adjustmentTypeLabel)},
                       {QStringLiteral("finalTotal"), finalTotal},
                       {QStringLiteral("totalAmountRecovered"), totalAmountRecovered},
                       {QStringLiteral("additionalNotes"), orNull(additionalNotes)},
                       {QStringLiteral("addedBy"), orNull(addedBy)},
                       {QStringLiteral("createdAt"), isoText(createdAt)},
                       {QStringLiteral("products"), stock_movement_json::linesJson(products)}};
}

namespace stock_adjustment_text {

QString typeLabel(const StockAdjustment& a)
{
    // An empty label counts as a missing one, so the list does not show a blank type.
    if (a.adjustmentTypeLabel && !a.adjustmentTypeLabel->isEmpty())
        return *a.adjustmentTypeLabel;
    // Letter case is ignored, and whatever is not "abnormal" is shown as normal: "ABNORMAL" gives
    // "Abnormal", while an unknown or empty type gives "Normal".
    return a.adjustmentType.toLower() == QLatin1String("abnormal") ? QStringLiteral("Abnormal") : QStringLiteral("Normal");
}

// Answers indexes into the given list, not copies, so they hold only while that list keeps its
// order and size. A filter that is not set lets everything through.
std::vector<qsizetype> filteredPositions(const QList<StockAdjustment>& all, std::optional<qint64> locationId,
                                         std::optional<QString> type,
                                         std::optional<std::pair<QDateTime, QDateTime>> range)
{
    std::optional<std::pair<qint64, qint64>> bounds;
    if (range)
        bounds = std::pair{range->first.toMSecsSinceEpoch(), range->second.toMSecsSinceEpoch()};
    // Each kept adjustment with its time as a number: thousands are compared
    // and sorted at each change of a filter.
    std::vector<std::pair<qint64, qsizetype>> kept;
    kept.reserve(size_t(all.size()));
    for (qsizetype i = 0; i < all.size(); ++i) {
        const StockAdjustment& a = all[i];
        // Both sides are optionals, so an adjustment without a location differs from a set filter
        // and is dropped.
        if (locationId && a.locationId != locationId)
            continue;
        if (type && a.adjustmentType.compare(*type, Qt::CaseInsensitive) != 0)
            continue;
        // An invalid date gets the smallest number, which puts it last in the newest-first order
        // and before the start of an ordinary range.
        const qint64 at = a.transactionDate.isValid() ? a.transactionDate.toMSecsSinceEpoch() : std::numeric_limits<qint64>::min();
        // The start is included and the end is not: with bounds 1000 and 2000, a time of 1000
        // stays and 2000 goes. Adjoining ranges therefore never share an adjustment.
        if (bounds && (at < bounds->first || at >= bounds->second))
            continue;
        kept.emplace_back(at, i);
    }
    // Newest first; the store reads them in that order already, so mostly no sort is needed.
    const auto newer = [](const std::pair<qint64, qsizetype>& a, const std::pair<qint64, qsizetype>& b) { return a.first > b.first; };
    // Equal times count as sorted and the stable sort keeps their list order, so ties do not jump
    // about. Times 30, 10, 20 at positions 0, 1, 2 come out as positions 0, 2, 1. The comparison
    // must stay strict, as the standard sorts require.
    if (!std::is_sorted(kept.begin(), kept.end(), newer))
        std::stable_sort(kept.begin(), kept.end(), newer);
    std::vector<qsizetype> positions;
    positions.reserve(kept.size());
    for (const auto& k : kept)
        positions.push_back(k.second);
    return positions;
}

QList<StockAdjustment> filtered(const QList<StockAdjustment>& all, std::optional<qint64> locationId,
                                std::optional<QString> type, std::optional<std::pair<QDateTime, QDateTime>> range)
{
    const std::vector<qsizetype> kept = filteredPositions(all, locationId, type, std::move(range));
    QList<StockAdjustment> result;
    result.reserve(qsizetype(kept.size()));
    // The positions are already in display order, so appending in turn keeps the result newest
    // first.
    for (qsizetype i : kept)
        result.append(all[i]);
    return result;
}

} // namespace stock_adjustment_text
