/*
 * Requests the payment methods and reports failure by throwing. An ApiError becomes a failure text
 * with a detail, while other exceptions and answers of the wrong shape are logged and end in the
 * general AppException.
 */
#include "features/payment_methods/service/payment_methods_service.h"
#include "generated/failure_text.h"

#include "core/http/log_masking.h"
#include "core/logging/logger.h"
#include "core/json/json_readers.h"

QCoro::Task<PaymentMethodMap> PaymentMethodsService::getPaymentMethods()
{
    const QString unexpected = QStringLiteral("An unexpected error occurred fetching payment methods.");
    try {
        const ApiResponse response = co_await dio().get(QStringLiteral("/payment-methods"));
        // The key order is taken from the raw body because QJsonObject does not keep the order in
        // which keys arrived.
        if (response.statusCode == 200 && response.data.isObject())
            co_return payment_methods::fromObject(response.data.toObject(),
                                                  payment_methods::objectKeyOrder(response.body).value_or(QStringList()));
        // Nothing is thrown here: control leaves the try block and reaches the throw at the end.
        logger().error(QStringLiteral("[PaymentMethodsService] Get Payment Methods Error: Invalid format or status. Status: ")
                       + QString::number(response.statusCode));
    } catch (const ApiError& e) {
        logger().error(QStringLiteral("[PaymentMethodsService] Get Payment Methods Error: Status %1, Body: %2")
                           .arg(e.statusCode() ? QString::number(*e.statusCode()) : QStringLiteral("null"),
                                e.response() ? log_masking::answerForLog(e.response()->body) : QString()));
        const QString detail = BaseService::answerMessageOr(e, QStringLiteral("Failed to load payment methods"));
        // An exception thrown in a handler is not caught by the handler after it, so the detail
        // survives.
        throw l10n::failure([&](const S& s) { return s.payment_failure_methods(detail); });
    } catch (const std::exception& e) {
        logger().error(QStringLiteral("Get Payment Methods Error General: ") + QString::fromUtf8(e.what()));
    }
    throw AppException(unexpected);
}
