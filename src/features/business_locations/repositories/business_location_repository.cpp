/*
 * Passes location calls on to the service with a log line before each call and another on failure,
 * and converts between the model and its stored row. The online calls share one pattern: await
 * inside a try block, log, rethrow. The two conversions mirror each other field by field, with the
 * two collections held as JSON text in the row, so a new stored field has to be added to both.
 */
#include "features/business_locations/repositories/business_location_repository.h"

#include "core/json/json_fields.h"
#include "core/json/json_readers.h"
#include "core/logging/logger.h"
#include "features/business_locations/database/business_locations_table.h"

#include <QJsonDocument>

QCoro::Task<PaginatedResponse<BusinessLocation>> BusinessLocationRepository::getBusinessLocations()
{
    logger().info(QStringLiteral("[BusinessLocationRepository] Fetching business locations"));
    try {
        // The await has to stay inside the try block: the service's failure surfaces when its task
        // is awaited, so handing the task on unawaited would bypass the log line below.
        co_return co_await service_.listBusinessLocations();
    } catch (const std::exception& e) {
        logger().error(QStringLiteral("[BusinessLocationRepository] Error fetching locations: ") + failureText(e));
        // A bare throw passes on the same exception object with its real type, so callers can
        // still catch AppException. Writing `throw e` would cut it down to std::exception.
        throw;
    }
}

QCoro::Task<BusinessLocation> BusinessLocationRepository::createBusinessLocation(QJsonObject body)
{
    logger().info(QStringLiteral("[BusinessLocationRepository] Creating business location"));
    try {
        // The body is this coroutine's own copy and is not used again, so it can be moved on.
        co_return co_await service_.createBusinessLocation(std::move(body));
    } catch (const std::exception& e) {
        logger().error(QStringLiteral("[BusinessLocationRepository] Error creating location: ") + failureText(e));
        throw;
    }
}

QCoro::Task<BusinessLocation> BusinessLocationRepository::updateBusinessLocation(int id, QJsonObject body)
{
    logger().info(QStringLiteral("[BusinessLocationRepository] Updating location ID: %1").arg(id));
    try {
        co_return co_await service_.updateBusinessLocation(id, std::move(body));
    } catch (const std::exception& e) {
        // The id is filled in before the error text is joined on, so a "%1" inside that text is
        // not taken for a marker.
        logger().error(QStringLiteral("[BusinessLocationRepository] Error updating location ID %1: ").arg(id)
                       + failureText(e));
        throw;
    }
}

QCoro::Task<void> BusinessLocationRepository::deleteBusinessLocation(int id)
{
    logger().info(QStringLiteral("[BusinessLocationRepository] Deleting location ID: %1").arg(id));
    try {
        // There is no result to pass on; returning without an exception is what tells the caller
        // that the deletion succeeded.
        co_await service_.deleteBusinessLocation(id);
    } catch (const std::exception& e) {
        logger().error(QStringLiteral("[BusinessLocationRepository] Error deleting location ID %1: ").arg(id)
                       + failureText(e));
        throw;
    }
}

QCoro::Task<BusinessLocation> BusinessLocationRepository::activateDeactivateLocation(int id)
{
    logger().info(QStringLiteral("[BusinessLocationRepository] Toggling active state for location ID: %1").arg(id));
    try {
        // The caller does not say which state it wants. The state after the call is the isActive
        // of the returned location, read from the server's answer.
        co_return co_await service_.activateDeactivateLocation(id);
    } catch (const std::exception& e) {
        logger().error(QStringLiteral("[BusinessLocationRepository] Error toggling active state for ID %1: ").arg(id)
                       + failureText(e));
        throw;
    }
}

// Does not throw for damaged JSON in the two collection columns, so one bad column does not cost
// the caller the location or the rest of the list being converted.
BusinessLocation BusinessLocationRepository::toModel(const BusinessLocationDbEntity& row)
{
    BusinessLocation l;
    l.id = row.id;
    l.businessId = row.businessId;
    // The names differ here: the model's locationId is the business's own code and sits in the
    // locationIdApi column, while `id` is the numeric key.
    l.locationId = row.locationIdApi;
    l.name = row.name;
    l.landmark = row.landmark;
    l.country = row.country;
    l.state = row.state;
    l.city = row.city;
    l.zipCode = row.zipCode;
    l.invoiceSchemeId = row.invoiceSchemeId;
    l.invoiceLayoutId = row.invoiceLayoutId;
    l.sellingPriceGroupId = row.sellingPriceGroupId;
    l.printReceiptOnInvoice = row.printReceiptOnInvoice;
    l.receiptPrinterType = row.receiptPrinterType;
    l.printerId = row.printerId;
    l.mobile = row.mobile;
    l.alternateNumber = row.alternateNumber;
    l.email = row.email;
    l.website = row.website;
    l.customField1 = row.customField1;
    l.customField2 = row.customField2;
    l.customField3 = row.customField3;
    l.customField4 = row.customField4;
    // The server's flag as it came with the last profile.
    l.isActive = row.isActive;

    // A null column leaves the field without a value, which stays distinct from a stored "{}", an
    // existing but empty map.
    if (row.defaultPaymentAccountsJson) {
        try {
            // Unreadable text gives a null document, which is not an object, so broken JSON and
            // JSON of the wrong shape both end in the throw below. The field is assigned only
            // after the reader succeeds, so a failure leaves it unset and not half filled.
            const QJsonDocument doc = QJsonDocument::fromJson(row.defaultPaymentAccountsJson->toUtf8());
            if (!doc.isObject())
                throw JsonReadError(QStringLiteral("default_payment_accounts"), QStringLiteral("expected a JSON object"));
            l.defaultPaymentAccounts = BusinessLocation::paymentAccountsFromJson(doc.object(), QStringLiteral("default_payment_accounts"));
        } catch (const std::exception& e) {
            logger().error(QStringLiteral("[BusinessLocation] Error decoding default payment accounts of location %1")
                               .arg(row.id),
                           QString::fromUtf8(e.what()));
        }
    }
    // Has its own try block, so damaged accounts do not stop the payment methods from being read,
    // or the other way round.
    if (row.paymentMethodsJson) {
        try {
            const QJsonDocument doc = QJsonDocument::fromJson(row.paymentMethodsJson->toUtf8());
            if (!doc.isArray())
                throw JsonReadError(QStringLiteral("payment_methods"), QStringLiteral("expected a JSON array"));
            l.paymentMethods = BusinessLocation::paymentMethodsFromJson(doc.array(), QStringLiteral("payment_methods"));
        } catch (const std::exception& e) {
            logger().error(QStringLiteral("[BusinessLocation] Error decoding payment methods of location %1").arg(row.id),
                           QString::fromUtf8(e.what()));
        }
    }
    return l;
}

BusinessLocationsTableCompanion BusinessLocationRepository::toCompanion(const BusinessLocation& location,
                                                                        const QDateTime& lastRefreshed)
{
    // The two flags are plain bools in the model and are copied as they are; the other scalar
    // fields except the id are optionals, and an empty one is passed on as empty.
    BusinessLocationsTableCompanion c;
    c.id = location.id;
    c.businessId = location.businessId;
    c.locationIdApi = location.locationId;
    c.name = location.name;
    c.landmark = location.landmark;
    c.country = location.country;
    c.state = location.state;
    c.city = location.city;
    c.zipCode = location.zipCode;
    c.invoiceSchemeId = location.invoiceSchemeId;
    c.invoiceLayoutId = location.invoiceLayoutId;
    c.sellingPriceGroupId = location.sellingPriceGroupId;
    c.printReceiptOnInvoice = location.printReceiptOnInvoice;
    c.receiptPrinterType = location.receiptPrinterType;
    c.printerId = location.printerId;
    c.mobile = location.mobile;
    c.alternateNumber = location.alternateNumber;
    c.email = location.email;
    c.website = location.website;
    c.customField1 = location.customField1;
    c.customField2 = location.customField2;
    c.customField3 = location.customField3;
    c.customField4 = location.customField4;
    // The column is assigned in both branches. A location without accounts gives it an explicit
    // null, which toModel() reads back as no value, while an existing map, even an empty one, is
    // stored as text.
    if (location.defaultPaymentAccounts)
        c.defaultPaymentAccountsJson = std::optional<QString>(
            jsonfields::compactText(BusinessLocation::paymentAccountsToJson(*location.defaultPaymentAccounts)));
    else
        c.defaultPaymentAccountsJson = std::optional<QString>();
    if (location.paymentMethods)
        c.paymentMethodsJson = std::optional<QString>(
            jsonfields::compactText(BusinessLocation::paymentMethodsToJson(*location.paymentMethods)));
    else
        c.paymentMethodsJson = std::optional<QString>();
    // The time comes from the caller and not from the location. toModel() does not read it back,
    // so it does not survive a round trip through the model.
    c.lastRefreshed = std::optional<QDateTime>(lastRefreshed);
    c.isActive = location.isActive;
    return c;
}
