#pragma once

#include "core/providers/provider.h"
#include "core/http/api_session.h"
#include "core/secrets/secret_providers.h"

#include <QCoroTask>
#include <QString>

#include <memory>
#include <optional>

// The secrets of the sign-in, one entry per key of the platform's secure
// store. No operation ever fails towards its caller: a store failure is
// logged, a read then gives none and a write or delete changes nothing. The
// tokens, once read or written, are answered from memory until deleted.
class SecureStorageService : public TokenStore
{
public:
    static inline const QString kAccessTokenKey = QStringLiteral("morquent_auth_access_token");
    static inline const QString kRefreshTokenKey = QStringLiteral("morquent_auth_refresh_token");
    static inline const QString kSavedPasswordKey = QStringLiteral("morquent_auth_saved_password");
    static inline const QString kOfflineLoginsKey = QStringLiteral("morquent_auth_offline_logins");
    // Each user's data key, wrapped under a key of that user's password.
    static inline const QString kUserKeysKey = QStringLiteral("morquent_auth_user_keys");
    // The signed-in user's data key while "keep me signed in" holds.
    static inline const QString kKeptDataKeyKey = QStringLiteral("morquent_auth_kept_data_key");

    explicit SecureStorageService(std::shared_ptr<SecureStoreBackend> backend);

    QCoro::Task<std::optional<QString>> getToken() override;
    QCoro::Task<void> setToken(QString token) override;
    QCoro::Task<std::optional<QString>> getRefreshToken() override;
    QCoro::Task<void> setRefreshToken(QString token) override;
    // The access token, then the refresh token; a failure on the first skips the second.
    QCoro::Task<void> deleteTokens() override;

    QCoro::Task<std::optional<QString>> getSavedPassword();
    QCoro::Task<void> setSavedPassword(QString password);
    QCoro::Task<void> deleteSavedPassword();

    QCoro::Task<std::optional<QString>> getOfflineLogins();
    // None deletes the entry.
    QCoro::Task<void> setOfflineLogins(std::optional<QString> text);

    QCoro::Task<std::optional<QString>> getUserKeys();
    // None deletes the entry.
    QCoro::Task<void> setUserKeys(std::optional<QString> text);
    QCoro::Task<std::optional<QString>> getKeptDataKey();
    // None deletes the entry.
    QCoro::Task<void> setKeptDataKey(std::optional<QString> text);

    SecureStoreBackend& backend() const { return *backend_; }

private:
    QCoro::Task<std::optional<QString>> readEntry(QString key, QString failureText);
    // False when the store refused it.
    QCoro::Task<bool> writeEntry(QString key, QString value, QString failureText);
    QCoro::Task<void> deleteEntry(QString key, QString failureText);
    // None deletes the entry.
    QCoro::Task<void> writeOrDelete(QString key, std::optional<QString> text, QString failureText);
    QCoro::Task<std::optional<QString>> readToken(QString key, std::optional<QString>* kept, QString failureText);
    QCoro::Task<void> writeToken(QString key, QString value, std::optional<QString>* kept, QString failureText);

    std::shared_ptr<SecureStoreBackend> backend_;
    std::optional<QString> accessToken_;
    std::optional<QString> refreshToken_;
    // Counts the writes and deletes of tokens: a read that was answered
    // across one keeps nothing.
    quint64 generation_ = 0;
};

// One service for the life of the container; it also becomes the API
// client's token store.
extern const Provider<SecureStorageService> secureStorageProvider;
