/*
 * Stores whole carts as compact JSON rows and turns a row back into a cart. Each operation first
 * looks up the business of the local data and passes it to the table access, so suspending,
 * listing and resuming all work under the same business. Resuming consumes the row.
 */
#include "features/pos/repositories/suspended_sales_store.h"
#include "generated/failure_text.h"

#include "core/database/app_settings_dao.h"
#include "core/database/session_settings.h"
#include "core/utils/app_exception.h"

#include <QJsonDocument>

QCoro::Task<std::optional<QString>> SuspendedSalesStore::business()
{
    co_return co_await settings_.getValue(session_settings::kLocalBusinessId);
}

QCoro::Task<qint64> SuspendedSalesStore::suspend(CartState cart, qint64 locationId, std::optional<QString> referenceNote)
{
    const QString json = QString::fromUtf8(QJsonDocument(cart.toJson()).toJson(QJsonDocument::Compact));
    const std::optional<QString> businessId = co_await business();
    co_return co_await dao_.suspendSale(SuspendedSalesTableCompanion::insert(json, locationId, referenceNote), businessId);
}

QCoro::Task<QList<SuspendedSale>> SuspendedSalesStore::list(qint64 locationId)
{
    const std::optional<QString> businessId = co_await business();
    QList<SuspendedSale> out;
    for (const SuspendedSaleDbEntity& row : co_await dao_.getSuspendedSales(locationId, businessId))
        out.append({row.id, row.locationId, row.referenceNote, row.cartStateJson, row.suspendedAt});
    co_return out;
}

QCoro::Task<CartState> SuspendedSalesStore::resume(SuspendedSale row)
{
    const QJsonDocument doc = QJsonDocument::fromJson(row.cartStateJson.toUtf8());
    // Checked before anything is deleted: text that does not parse, or parses to something like an
    // array, leaves here with the row untouched.
    if (!doc.isObject())
        throw l10n::failure([](const S& s) { return s.pos_failure_suspendedUnreadable(); });
    CartState cart = CartState::fromJson(doc.object());
    const std::optional<QString> businessId = co_await business();
    // The delete decides who gets the cart. When it removes nothing, the row was already taken or
    // does not match this business, and the cart read above is dropped instead of being sold
    // twice.
    if (co_await dao_.deleteSuspendedSale(row.id, businessId) == 0)
        throw l10n::failure([](const S& s) { return s.pos_failure_suspendedGone(); });
    co_return cart;
}
