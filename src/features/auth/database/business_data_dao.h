#pragma once

class Connection;

// The rows of the previous business in the local store, phase by phase, as
// the schema the connection was opened with declares them (each feature's
// part of the reset, core/database/data_reset.h), on a connection already on
// the database worker (inside the wipe's transaction). Tables that this
// installation's schema does not have (yet) are skipped.
class BusinessDataDao
{
public:
    // Downloaded data and local copies up to the sales (locations, business
    // details, products and their stock, customers).
    static void clearBeforeSalesIn(Connection& c);
    // The synced sales and their lines; sales not yet sent keep their lines.
    static void clearSyncedSalesIn(Connection& c);
    // Purchases, expenses and master data; rows made here and never sent stay
    // where their table tracks that.
    static void clearAfterSalesIn(Connection& c);
    // Registers, the operation queue and the offline copies of the work lists.
    static void clearAfterUsersIn(Connection& c);
};
