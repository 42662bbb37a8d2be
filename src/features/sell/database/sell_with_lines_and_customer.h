#pragma once

#include "features/contacts/database/customers_table.h"
#include "features/sell/database/sell_lines_table.h"
#include "features/sell/database/sells_table.h"

#include <QList>

#include <optional>

// A sale row with its line rows (in the order the database returns them) and
// its customer row, when one was found.
struct SellWithLinesAndCustomer {
    SellDbEntity sell;
    QList<SellLineDbEntity> lines;
    std::optional<CustomerDbEntity> customer;

    bool operator==(const SellWithLinesAndCustomer&) const = default;
};
