/*
 * Reads and writes the optional terms that a purchase line carries besides its field list. The
 * line records call readFrom once their own keys are read and writeTo once those are written, on
 * the same JSON object, so the terms sit beside the line's keys and not in an object of their own.
 */
#include "features/purchases/models/purchase_line_terms.h"

#include "features/purchases/models/purchase_model_json.h"

void PurchaseLineTerms::readFrom(const QJsonObject& o)
{
    using namespace jsonfields;
    lotNumber = optionalString(o, QStringLiteral("lotNumber"));
    mfgDate = optionalString(o, QStringLiteral("mfgDate"));
    expDate = optionalString(o, QStringLiteral("expDate"));
    ppWithoutDiscount = purchase_json::optionalAmount(o, QStringLiteral("ppWithoutDiscount"));
    discountPercent = purchase_json::optionalAmount(o, QStringLiteral("discountPercent"));
    itemTax = purchase_json::optionalAmount(o, QStringLiteral("itemTax"));
    taxId = optionalInt64(o, QStringLiteral("taxId"));
}

void PurchaseLineTerms::writeTo(QJsonObject& o) const
{
    for (const auto& [key, value] : {std::pair{QStringLiteral("lotNumber"), lotNumber}, std::pair{QStringLiteral("mfgDate"), mfgDate},
                                     std::pair{QStringLiteral("expDate"), expDate}})
        if (value)
            o.insert(key, *value);
    // A second loop, since a braced list deduces one pair type and these values are doubles, not
    // texts. A discount of 0 is a value and is written.
    for (const auto& [key, value] : {std::pair{QStringLiteral("ppWithoutDiscount"), ppWithoutDiscount},
                                     std::pair{QStringLiteral("discountPercent"), discountPercent},
                                     std::pair{QStringLiteral("itemTax"), itemTax}})
        if (value)
            o.insert(key, *value);
    if (taxId)
        o.insert(QStringLiteral("taxId"), purchase_json::number(*taxId));
}
