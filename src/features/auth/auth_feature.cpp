// What this feature brings to the program.

#include "core/feature_registry/feature_registry.h"
#include "features/auth/providers/auth_sign_in_gateway.h"
#include "features/auth/views/keyring_notice.h"

POS_FEATURE(feature_auth)
{
    features.addContainerSetup(provideSignInGateway);
    features.addContainerSetup(provideKeyringNotice);
}
