#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

// One money movement of a register as the server reports it. `type` "debit"
// is money leaving the drawer; `transactionType` says what the movement is
// ("initial", "sell", "sell_payment", "refund", "sell_return", "expense",
// "hr_advance", ...).
struct CashRegisterTransaction {
    qint64 id = 0;
    qint64 cashRegisterId = 0;
    QString amount;
    QString payMethod;
    QString type;
    QString transactionType;
    std::optional<qint64> transactionId;
    std::optional<QString> createdAt;
    std::optional<QString> updatedAt;

    // camelCase keys; a missing required key or a value of another kind
    // (an amount sent as a number, say) throws JsonReadError.
    static CashRegisterTransaction fromJson(const QJsonObject& json);
    QJsonObject toJson() const;
    QString toString() const;

    bool operator==(const CashRegisterTransaction&) const = default;
};

// One register (a shift): one period of one user's work at one location,
// opened with a cash amount and closed with the counted cash. `id` is the
// server's id, or the negated local id while only this computer knows the
// register, so an id below 1 means "no server id". Times stay texts in the
// form the server sends. Status values are exactly "open" and "close".
struct CashRegister {
    static inline const QString kStatusOpen = QStringLiteral("open");
    static inline const QString kStatusClose = QStringLiteral("close");
    // The ten running totals travel in JSON under this prefix followed by the
    // field name with a capital first letter ("desktopInitialCash").
    static inline const QString kTotalsKeyPrefix = QStringLiteral("desktop");

    qint64 id = 0;
    std::optional<qint64> localId;
    std::optional<qint64> businessId;
    qint64 locationId = 0;
    qint64 userId = 0;
    QString status;
    std::optional<QString> closedAt;
    std::optional<QString> closingAmount;
    std::optional<qint64> totalCardSlips;
    std::optional<qint64> totalCheques;
    std::optional<QString> closingNote;
    QString createdAt;
    std::optional<QString> updatedAt;
    QList<CashRegisterTransaction> cashRegisterTransactions;
    double initialCash = 0;
    double totalCashSales = 0;
    double totalCardSales = 0;
    double totalOtherSales = 0;
    double totalCreditSales = 0;
    double totalCashOldPayments = 0;
    double totalCashExpenses = 0;
    double totalCashSellReturns = 0;
    double totalCashAdvances = 0;
    double expectedCash = 0;
    std::optional<QString> userName;

    bool hasServerId() const { return id >= 1; }
    bool isOpen() const { return status == kStatusOpen; }

    static CashRegister fromJson(const QJsonObject& json);
    QJsonObject toJson() const;
    QString toString() const;

    // initial + cash sales + cash old payments - returns - expenses - advances,
    // left to right.
    static double expectedCashOf(double initial, double cashSales, double cashOldPayments, double sellReturns,
                                 double expenses, double advances);

    bool operator==(const CashRegister&) const = default;
};

// Derives a register's running totals from its transactions. A register
// without transactions keeps the totals it has.
namespace CashRegisterCoreTotals {
CashRegister withCoreTotals(const CashRegister& reg);
// A transaction's amount with its sign: "debit" counts minus its absolute
// value; a comma reads as a decimal point; empty or unreadable text counts 0.
double signedAmount(const CashRegisterTransaction& t);
} // namespace CashRegisterCoreTotals

using CashRegisterCoreTotals::withCoreTotals;

// The paged register list's state (the report pages through the service itself).
struct PaginatedCashRegistersState {
    QList<CashRegister> registers;
    int currentPage = 1;
    int lastPage = 1;
    int totalItems = 0;
    bool hasMore = false;
    bool isLoading = false;
    std::optional<QString> error;

    bool operator==(const PaginatedCashRegistersState&) const = default;
};

// A register time as the server writes it (ISO-8601, date and time separated
// by "T" or a blank, with or without zone); nothing when absent or unreadable.
std::optional<QDateTime> parseRegisterTime(const std::optional<QString>& text);

// One page of the register list: the registers and the server's paging object.
struct CashRegisterPage {
    QList<CashRegister> data;
    QJsonObject meta;
};
