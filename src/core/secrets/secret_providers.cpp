/*
 * Builds the keyring's store, the notice it gives and the protector whose key lies in that store.
 */
#include "core/secrets/secret_providers.h"
#include "core/providers/provider_container.h"

const Provider<KeyringNotice> keyringNoticeProvider{QStringLiteral("keyringNotice"),
                                                    [](Ref&) { return std::make_unique<KeyringNotice>(); }};

const Provider<SecureStoreBackend> secureStoreBackendProvider{
    QStringLiteral("secureStoreBackend"), [](Ref& ref) -> std::unique_ptr<SecureStoreBackend> {
        auto backend = std::make_unique<KeychainSecureStoreBackend>();
        // By default this function is empty, and the backend then switches to memory with no more
        // than a log line.
        backend->setOnKeptInMemory(ref.read(keyringNoticeProvider).keptInMemory);
        return backend;
    }};

const Provider<SecretProtector> secretProtectorProvider{
    QStringLiteral("secretProtector"), [](Ref& ref) {
        // The backend provider owns the backend; the protector shares it.
        SecureStoreBackend& backend = ref.read(secureStoreBackendProvider);
        // The empty deleter makes this shared_ptr a borrower: the protector's end does not delete
        // the backend, which must outlive it.
        return std::make_unique<SecretProtector>(std::shared_ptr<SecureStoreBackend>(&backend, [](SecureStoreBackend*) {}));
    }};
