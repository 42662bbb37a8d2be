#pragma once

#include "core/http/base_service.h"
#include "features/warranties/models/warranty.h"

#include <QCoroTask>
#include <QJsonObject>
#include <QList>

// "/warranties" on the server. Only the repository's download and the sync
// handler call it. Every failure is an AppException whose message a screen or
// the queue shows; a 404 on update or delete is a NotFoundException.
class WarrantyService : public BaseService
{
public:
    using BaseService::BaseService;

    // Every warranty, in one page of up to 1000.
    QCoro::Task<QList<Warranty>> listWarranties();
    QCoro::Task<Warranty> createWarranty(QJsonObject data);
    QCoro::Task<Warranty> updateWarranty(qint64 id, QJsonObject data);
    QCoro::Task<void> deleteWarranty(qint64 id);
};

inline const Provider<WarrantyService> warrantyServiceProvider{QStringLiteral("warrantyService"), &createService<WarrantyService>};
