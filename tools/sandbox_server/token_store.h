#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace sandbox {

class SandboxDatabase;

struct IssuedTokens
{
    std::string accessToken;
    std::string refreshToken;
    int expiresIn = 0;
    long long userId = 0;
};

// OAuth access and refresh tokens, kept in the sandbox's database as SHA-256
// digests only. Refresh tokens rotate: using one revokes it and the access
// token issued with it.
class TokenStore
{
public:
    explicit TokenStore(SandboxDatabase& db) : db_(db) {}

    IssuedTokens issue(long long userId, int accessLifetime, int refreshLifetime, std::int64_t now);
    // The user of a valid (known, not revoked, not expired) access token.
    std::optional<long long> userOfAccessToken(const std::string& token, std::int64_t now);
    // New tokens for a valid refresh token, which is used up; none when it is
    // unknown, revoked or expired.
    std::optional<IssuedTokens> rotate(const std::string& refreshToken, int accessLifetime,
                                       int refreshLifetime, std::int64_t now);
    // Every access token expires now; refresh tokens stay usable.
    void expireAllAccessTokens(std::int64_t now);

private:
    SandboxDatabase& db_;
};

} // namespace sandbox
