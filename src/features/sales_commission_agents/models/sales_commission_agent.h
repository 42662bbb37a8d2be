#pragma once

#include <QJsonObject>
#include <QString>

#include <optional>

// A person who can be named on a sale to earn a commission.
struct SalesCommissionAgent {
    qint64 id = 0;
    std::optional<QString> fullName;

    // Reads "id" (required number) and "full_name"/"fullName"; throws JsonReadError.
    static SalesCommissionAgent fromJson(const QJsonObject& json);
    bool operator==(const SalesCommissionAgent&) const = default;
};
