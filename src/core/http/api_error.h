#pragma once

#include "core/http/api_request.h"
#include "core/utils/app_exception.h"

#include <optional>

// A transport failure of the API client: the request, the answer when one came,
// and what went wrong. Every status outside 200 to 299 arrives as one of these.
class ApiError : public AppException
{
public:
    enum class Kind {
        ConnectionTimeout,
        SendTimeout,
        ReceiveTimeout,
        BadCertificate,
        BadResponse,
        Cancel,
        ConnectionError,
        Unknown,
    };

    ApiError(Kind kind, ApiRequest request, std::optional<ApiResponse> response, const QString& message);

    // The usual failure for an answer whose status is outside 200 to 299;
    // without a message of the caller's, its message names only the status.
    static ApiError badResponse(ApiResponse response);
    static ApiError badResponse(ApiResponse response, const QString& message);

    Kind kind() const { return kind_; }
    const ApiRequest& request() const { return request_; }
    const std::optional<ApiResponse>& response() const { return response_; }
    // The answer's status, or nothing without an answer.
    std::optional<int> statusCode() const;
    static QString kindName(Kind kind);

    // Whether the failure looks temporary: a time-out, a connection error, an
    // unclassified failure without an answer, or status 429, 502, 503 or 504.
    bool isTransient() const;

    // Whether the message names nothing but the answer's status (the usual
    // failure without a message of the caller's).
    bool saysOnlyItsStatus() const { return saysOnlyItsStatus_; }

private:
    Kind kind_;
    ApiRequest request_;
    std::optional<ApiResponse> response_;
    bool saysOnlyItsStatus_ = false;
};
