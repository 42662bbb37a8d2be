/*
 * Maps sell_lines_table to its C++ types through one Table object. Each column entry ties the SQL
 * name and the JSON key to a member of the row struct and the matching member of the companion.
 * The row's conversions, its hash and the validateIntegrity of the header all go through that
 * object, as does the schema code that creates the table, so the column list is the one place that
 * describes a line.
 */
#include "features/sell/database/sell_lines_table.h"

// A line belongs to its sale by local_sell_id, which is known before the server has seen the sale:
// a line of an unsent local sale 7 holds local_sell_id 7 and a null server_sell_id. Only the two
// local ids declare references; the server ids are plain values. server_id is not marked unique
// here, unlike in the sales and payment tables.
const Table<SellLineDbEntity, SellLinesTableCompanion> sellLinesTable{
    QStringLiteral("sell_lines_table"),
    {
        column("local_id", "localId", &SellLineDbEntity::localId, &SellLinesTableCompanion::localId, kPrimaryKeyAuto),
        column("local_sell_id", "localSellId", &SellLineDbEntity::localSellId, &SellLinesTableCompanion::localSellId).references(QStringLiteral("sells_table"), QStringLiteral("local_id")),
        column("server_sell_id", "serverSellId", &SellLineDbEntity::serverSellId, &SellLinesTableCompanion::serverSellId),
        column("server_id", "serverId", &SellLineDbEntity::serverId, &SellLinesTableCompanion::serverId),
        column("product_local_id", "productLocalId", &SellLineDbEntity::productLocalId, &SellLinesTableCompanion::productLocalId).references(QStringLiteral("products_table"), QStringLiteral("local_id")),
        column("product_server_id", "productServerId", &SellLineDbEntity::productServerId, &SellLinesTableCompanion::productServerId),
        column("variation_server_id", "variationServerId", &SellLineDbEntity::variationServerId, &SellLinesTableCompanion::variationServerId),
        column("quantity", "quantity", &SellLineDbEntity::quantity, &SellLinesTableCompanion::quantity),
        column("unit_price", "unitPrice", &SellLineDbEntity::unitPrice, &SellLinesTableCompanion::unitPrice),
        column("unit_price_before_discount", "unitPriceBeforeDiscount", &SellLineDbEntity::unitPriceBeforeDiscount, &SellLinesTableCompanion::unitPriceBeforeDiscount),
        column("unit_price_inc_tax", "unitPriceIncTax", &SellLineDbEntity::unitPriceIncTax, &SellLinesTableCompanion::unitPriceIncTax),
        column("line_discount_amount", "lineDiscountAmount", &SellLineDbEntity::lineDiscountAmount, &SellLinesTableCompanion::lineDiscountAmount),
        column("line_discount_type", "lineDiscountType", &SellLineDbEntity::lineDiscountType, &SellLinesTableCompanion::lineDiscountType),
        column("item_tax", "itemTax", &SellLineDbEntity::itemTax, &SellLinesTableCompanion::itemTax),
        column("tax_id", "taxId", &SellLineDbEntity::taxId, &SellLinesTableCompanion::taxId),
        column("sell_line_note", "sellLineNote", &SellLineDbEntity::sellLineNote, &SellLinesTableCompanion::sellLineNote),
        column("sub_unit_id", "subUnitId", &SellLineDbEntity::subUnitId, &SellLinesTableCompanion::subUnitId),
    }};

// A null field becomes an absent one, so an update made from the result leaves that column as
// stored. To clear tax_id, for example, set taxId in the companion to an empty optional
// explicitly.
SellLinesTableCompanion SellLineDbEntity::toCompanion() const { return sellLinesTable.toCompanionWithoutNulls(*this); }
QJsonObject SellLineDbEntity::toJson() const { return sellLinesTable.json(*this); }
QString SellLineDbEntity::toString() const { return sellLinesTable.text(*this); }
// Equal rows must hash alike in Qt's hash containers. operator== compares local ids too, so two
// lines with the same content but different local ids are different keys.
size_t qHash(const SellLineDbEntity& row, size_t seed) { return sellLinesTable.hash(row, seed); }
QString SellLinesTableCompanion::toString() const { return sellLinesTable.text(*this); }
