#pragma once

#include "core/http/api_interceptor.h"

class ProviderContainer;

// Tells the connectivity service after each exchange whether the server itself
// worked: 500 to 504 and receive time-outs count as server failures; any other
// answer as a success; answers from the offline read cache are not reported.
// Any other exchange that got no answer (a connection refused or cut) is told
// as missed: it does not count against the server.
class ServerHealth : public ApiInterceptor
{
public:
    explicit ServerHealth(ProviderContainer& container) : container_(container) {}

    QCoro::Task<ResponseStep> onResponse(ApiResponse response) override;
    QCoro::Task<ErrorStep> onError(ApiError error) override;

private:
    void report(bool failed);
    void reportMissed();
    ProviderContainer& container_;
};
