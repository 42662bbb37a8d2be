#pragma once

#include "features/pos/database/suspended_sale_dao.h"
#include "features/pos/models/cart_state.h"
#include "features/pos/models/suspended_sale.h"

#include <QCoroTask>
#include <QList>

#include <optional>

class AppSettingsDao;

// Suspending and resuming whole carts at a location, for the business of the
// local data. Nothing goes to the server.
class SuspendedSalesStore
{
public:
    SuspendedSalesStore(SuspendedSaleDao& dao, AppSettingsDao& settings) : dao_(dao), settings_(settings) {}

    // The new row's id; an empty reference is stored as none.
    QCoro::Task<qint64> suspend(CartState cart, qint64 locationId, std::optional<QString> referenceNote);
    // Newest first.
    QCoro::Task<QList<SuspendedSale>> list(qint64 locationId);
    // The cart of the sale (its id and cart text), whose row is then
    // deleted. A cart that cannot be read throws and its row stays.
    QCoro::Task<CartState> resume(SuspendedSale sale);

private:
    QCoro::Task<std::optional<QString>> business();

    SuspendedSaleDao& dao_;
    AppSettingsDao& settings_;
};
