#include "sandbox_server/token_store.h"

#include "sandbox_server/crypto_utils.h"
#include "sandbox_server/sandbox_database.h"

#include <SQLiteCpp/Statement.h>

namespace sandbox {

namespace {

IssuedTokens issueLocked(SQLite::Database& db, long long userId, int accessLifetime,
                         int refreshLifetime, std::int64_t now)
{
    IssuedTokens tokens;
    tokens.accessToken = randomHex(40);
    tokens.refreshToken = randomHex(40);
    tokens.expiresIn = accessLifetime;
    tokens.userId = userId;

    SQLite::Statement access(db, "INSERT INTO oauth_access_tokens (token_hash, user_id, expires_at, created_at) VALUES (?, ?, ?, ?)");
    bindAll(access, {sha256Hex(tokens.accessToken), userId, static_cast<long long>(now + accessLifetime),
                     static_cast<long long>(now)});
    access.exec();
    const long long accessId = db.getLastInsertRowid();

    SQLite::Statement refresh(db, "INSERT INTO oauth_refresh_tokens (token_hash, access_token_id, user_id, expires_at) VALUES (?, ?, ?, ?)");
    bindAll(refresh, {sha256Hex(tokens.refreshToken), accessId, userId,
                      static_cast<long long>(now + refreshLifetime)});
    refresh.exec();
    return tokens;
}

} // namespace

IssuedTokens TokenStore::issue(long long userId, int accessLifetime, int refreshLifetime, std::int64_t now)
{
    return db_.transaction([&](SQLite::Database& db) {
        return issueLocked(db, userId, accessLifetime, refreshLifetime, now);
    });
}

std::optional<long long> TokenStore::userOfAccessToken(const std::string& token, std::int64_t now)
{
    if (token.empty())
        return std::nullopt;
    const auto row = db_.row(
        "SELECT user_id FROM oauth_access_tokens WHERE token_hash = ? AND revoked = 0 AND expires_at > ?",
        {sha256Hex(token), static_cast<long long>(now)});
    if (!row)
        return std::nullopt;
    return static_cast<long long>(row->value(QStringLiteral("user_id")).toDouble());
}

std::optional<IssuedTokens> TokenStore::rotate(const std::string& refreshToken, int accessLifetime,
                                               int refreshLifetime, std::int64_t now)
{
    if (refreshToken.empty())
        return std::nullopt;
    return db_.transaction([&](SQLite::Database& db) -> std::optional<IssuedTokens> {
        SQLite::Statement find(db, "SELECT id, access_token_id, user_id FROM oauth_refresh_tokens "
                                   "WHERE token_hash = ? AND revoked = 0 AND expires_at > ?");
        bindAll(find, {sha256Hex(refreshToken), static_cast<long long>(now)});
        if (!find.executeStep())
            return std::nullopt;
        const long long id = find.getColumn(0).getInt64();
        const long long accessId = find.getColumn(1).getInt64();
        const long long userId = find.getColumn(2).getInt64();
        find.reset();

        SQLite::Statement revokeRefresh(db, "UPDATE oauth_refresh_tokens SET revoked = 1 WHERE id = ?");
        bindAll(revokeRefresh, {id});
        revokeRefresh.exec();
        SQLite::Statement revokeAccess(db, "UPDATE oauth_access_tokens SET revoked = 1 WHERE id = ?");
        bindAll(revokeAccess, {accessId});
        revokeAccess.exec();
        return issueLocked(db, userId, accessLifetime, refreshLifetime, now);
    });
}

void TokenStore::expireAllAccessTokens(std::int64_t now)
{
    db_.exec("UPDATE oauth_access_tokens SET expires_at = ? WHERE expires_at > ?",
             {static_cast<long long>(now), static_cast<long long>(now)});
}

} // namespace sandbox
