/*
 * Recomputes the HMAC of a request on the server side and compares it with the one the client
 * sent. The checks that need no hashing run first: both values present, time well formed, time
 * within the window. Only then is the signature built, first over the path without the API prefix
 * and, if that does not match, over the full path. Nothing is kept between calls; the current time
 * comes in as an argument, so the result depends on the arguments alone.
 */
#include "sandbox_server/request_signature.h"

#include "sandbox_server/sandbox_paths.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QMessageAuthenticationCode>

#include <algorithm>
#include <cctype>

namespace sandbox {

namespace {

// The limit of 18 digits keeps std::stoll in range: 999999999999999999 still fits a 64-bit
// integer. Signs and spaces are refused too, so the parsed time is never negative.
bool isDigits(const std::string& text)
{
    return !text.empty() && text.size() <= 18
           && std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isdigit(c); });
}

// Compares without an early exit, so the answer time does not tell how much of
// a guessed signature was right.
bool sameText(const std::string& a, const std::string& b)
{
    if (a.size() != b.size())
        return false;
    unsigned char diff = 0;
    // Differing bits pile up in diff and are never cleared, so one unequal character anywhere
    // leaves it non-zero.
    for (std::size_t i = 0; i < a.size(); ++i)
        diff |= static_cast<unsigned char>(a[i] ^ b[i]);
    return diff == 0;
}

std::string lower(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

} // namespace

std::string requestSignature(const std::string& secret, const std::string& method,
                             const std::string& path, const std::string& body,
                             const std::string& requestTime)
{
    const std::string canonical = method + '|' + path + '|' + body + '|' + requestTime;
    const QByteArray mac = QMessageAuthenticationCode::hash(
        QByteArray::fromStdString(canonical), QByteArray::fromStdString(secret),
        QCryptographicHash::Sha256);
    return mac.toHex().toStdString();
}

SignatureCheck verifyRequestSignature(const std::string& secret, const std::string& method,
                                      const std::string& fullPath, const std::string& body,
                                      const std::string& contentType,
                                      const std::string& requestTime,
                                      const std::string& signature, int maxSkewSeconds,
                                      std::int64_t nowSeconds)
{
    if (requestTime.empty() || signature.empty())
        return {false, "Missing request signature."};
    if (!isDigits(requestTime))
        return {false, "Invalid request time."};
    if (maxSkewSeconds > 0) {
        const std::int64_t sent = std::stoll(requestTime);
        // Subtracts the smaller from the larger, so early and late clocks are treated alike. With
        // a window of 300 and now at 1300, a time of 1000 passes and 999 is refused.
        const std::int64_t skew = sent > nowSeconds ? sent - nowSeconds : nowSeconds - sent;
        if (skew > maxSkewSeconds)
            return {false, "Request time is outside the allowed window."};
    }

    // rfind with position 0 tests only the start of the text, so "Multipart/Form-Data; boundary=x"
    // counts as multipart once lowered.
    const bool multipart = lower(contentType).rfind("multipart/", 0) == 0;
    const std::string signedBody = multipart ? std::string() : body;
    // requestSignature writes lower-case digits, so a signature sent in upper case has to be
    // lowered before the comparison.
    const std::string given = lower(signature);

    const std::string relative = apiRelativePath(fullPath);
    if (!relative.empty()
        && sameText(given, requestSignature(secret, method, relative, signedBody, requestTime)))
        return {true, {}};
    if (sameText(given, requestSignature(secret, method, fullPath, signedBody, requestTime)))
        return {true, {}};
    return {false, "Invalid request signature."};
}

} // namespace sandbox
