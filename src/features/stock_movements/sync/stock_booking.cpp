/*
 * Matches queued creates against the records the server lists, and returns quantities to the local
 * stock when a create is refused. openCreatesIn gathers the creates, and adoptionsOf tries the
 * versions of each payload against the list through a `same` predicate. The comparisons here read
 * both sides into plain values first, since the two name their keys differently and may write
 * numbers as text.
 */
#include "features/stock_movements/sync/stock_booking.h"

#include "features/stock_movements/models/stock_movement_json.h"
#include "core/database/connection.h"
#include "core/database/queued_operation_dao.h"
#include "core/entity/entity_kit.h"
#include "core/entity/refused_exception.h"
#include "core/logging/logger.h"

#include <QJsonDocument>

#include <algorithm>
#include <cmath>

namespace stock_booking {

namespace {

// Reads 12.5 and "12.50" alike; a missing, null or unreadable value gives 0.
double number(const QJsonValue& v) { return v.isString() ? v.toString().toDouble() : v.toDouble(); }

// (variation, quantity) pairs in a stable order.
QList<std::pair<qint64, double>> linesOf(const QJsonArray& lines, const QString& variationKey)
{
    QList<std::pair<qint64, double>> out;
    for (const QJsonValue& v : lines) {
        const QJsonObject o = v.toObject();
        out.append({qint64(number(o.value(variationKey))), number(o.value(QStringLiteral("quantity")))});
    }
    // Sorted by variation, then quantity, so that sameLines can compare by position: (7, 2), (3,
    // 1) becomes (3, 1), (7, 2), and a variation on two lines still lines up.
    std::sort(out.begin(), out.end());
    return out;
}

} // namespace

bool sameMomentPlaceAndTotal(const QJsonObject& listed, const QJsonObject& payload)
{
    const QDateTime sentDate = stock_movement_json::parseServerDate(payload.value(QStringLiteral("transaction_date")).toString());
    const QDateTime listedDate = stock_movement_json::parseServerDate(listed.value(QStringLiteral("transactionDate")).toString());
    // An unreadable date on either side means no match. Whole seconds are compared, so
    // 10:20:30.100 and 10:20:30.900 agree.
    if (!sentDate.isValid() || !listedDate.isValid() || sentDate.toSecsSinceEpoch() != listedDate.toSecsSinceEpoch())
        return false;
    if (qint64(number(listed.value(QStringLiteral("locationId")))) != qint64(number(payload.value(QStringLiteral("location_id")))))
        return false;
    // The slack absorbs rounding: 100.00 matches 100.004 but not 100.01.
    return std::abs(number(listed.value(QStringLiteral("finalTotal"))) - number(payload.value(QStringLiteral("final_total")))) <= 0.005;
}

bool sameLines(const QJsonObject& listed, const QString& listedKey, const QJsonObject& payload)
{
    const QJsonValue listedLines = listed.value(listedKey);
    if (!listedLines.isArray())
        return true;
    const auto a = linesOf(listedLines.toArray(), QStringLiteral("variationId"));
    const auto b = linesOf(payload.value(QStringLiteral("products")).toArray(), QStringLiteral("variation_id"));
    if (a.size() != b.size())
        return false;
    for (int i = 0; i < a.size(); ++i)
        if (a[i].first != b[i].first || std::abs(a[i].second - b[i].second) > 1e-6)
            return false;
    return true;
}

QList<Adoption> adoptionsOf(const QList<QueuedOperation>& creates, const QJsonArray& listed, SameRecord same)
{
    QList<Adoption> out;
    for (const QueuedOperation& op : creates) {
        if (!op.payload || !entity_kit::mayHaveReachedServer(op))
            continue;
        const QJsonDocument doc = QJsonDocument::fromJson(op.payload->toUtf8());
        if (!doc.isObject())
            continue;
        // The server may hold any version an earlier attempt sent: found as
        // one of those an edit rewrote since, the edit is to follow it.
        QJsonObject current = doc.object();
        QList<QJsonObject> versions = entity_kit::takeSentVersions(current);
        // Read before the current payload is appended, as the list is never empty afterwards.
        const bool edited = !versions.isEmpty();
        versions.append(current);
        for (const QJsonObject& v : versions)
            if (const std::optional<master_data_replay::BookedRecord> record = master_data_replay::listedRecord(listed, v, same)) {
                out.append({op.localEntityId, *record, edited ? std::optional<QJsonObject>(current) : std::nullopt});
                // One create yields at most one adoption, even when several versions match.
                break;
            }
    }
    return out;
}

QList<QueuedOperation> openCreatesIn(Connection& c, const QString& entity, const QString& createType, const QList<qint64>& localIds)
{
    QList<QueuedOperation> out;
    // The result follows localIds, so an id given twice brings its creates twice.
    for (const qint64 id : localIds)
        for (const QueuedOperation& op : QueuedOperationDao::operationsOfIn(c, entity, id))
            if (op.operationType == createType && op.status != QueuedOperation::kStatusCompleted)
                out.append(op);
    return out;
}

QCoro::Task<QJsonObject> postedOrReleased(QCoro::Task<QJsonObject> posting, std::function<QCoro::Task<void>()> releaseStock,
                                          QString entity, qint64 localId)
{
    std::optional<RefusedException> refused;
    try {
        co_return co_await std::move(posting);
    } catch (const RefusedException& e) {
        // C++ allows no co_await inside a catch handler, so the refusal is kept and the stock
        // released after it. Any other exception passes straight through and releases nothing,
        // since the server may have booked the record.
        refused = e;
    }
    // If this throws, that exception reaches the caller in place of the refusal.
    co_await releaseStock();
    logger().warning(QStringLiteral("[Sync] The server refused %1 %2; its quantities are back in the local stock: %3")
                         .arg(entity)
                         .arg(localId)
                         .arg(refused->message()));
    throw *refused;
}

} // namespace stock_booking
