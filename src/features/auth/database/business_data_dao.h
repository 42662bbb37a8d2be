#pragma once

class Connection;

// The rows of the previous business in the local store, table by table, on a
// connection already on the database worker (inside the wipe's transaction).
// Tables that this installation's schema does not have (yet) are skipped.
class BusinessDataDao
{
public:
    // Downloaded data and local copies up to the sales: locations, business
    // details, products and their variations and stock, customers.
    static void clearBeforeSalesIn(Connection& c);
    // The synced sales and their lines; sales not yet sent keep their lines.
    static void clearSyncedSalesIn(Connection& c);
    // Purchases, expenses and master data; rows made here and never sent stay
    // where their table tracks that.
    static void clearAfterSalesIn(Connection& c);
    // Registers, the operation queue and the offline copies of the work lists.
    static void clearAfterUsersIn(Connection& c);
};
