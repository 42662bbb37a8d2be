#pragma once

class ProviderContainer;

// Puts this feature's sign-in (AuthRepository: tokens, keychain, offline
// logins) behind the session's SignInGateway. The start-up calls it once per
// container, before the sign-in state is first read; so do tests.
void provideSignInGateway(ProviderContainer& container);
