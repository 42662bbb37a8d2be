/*
 * Builds the failure of a sale creation from its cause or, without one, from the bare status, and
 * tells whether the server was out of reach.
 */
#include "features/sell/service/sell_creation_exception.h"

namespace {

std::optional<ApiResponse> statusOnly(std::optional<int> status)
{
    if (!status)
        return std::nullopt;
    ApiResponse r;
    r.statusCode = *status;
    return r;
}

} // namespace

SellCreationException::SellCreationException(const QString& message, std::optional<int> statusCode,
                                             std::optional<ApiError> cause)
    : ApiError(cause ? cause->kind() : Kind::BadResponse, cause ? cause->request() : ApiRequest{},
               cause ? cause->response() : statusOnly(statusCode), message),
      statusCode_(statusCode), cause_(std::move(cause))
{
}

bool SellCreationException::isNetworkError() const
{
    if (isTransient())
        return true;
    // The status given by the thrower wins, and the cause is asked only without one; a status
    // other than 500 counts through isTransient() alone.
    std::optional<int> status = statusCode_;
    if (!status && cause_)
        status = cause_->statusCode();
    return status == 500;
}
