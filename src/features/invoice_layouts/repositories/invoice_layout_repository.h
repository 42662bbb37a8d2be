#pragma once

#include "features/invoice_layouts/service/invoice_layout_service.h"

#include <QCoroTask>
#include <QJsonObject>
#include <QList>

// Invoice layouts and schemes live on the server only: every call goes to it
// unchanged (while offline the offline read cache may answer the lists).
class InvoiceLayoutRepository
{
public:
    explicit InvoiceLayoutRepository(InvoiceLayoutService& service) : service_(service) {}

    QCoro::Task<PaginatedResponse<InvoiceLayout>> getLayouts(int page);
    // Every layout of the business, page after page until the answer's last
    // page; a failed page fails the whole list.
    QCoro::Task<QList<InvoiceLayout>> getAllLayouts();
    QCoro::Task<InvoiceLayout> createLayout(ApiBody form);
    QCoro::Task<InvoiceLayout> updateLayout(int id, ApiBody form);
    QCoro::Task<QList<InvoiceDesignOption>> getDesignOptions();

    QCoro::Task<QList<QJsonObject>> getSchemes();
    QCoro::Task<QJsonValue> schemeAction(QJsonObject body);

private:
    InvoiceLayoutService& service_;
};
