#include "features/stock_adjustments/models/stock_adjustment.h"

#include "core/json/json_fields.h"
#include "core/json/json_readers.h"

#include <algorithm>
#include <vector>
#include <cmath>
#include <limits>

#include <QJsonArray>

using namespace jsonfields;

namespace {

QDateTime requiredDate(const QJsonObject& o, const QString& key)
{
    const QString text = requiredString(o, key);
    const QDateTime d = stock_adjustment_text::parseServerDate(text);
    if (!d.isValid())
        throw JsonReadError(key, QStringLiteral("invalid date-time text \"%1\"").arg(text));
    return d;
}

QString isoText(const QDateTime& d) { return d.toString(Qt::ISODate); }

} // namespace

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
    a.transactionDate = requiredDate(json, QStringLiteral("transactionDate")).toUTC();
    a.refNo = optionalString(json, QStringLiteral("refNo"));
    a.locationName = optionalString(json, QStringLiteral("locationName"));
    a.locationId = optionalInt64(json, QStringLiteral("locationId"));
    if (!a.locationId) {
        if (const std::optional<QJsonObject> location = optionalObject(json, QStringLiteral("location"))) {
            a.locationId = optionalInt64(*location, QStringLiteral("id"));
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
    const QJsonValue lines = json.value(QStringLiteral("products"));
    if (!isAbsent(lines)) {
        if (!lines.isArray())
            throw JsonReadError(QStringLiteral("products"), QStringLiteral("not a list"));
        for (const QJsonValue& v : lines.toArray()) {
            if (!v.isObject())
                throw JsonReadError(QStringLiteral("products"), QStringLiteral("a line is not an object"));
            a.products.append(StockAdjustmentLine::fromJson(v.toObject()));
        }
    }
    return a;
}

QJsonObject StockAdjustment::toJson() const
{
    QJsonArray lines;
    for (const StockAdjustmentLine& l : products)
        lines.append(l.toJson());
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
                       {QStringLiteral("products"), lines}};
}

namespace stock_adjustment_text {

QString typeLabel(const StockAdjustment& a)
{
    if (a.adjustmentTypeLabel && !a.adjustmentTypeLabel->isEmpty())
        return *a.adjustmentTypeLabel;
    return a.adjustmentType.toLower() == QLatin1String("abnormal") ? QStringLiteral("Abnormal") : QStringLiteral("Normal");
}

QDateTime parseServerDate(const QString& text)
{
    const QString t = text.trimmed();
    QDateTime d = QDateTime::fromString(t, Qt::ISODateWithMs);
    if (!d.isValid())
        d = QDateTime::fromString(t, Qt::ISODate);
    if (!d.isValid())
        d = QDateTime::fromString(t, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    if (!d.isValid())
        d = QDateTime::fromString(QString(t).replace(QLatin1Char(' '), QLatin1Char('T')), Qt::ISODateWithMs);
    return d;
}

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
        if (locationId && a.locationId != locationId)
            continue;
        if (type && a.adjustmentType.compare(*type, Qt::CaseInsensitive) != 0)
            continue;
        const qint64 at = a.transactionDate.isValid() ? a.transactionDate.toMSecsSinceEpoch() : std::numeric_limits<qint64>::min();
        if (bounds && (at < bounds->first || at >= bounds->second))
            continue;
        kept.emplace_back(at, i);
    }
    // Newest first; the store reads them in that order already, so mostly no sort is needed.
    const auto newer = [](const std::pair<qint64, qsizetype>& a, const std::pair<qint64, qsizetype>& b) { return a.first > b.first; };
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
    for (qsizetype i : kept)
        result.append(all[i]);
    return result;
}

} // namespace stock_adjustment_text
