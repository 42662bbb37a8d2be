// The register model: reading the server's form, and the running totals
// derived from the transactions.

#include "core/json/json_readers.h"
#include "features/cash_register/models/cash_register.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <gtest/gtest.h>

namespace {

// Builds one transaction as the server sends it. The amount is text because the reader refuses a
// JSON number there, and text also lets a case pass unreadable amounts.
QJsonObject tx(const char* amount, const char* method, const char* type, const char* kind)
{
    // The counter lives as long as the test program, so ids are unique across all cases but depend
    // on how many transactions were built before. Do not compare against a fixed id.
    static int next = 1;
    return QJsonObject{{"id", next++}, {"cashRegisterId", 9}, {"amount", QString::fromUtf8(amount)},
                       {"payMethod", QString::fromUtf8(method)}, {"type", QString::fromUtf8(type)},
                       {"transactionType", QString::fromUtf8(kind)}};
}

// Gives the smallest register the reader accepts: the five scalar keys are required, while closing
// data and totals are left out and must therefore be optional.
QJsonObject registerJson(QJsonArray transactions = {})
{
    return QJsonObject{{"id", 9},          {"locationId", 1},
                       {"userId", 1},      {"status", "open"},
                       {"createdAt", "2026-12-15 09:00:00"}, {"cashRegisterTransactions", transactions}};
}

// One row of the table: the transactions, then the totals in the order of the fields. The last
// number is the cash that should be in the drawer. In a_shift that is 100 + 30.5 + 5 - 7 - 2 - 1 =
// 125.5; the card sale of 20 and the cheque of 7 are counted as sales but put no cash in the
// drawer.
struct TotalsCase {
    const char* name;
    QJsonArray transactions;
    double initial, cashSales, cardSales, otherSales, oldPayments, returns, expenses, advances, expected;
};

class CoreTotals : public ::testing::TestWithParam<TotalsCase>
{
};

TEST_P(CoreTotals, DerivesEveryTotalFromTheTransactions)
{
    const TotalsCase& c = GetParam();
    // The transactions go through fromJson instead of being set directly, so each case also covers
    // how the amount text is turned into a number.
    CashRegister read = CashRegister::fromJson(registerJson(c.transactions));
    // Set by hand to a value no transaction supports; if the derivation touched credit sales, the
    // 12.5 would be gone.
    read.totalCreditSales = 12.5;
    const CashRegister r = withCoreTotals(read);
    EXPECT_DOUBLE_EQ(r.initialCash, c.initial);
    EXPECT_DOUBLE_EQ(r.totalCashSales, c.cashSales);
    EXPECT_DOUBLE_EQ(r.totalCardSales, c.cardSales);
    EXPECT_DOUBLE_EQ(r.totalOtherSales, c.otherSales);
    EXPECT_DOUBLE_EQ(r.totalCashOldPayments, c.oldPayments);
    EXPECT_DOUBLE_EQ(r.totalCashSellReturns, c.returns);
    EXPECT_DOUBLE_EQ(r.totalCashExpenses, c.expenses);
    EXPECT_DOUBLE_EQ(r.totalCashAdvances, c.advances);
    EXPECT_DOUBLE_EQ(r.expectedCash, c.expected);
    EXPECT_DOUBLE_EQ(r.totalCreditSales, 12.5) << "credit sales are never derived";
    // Deriving totals must leave the transaction list itself as it was read.
    EXPECT_EQ(r.cashRegisterTransactions, read.cashRegisterTransactions);
}

// In debit_signs both debits of 50 add up to 100 of expenses, and the credit sale of -50 stays
// negative: -50 - 100 = -150. In the comma case "12,5" reads as 12.5, while "", "abc" and
// "1,234.50" count as 0. In the last case "Cash" with a capital is not cash and lands in other
// sales, an initial amount counts even when paid by card, a card expense is ignored, and a credit
// refund makes returns -4, so the drawer holds 8 + 4 = 12.
INSTANTIATE_TEST_SUITE_P(
    Cases, CoreTotals,
    ::testing::Values(
        TotalsCase{"a_shift",
                   {tx("100", "cash", "credit", "initial"), tx("30.5", "cash", "credit", "sell"),
                    tx("20", "card", "credit", "sell"), tx("7", "cheque", "credit", "sell"),
                    tx("5", "cash", "credit", "sell_payment"), tx("4", "cash", "debit", "refund"),
                    tx("3", "cash", "debit", "sell_return"), tx("2", "cash", "debit", "expense"),
                    tx("1", "cash", "debit", "hr_advance")},
                   100, 30.5, 20, 7, 5, 7, 2, 1, 100 + 30.5 + 5 - 7 - 2 - 1},
        // A debit counts minus its absolute value whatever its sign; any other
        // type keeps the sign it was written with.
        TotalsCase{"debit_signs",
                   {tx("-50", "cash", "debit", "expense"), tx("50", "cash", "debit", "expense"),
                    tx("-50", "cash", "credit", "sell")},
                   0, -50, 0, 0, 0, 0, 100, 0, -150},
        TotalsCase{"decimal_comma_and_unreadable",
                   {tx("12,5", "cash", "credit", "sell"), tx("", "cash", "credit", "sell"),
                    tx("abc", "cash", "credit", "sell"), tx("1,234.50", "cash", "credit", "sell")},
                   0, 12.5, 0, 0, 0, 0, 0, 0, 12.5},
        TotalsCase{"spelling_and_methods",
                   {tx("10", "Cash", "credit", "sell"), tx("8", "card", "credit", "initial"),
                    tx("6", "card", "debit", "expense"), tx("4", "cash", "credit", "refund")},
                   8, 0, 0, 10, 0, -4, 0, 0, 12}),
    [](const ::testing::TestParamInfo<TotalsCase>& info) { return std::string(info.param.name); });

// With an empty transaction list the totals sent by the server are the only source, so
// withCoreTotals must leave them alone instead of setting them to zero.
TEST(CashRegisterModel, WithoutTransactionsTheReadTotalsStay)
{
    QJsonObject json = registerJson();
    // With neither transactions nor totals in the JSON, the expected cash falls back to 0.
    EXPECT_EQ(withCoreTotals(CashRegister::fromJson(json)).expectedCash, 0);
    const QString prefix = CashRegister::kTotalsKeyPrefix;
    json.insert(prefix + "InitialCash", 40);
    json.insert(prefix + "TotalCashSales", 10);
    // 55 is deliberately not 40 + 10, so a recomputed sum of 50 would be noticed.
    json.insert(prefix + "ExpectedCash", 55);
    const CashRegister r = withCoreTotals(CashRegister::fromJson(json));
    EXPECT_EQ(r.initialCash, 40);
    EXPECT_EQ(r.totalCashSales, 10);
    EXPECT_EQ(r.expectedCash, 55);
    // Writing and reading back must give an equal register, which ties the key names of toJson to
    // those of fromJson.
    EXPECT_EQ(CashRegister::fromJson(r.toJson()), r);
}

// The reader is strict: a wrong type or an absent required key throws JsonReadError instead of
// falling back to a default.
TEST(CashRegisterModel, AMistypedOrMissingKeyMakesTheRegisterUnreadable)
{
    QJsonObject amountAsNumber = registerJson({tx("1", "cash", "credit", "sell")});
    // Qt's JSON values are copies, so the changed transaction has to be put back into the list and
    // the list back into the register; without both steps the reader would see the original.
    QJsonArray list = amountAsNumber.value("cashRegisterTransactions").toArray();
    QJsonObject first = list[0].toObject();
    first.insert("amount", 1);
    list[0] = first;
    amountAsNumber.insert("cashRegisterTransactions", list);
    EXPECT_THROW(CashRegister::fromJson(amountAsNumber), JsonReadError);

    // A transaction without its payment method cannot be assigned to a total, so one such entry
    // makes the whole register unreadable.
    QJsonObject noMethod = registerJson({tx("1", "cash", "credit", "sell")});
    list = noMethod.value("cashRegisterTransactions").toArray();
    first = list[0].toObject();
    first.remove("payMethod");
    list[0] = first;
    noMethod.insert("cashRegisterTransactions", list);
    EXPECT_THROW(CashRegister::fromJson(noMethod), JsonReadError);

    // Each round starts from a complete register, so exactly one key is missing at a time and the
    // printed key names the one that was tolerated.
    for (const char* key : {"id", "locationId", "userId", "status", "createdAt"}) {
        QJsonObject missing = registerJson();
        missing.remove(QString::fromLatin1(key));
        EXPECT_THROW(CashRegister::fromJson(missing), JsonReadError) << key;
    }
    // The closing amount may be absent, as in registerJson(), but when present it must be text
    // like the other amounts.
    QJsonObject closingAsNumber = registerJson();
    closingAsNumber.insert("closingAmount", 150);
    EXPECT_THROW(CashRegister::fromJson(closingAsNumber), JsonReadError);
}

// A time without a zone is read as local time, with either a blank or a T as separator, and its
// milliseconds are kept. A trailing Z must come out as UTC, or the moment would shift by the local
// offset.
TEST(CashRegisterModel, RegisterTimesReadWithTOrBlank)
{
    EXPECT_EQ(parseRegisterTime(QString("2026-03-29 01:30:00")), QDateTime(QDate(2026, 3, 29), QTime(1, 30)));
    EXPECT_EQ(parseRegisterTime(QString("2026-03-29T01:30:00.250")), QDateTime(QDate(2026, 3, 29), QTime(1, 30, 0, 250)));
    EXPECT_TRUE(parseRegisterTime(QString("2026-03-29T01:30:00.000Z"))->timeSpec() == Qt::UTC);
    // Unreadable text and an absent value both give an empty result and do not throw.
    EXPECT_FALSE(parseRegisterTime(QString("yesterday")));
    EXPECT_FALSE(parseRegisterTime(std::nullopt));
}

} // namespace
