#include "features/sell/models/sell_return_parent.h"

SELL_MODEL_DEFINE(SellReturnParent, SELL_RETURN_PARENT_FIELDS, true)
