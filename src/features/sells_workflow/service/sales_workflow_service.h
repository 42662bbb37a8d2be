#pragma once

#include "core/http/base_service.h"

#include <QCoroTask>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QString>

#include <optional>
#include <utility>

// The server's sales workflow endpoints: the sales list and its options, the
// offline pack of list rows, riders, print pages and log, shipping, quotation
// copy, proforma conversion, replayed offline steps and the retrieve-order
// queue; and a few list pages that other screens read through it.
//
// A transient transport failure (time-out, lost connection, 429, 502-504)
// passes unchanged, so that callers can fall back to the offline copy or
// leave a queued step pending; every other failure is an AppException with
// the server's message.
class SalesWorkflowService : public BaseService
{
public:
    using BaseService::BaseService;
    static constexpr int kOfflinePageSize = 500;

    // Query maps: values are numbers or texts; they go out in their text form.
    QCoro::Task<QJsonObject> getSellsList(QJsonObject query);
    QCoro::Task<QJsonObject> getListOptions();
    QCoro::Task<QJsonObject> getOfflinePack(QString list, int page, std::optional<QString> since, bool withIds);
    QCoro::Task<QList<QJsonObject>> getRiders();
    QCoro::Task<QJsonObject> getCustomerOverdue(qint64 customerId);
    QCoro::Task<QJsonObject> getContactsList(QJsonObject query);
    QCoro::Task<QJsonObject> getPurchasesList(QJsonObject query);
    QCoro::Task<QJsonObject> getPurchasesOffline(QString list, int page, std::optional<QString> since);
    QCoro::Task<QJsonObject> purchaseAction(qint64 purchaseId, QString action, std::optional<QJsonObject> body = {});
    QCoro::Task<QJsonObject> getWebForm();
    // `files`: part name -> local path of the file to upload.
    QCoro::Task<QJsonObject> saveWebForm(QString formKey, QJsonArray fields, QList<std::pair<QString, QString>> files = {});
    QCoro::Task<QJsonObject> getRegisterDetailsHtml(qint64 registerId);
    QCoro::Task<QJsonObject> getPrintHtml(qint64 saleId, bool deliveryNote, std::optional<qint64> invoiceLayoutId,
                                          bool packingSlip);
    QCoro::Task<QJsonObject> logPrint(qint64 saleId, QString documentType);
    QCoro::Task<QJsonObject> updateShipping(qint64 saleId, QJsonObject fields);
    QCoro::Task<QJsonObject> copyQuotation(qint64 saleId);
    QCoro::Task<QJsonObject> convertToProforma(qint64 saleId);
    QCoro::Task<QJsonObject> offlineAction(qint64 saleId, QString action, QJsonObject payload);
    // `scanned`: sale line id -> quantity scanned, in key order.
    QCoro::Task<QJsonObject> submitToQueue(qint64 saleId, QMap<qint64, double> scanned, std::optional<QString> note,
                                           QString priority);

    // The text of a failed transport call (server text, 403, 404, own message, "Network error").
    static QString messageOf(const ApiError& error);
    // The JSON text of the scanned lines.
    static QString linesText(const QMap<qint64, double>& scanned);
    static ApiQuery queryOf(const QJsonObject& query);

private:
    QCoro::Task<QJsonObject> get(QString path, ApiQuery query = {});
    QCoro::Task<QJsonObject> post(QString path, ApiBody body);
};
