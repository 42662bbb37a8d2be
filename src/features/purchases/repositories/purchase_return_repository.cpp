/*
 * Posts purchase returns to the server and keeps a trace of those whose fate is open, so that a
 * return whose answer was lost can be looked up by its reference. The traces are a JSON array
 * under one settings key. createPurchaseReturn adds one before the post, and it goes away once the
 * return is known to be booked or not. Local stock is lowered only for a booked return, from the
 * caller's lines or from those in the trace. Without a database no trace is kept and no stock
 * moves.
 */
#include "features/purchases/repositories/purchase_return_repository.h"

#include "core/database/app_database.h"
#include "core/database/app_settings_dao.h"
#include "core/database/connection.h"
#include "core/entity/unjudged_call_error.h"
#include "core/logging/logger.h"
#include "features/purchases/database/purchase_writes.h"
#include "features/purchases/service/purchase_return_service.h"

#include <QDateTime>

#include <cmath>
#include <exception>
#include <QJsonDocument>
#include "generated/l10n/s.h"

namespace {

// The trace of one return: what identifies it on the server and what its
// booking takes out of the local stock.
QJsonObject returnTrace(const QJsonObject& request, const std::optional<QString>& purchaseRefNo,
                        const std::optional<qint64>& locationId, const QList<PurchaseReturnLine>& lines)
{
    QJsonArray stock;
    for (const PurchaseReturnLine& l : lines) {
        if (!(l.returnQuantity > 0.0))
            continue;
        // Ids are written as doubles, the number type of JSON; traceLines casts them back.
        QJsonObject line{{QStringLiteral("variationId"), double(l.variationId)}, {QStringLiteral("quantity"), l.returnQuantity}};
        if (l.subUnitId)
            line.insert(QStringLiteral("subUnitId"), double(*l.subUnitId));
        stock.append(line);
    }
    // The purchase id and total are copied as the request has them. A purchase id that is not a
    // number reads as 0 both in traceOf and in createPurchaseReturn, and lookUp skips a total that
    // is not a number.
    QJsonObject trace{{QStringLiteral("refNo"), request.value(QStringLiteral("ref_no")).toString()},
                      {QStringLiteral("purchaseId"), request.value(QStringLiteral("transaction_id"))},
                      {QStringLiteral("finalTotal"), request.value(QStringLiteral("final_total"))},
                      {QStringLiteral("lines"), stock},
                      {QStringLiteral("at"), QDateTime::currentDateTimeUtc().toString(Qt::ISODate)}};
    // Optional values are left out when absent; the readers check the type of the key before they
    // use it.
    if (purchaseRefNo)
        trace.insert(QStringLiteral("purchaseRefNo"), *purchaseRefNo);
    if (locationId)
        trace.insert(QStringLiteral("locationId"), double(*locationId));
    return trace;
}

// Restores just the fields that takeOutOfStock uses. A missing list gives no lines, and then no
// stock moves.
QList<PurchaseReturnLine> traceLines(const QJsonObject& trace)
{
    QList<PurchaseReturnLine> out;
    for (const QJsonValue& v : trace.value(QStringLiteral("lines")).toArray()) {
        const QJsonObject o = v.toObject();
        PurchaseReturnLine l;
        l.variationId = qint64(o.value(QStringLiteral("variationId")).toDouble());
        l.returnQuantity = o.value(QStringLiteral("quantity")).toDouble();
        if (o.value(QStringLiteral("subUnitId")).isDouble())
            l.subUnitId = qint64(o.value(QStringLiteral("subUnitId")).toDouble());
        out.append(l);
    }
    return out;
}

std::optional<qint64> traceLocation(const QJsonObject& trace)
{
    const QJsonValue v = trace.value(QStringLiteral("locationId"));
    return v.isDouble() ? std::optional<qint64>(qint64(v.toDouble())) : std::nullopt;
}

// Without a purchase id every trace matches, which lets resolveUnconfirmed go through all of them.
bool traceOf(const QJsonObject& trace, const std::optional<qint64>& purchaseId)
{
    return !purchaseId || qint64(trace.value(QStringLiteral("purchaseId")).toDouble()) == *purchaseId;
}

QString unconfirmedText(const QString& refNo)
{
    return S::of(nullptr).purchaseReturn_failure_unconfirmed(refNo);
}

} // namespace

// There is no local fallback here: a failed request is logged and passed on to the caller.
QCoro::Task<PurchaseReturn> PurchaseReturnRepository::getOriginalPurchaseForReturn(qint64 purchaseId)
{
    logger().info(QStringLiteral("[PRRepo] Fetching original purchase for return: %1").arg(purchaseId));
    try {
        co_return co_await service_().getOriginalPurchaseForReturn(purchaseId);
    } catch (const std::exception& e) {
        logger().error(QStringLiteral("[PRRepo] Error fetching original purchase for return: ") + QString::fromUtf8(e.what()));
        throw;
    }
}

// No database, no stored text and text that is not a JSON array all give an empty list; a failing
// database read still throws.
QCoro::Task<QJsonArray> PurchaseReturnRepository::traces()
{
    if (!db_)
        co_return QJsonArray();
    AppSettingsDao settings(*db_);
    const std::optional<QString> text = co_await settings.getValue(kUnconfirmedReturnsKey);
    if (!text)
        co_return QJsonArray();
    const QJsonDocument doc = QJsonDocument::fromJson(text->toUtf8());
    if (!doc.isArray()) {
        logger().error(QStringLiteral("[PRRepo] The traces of unconfirmed purchase returns cannot be read: ") + *text);
        co_return QJsonArray();
    }
    co_return doc.array();
}

// Writes the whole list over the stored one. An empty list removes the key, so a missing key means
// that nothing is open.
QCoro::Task<void> PurchaseReturnRepository::storeTraces(QJsonArray list)
{
    if (!db_)
        co_return;
    AppSettingsDao settings(*db_);
    if (list.isEmpty()) {
        co_await settings.deleteValue(kUnconfirmedReturnsKey);
        co_return;
    }
    co_await settings.setValue(kUnconfirmedReturnsKey, QString::fromUtf8(QJsonDocument(list).toJson(QJsonDocument::Compact)));
}

// Removes every trace with this reference; a reference that is not in the list leaves the others
// as they were.
QCoro::Task<void> PurchaseReturnRepository::forget(QString refNo)
{
    QJsonArray kept;
    const QJsonArray list = co_await traces();
    for (const QJsonValue& v : list)
        if (v.toObject().value(QStringLiteral("refNo")).toString() != refNo)
            kept.append(v);
    co_await storeTraces(kept);
}

// None means that the server has no such return, or that the reference belongs to a different one.
// A failed request throws, so it cannot be mistaken for "not booked".
QCoro::Task<std::optional<BookedPurchaseReturn>> PurchaseReturnRepository::lookUp(QJsonObject trace)
{
    const QString refNo = trace.value(QStringLiteral("refNo")).toString();
    std::optional<BookedPurchaseReturn> booked = co_await service_().findReturnByReference(refNo);
    // A reference typed by hand may name another return: of another
    // purchase, or of this one for another amount.
    const QJsonValue parent = trace.value(QStringLiteral("purchaseRefNo"));
    // Compared only when both sides name the purchase; a missing value is no reason to reject the
    // match.
    if (booked && booked->parentPurchase && parent.isString() && *booked->parentPurchase != parent.toString())
        booked.reset();
    const QJsonValue total = trace.value(QStringLiteral("finalTotal"));
    // The margin absorbs rounding: 100.00 against 100.004 is the same return, 100.00 against
    // 100.01 is another.
    if (booked && booked->finalTotal && total.isDouble() && std::abs(*booked->finalTotal - total.toDouble()) > 0.005)
        booked.reset();
    co_return booked;
}

// Tells "not booked" from "cannot tell": both answer none, but the second also sets the flag. It
// is never cleared here, so callers start it at false.
QCoro::Task<std::optional<BookedPurchaseReturn>> PurchaseReturnRepository::lookUpOrTell(QJsonObject trace, bool* unreadable)
{
    QString failure;
    try {
        co_return co_await lookUp(trace);
    } catch (const std::exception& e) {
        failure = QString::fromUtf8(e.what());
    }
    logger().error(QStringLiteral("[PRRepo] Could not tell whether purchase return %1 was booked: ")
                       .arg(trace.value(QStringLiteral("refNo")).toString())
                   + failure);
    *unreadable = true;
    co_return std::nullopt;
}

QCoro::Task<PurchaseReturnOutcome> PurchaseReturnRepository::settleBooked(QJsonObject trace, BookedPurchaseReturn booked)
{
    logger().info(QStringLiteral("[PRRepo] Purchase return %1 is booked on the server as %2.").arg(booked.refNo).arg(booked.id));
    // The trace goes before the stock moves, so a later check does not find it and take the same
    // goods out again.
    co_await forget(booked.refNo);
    // Uses the location and lines kept in the trace, since the caller may be busy with a different
    // request by now.
    co_await takeOutOfStock(traceLocation(trace), traceLines(trace));
    // The last value is true for a return found by lookup; createPurchaseReturn gives false when
    // the server answered the post itself.
    const PurchaseReturnOutcome outcome{booked.refNo, booked.id, true};
    co_return outcome;
}

QCoro::Task<void> PurchaseReturnRepository::takeOutOfStock(std::optional<qint64> locationId, QList<PurchaseReturnLine> lines)
{
    QList<DbPurchaseLine> returned;
    for (const PurchaseReturnLine& l : lines) {
        // The negated test also skips NaN, which a plain "<= 0" would let through.
        if (!(l.returnQuantity > 0.0))
            continue;
        // Shaped as purchase lines because moveStockIn takes those; the factor -1.0 below turns
        // them into goods going out, so 3 returned without a sub-unit lowers the stock by 3.
        DbPurchaseLine line;
        line.variationId = l.variationId;
        line.quantity = l.returnQuantity;
        line.subUnitId = l.subUnitId;
        returned.append(line);
    }
    if (!db_ || !locationId || returned.isEmpty())
        co_return;
    // The return is booked: a local failure here is logged, not the caller's.
    try {
        const qint64 location = *locationId;
        co_await db_->transaction(
            [location](Connection& c, const QList<DbPurchaseLine>& out) { purchase_writes::moveStockIn(c, out, location, -1.0); },
            returned);
    } catch (const std::exception& e) {
        logger().error(QStringLiteral("[PRRepo] The returned goods could not leave the local stock: ") + QString::fromUtf8(e.what()));
    }
}

// Settles open traces of the same purchase first, then posts, then lowers the stock. If an earlier
// return proves to be booked, its outcome is the answer and the new request is not sent.
QCoro::Task<PurchaseReturnOutcome> PurchaseReturnRepository::createPurchaseReturn(QJsonObject request,
                                                                                 std::optional<QString> purchaseRefNo,
                                                                                 std::optional<qint64> locationId,
                                                                                 QList<PurchaseReturnLine> lines)
{
    logger().info(QStringLiteral("[PRRepo] Creating purchase return"));
    const qint64 purchaseId = qint64(request.value(QStringLiteral("transaction_id")).toDouble());
    // An earlier return of this purchase whose answer was lost: was it booked?
    const QJsonArray kept = co_await traces();
    // The loop walks a copy of the list, so forget can rewrite the stored one meanwhile.
    for (const QJsonValue& v : kept) {
        const QJsonObject earlier = v.toObject();
        if (!traceOf(earlier, purchaseId))
            continue;
        const QString earlierRef = earlier.value(QStringLiteral("refNo")).toString();
        bool unreadable = false;
        const std::optional<BookedPurchaseReturn> booked = co_await lookUpOrTell(earlier, &unreadable);
        // While the earlier return's fate is unknown, a new post could book the same goods twice.
        // The trace stays, and the next attempt asks again.
        if (unreadable)
            throw PurchaseReturnUnconfirmed(unconfirmedText(earlierRef), earlierRef);
        if (booked)
            co_return co_await settleBooked(earlier, *booked);
        logger().info(QStringLiteral("[PRRepo] Purchase return %1 was not booked; it is sent now.").arg(earlierRef));
        co_await forget(earlierRef);
    }

    const QString refNo = request.value(QStringLiteral("ref_no")).toString();
    const QJsonObject trace = returnTrace(request, purchaseRefNo, locationId, lines);
    // Without a reference a lookup would have nothing to search for, so no trace is kept and a
    // lost answer is passed on as an ordinary failure.
    const bool traced = !refNo.isEmpty();
    if (traced) {
        // Kept before the post: a program killed while it is under way finds it on its next start.
        QJsonArray list = co_await traces();
        // The list was read anew because the loop above may have dropped entries.
        list.append(trace);
        co_await storeTraces(list);
    }
    PurchaseReturn created;
    // The handlers set one of these two and the work follows after the try, as co_await is not
    // allowed inside a catch block.
    std::optional<QString> lost;
    std::exception_ptr failure;
    try {
        // The request is moved away here, so the reference and the trace had to be taken from it
        // before.
        created = co_await service_().createPurchaseReturn(std::move(request));
    } catch (const UnjudgedCallError& e) {
        logger().error(QStringLiteral("[PRRepo] Error creating purchase return: ") + e.message());
        if (e.mayHaveReachedServer() && traced)
            lost = e.message();
        else
            failure = std::current_exception();
    } catch (const std::exception& e) {
        // The server's verdict: nothing was booked.
        logger().error(QStringLiteral("[PRRepo] Error creating purchase return: ") + QString::fromUtf8(e.what()));
        failure = std::current_exception();
    }
    if (failure) {
        // Nothing was booked, so no trace may remain for a later check; the rethrow keeps the
        // original exception type.
        if (traced)
            co_await forget(refNo);
        std::rethrow_exception(failure);
    }
    if (lost) {
        // The answer was lost: the server may have booked the return.
        bool unreadable = false;
        // The flag is not read here: whether the lookup failed or found nothing, the return is
        // reported as unconfirmed and its trace stays for a later check.
        const std::optional<BookedPurchaseReturn> booked = co_await lookUpOrTell(trace, &unreadable);
        if (booked)
            co_return co_await settleBooked(trace, *booked);
        throw PurchaseReturnUnconfirmed(unconfirmedText(refNo), refNo);
    }
    if (traced)
        co_await forget(refNo);
    co_await takeOutOfStock(locationId, lines);
    // The reference the server answers with wins; the one sent stands in when it gives none.
    const PurchaseReturnOutcome outcome{created.refNo.value_or(refNo), created.id, false};
    co_return outcome;
}

// Asks the server about each matching trace and answers only the returns found booked, whose stock
// is lowered on the way. A failed read of the traces gives an empty list, not an exception.
QCoro::Task<QList<PurchaseReturnOutcome>> PurchaseReturnRepository::resolveUnconfirmed(std::optional<qint64> purchaseId)
{
    QList<PurchaseReturnOutcome> found;
    QJsonArray list;
    try {
        list = co_await traces();
    } catch (const std::exception& e) {
        logger().error(QStringLiteral("[PRRepo] The traces of unconfirmed purchase returns cannot be read: ") + QString::fromUtf8(e.what()));
        co_return found;
    }
    for (const QJsonValue& v : list) {
        const QJsonObject trace = v.toObject();
        if (!traceOf(trace, purchaseId))
            continue;
        const QString refNo = trace.value(QStringLiteral("refNo")).toString();
        bool unreadable = false;
        const std::optional<BookedPurchaseReturn> booked = co_await lookUpOrTell(trace, &unreadable);
        // The server could not be asked, so the trace waits for the next pass and the others still
        // get their turn.
        if (unreadable)
            continue;
        if (booked) {
            found.append(co_await settleBooked(trace, *booked));
        } else {
            logger().warning(QStringLiteral("[PRRepo] Purchase return %1, whose answer was lost, was not booked.").arg(refNo));
            co_await forget(refNo);
        }
    }
    co_return found;
}

// Reads the local traces without asking the server, so a listed return may turn out to be booked
// or not.
QCoro::Task<QStringList> PurchaseReturnRepository::unconfirmedReferences(std::optional<qint64> purchaseId)
{
    QStringList out;
    const QJsonArray list = co_await traces();
    for (const QJsonValue& v : list)
        if (traceOf(v.toObject(), purchaseId))
            out.append(v.toObject().value(QStringLiteral("refNo")).toString());
    co_return out;
}
