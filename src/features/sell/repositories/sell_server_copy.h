#pragma once

#include "features/sell/models/sell_details_model.h"

#include <QCoroTask>
#include <QDateTime>
#include <QStringList>

#include <functional>

class AppDatabase;
class Connection;

// The one way the server's copy of a sale is stored here: by the point of
// sale after an online sale or edit, by the sales repository after a read,
// and by the replay of a sale made offline. Its rows, lines and payments, the
// stock it takes, what it adds to the register and the settings it clears are
// one transaction: a failure leaves none of them.
struct SellServerCopy {
    SellDetailsModel sale;
    // Stamped on the row; a payment date that cannot be read becomes this.
    QDateTime modified = QDateTime::currentDateTime();
    // The local row that becomes this copy: the sale made here whose replay
    // the server answered. 0: the row holding the server's id, or a new one.
    qint64 adoptLocalId = 0;
    // An edit or deletion made here and not yet sent gives way: the copy is
    // the answer to this computer's own request.
    bool overwriteUnsent = false;
    // A sale just completed here: its lines take their quantities off the
    // local stock.
    bool lowerStock = false;
    // Settings deleted in the same commit (the sale's in-flight record, the
    // cart's saved copy), so that a restart brings neither back.
    QStringList clearedSettings;
    // The caller's own writes in the same transaction (the register totals),
    // made before the rows, also when no copy can be kept.
    std::function<void(Connection&)> alsoInTransaction;
};

struct SellServerCopyResult {
    enum Outcome {
        Written,         // the rows now hold the server's copy
        Unchanged,       // they held it already: nothing was written
        KeptLocalChange, // an unsent change here was kept
        NoCustomer,      // the customer is not stored here: no copy
        NoProduct,       // a line's product is not stored here: no copy
    };
    Outcome outcome = Written;
    // The sale row; 0 when there is none.
    qint64 localId = 0;

    // The rows hold the server's copy.
    bool stored() const { return outcome == Written || outcome == Unchanged; }
};

namespace sell_server_copy {

// Inside the caller's transaction, on the database worker.
SellServerCopyResult storeIn(Connection& c, const SellServerCopy& copy);

QCoro::Task<SellServerCopyResult> store(AppDatabase& db, SellServerCopy copy);

} // namespace sell_server_copy
