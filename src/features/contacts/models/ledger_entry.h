#pragma once

#include <QJsonObject>
#include <QString>

#include <optional>

// One line of a contact's statement of account, as the server writes it.
struct LedgerEntry {
    std::optional<QString> transactionDate{};
    std::optional<QString> refNo{};
    std::optional<QString> type{};
    std::optional<QString> location{};
    std::optional<double> debit{};
    std::optional<double> credit{};
    std::optional<double> balance{};
    std::optional<QString> paymentMethod{};
    std::optional<QString> others{};

    // What the particulars column shows: "Opening Balance" alone, else the
    // type, a line break and the reference number.
    QString particulars() const;

    static LedgerEntry fromJson(const QJsonObject& json); // throws JsonReadError
    QJsonObject toJson() const;                           // set fields only
    QString toString() const;
    bool operator==(const LedgerEntry&) const = default;
};

size_t qHash(const LedgerEntry& entry, size_t seed = 0);
