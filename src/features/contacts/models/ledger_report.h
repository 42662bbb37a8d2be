#pragma once

#include "features/contacts/models/ledger_entry.h"

#include <QDateTime>
#include <QJsonObject>
#include <QList>

#include <optional>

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

// A ledger answer as read: its "data" map, and when the offline read cache
// answered instead of the server, when that copy was saved.
struct LedgerAnswer {
    QJsonObject data;
    std::optional<QDateTime> savedAt; // none: the server's own answer
    bool approximate = false;         // saved for another range
};
