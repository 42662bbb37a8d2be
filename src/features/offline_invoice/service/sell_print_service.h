#pragma once

#include "core/http/base_service.h"

#include <QCoroTask>
#include <QJsonObject>

#include <optional>

// The server's printable documents of a sale and their print log.
class SellPrintService : public BaseService
{
public:
    using BaseService::BaseService;

    // GET "/sells-workflow/{id}/print". A transient transport failure is
    // passed on unchanged; any other becomes the server's error text, else
    // "Permission denied." (403), "This feature is not available on the
    // server yet." (404), the transport's message, or "Network error".
    QCoro::Task<QJsonObject> getPrintHtml(qint64 saleId, bool deliveryNote, std::optional<qint64> invoiceLayoutId,
                                          bool packageSlip);
    // POST "/sells-workflow/{id}/log-print"; an answer whose "success" is
    // false or 0 fails with its "msg", else "message", else "Request failed".
    QCoro::Task<QJsonObject> logPrint(qint64 saleId, QString documentType);
};

// Whether a failed print request means the server could not be reached: a
// transport failure without an answer or with status 500 or more, or an
// error whose text names a socket, a time-out or the connection.
bool isPrintNetworkError(const std::exception& error);
