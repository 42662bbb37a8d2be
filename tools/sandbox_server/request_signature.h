#pragma once

#include <cstdint>
#include <string>

namespace sandbox {

// The request signature both sides compute: HMAC-SHA256, keyed with the UTF-8
// bytes of the OAuth client secret, over "METHOD|path|body|time", written as 64
// lower-case hexadecimal digits. The path carries no query; the body part is
// empty for a request without body or with a multipart form body.
std::string requestSignature(const std::string& secret, const std::string& method,
                             const std::string& path, const std::string& body,
                             const std::string& requestTime);

struct SignatureCheck
{
    bool ok = false;
    std::string reason; // why it was refused, for the 401 answer and the log
};

// Checks "X-Request-Time" and "X-Signature" of an API request. The client signs
// the path as its caller gave it ("/business-details") on a first attempt and
// the already prefixed path ("/desktopapi/api/business-details") when it sends
// a request again, so both forms are accepted. maxSkewSeconds <= 0 accepts any
// time.
SignatureCheck verifyRequestSignature(const std::string& secret, const std::string& method,
                                      const std::string& fullPath, const std::string& body,
                                      const std::string& contentType,
                                      const std::string& requestTime,
                                      const std::string& signature, int maxSkewSeconds,
                                      std::int64_t nowSeconds);

} // namespace sandbox
