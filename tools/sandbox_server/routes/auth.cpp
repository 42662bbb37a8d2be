// OAuth2 token endpoint (password and refresh-token grants) and the signed-in user.

#include "sandbox_server/crypto_utils.h"
#include "sandbox_server/resource.h"
#include "sandbox_server/routes/presenters.h"

namespace sandbox {

namespace {

// The OAuth server's refusals: {"error", "error_description", "hint", "message"}.
void oauthError(httplib::Response& res, int status, const char* error, const char* description)
{
    // The description is sent twice, as error_description and as message, and hint is always an
    // empty string.
    sendJson(res, status,
             QJsonObject{{QStringLiteral("error"), QLatin1String(error)},
                         {QStringLiteral("error_description"), QLatin1String(description)},
                         {QStringLiteral("hint"), QString()},
                         {QStringLiteral("message"), QLatin1String(description)}});
}

void tokenAnswer(httplib::Response& res, const IssuedTokens& tokens)
{
    sendJson(res, 200,
             QJsonObject{{QStringLiteral("token_type"), QStringLiteral("Bearer")},
                         {QStringLiteral("expires_in"), tokens.expiresIn},
                         {QStringLiteral("access_token"), QString::fromStdString(tokens.accessToken)},
                         {QStringLiteral("refresh_token"), QString::fromStdString(tokens.refreshToken)}});
}

// Checks the grant type, then the client, then what the chosen grant needs. Each refusal writes
// its answer and returns at once, so the code that counts a grant and sends tokens is reached only
// when every earlier check has passed.
void issueToken(Call& call)
{
    SandboxContext& ctx = call.ctx;
    const SandboxOptions& options = ctx.options();
    // A missing grant_type becomes an empty string and is refused as unsupported like any other
    // unknown value.
    const std::string grantType = call.param("grant_type").value_or("");
    if (grantType != "password" && grantType != "refresh_token") {
        oauthError(call.res, 400, "unsupported_grant_type",
                   "The authorization grant type is not supported by the authorization server.");
        return;
    }

    const std::string clientId = call.param("client_id").value_or("");
    const std::string clientSecret = call.param("client_secret").value_or("");
    // Comes before any user or token lookup, so a wrong client gets the same 401 whether or not
    // the user name exists.
    if (clientId != options.clientId || clientSecret != options.clientSecret) {
        oauthError(call.res, 401, "invalid_client", "Client authentication failed");
        return;
    }

    if (grantType == "password") {
        const auto username = call.param("username");
        const auto password = call.param("password");
        if (!username || !password || username->empty() || password->empty()) {
            oauthError(call.res, 400, "invalid_request",
                       "The request is missing a required parameter, includes an invalid parameter value, "
                       "includes a parameter more than once, or is otherwise malformed.");
            return;
        }
        // Deleted users and those not allowed to log in are left out by the query itself, so they
        // look exactly like unknown names to the code below.
        const auto user = ctx.db().row(
            "SELECT id, password_hash FROM users WHERE username = ? AND deleted_at IS NULL AND allow_login = 1",
            {*username});
        // The test for a missing row must come first, since the right-hand side dereferences it.
        // An unknown name and a wrong password share one answer, which does not reveal which of
        // the two was wrong.
        if (!user || !verifyPassword(*password, user->value(QStringLiteral("password_hash")).toString().toStdString())) {
            oauthError(call.res, 400, "invalid_grant", "The user credentials were incorrect.");
            return;
        }
        const IssuedTokens tokens = ctx.tokens().issue(intOf(user->value(QStringLiteral("id"))),
                                                       options.accessTokenLifetimeSeconds,
                                                       options.refreshTokenLifetimeSeconds, ctx.now());
        ctx.stats().countTokenGrant(grantType);
        tokenAnswer(call.res, tokens);
        return;
    }

    const std::string refreshToken = call.param("refresh_token").value_or("");
    if (refreshToken.empty()) {
        oauthError(call.res, 400, "invalid_request",
                   "The request is missing a required parameter, includes an invalid parameter value, "
                   "includes a parameter more than once, or is otherwise malformed.");
        return;
    }
    // An empty result means the refresh token was not accepted. Otherwise the result also names
    // the token's user, which the next query needs because a refresh request carries no user name.
    const auto tokens = ctx.tokens().rotate(refreshToken, options.accessTokenLifetimeSeconds,
                                            options.refreshTokenLifetimeSeconds, ctx.now());
    if (!tokens) {
        oauthError(call.res, 400, "invalid_grant", "The refresh token is invalid.");
        return;
    }
    // A user who may no longer sign in gets no new tokens.
    if (!ctx.db().row("SELECT 1 FROM users WHERE id = ? AND deleted_at IS NULL AND allow_login = 1", {tokens->userId})) {
        // Uses the same text as a refused refresh token, so the client cannot tell a blocked
        // account from a bad token.
        oauthError(call.res, 400, "invalid_grant", "The refresh token is invalid.");
        return;
    }
    // Counted under "refresh_token" here and under "password" in the branch above.
    ctx.stats().countTokenGrant(grantType);
    tokenAnswer(call.res, *tokens);
}

} // namespace

void declareAuth(Resource& r)
{
    // These statements run only when a new data folder is made, so a column added here does not
    // reach a folder that already exists. UNIQUE on token_hash makes storing the same digest twice
    // fail. No foreign keys are declared, so SQLite itself does not tie user_id or access_token_id
    // to existing rows.
    r.tables(R"SQL(
-- Tokens are kept only as SHA-256 digests.
CREATE TABLE oauth_access_tokens (
  id INTEGER PRIMARY KEY AUTOINCREMENT, token_hash TEXT NOT NULL UNIQUE, user_id INTEGER NOT NULL,
  expires_at INTEGER NOT NULL, revoked INTEGER NOT NULL DEFAULT 0, created_at INTEGER NOT NULL);
CREATE TABLE oauth_refresh_tokens (
  id INTEGER PRIMARY KEY AUTOINCREMENT, token_hash TEXT NOT NULL UNIQUE,
  access_token_id INTEGER NOT NULL, user_id INTEGER NOT NULL, expires_at INTEGER NOT NULL,
  revoked INTEGER NOT NULL DEFAULT 0);
)SQL");
    // Public, because a client has no access token yet when it calls this route; the path
    // therefore also lacks the API prefix.
    r.post("/oauth/token", Access::Public, issueToken);

    r.get("/user/loggedin", Access::User, [](Call& call) {
        call.json(200, QJsonObject{{QStringLiteral("data"), userJson(call.ctx, call.me().row)}});
    });
}

} // namespace sandbox
