#pragma once

#include "core/providers/notifier.h"
#include "core/providers/provider_container.h"
#include "features/payment_methods/models/payment_method_map.h"
#include "features/payment_methods/repositories/payment_methods_repository.h"
#include "features/payment_methods/service/payment_methods_service.h"

extern const Provider<PaymentMethodsService> paymentMethodsServiceProvider;
extern const Provider<PaymentMethodsRepository> paymentMethodsRepositoryProvider;

// The relabelled payment methods.
class PaymentMethodsNotifier : public AsyncNotifier<PaymentMethodMap>
{
};
extern const Provider<PaymentMethodsNotifier> paymentMethodsProvider;

// The methods the point-of-sale screen offers: those the server enables at
// the selected location, else the full relabelled list. Never fails on
// account of its own request.
class PosPaymentMethodsNotifier : public AsyncNotifier<PaymentMethodMap>
{
};
extern const Provider<PosPaymentMethodsNotifier> posPaymentMethodsProvider;
