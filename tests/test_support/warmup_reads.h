#pragma once

// A list the warm-up reads ahead, asked of a server as the warm-up asks it.

#include "core/http/api_client.h"
#include "core/http/api_error.h"
#include "test_support/await_task.h"

#include <QString>

// The status of the list's first page ("page" 1, "per_page" 50); -1 when no
// answer came.
inline int warmupPageStatus(ApiClient& client, const QString& path)
{
    try {
        return awaitTask(client.get(path, {{QStringLiteral("page"), QStringLiteral("1")},
                                           {QStringLiteral("per_page"), QStringLiteral("50")}}))
            .statusCode;
    } catch (const ApiError& e) {
        return e.response() ? e.response()->statusCode : -1;
    }
}
