#pragma once

#include "features/sell/models/model_fields.h"

#include <QDateTime>
#include <QJsonObject>
#include <QString>

#include <optional>

// One row of the list of sales returns: the server's, or a return stored here
// (then `id` is minus its local id while the server does not have it).
#define SELL_RETURN_LIST_ITEM_FIELDS(X)                                                                                \
    X(REQ, qint64, id)                                                                                                 \
    X(OPT, QString, invoiceNo)                                                                                         \
    X(OPT, QDateTime, transactionDate)                                                                                 \
    X(OPT, qint64, returnParentId)                                                                                     \
    X(OPT, QString, returnParentInvoiceNo)                                                                             \
    X(OPT, QString, contactName)                                                                                       \
    X(OPT, QString, locationName)                                                                                      \
    X(REQ, double, finalTotal)                                                                                         \
    X(OPT, QString, paymentStatus)                                                                                     \
    X(REQ, double, amountPaid)

struct SellReturnListItem {
    SELL_RETURN_LIST_ITEM_FIELDS(SELL_MODEL_MEMBER)

    // A key that cannot be read fails with a JsonReadError naming it; a
    // missing or null "amountPaid" reads as 0.
    SELL_MODEL_DECLARE(SellReturnListItem)
};

size_t qHash(const SellReturnListItem& item, size_t seed = 0);
