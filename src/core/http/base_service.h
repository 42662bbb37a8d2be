#pragma once

#include "core/providers/provider_container.h"
#include "core/http/api_client.h"
#include "core/http/api_error.h"
#include "core/json/ordered_json.h"
#include "core/utils/app_exception.h"

#include <QJsonValue>

#include <memory>
#include <optional>

// The server's own error text in an answer body: "message", else "msg", else
// "error" (or the "message" of an "error" map), trimmed; nothing when empty.
std::optional<QString> apiErrorMessage(const QJsonValue& body);

// The fields of the "errors" map of a server answer (a validation refusal),
// in the order the server sent them; empty when the answer has no such map.
JsonMembers serverErrorFields(const ApiResponse& response);

// Base of every server service: the shared client and the helpers that turn
// failures into exceptions whose message a screen shows as it stands. The
// helpers never throw; the calling service throws what they return.
class BaseService
{
public:
    explicit BaseService(ApiClient& dio) : dio_(dio) {}
    virtual ~BaseService() = default;

    ApiClient& dio() const { return dio_; }

    // A transport failure: the server's "errors" map, else its message, else the
    // failure's own message, else `fallback`. Logged.
    static AppException handleDioError(const ApiError& failure, const QString& fallback);
    // The same text, kept on the failure itself: its status and kind (a fault
    // of the server, a time-out) still tell a caller, the queue above all,
    // that the server did not judge the call. Logged.
    static ApiError handleDioFailure(const ApiError& failure, const QString& fallback);
    // The same text, without logging.
    static QString parseDioError(const ApiError& failure, const QString& fallback);
    // Any other error while calling or reading the answer.
    static AppException handleGenericError(const std::exception& error, const QString& context);
    // An answer that arrived with an unexpected status or shape.
    static ApiError handleError(const ApiResponse& response, const QString& fallback);
    // The "message" of the server's answer to a failed call, else the
    // failure's own message, else `fallback`.
    static QString answerMessageOr(const ApiError& failure, const QString& fallback);
    // Whether the answer arrived but could not be read (shape or type).
    static bool isDataError(const std::exception& error);

    // The status-code mapping of the human-resources service. Its English text
    // (the log's) names the operation ("storePayroll Failed: ... (Status: 500)");
    // the message the user reads does not.
    static AppException handleException(const QString& operation, const std::exception& error);

private:
    ApiClient& dio_;
};

// Builds a service from the shared client; the service provider is rebuilt
// with the client.
template <class Service>
std::unique_ptr<Service> createService(Ref& ref)
{
    return std::make_unique<Service>(ref.watch(dioProvider));
}
