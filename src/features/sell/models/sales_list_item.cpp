/*
 * Turns one row of the sales list into JSON, readable text and a hash. The three functions share
 * one walk over the fields and differ just in the lambda they hand to it. Its order is the order
 * of the text and of the hash mixing. isQuotation stays outside the walk: toString and qHash add
 * it themselves, and toJson leaves it out.
 */
#include "features/sell/models/sales_list_item.h"

#include "features/sell/models/model_fields.h"

#include <QStringList>

namespace {

// A new field of the struct must be added here by hand. Otherwise JSON, text and hash miss it
// while the defaulted operator== still compares it.
template <class F>
void forEach(const SalesListItem& i, F&& f)
{
    f("id", i.id);
    f("invoiceNo", i.invoiceNo);
    f("transactionDate", i.transactionDate);
    f("contactName", i.contactName);
    f("locationName", i.locationName);
    f("finalTotal", i.finalTotal);
    f("paymentStatus", i.paymentStatus);
    f("status", i.status);
    f("totalPaid", i.totalPaid);
    f("totalDue", i.totalDue);
}

} // namespace

QJsonObject SalesListItem::toJson() const
{
    QJsonObject o;
    forEach(*this, [&](const char* key, const auto& v) { sell_model_fields::write(o, key, v, false); });
    return o;
}

QString SalesListItem::toString() const
{
    QStringList parts;
    forEach(*this, [&](const char* key, const auto& v) {
        parts << QLatin1String(key) + QStringLiteral(": ") + sell_model_fields::textOf(v);
    });
    parts << QStringLiteral("isQuotation: ") + sell_model_fields::textOf(isQuotation);
    return QStringLiteral("SalesListItem(") + parts.join(QStringLiteral(", ")) + QLatin1Char(')');
}

size_t qHash(const SalesListItem& item, size_t seed)
{
    seed ^= qHash(QLatin1String("SalesListItem"));
    forEach(item, [&](const char*, const auto& v) { seed = seed * 31 + sell_model_fields::hashOf(v); });
    // The multiplication wraps around in size_t, which is well defined for unsigned types.
    return seed * 31 + sell_model_fields::hashOf(item.isQuotation);
}
