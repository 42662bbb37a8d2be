#include "core/http/server_health.h"

#include "core/providers/provider_container.h"
#include "core/connectivity/connectivity_service.h"
#include "core/http/connectivity_probe.h"

void ServerHealth::report(bool failed)
{
    try {
        container_.read(connectivityServiceProvider).reportApiResult(failed);
    } catch (...) {
        // Health reports are advisory.
    }
}

void ServerHealth::reportMissed()
{
    try {
        container_.read(connectivityServiceProvider).reportAnswerMissed();
    } catch (...) {
    }
}

QCoro::Task<ResponseStep> ServerHealth::onResponse(ApiResponse response)
{
    if (!response.headers.contains(QByteArrayLiteral("x-offline-cache")))
        report(false);
    co_return ResponseStep::pass(std::move(response));
}

QCoro::Task<ErrorStep> ServerHealth::onError(ApiError error)
{
    if (error.response()) {
        const int status = error.response()->statusCode;
        report(status >= 500 && status <= 504);
    } else if (error.kind() == ApiError::Kind::ReceiveTimeout) {
        report(true);
    } else if (error.isTransient()) {
        // Not counted against the server (the network may be at fault), but
        // what failed now waits for its next answer.
        reportMissed();
    }
    co_return ErrorStep::pass(std::move(error));
}
