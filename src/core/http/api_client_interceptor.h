#pragma once

#include "core/http/api_interceptor.h"

class ProviderContainer;

// Second link of the chain: logs each exchange with secrets masked, puts the
// "/desktopapi/api" prefix and the bearer token on the request, and on a 401
// renews the token once (shared by all waiting requests) and sends the
// request again through the whole chain.
class ApiClientInterceptor : public ApiInterceptor
{
public:
    static inline const QString kApiPrefix = QStringLiteral("/desktopapi/api");
    // Extra-data key of a request that is itself the re-send after a renewal.
    static inline const QString kRenewedKey = QStringLiteral("auth_renewed");
    // The sign-in session a request went out in (see TokenRefresher::sessionGeneration).
    static inline const QString kSessionKey = QStringLiteral("auth_session");

    explicit ApiClientInterceptor(ProviderContainer& container) : container_(container) {}

    QCoro::Task<RequestStep> onRequest(ApiRequest request) override;
    QCoro::Task<ResponseStep> onResponse(ApiResponse response) override;
    QCoro::Task<ErrorStep> onError(ApiError error) override;

    // The path with the API prefix, unless it is an OAuth path or has it already.
    static QString prefixed(const QString& path);

private:
    ProviderContainer& container_;
};
