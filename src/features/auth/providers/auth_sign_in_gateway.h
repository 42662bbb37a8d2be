#pragma once

class AuthRepository;
class ProviderContainer;

// Puts this feature's sign-in (AuthRepository: tokens, keychain, offline
// logins) behind the session's SignInGateway: the repository is the gateway.
// The start-up calls it once per container, before the sign-in state is
// first read; so do tests.
void provideSignInGateway(ProviderContainer& container);

// The container's sign-in, as the repository it is (provideSignInGateway
// made it).
AuthRepository& authRepository(ProviderContainer& container);
