/*
 * Compiles what sell_return_parent.h only declares: the model functions made from its field list,
 * and the memberwise construction, copying, moving and destruction of the record.
 */
#include "features/sell/models/sell_return_parent.h"

SELL_MODEL_DEFINE(SellReturnParent, SELL_RETURN_PARENT_FIELDS, true)

SellReturnParent::SellReturnParent() = default;
SellReturnParent::SellReturnParent(const SellReturnParent&) = default;
SellReturnParent::SellReturnParent(SellReturnParent&&) noexcept = default;
SellReturnParent& SellReturnParent::operator=(const SellReturnParent&) = default;
SellReturnParent& SellReturnParent::operator=(SellReturnParent&&) noexcept = default;
SellReturnParent::~SellReturnParent() = default;
