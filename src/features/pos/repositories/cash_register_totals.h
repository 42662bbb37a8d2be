#pragma once

#include "core/providers/provider.h"

#include <QtGlobal>

#include <memory>

class Connection;

// What a sale saved offline adds to the cashier's open cash register. The
// cash-register feature fills this in (its provider is overridden at start-up
// once registers exist); until then no register is open and nothing is added.
class CashRegisterTotals
{
public:
    struct Amounts {
        double cash = 0;
        double card = 0;
        double other = 0;
        // What a completed sale leaves unpaid: sold on credit.
        double credit = 0;
    };
    virtual ~CashRegisterTotals() = default;
    // Inside the sale's transaction: adds the amounts to the user's open
    // register; false when the user has none.
    virtual bool addSaleTotals(Connection& connection, qint64 userId, const Amounts& amounts) = 0;
};

// No registers: every sale is kept without register totals.
class NoCashRegisterTotals : public CashRegisterTotals
{
public:
    bool addSaleTotals(Connection&, qint64, const Amounts&) override { return false; }
};

extern const Provider<CashRegisterTotals> cashRegisterTotalsProvider;
