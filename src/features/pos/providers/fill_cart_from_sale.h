#pragma once

#include "features/pos/providers/cart_notifier.h"
#include "features/products/models/product.h"
#include "features/sell/models/sell_details_model.h"

#include <QCoroTask>

#include <functional>
#include <optional>

// Fills the cart with a stored sale opened for editing: its customer, lines
// (at the variations' current prices), line and order discounts, payments
// already made, charges, notes, order tax, agent, price group and exchange
// rate. The caller has marked the sale as being edited. A failure empties the
// cart and leaves edit mode (`leaveEditMode`) before it reaches the caller.
QCoro::Task<void> fillCartFromSale(CartNotifier& cart,
                                   std::function<QCoro::Task<std::optional<Product>>(qint64)> productById,
                                   SellDetailsModel sale, std::function<void()> leaveEditMode);
