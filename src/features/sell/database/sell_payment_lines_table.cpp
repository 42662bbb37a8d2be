#include "features/sell/database/sell_payment_lines_table.h"

SellPaymentLinesTableCompanion SellPaymentLineDbEntity::toCompanion() const { return sellPaymentLinesTable.toCompanionWithoutNulls(*this); }
QJsonObject SellPaymentLineDbEntity::toJson() const { return sellPaymentLinesTable.json(*this); }
QString SellPaymentLineDbEntity::toString() const { return sellPaymentLinesTable.text(*this); }
size_t qHash(const SellPaymentLineDbEntity& row, size_t seed) { return sellPaymentLinesTable.hash(row, seed); }
QString SellPaymentLinesTableCompanion::toString() const { return sellPaymentLinesTable.text(*this); }
