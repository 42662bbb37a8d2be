#pragma once

#include "core/http/api_interceptor.h"

class ProviderContainer;

// Stamps every API request with "X-Request-Time" and "X-Signature": the
// HMAC-SHA256, keyed with the OAuth client secret, of
// method|path|body|time, where path is the path as the request enters the
// chain and body is the exact bytes that are sent (empty for none or a
// multipart form). OAuth requests and a client without a secret go unsigned.
class ApiAuthInterceptor : public ApiInterceptor
{
public:
    explicit ApiAuthInterceptor(ProviderContainer& container) : container_(container) {}

    QCoro::Task<RequestStep> onRequest(ApiRequest request) override;

    // The canonical string of a request at a given time.
    static QByteArray canonicalString(const ApiRequest& request, qint64 time);
    // 64 lower-case hexadecimal digits.
    static QByteArray signature(const QByteArray& secret, const QByteArray& canonical);

private:
    ProviderContainer& container_;
};
