#pragma once

#include <SQLiteCpp/Database.h>

namespace sandbox {

// Adds `count` demo sales of business 1 ("WF00001" ...) for the sales lists,
// with their workflow facts, lines and payments, unless some are there;
// answers how many it added. The program adds a few thousand at its first
// start; test suites ask for what they need, the other suites see none.
int seedWorkflowSales(SQLite::Database& db, int count);

} // namespace sandbox
