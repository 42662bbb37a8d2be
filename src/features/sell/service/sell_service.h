#pragma once

#include "core/http/base_service.h"
#include "features/sell/models/sell_details_model.h"

#include <QCoroTask>
#include <QJsonObject>
#include <QString>

#include <optional>

// The filters of one page of the server's sales list.
struct SellListQuery {
    int page = 1;
    int perPage = 25;
    std::optional<qint64> locationId;
    std::optional<QString> contactId;
    std::optional<QString> paymentStatus; // an empty text is sent too
    std::optional<QString> startDate;     // "yyyy-MM-dd"
    std::optional<QString> endDate;
    std::optional<QString> searchTerm;    // empty: not sent
    std::optional<QString> status;
};

// The server's sale resources. Creation and update are the calls the point
// of sale and the replay of queued sales share.
class SellService : public BaseService
{
public:
    using BaseService::BaseService;

    // The answer object: "data" a list of sales, "meta" the paging facts.
    QCoro::Task<QJsonObject> getSells(SellListQuery query);
    QCoro::Task<SellDetailsModel> getSellDetails(qint64 id);
    QCoro::Task<SellDetailsModel> addPayment(qint64 id, QJsonObject payment);
    QCoro::Task<void> deleteSell(qint64 id);

    // Posts {"sells": [payload]}; answers the created sale's object. Every
    // failure is a SellCreationException.
    QCoro::Task<QJsonObject> createSell(QJsonObject payload);
    // The sale inside a successful creation answer: "data" (a map or the first
    // of a list), the first of a list, or the map itself; a map without "id"
    // when the answer holds no sale.
    static QJsonObject unwrapCreated(const QJsonValue& data);
    // Puts the payload to "/sell/<id>"; a transient transport failure passes
    // unchanged, any other failure becomes a message.
    QCoro::Task<SellDetailsModel> updateSell(qint64 serverId, QJsonObject payload);
    // The server id of the sale booked under this client reference
    // ("terminal_invoice_no"), if the server has one. Only an exact match of
    // the reference counts. None only for a readable list that holds no such
    // sale; an answer that cannot be read throws DataFormatError, a refused
    // or lost call the transport's failure.
    QCoro::Task<std::optional<qint64>> findSellByReference(QString reference);
};

// For log lines: a payload or record with card numbers, security codes, bank
// account numbers and repair passwords masked.
QString maskedSaleText(const QJsonObject& object);
