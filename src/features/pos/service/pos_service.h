#pragma once

#include "core/http/api_error.h"
#include "core/http/base_service.h"
#include "core/utils/app_exception.h"
#include "features/sell/models/sell_details_model.h"

#include <QCoroTask>
#include <QJsonObject>

#include <optional>

namespace pos {

// The failure of a sale creation: the server's or the transport's words, the
// answer's status when there was one, and the transport failure behind it.
// Kept in its own namespace: the sales records feature has a class of the
// same name, and a program that links both must see two distinct symbols.
class SellCreationException : public AppException
{
public:
    SellCreationException(const QString& message, std::optional<int> statusCode = std::nullopt,
                          std::optional<ApiError> cause = std::nullopt);

    std::optional<int> statusCode() const { return statusCode_; }
    const std::optional<ApiError>& cause() const { return cause_; }
    // The server was out of reach or may have taken the sale: a transient
    // failure, or a status 500. Such a sale is kept offline and replayed.
    bool isNetworkError() const;

private:
    std::optional<int> statusCode_;
    std::optional<ApiError> cause_;
};

} // namespace pos

using pos::SellCreationException;

// The one test of a failure worth retrying or falling back to offline work,
// sale creations included: their cause decides, else their status
// (429 and 502 to 504), else the error's text.
bool isTransientSaleError(const std::exception& error);

// The server client of the point of sale: posts new sales and puts edited ones.
class PosService : public BaseService
{
public:
    using BaseService::BaseService;

    // POST "/sell" with {"sells": [payload]}: the created sale as the server
    // describes it (or a map without "id" when the answer has no sale).
    // Every failure is a SellCreationException.
    QCoro::Task<QJsonObject> createSell(QJsonObject payload);
    // PUT "/sell/<id>" with the payload. A transient transport failure passes
    // unchanged; every other failure is an AppException with the server's words.
    QCoro::Task<SellDetailsModel> updateSell(qint64 serverId, QJsonObject payload);

    // GET "/customers/<id>/overdue": the customer's overdue summary ("count",
    // "amount"). A transient failure passes unchanged; others carry the
    // server's words, "Permission denied." (403) or "This feature is not
    // available on the server yet." (404).
    QCoro::Task<QJsonObject> getCustomerOverdue(qint64 customerId);

    // The sale inside a successful creation answer (exposed for tests).
    static QJsonObject unwrapCreated(const QJsonValue& body);
};

inline const Provider<PosService> posServiceProvider{QStringLiteral("posService"), &createService<PosService>};
