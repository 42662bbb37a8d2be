#include "features/sell/database/sell_lines_table.h"

SellLinesTableCompanion SellLineDbEntity::toCompanion() const { return sellLinesTable.toCompanionWithoutNulls(*this); }
QJsonObject SellLineDbEntity::toJson() const { return sellLinesTable.json(*this); }
QString SellLineDbEntity::toString() const { return sellLinesTable.text(*this); }
size_t qHash(const SellLineDbEntity& row, size_t seed) { return sellLinesTable.hash(row, seed); }
QString SellLinesTableCompanion::toString() const { return sellLinesTable.text(*this); }
