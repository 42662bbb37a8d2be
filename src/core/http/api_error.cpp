/*
 * Builds the failure value for a call that went wrong and answers two questions about it: which
 * word names its kind, and whether it looks temporary. Both badResponse overloads end in the one
 * constructor. The temporary test reads the kind first and turns to the stored answer's status
 * only when the kind does not settle it.
 */
#include "core/http/api_error.h"

ApiError::ApiError(Kind kind, ApiRequest request, std::optional<ApiResponse> response, const QString& message)
    : AppException(message), kind_(kind), request_(std::move(request)), response_(std::move(response))
{
}

ApiError ApiError::badResponse(ApiResponse response)
{
    const QString message = QStringLiteral("The request returned an invalid status code of %1.").arg(response.statusCode);
    ApiError error = badResponse(std::move(response), message);
    // Set after the other overload has built the error, so a message supplied by a caller leaves
    // the flag false.
    error.saysOnlyItsStatus_ = true;
    return error;
}

ApiError ApiError::badResponse(ApiResponse response, const QString& message)
{
    // Copied out before the response is moved: arguments are evaluated in no fixed order, so
    // reading response.request inside the call below could find it already emptied.
    ApiRequest request = response.request;
    return ApiError(Kind::BadResponse, std::move(request), std::move(response), message);
}

std::optional<int> ApiError::statusCode() const
{
    if (response_)
        return response_->statusCode;
    return std::nullopt;
}

QString ApiError::kindName(Kind kind)
{
    switch (kind) {
    case Kind::ConnectionTimeout: return QStringLiteral("connectionTimeout");
    case Kind::SendTimeout: return QStringLiteral("sendTimeout");
    case Kind::ReceiveTimeout: return QStringLiteral("receiveTimeout");
    case Kind::BadCertificate: return QStringLiteral("badCertificate");
    case Kind::BadResponse: return QStringLiteral("badResponse");
    case Kind::Cancel: return QStringLiteral("cancel");
    case Kind::ConnectionError: return QStringLiteral("connectionError");
    case Kind::Unknown: break;
    }
    return QStringLiteral("unknown");
}

bool ApiError::isTransient() const
{
    switch (kind_) {
    case Kind::ConnectionTimeout:
    case Kind::SendTimeout:
    case Kind::ReceiveTimeout:
    case Kind::ConnectionError:
        return true;
    default:
        break;
    }
    // With an answer the status alone decides: 503 gives true, 500 gives false, even for
    // Kind::Unknown.
    if (response_) {
        const int status = response_->statusCode;
        return status == 429 || status == 502 || status == 503 || status == 504;
    }
    return kind_ == Kind::Unknown;
}
