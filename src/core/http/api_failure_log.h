#pragma once

#include "core/http/api_error.h"
#include "core/http/log_masking.h"

// The log's words for a failed call: "(<kind>): Status <status>, Data:
// <body, secrets masked>", with "null" for what no answer carried.
inline QString failureForLog(const ApiError& failure)
{
    const std::optional<ApiResponse>& answer = failure.response();
    return QStringLiteral("(%1): Status %2, Data: %3")
        .arg(ApiError::kindName(failure.kind()), answer ? QString::number(answer->statusCode) : QStringLiteral("null"),
             answer ? log_masking::maskedText(answer->body) : QStringLiteral("null"));
}
