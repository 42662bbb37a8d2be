#pragma once

#include "core/providers/provider.h"
#include "core/secrets/secret_protector.h"
#include "core/secrets/secure_store_backend.h"

#include <functional>
#include <memory>

// What the user is told when the keyring does not keep the sign-in's secrets
// and memory keeps them for the session (the prompt to make a keyring closed,
// a keyring that never answers): by default nothing beyond the log; the
// sign-in feature puts a notice of its screens here.
struct KeyringNotice {
    std::function<void()> keptInMemory;
};
extern const Provider<KeyringNotice> keyringNoticeProvider;

// The operating system's keyring, shared by the sign-in's secrets and the
// protector of queued ones.
extern const Provider<SecureStoreBackend> secureStoreBackendProvider;

// Seals secrets that wait on this computer under a key kept in the keyring.
extern const Provider<SecretProtector> secretProtectorProvider;
