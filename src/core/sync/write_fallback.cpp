/*
 * Decides from the exception's type, transience and status whether a failed write is queued.
 */
#include "core/sync/write_fallback.h"

#include "core/http/api_error.h"
#include "core/sync/sync_errors.h"

bool shouldQueueAfterFailure(const std::exception& error)
{
    if (const auto* api = dynamic_cast<const ApiError*>(&error)) {
        if (api->isTransient())
            return true;
        const std::optional<int> status = api->statusCode();
        // Without a status, everything but a cancelled call or a bad certificate is queued.
        if (!status)
            return api->kind() != ApiError::Kind::Cancel && api->kind() != ApiError::Kind::BadCertificate;
        return *status >= 500;
    }
    return isTransientSyncError(error);
}
