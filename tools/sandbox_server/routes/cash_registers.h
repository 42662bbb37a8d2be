#pragma once

#include "sandbox_server/sandbox_context.h"

namespace sandbox {

// A sale booked by a user with an open register adds each of its payments to
// that register as a "sell" transaction (the register at the sale's location,
// else the user's newest open one), and a completed sale's unpaid rest as a
// "credit_sale" transaction. Nothing without an open register.
void recordSellInRegister(SandboxContext& ctx, long long businessId, long long userId, long long locationId,
                          long long saleId);

} // namespace sandbox
