#pragma once

#include <QJsonObject>
#include <QString>

#include <optional>

// What a purchase line was bought on besides its quantity and prices: the
// lot and its dates ("yyyy-MM-dd"), the unit price before the line discount,
// the discount in percent, the tax per unit and the line's tax rate. The
// details and the latest purchases both carry them when the source gives
// them, so that an edit or a download keeps them. Every key is optional; the
// amounts read as numbers or decimal texts.
struct PurchaseLineTerms {
    std::optional<QString> lotNumber;
    std::optional<QString> mfgDate;
    std::optional<QString> expDate;
    std::optional<double> ppWithoutDiscount;
    std::optional<double> discountPercent;
    std::optional<double> itemTax;
    std::optional<qint64> taxId;

    // Throws JsonReadError on a value of the wrong kind.
    void readFrom(const QJsonObject& json);
    // Only the keys that hold a value: a line without them keeps its shape.
    void writeTo(QJsonObject& json) const;
    bool operator==(const PurchaseLineTerms&) const = default;
};
