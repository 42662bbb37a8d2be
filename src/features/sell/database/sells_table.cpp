#include "features/sell/database/sells_table.h"

SellsTableCompanion SellDbEntity::toCompanion() const { return sellsTable.toCompanionWithoutNulls(*this); }
QJsonObject SellDbEntity::toJson() const { return sellsTable.json(*this); }
QString SellDbEntity::toString() const { return sellsTable.text(*this); }
size_t qHash(const SellDbEntity& row, size_t seed) { return sellsTable.hash(row, seed); }
QString SellsTableCompanion::toString() const { return sellsTable.text(*this); }
