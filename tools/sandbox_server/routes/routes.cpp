#include "sandbox_server/routes/routes.h"

namespace sandbox {

void registerAllRoutes(Routes& routes)
{
    registerProbeRoutes(routes);
    registerAuthRoutes(routes);
    registerPasswordResetRoutes(routes);
    registerPermissionRoutes(routes);
    registerBusinessRoutes(routes);
    registerLocationRoutes(routes);
    registerPaymentMethodRoutes(routes);
    registerTableRoutes(routes);
    registerContactRoutes(routes);
    registerCustomerGroupRoutes(routes);
    registerProductRoutes(routes);
    registerControlRoutes(routes);
    registerTestEntityRoutes(routes);
}

} // namespace sandbox
