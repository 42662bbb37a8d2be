#pragma once

#include "core/providers/provider.h"
#include "core/http/base_service.h"

#include <QCoroTask>
#include <QJsonObject>

// The server call for the business profile.
class BusinessService : public BaseService
{
public:
    using BaseService::BaseService;
    virtual ~BusinessService() = default;

    // GET "/business-details": the profile map ("data") in the camelCase form
    // that BusinessDetails::fromJson reads. Throws AppException with the text a
    // screen shows.
    virtual QCoro::Task<QJsonObject> getBusinessDetails();
};

extern const Provider<BusinessService> businessServiceProvider;
