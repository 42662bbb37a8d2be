/*
 * Fetches a sale's printable document and records that it was printed, using the HTTP client of
 * the base service. Both requests sort failures the same way: a transient ApiError leaves the
 * method unchanged, and other ApiErrors become an AppException with a text fit for display.
 * isPrintNetworkError belongs to the caller's side and judges whichever exception came out.
 */
#include "features/offline_invoice/service/sell_print_service.h"

#include "core/sync/sync_errors.h"

namespace {

// The server's own text wins over the status, so a 403 that carries a message shows that message
// and not the fixed one. The status is consulted only when the answer had no usable text.
AppException mapped(const ApiError& e)
{
    if (e.response())
        if (const std::optional<QString> server = apiErrorMessage(e.response()->data))
            return AppException(*server);
    const std::optional<int> status = e.statusCode();
    if (status == 403)
        return AppException(QStringLiteral("Permission denied."));
    if (status == 404)
        return AppException(QStringLiteral("This feature is not available on the server yet."));
    const QString own = QString::fromUtf8(e.what());
    return AppException(own.isEmpty() ? QStringLiteral("Network error") : own);
}

} // namespace

QCoro::Task<QJsonObject> SellPrintService::getPrintHtml(qint64 saleId, bool deliveryNote,
                                                        std::optional<qint64> invoiceLayoutId, bool packageSlip)
{
    ApiQuery query;
    if (invoiceLayoutId)
        query.append({QStringLiteral("invoice_layout_id"), QString::number(*invoiceLayoutId)});
    if (packageSlip)
        query.append({QStringLiteral("package_slip"), QStringLiteral("1")});
    if (deliveryNote)
        query.append({QStringLiteral("delivery_note"), QStringLiteral("1")});
    ApiResponse response;
    const QString path = QStringLiteral("/sells-workflow/%1/print").arg(saleId);
    try {
        response = co_await dio().get(path, query);
    } catch (const ApiError& e) {
        // The bare throw keeps the ApiError type, which isPrintNetworkError needs for its cast and
        // the status check.
        if (isTransientSyncError(e))
            throw;
        throw mapped(e);
    }
    // A body that is not a JSON object comes back as an empty object, not as an error.
    co_return response.data.toObject();
}

QCoro::Task<QJsonObject> SellPrintService::logPrint(qint64 saleId, QString documentType)
{
    ApiResponse response;
    QJsonObject body;
    body.insert(QStringLiteral("document_type"), documentType);
    const QString path = QStringLiteral("/sells-workflow/%1/log-print").arg(saleId);
    try {
        ApiBody json = ApiBody::json(body);
        response = co_await dio().post(path, std::move(json));
    } catch (const ApiError& e) {
        if (isTransientSyncError(e))
            throw;
        throw mapped(e);
    }
    // An answer that raised no error but holds no object counts as logged, so callers still find
    // "success" set to true.
    if (!response.data.isObject()) {
        QJsonObject done;
        done.insert(QStringLiteral("success"), true);
        co_return done;
    }
    const QJsonObject answer = response.data.toObject();
    const QJsonValue success = answer.value(QStringLiteral("success"));
    // Only false and the number 0 mean failure. An answer without "success" yields an undefined
    // value, equals neither and is returned as it is.
    if (success == QJsonValue(false) || success == QJsonValue(0)) {
        QString message = answer.value(QStringLiteral("msg")).toString();
        if (message.isEmpty())
            message = answer.value(QStringLiteral("message")).toString();
        throw AppException(message.isEmpty() ? QStringLiteral("Request failed") : message);
    }
    co_return answer;
}

bool isPrintNetworkError(const std::exception& error)
{
    if (const auto* api = dynamic_cast<const ApiError*>(&error)) {
        if (!api->response())
            return true;
        // An answer without a status counts as 0 and so not as a network failure; 503 does count,
        // 404 does not.
        return api->statusCode().value_or(0) >= 500;
    }
    const QString text = QString::fromUtf8(error.what());
    return text.contains(QLatin1String("SocketException")) || text.contains(QLatin1String("TimeoutException"))
           || text.contains(QLatin1String("connection"));
}
