/*
 * Declares the gateway's provider, whose content is supplied at start-up.
 */
#include "core/session/sign_in_gateway.h"

const Provider<SignInGateway> signInGatewayProvider{QStringLiteral("signInGateway"),
                                                    filledAtStartUp<SignInGateway>(QStringLiteral("signInGateway"))};
