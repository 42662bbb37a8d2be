#pragma once

#include "sandbox_server/sandbox_context.h"

namespace sandbox {

// "/tax-rates": the business's rates, all at once with "per_page" = -1, else
// paged; create, update and delete (409 while products use the rate).
void registerTaxRateRoutes(Routes& routes);

} // namespace sandbox
