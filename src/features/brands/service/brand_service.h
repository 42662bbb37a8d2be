#pragma once

#include "core/http/base_service.h"
#include "features/brands/models/brand.h"

#include <QCoroTask>
#include <QJsonObject>
#include <QList>

// "/brands" on the server. Only the repository's download and the sync
// handler call it. Every failure is an AppException whose message a screen or
// the queue shows; a 404 on update or delete is a NotFoundException.
class BrandService : public BaseService
{
public:
    using BaseService::BaseService;

    // Every brand, in one page of up to 1000.
    QCoro::Task<QList<Brand>> listBrands();
    QCoro::Task<Brand> createBrand(QJsonObject data);
    QCoro::Task<Brand> updateBrand(qint64 id, QJsonObject data);
    QCoro::Task<void> deleteBrand(qint64 id);
};

inline const Provider<BrandService> brandServiceProvider{QStringLiteral("brandService"), &createService<BrandService>};
