#include "features/sell/repositories/sell_server_copy.h"

#include "core/database/app_database.h"
#include "core/database/app_settings_dao.h"
#include "core/database/connection.h"
#include "features/contacts/database/customer_dao.h"
#include "features/products/database/product_dao.h"
#include "features/sell/database/sell_dao.h"
#include "features/sell/database/sell_payment_line_dao.h"
#include "features/sell/repositories/sell_rows.h"

#include <QHash>

#include <tuple>

namespace sell_server_copy {

namespace {

struct Rows {
    SellDbEntity sale;
    QList<SellLineDbEntity> lines;
    QList<SellPaymentLineDbEntity> payments;
};

template <class Row>
QList<Row> withoutRowIds(QList<Row> rows)
{
    for (Row& r : rows)
        r.localId = 0;
    return rows;
}

// What a write would leave is what is stored already: the same values, the
// row ids and the time stamp aside.
bool sameRows(Rows fresh, const Rows& stored)
{
    fresh.sale.localId = stored.sale.localId;
    fresh.sale.lastModifiedOffline = stored.sale.lastModifiedOffline;
    for (SellLineDbEntity& l : fresh.lines)
        l.localSellId = stored.sale.localId;
    for (SellPaymentLineDbEntity& p : fresh.payments)
        p.localSellId = stored.sale.localId;
    return fresh.sale == stored.sale && withoutRowIds(fresh.lines) == withoutRowIds(stored.lines)
           && withoutRowIds(fresh.payments) == withoutRowIds(stored.payments);
}

QHash<qint64, qint64> localProducts(Connection& c, const SellDetailsModel& sale)
{
    QList<qint64> ids;
    for (const SellLine& l : sale.sellLines)
        if (!ids.contains(l.productId))
            ids.append(l.productId);
    QHash<qint64, qint64> out;
    for (const ProductDbEntity& p : ProductDao::productsByServerIdsIn(c, ids))
        if (p.serverId)
            out.insert(*p.serverId, p.localId);
    return out;
}

qint64 writeRows(Connection& c, const std::optional<SellDbEntity>& stored, const Rows& fresh)
{
    SellsTableCompanion sale = sellsTable.toCompanion(fresh.sale);
    sale.localId = Value<qint64>();
    qint64 localId = 0;
    if (stored) {
        validateIntegrity(sale, false);
        localId = stored->localId;
        SellDao::updateSellIn(c, localId, sale);
    } else {
        localId = SellDao::insertSellWithLinesIn(c, sale, {});
    }
    QList<SellLinesTableCompanion> lines;
    for (const SellLineDbEntity& row : fresh.lines) {
        SellLinesTableCompanion line = sellLinesTable.toCompanion(row);
        line.localId = Value<qint64>();
        line.localSellId = localId;
        validateIntegrity(line, true);
        lines.append(line);
    }
    SellDao::replaceLinesIn(c, localId, lines);
    QList<SellPaymentLinesTableCompanion> payments;
    for (const SellPaymentLineDbEntity& row : fresh.payments) {
        SellPaymentLinesTableCompanion payment = sellPaymentLinesTable.toCompanion(row);
        payment.localId = Value<qint64>();
        payments.append(payment);
    }
    // The receipt printed from the local copy shows these payments.
    SellPaymentLineDao::replaceForSellIn(c, localId, payments);
    return localId;
}

} // namespace

SellServerCopyResult storeIn(Connection& c, const SellServerCopy& copy)
{
    return c.transaction([&] {
        const SellDetailsModel& sale = copy.sale;
        for (const QString& key : copy.clearedSettings)
            AppSettingsDao::deleteValueIn(c, key);
        if (copy.alsoInTransaction)
            copy.alsoInTransaction(c);
        const std::optional<qint64> customer = CustomerDao::localIdByServerIdIn(c, sale.contactId);
        if (!customer)
            return SellServerCopyResult{SellServerCopyResult::NoCustomer, 0};

        std::optional<SellDbEntity> stored;
        if (copy.adoptLocalId != 0) {
            // The server has just given this sale its id: another synced copy
            // here that still holds it is stale (a server whose data was
            // reset) and gives way. The sale itself may hold it already (its
            // answer was stored, its operation not yet closed).
            SellDao::deleteSellsByServerIdsIn(c, {sale.id}, true, copy.adoptLocalId);
            stored = SellDao::sellByLocalIdIn(c, copy.adoptLocalId);
        }
        if (!stored)
            stored = SellDao::sellByServerIdIn(c, sale.id);
        // An edit or deletion made here and not yet sent wins over the
        // server's older copy; the replay sends it later.
        if (stored && !copy.overwriteUnsent && (stored->needsSync || stored->isDeletedLocally))
            return SellServerCopyResult{SellServerCopyResult::KeptLocalChange, stored->localId};

        const QHash<qint64, qint64> products = localProducts(c, sale);
        Rows fresh;
        fresh.sale = sell_rows::saleRowOf(sale, *customer, copy.modified, stored.value_or(SellDbEntity{}));
        QList<std::tuple<qint64, qint64, double>> stock;
        bool allProducts = true;
        for (const SellLine& line : sale.sellLines) {
            const auto product = products.constFind(line.productId);
            if (product == products.constEnd()) {
                allProducts = false; // a line row must name a local product
                continue;
            }
            fresh.lines.append(sell_rows::lineRowOf(sale, line, *product));
            if (copy.lowerStock && line.quantity.value_or(0.0) > 0)
                stock.append({line.variationId, sale.locationId.value_or(0), *line.quantity});
        }
        ProductDao::decreaseStockForSaleIn(c, stock);
        // A copy without some of its lines would print a wrong receipt: the
        // rows stay as they are.
        if (!allProducts)
            return SellServerCopyResult{SellServerCopyResult::NoProduct, stored ? stored->localId : 0};
        fresh.payments = sell_rows::paymentRowsOf(sale, copy.modified);

        if (stored) {
            // Read before the rows are put together: a read that fails must
            // not leave a half-built copy of them to unwind (the compiler
            // destroyed such a part twice).
            QList<SellLineDbEntity> lines = SellDao::linesOfSellIn(c, stored->localId);
            QList<SellPaymentLineDbEntity> payments = SellPaymentLineDao::paymentsForSellIn(c, stored->localId);
            if (sameRows(fresh, Rows{*stored, std::move(lines), std::move(payments)}))
                return SellServerCopyResult{SellServerCopyResult::Unchanged, stored->localId};
        }
        return SellServerCopyResult{SellServerCopyResult::Written, writeRows(c, stored, fresh)};
    });
}

QCoro::Task<SellServerCopyResult> store(AppDatabase& db, SellServerCopy copy)
{
    co_return co_await db.transaction([](Connection& c, const SellServerCopy& s) { return storeIn(c, s); }, copy);
}

} // namespace sell_server_copy
