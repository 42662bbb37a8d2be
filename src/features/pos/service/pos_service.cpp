/*
 * Sorts failures into those worth another attempt and those that are final, and fetches a
 * customer's overdue summary using that same test. The request lets a transient failure through as
 * it is and turns a final one into an exception with a readable text.
 */
#include "features/pos/service/pos_service.h"
#include "generated/failure_text.h"

#include "core/logging/logger.h"
#include "core/sync/sync_errors.h"


namespace {

bool transientStatus(int status) { return status == 429 || status == 502 || status == 503 || status == 504; }

} // namespace

bool isTransientSaleError(const std::exception& error)
{
    if (const auto* sale = dynamic_cast<const SellCreationException*>(&error)) {
        // The cause has the last word: a sale error with status 503 whose cause is an API error
        // with status 400 is not transient.
        if (sale->cause())
            return isTransientSaleError(*sale->cause());
        if (sale->statusCode())
            return transientStatus(*sale->statusCode());
        return isTransientSyncError(error); // the text
    }
    if (const auto* api = dynamic_cast<const ApiError*>(&error)) {
        switch (api->kind()) {
        case ApiError::Kind::ConnectionTimeout:
        case ApiError::Kind::SendTimeout:
        case ApiError::Kind::ReceiveTimeout:
        case ApiError::Kind::ConnectionError: return true;
        default: break;
        }
        // Reached when the kind alone does not settle it. A status of 503 is transient, 500 is
        // not.
        if (const std::optional<int> status = api->statusCode())
            return transientStatus(*status);
        // With neither a connection kind nor a status, only an unknown failure counts as
        // transient.
        return api->kind() == ApiError::Kind::Unknown;
    }
    return isTransientSyncError(error);
}

QCoro::Task<QJsonObject> PosService::getCustomerOverdue(qint64 customerId)
{
    try {
        const ApiResponse response = co_await dio().get(QStringLiteral("/customers/%1/overdue").arg(customerId));
        if (!response.data.isObject())
            throw AppException(QStringLiteral("The overdue summary is not a map."));
        co_return response.data.toObject();
    } catch (const ApiError& failure) {
        // Rethrown as the same object, so the caller can still put it through the transient test.
        if (isTransientSaleError(failure))
            throw;
        const QJsonValue body = failure.response() ? failure.response()->data : QJsonValue();
        // A message from the server comes before the fixed texts below, even for 403 and 404.
        if (const std::optional<QString> message = apiErrorMessage(body))
            throw AppException(*message);
        if (failure.statusCode() == 403)
            throw l10n::failure([](const S& s) { return s.pos_failure_permissionDenied(); });
        if (failure.statusCode() == 404)
            throw l10n::failure([](const S& s) { return s.pos_failure_featureNotOnServer(); });
        if (failure.message().isEmpty())
            throw l10n::failure([](const S& s) { return s.pos_failure_networkError(); });
        throw AppException(failure.message());
    }
}

const Provider<PosService> posServiceProvider{QStringLiteral("posService"), &createService<PosService>};
