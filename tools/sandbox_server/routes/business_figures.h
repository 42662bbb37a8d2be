#pragma once

#include "sandbox_server/sandbox_context.h"
#include "sandbox_server/sandbox_database.h"

#include <QDate>

#include <optional>
#include <string>

namespace sandbox {

// The business's figures over a range of days, from the sandbox's own records
// (sales and their returns and payments, purchases and their returns and
// payments, expenses, stock adjustments and transfers, stock), so that the
// dashboard and the reports agree with what the client books here.
struct FigureRange
{
    long long businessId = 0;
    std::optional<long long> locationId; // none: every location
    QDate from, to;                      // both days counted
};

struct BusinessFigures
{
    double totalSell = 0, sellDue = 0, sellDiscount = 0, sellShipping = 0, totalSellReturn = 0;
    double totalPurchase = 0, purchaseDue = 0, purchaseDiscount = 0, purchaseShipping = 0, totalPurchaseReturn = 0;
    double totalExpense = 0;
    double totalAdjustment = 0, normalAdjustment = 0, abnormalAdjustment = 0, totalRecovered = 0;
    double transferShipping = 0;
    // What the goods sold cost at their purchase prices, and the stock's value at
    // purchase prices now (closing) and before the range's sales and purchases (opening).
    double costOfSales = 0, closingStock = 0, openingStock = 0;

    // A sale's total holds the shipping it charged: that is no earning on goods,
    // so it is taken out of the gross and counted once, as its own line, in the net.
    double grossProfit() const { return totalSell - sellShipping - totalSellReturn - costOfSales; }
    double netProfit() const
    {
        return grossProfit() + sellShipping - purchaseShipping - transferShipping - totalExpense - totalAdjustment + totalRecovered;
    }
};

// Whether the stock's values (opening and closing) are worked out: the reports
// show them; the dashboard, which reads the totals only, skips their pass over
// every stock row.
enum class StockValues { counted, skipped };

BusinessFigures businessFigures(SandboxDatabase& db, const FigureRange& range, StockValues stock = StockValues::counted);

// The range a request asks for: its two day parameters ("yyyy-MM-dd"; today when
// absent, or a 422 when `required`) and "location_id", a location of the business.
FigureRange requestedRange(const Call& call, const char* fromParam, const char* toParam, bool required);

// " AND <column> = ?" with the location bound into `args`, or nothing for every location.
std::string locationClause(const FigureRange& range, const char* column, SqlArgs& args);

// The sales that count (final, not quotations, not deleted) of the range, as SQL
// conditions on the transactions table under `alias` with their arguments.
std::string countedSalesWhere(const FigureRange& range, const char* alias, SqlArgs& args);

} // namespace sandbox
