#pragma once

#include "core/http/api_error.h"

#include <optional>

// The failure of a sale creation: its message in the words of the server or
// of the transport, the answer's status when there was one, and the
// transport failure behind it. It is a transport failure itself, so the one
// retry test of the sync engine classifies it by its cause: a refusal that
// came wrapped in a success (no cause, no status) is never taken for a lost
// connection.
class SellCreationException : public ApiError
{
public:
    explicit SellCreationException(const QString& message, std::optional<int> statusCode = std::nullopt,
                                  std::optional<ApiError> cause = std::nullopt);

    std::optional<int> statusCode() const { return statusCode_; }
    const std::optional<ApiError>& cause() const { return cause_; }
    // Whether the server was out of reach: transient, or a status 500.
    bool isNetworkError() const;

private:
    std::optional<int> statusCode_;
    std::optional<ApiError> cause_;
};
