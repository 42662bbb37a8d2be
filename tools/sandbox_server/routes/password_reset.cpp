// The password-reset web form: the page hands out a form token and a session
// cookie, the post of the e-mail address must bring both back.

#include "sandbox_server/crypto_utils.h"
#include "sandbox_server/resource.h"

#include <QRegularExpression>

namespace sandbox {

namespace {

constexpr const char* kSessionCookie = "sandbox_session";

std::string cookieValue(const std::string& header, const std::string& name)
{
    std::size_t start = 0;
    while (start < header.size()) {
        std::size_t end = header.find(';', start);
        if (end == std::string::npos)
            end = header.size();
        std::string part = header.substr(start, end - start);
        const std::size_t first = part.find_first_not_of(' ');
        part = first == std::string::npos ? std::string() : part.substr(first);
        if (part.compare(0, name.size() + 1, name + "=") == 0)
            return part.substr(name.size() + 1);
        start = end + 1;
    }
    return {};
}

void resetPage(Call& call)
{
    std::string formToken;
    const std::string session = call.ctx.newFormSession(formToken);
    call.res.set_header("Set-Cookie", "XSRF-TOKEN=" + randomHex(16) + "; Max-Age=7200; path=/; samesite=lax");
    call.res.set_header("Set-Cookie", std::string(kSessionCookie) + "=" + session + "; Max-Age=7200; path=/; httponly; samesite=lax");
    call.res.status = 200;
    call.res.set_content(
        "<!DOCTYPE html>\n<html><head><title>Reset Password</title></head><body>\n"
        "<form method=\"POST\" action=\"/password/email\">\n"
        "  <input type=\"hidden\" name=\"_token\" value=\"" + formToken + "\">\n"
        "  <input type=\"email\" name=\"email\" required>\n"
        "  <button type=\"submit\">Send Password Reset Link</button>\n"
        "</form>\n</body></html>\n",
        "text/html; charset=UTF-8");
}

void sendResetLink(Call& call)
{
    const std::string session = cookieValue(call.req.get_header_value("Cookie"), kSessionCookie);
    if (!call.ctx.checkFormSession(session, call.param("_token").value_or("")))
        throw HttpError(419, "CSRF token mismatch.");

    const QString email = QString::fromStdString(call.param("email").value_or("")).trimmed();
    if (email.isEmpty())
        throw HttpError::validation("email", "The email field is required.");
    static const QRegularExpression kEmail(QStringLiteral("^[^@\\s]+@[^@\\s]+\\.[^@\\s]+$"));
    if (!kEmail.match(email).hasMatch())
        throw HttpError::validation("email", "The email must be a valid email address.");
    if (!call.ctx.db().row("SELECT 1 FROM users WHERE lower(email) = lower(?) AND deleted_at IS NULL", {email.toStdString()}))
        throw HttpError::validation("email", "We can't find a user with that email address.");

    call.ctx.db().exec("INSERT INTO password_resets (email, token_hash, created_at) VALUES (?, ?, datetime('now'))",
                       {email.toLower().toStdString(), sha256Hex(randomHex(32))});
    call.ctx.stats().countPasswordResetMail();
    call.json(200, QJsonObject{{QStringLiteral("message"), QStringLiteral("We have emailed your password reset link.")}});
}

} // namespace

void declarePasswordReset(Resource& r)
{
    r.tables(R"SQL(
CREATE TABLE password_resets (email TEXT NOT NULL, token_hash TEXT NOT NULL, created_at TEXT NOT NULL);
)SQL");
    r.get("/password/reset", Access::Public, resetPage);
    r.post("/password/email", Access::Public, sendResetLink);
}

} // namespace sandbox
