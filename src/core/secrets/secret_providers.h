#pragma once

#include "core/providers/provider.h"
#include "core/secrets/secret_protector.h"
#include "core/secrets/secure_store_backend.h"

#include <memory>

// The operating system's keyring, shared by the sign-in's secrets and the
// protector of queued ones.
extern const Provider<SecureStoreBackend> secureStoreBackendProvider;

// Seals secrets that wait on this computer under a key kept in the keyring.
extern const Provider<SecretProtector> secretProtectorProvider;
