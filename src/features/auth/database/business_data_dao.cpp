/*
 * Maps each step of the wipe to one phase of the connection's declared reset. No method calls
 * another, so the caller decides their order.
 */
#include "features/auth/database/business_data_dao.h"

#include "core/database/connection.h"
#include "core/database/data_reset.h"

void BusinessDataDao::clearBeforeSalesIn(Connection& c) { DataReset::of(c).run(ResetPhase::BeforeSales, c); }

void BusinessDataDao::clearSyncedSalesIn(Connection& c) { DataReset::of(c).run(ResetPhase::SyncedSales, c); }

void BusinessDataDao::clearAfterSalesIn(Connection& c) { DataReset::of(c).run(ResetPhase::AfterSales, c); }

void BusinessDataDao::clearAfterUsersIn(Connection& c) { DataReset::of(c).run(ResetPhase::AfterUsers, c); }
