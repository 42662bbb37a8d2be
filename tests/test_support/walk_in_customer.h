#pragma once

// The business's default customer ("Walk-In Customer", server id 1), which a
// sale without a chosen customer is made for: stored as the server sent it.

#include "core/database/connection.h"
#include "features/contacts/database/customers_table.h"

inline void storeWalkInCustomer(Connection& c)
{
    CustomersTableCompanion walkIn;
    walkIn.serverId = std::optional<qint64>(1);
    walkIn.name = QStringLiteral("Walk-In Customer");
    walkIn.type = QStringLiteral("customer");
    walkIn.isDefault = true;
    walkIn.isSynced = true;
    customersTable.insert(c, walkIn);
}
