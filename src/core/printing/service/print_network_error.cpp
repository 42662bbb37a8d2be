/*
 * Judges an API error by its response and status alone, and any other exception by a
 * case-sensitive search of its text.
 */
#include "core/printing/service/print_network_error.h"

#include "core/http/api_error.h"

bool isPrintNetworkError(const std::exception& error)
{
    if (const auto* api = dynamic_cast<const ApiError*>(&error)) {
        if (!api->response())
            return true;
        // A response without a status counts as 0 and so is not a network error.
        return api->statusCode().value_or(0) >= 500;
    }
    const QString text = QString::fromUtf8(error.what());
    return text.contains(QLatin1String("SocketException")) || text.contains(QLatin1String("TimeoutException"))
           || text.contains(QLatin1String("connection"));
}
