/*
 * Passes each discount call on to the service, with a log line before it and another when it
 * fails. Nothing is changed on the way: arguments go down as given and the service's answer comes
 * back as it is. The methods share only the reference to the service, so none depends on another
 * having run first, but that service must outlive this object and every call still waiting.
 */
#include "features/discount_rules/repositories/discount_repository.h"

#include "core/logging/logger.h"

namespace {
// The exception's text is read as UTF-8, so translated messages keep their letters in the log. The
// phrase passed in completes the sentence, as in "Error creating discount: ...".
void logFailure(const QString& what, const std::exception& e)
{
    logger().error(QStringLiteral("[DiscountRepo] Error ") + what + QStringLiteral(": ") + QString::fromUtf8(e.what()));
}
} // namespace

QCoro::Task<QList<DiscountProducts>> DiscountRepository::getDiscounts(std::optional<bool> isActive,
                                                                      std::optional<int> locationId, DiscountFilter filter)
{
    logger().info(QStringLiteral("[DiscountRepo] Fetching discounts."));
    try {
        // The service's task raises its failure when it is awaited, so the co_await has to stand
        // inside the try block for the catch below to see it.
        co_return co_await service_.listDiscounts(isActive, locationId, std::move(filter));
    } catch (const std::exception& e) {
        logFailure(QStringLiteral("fetching discounts"), e);
        // A bare throw passes on the same exception object; "throw e" would copy it as a plain
        // std::exception and lose the type and data callers may rely on.
        throw;
    }
}

QCoro::Task<DiscountProducts> DiscountRepository::getDiscountDetails(int id)
{
    logger().info(QStringLiteral("[DiscountRepo] Fetching discount ID %1.").arg(id));
    try {
        co_return co_await service_.getDiscountById(id);
    } catch (const std::exception& e) {
        logFailure(QStringLiteral("fetching discount ID %1").arg(id), e);
        throw;
    }
}

QCoro::Task<DiscountProducts> DiscountRepository::createDiscount(QJsonObject body)
{
    logger().info(QStringLiteral("[DiscountRepo] Creating discount."));
    try {
        co_return co_await service_.createDiscount(std::move(body));
    } catch (const std::exception& e) {
        logFailure(QStringLiteral("creating discount"), e);
        throw;
    }
}

QCoro::Task<DiscountProducts> DiscountRepository::updateDiscount(int id, QJsonObject body)
{
    logger().info(QStringLiteral("[DiscountRepo] Updating discount ID %1.").arg(id));
    try {
        co_return co_await service_.updateDiscount(id, std::move(body));
    } catch (const std::exception& e) {
        logFailure(QStringLiteral("updating discount ID %1").arg(id), e);
        throw;
    }
}

QCoro::Task<DiscountProducts> DiscountRepository::activateDiscount(int id, bool active)
{
    logger().info(QStringLiteral("[DiscountRepo] Switching discount ID %1.").arg(id));
    try {
        co_return co_await service_.activateDiscount(id, active);
    } catch (const std::exception& e) {
        logFailure(QStringLiteral("switching discount ID %1").arg(id), e);
        throw;
    }
}

QCoro::Task<void> DiscountRepository::deleteDiscount(int id)
{
    logger().info(QStringLiteral("[DiscountRepo] Deleting discount ID %1.").arg(id));
    try {
        // There is no value to hand back, but the await is still needed: it holds the caller until
        // the deletion has ended and brings its failure here.
        co_await service_.deleteDiscount(id);
    } catch (const std::exception& e) {
        logFailure(QStringLiteral("deleting discount ID %1").arg(id), e);
        throw;
    }
}

QCoro::Task<QJsonObject> DiscountRepository::getDiscountFormData()
{
    logger().info(QStringLiteral("[DiscountRepo] Fetching discount form data."));
    try {
        co_return co_await service_.getDiscountFormData();
    } catch (const std::exception& e) {
        logFailure(QStringLiteral("fetching discount form data"), e);
        throw;
    }
}

QCoro::Task<QList<SimpleProductVariation>> DiscountRepository::searchProductVariations(QString searchTerm,
                                                                                       std::optional<int> locationId)
{
    logger().info(QStringLiteral("[DiscountRepo] Searching product variations."));
    try {
        co_return co_await service_.searchProductVariations(std::move(searchTerm), locationId);
    } catch (const std::exception& e) {
        logFailure(QStringLiteral("searching product variations"), e);
        throw;
    }
}
