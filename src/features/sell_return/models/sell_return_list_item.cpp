/*
 * Reads, writes, compares, hashes and prints a return row by expanding the header's single field
 * list with a different macro for each task, so a field added to that list reaches all five.
 */
#include "features/sell_return/models/sell_return_list_item.h"

namespace {

// "amountPaid" is the one required number that may be left out.
QJsonObject withAmountPaid(const QJsonObject& json)
{
    if (!sell_model_fields::isAbsent(json.value(QStringLiteral("amountPaid"))))
        return json;
    // The default goes into a copy, leaving the caller's object unchanged, and lets the field be
    // read like the other required ones.
    QJsonObject copy = json;
    copy.insert(QStringLiteral("amountPaid"), 0.0);
    return copy;
}

} // namespace

// The kind picks the reader by token pasting: a REQ field expands to SELL_MODEL_READ_REQ(name),
// and the type is dropped.
#define SELL_RETURN_LIST_ITEM_READ(kind, type, name) SELL_MODEL_READ_##kind(name)

SellReturnListItem SellReturnListItem::fromJson(const QJsonObject& json)
{
    const QJsonObject o = withAmountPaid(json);
    SellReturnListItem r;
    SELL_RETURN_LIST_ITEM_FIELDS(SELL_RETURN_LIST_ITEM_READ)
    return r;
}

QJsonObject SellReturnListItem::toJson() const
{
    constexpr bool kWriteNulls = true;
    QJsonObject o;
    SELL_RETURN_LIST_ITEM_FIELDS(SELL_MODEL_WRITE)
    return o;
}

bool SellReturnListItem::operator==(const SellReturnListItem& other) const
{
    return true SELL_RETURN_LIST_ITEM_FIELDS(SELL_MODEL_SAME);
}

size_t qHash(const SellReturnListItem& m, size_t seed)
{
    seed ^= qHash(QLatin1String("SellReturnListItem"));
    SELL_RETURN_LIST_ITEM_FIELDS(SELL_MODEL_HASH)
    return seed;
}

QString SellReturnListItem::toString() const
{
    QStringList parts;
    SELL_RETURN_LIST_ITEM_FIELDS(SELL_MODEL_TEXT)
    return QStringLiteral("SellReturnListItem(") + parts.join(QStringLiteral(", ")) + QLatin1Char(')');
}
