#pragma once

#include "core/http/base_service.h"
#include "features/payment_methods/models/payment_method_map.h"

#include <QCoroTask>

// The business's payment methods from the server.
class PaymentMethodsService : public BaseService
{
public:
    using BaseService::BaseService;

    // GET "/payment-methods": the map of method key to label, in the server's order.
    QCoro::Task<PaymentMethodMap> getPaymentMethods();
};
