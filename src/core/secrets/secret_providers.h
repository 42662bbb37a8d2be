#pragma once

#include "core/providers/provider.h"
#include "core/secrets/secret_protector.h"
#include "core/secrets/secure_store_backend.h"

#include <memory>

// The operating system's keyring, shared by the sign-in's secrets and the
// protector of queued ones.
inline const Provider<SecureStoreBackend> secureStoreBackendProvider{
    QStringLiteral("secureStoreBackend"), [](Ref&) -> std::unique_ptr<SecureStoreBackend> {
        return std::make_unique<KeychainSecureStoreBackend>();
    }};

// Seals secrets that wait on this computer under a key kept in the keyring.
inline const Provider<SecretProtector> secretProtectorProvider{
    QStringLiteral("secretProtector"), [](Ref& ref) {
        // The backend provider owns the backend; the protector shares it.
        SecureStoreBackend& backend = ref.read(secureStoreBackendProvider);
        return std::make_unique<SecretProtector>(std::shared_ptr<SecureStoreBackend>(&backend, [](SecureStoreBackend*) {}));
    }};
