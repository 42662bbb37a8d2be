#pragma once

#include "features/contacts/models/ledger_entry.h"

#include <QList>

// A contact's statement of account for an optional date range.
struct LedgerReport {
    QList<LedgerEntry> entries; // "ledger"
    std::optional<QString> startDate;
    std::optional<QString> endDate;
    std::optional<double> beginningBalance;
    std::optional<double> balanceDue;

    static LedgerReport fromJson(const QJsonObject& json); // throws JsonReadError
    QJsonObject toJson() const;                            // all five keys, nulls included
    QString toString() const;
    bool operator==(const LedgerReport&) const = default;
};

size_t qHash(const LedgerReport& report, size_t seed = 0);
