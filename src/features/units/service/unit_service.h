#pragma once

#include "core/http/base_service.h"
#include "features/units/models/unit.h"

#include <QCoroTask>
#include <QJsonObject>
#include <QList>

// "/unit" on the server. Only the
// repository's download and the sync handler call it. Every failure is an
// AppException whose message a screen or the queue shows; a 404 on update or
// delete is a NotFoundException.
class UnitService : public BaseService
{
public:
    using BaseService::BaseService;

    // Every unit of the business.
    QCoro::Task<QList<Unit>> listUnits();
    QCoro::Task<Unit> createUnit(QJsonObject data);
    QCoro::Task<Unit> updateUnit(qint64 id, QJsonObject data);
    QCoro::Task<void> deleteUnit(qint64 id);
};

inline const Provider<UnitService> unitServiceProvider{QStringLiteral("unitService"),
                                                               &createService<UnitService>};
