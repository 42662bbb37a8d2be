#pragma once

#include "features/sell/models/sell_details_model.h"

#include <QCoroTask>

class ProviderContainer;
class QWidget;

// Opens a stored sale for editing at the point of sale: asks first when the
// cart holds lines or another sale is being edited, loads the sale into the
// cart, marks it as the sale being edited and pushes the point of sale.
// True when, once the point of sale has closed, the sale is no longer the one
// being edited (saved, or its edit cancelled there); false when the user
// declined, the caller was gone, or the point of sale was left with the sale
// still open (the edit is then dropped and the cart reset).
QCoro::Task<bool> openSaleInPos(QWidget* caller, ProviderContainer& container, SellDetailsModel sale);
