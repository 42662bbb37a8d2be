/*
 * Builds the default totals object, which adds nothing and answers false.
 */
#include "features/pos/repositories/cash_register_totals.h"

const Provider<CashRegisterTotals> cashRegisterTotalsProvider{
    QStringLiteral("cashRegisterTotals"), [](Ref&) { return std::make_unique<NoCashRegisterTotals>(); }};
