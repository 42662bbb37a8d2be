#include "core/secrets/secret_providers.h"
#include "core/providers/provider_container.h"

const Provider<SecureStoreBackend> secureStoreBackendProvider{
    QStringLiteral("secureStoreBackend"), [](Ref&) -> std::unique_ptr<SecureStoreBackend> {
        return std::make_unique<KeychainSecureStoreBackend>();
    }};

const Provider<SecretProtector> secretProtectorProvider{
    QStringLiteral("secretProtector"), [](Ref& ref) {
        // The backend provider owns the backend; the protector shares it.
        SecureStoreBackend& backend = ref.read(secureStoreBackendProvider);
        return std::make_unique<SecretProtector>(std::shared_ptr<SecureStoreBackend>(&backend, [](SecureStoreBackend*) {}));
    }};
