#pragma once

#include "core/http/api_error.h"

#include <QCoroTask>

#include <optional>
#include <variant>

class ApiPipeline;

// What a handler decides: go on to the next handler with a (possibly changed)
// request, answer or failure; or end the chain by answering or failing.
template <class Payload>
struct ChainStep {
    enum class Action { Next, Resolve, Reject };
    Action action = Action::Next;
    std::optional<Payload> next;
    std::optional<ApiResponse> response;
    std::optional<ApiError> error;

    static ChainStep pass(Payload value)
    {
        ChainStep step;
        step.next = std::move(value);
        return step;
    }
    static ChainStep resolve(ApiResponse value)
    {
        ChainStep step;
        step.action = Action::Resolve;
        step.response = std::move(value);
        return step;
    }
    static ChainStep reject(ApiError value)
    {
        ChainStep step;
        step.action = Action::Reject;
        step.error = std::move(value);
        return step;
    }
};

using RequestStep = ChainStep<ApiRequest>;
using ResponseStep = ChainStep<ApiResponse>;
using ErrorStep = ChainStep<ApiError>;

// One link of the API client's chain. Request handlers run in list order before
// sending; then the response handlers in list order, or for a failure the error
// handlers in list order. Resolving in a request handler skips the response
// handlers; rejecting in one skips the error handlers.
class ApiInterceptor
{
public:
    virtual ~ApiInterceptor() = default;

    virtual QCoro::Task<RequestStep> onRequest(ApiRequest request) { co_return RequestStep::pass(std::move(request)); }
    virtual QCoro::Task<ResponseStep> onResponse(ApiResponse response)
    {
        co_return ResponseStep::pass(std::move(response));
    }
    virtual QCoro::Task<ErrorStep> onError(ApiError error) { co_return ErrorStep::pass(std::move(error)); }

protected:
    // The client this handler belongs to, for sending a request again through
    // the whole chain. Valid while a handler runs.
    ApiPipeline& pipeline() const { return *pipeline_; }

private:
    friend class ApiClient;
    ApiPipeline* pipeline_ = nullptr;
};

// The part of the client a handler may use.
class ApiPipeline
{
public:
    virtual ~ApiPipeline() = default;
    virtual QCoro::Task<ApiResponse> fetch(ApiRequest request) = 0;
};
