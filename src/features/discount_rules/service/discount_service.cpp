/*
 * Talks to the discount endpoints and turns their JSON into models, or whatever went wrong into
 * one displayable failure. Each call follows the same path: send the request, log the masked
 * answer, check status and shape, read the models. An Operation constant supplies the call's name
 * and texts. The whole path runs inside one try block, so transport errors, refused shapes and
 * reader errors all end in failureOf, which picks the message. No state is kept between calls.
 */
#include "features/discount_rules/service/discount_service.h"

#include "core/http/log_masking.h"
#include "core/json/json_fields.h"
#include "core/json/json_readers.h"
#include "core/logging/logger.h"
#include "generated/failure_text.h"

#include <QJsonArray>

#include <exception>

namespace {

const QString kPath = QStringLiteral("/discounts");

// How one call names itself in the log and in its failures.
struct Operation {
    // These are plain C strings wrapped in QLatin1String where they are used, so they must stay
    // within Latin-1.
    const char* logName;
    const char* shapeText;      // an answer of the wrong status or shape
    const char* transportText;  // a transport failure without a server message
    const char* unexpectedText; // anything else while reading
    // Left null, a 404 gets no wording of its own and is handled like other transport failures.
    const char* notFoundTail = nullptr; // after "Discount with ID <id>" on a 404
    bool inUseOnConflict = false;       // a 409 means the rule is still used
};

const Operation kList{"ListDiscounts", "Invalid discount list response format.", "Failed to load discounts",
                      "An unexpected error occurred fetching discounts."};
const Operation kGet{"GetDiscountById", "Discount not found or invalid response.", "Failed to load discount details",
                     "An unexpected error fetching discount details.", " not found."};
const Operation kCreate{"CreateDiscount", "Invalid create discount response.", "Failed to create discount",
                        "An unexpected error creating discount."};
const Operation kUpdate{"UpdateDiscount", "Invalid update discount response.", "Failed to update discount",
                        "An unexpected error updating discount.", " not found for update."};
const Operation kActivate{"ActivateDiscount", "Failed to update discount active status.",
                          "Error updating discount active status", "Unexpected error updating discount active status."};
const Operation kDelete{"DeleteDiscount", "Unexpected status code during discount deletion.", "Failed to delete discount",
                        "An unexpected error deleting discount.", " not found for deletion.", true};
const Operation kFormData{"FormData", "Invalid discount form data response.", "Failed to load discount form data",
                          "An unexpected error fetching discount form data."};
const Operation kSearch{"SearchProductVariations", "Failed to search product variations.",
                        "Error searching product variations", "Unexpected error searching product variations."};

// Runs before the answer is checked, so a refused answer is in the log as well. The body is filled
// in last: a "%1" inside it would otherwise be replaced by a later arg().
void logAnswer(const Operation& op, const ApiResponse& r)
{
    logger().debug(QStringLiteral("[DiscountService] %1 Response: %2, Data: %3")
                       .arg(QLatin1String(op.logName))
                       .arg(r.statusCode)
                       .arg(log_masking::maskedText(r.body)));
}

// The failure a screen is shown for whatever the call raised.
AppException failureOf(const Operation& op, std::exception_ptr raised, std::optional<int> id = std::nullopt)
{
    // Rethrowing the captured exception lets the catch clauses sort it by type. Callers use this
    // from catch (...), so it also receives the failures that dataOf and the JSON readers raise
    // inside the same try block.
    try {
        std::rethrow_exception(raised);
    } catch (const ApiError& e) {
        // Without an HTTP status the optional is empty and equals neither 404 nor 409, so such a
        // failure goes straight to the transport text.
        const std::optional<int> status = e.statusCode();
        // Needs both a tail and an id. A 404 for getDiscountById(7) gives "Discount with ID 7 not
        // found."; activateDiscount passes its id too, but kActivate has no tail, so its 404 moves
        // on to handleDioError.
        if (status == 404 && op.notFoundTail && id)
            return AppException(QStringLiteral("Discount with ID %1").arg(*id) + QLatin1String(op.notFoundTail));
        if (status == 409 && op.inUseOnConflict) {
            // The response may be missing or its data may not be an object; both give a null
            // value, which fails the isString test below and leads to the translated text.
            const QJsonValue message = e.response() && e.response()->data.isObject()
                                           ? e.response()->data.toObject().value(QStringLiteral("message"))
                                           : QJsonValue();
            // A message made only of spaces counts as none. One that is used is shown as the
            // server sent it, untrimmed.
            if (message.isString() && !message.toString().trimmed().isEmpty())
                return AppException(message.toString());
            return l10n::failure([](const S& s) { return s.discounts_failure_inUse(); });
        }
        return BaseService::handleDioError(e, QLatin1String(op.transportText));
    } catch (const std::exception& e) {
        return BaseService::handleGenericError(e, QLatin1String(op.unexpectedText));
    }
}

// "data" of an accepted answer, checked before anything is read from it.
QJsonValue dataOf(const Operation& op, const ApiResponse& r, std::initializer_list<int> accepted, bool wantList,
                  bool wantSuccess = false)
{
    // Status and shape must both pass. With wantList, {"data": []} is accepted and gives an empty
    // list, while {"data": {}} or a missing "data" is refused. wantSuccess asks for a real JSON
    // true under "success": 1 or "true" does not count.
    const bool statusOk = std::find(accepted.begin(), accepted.end(), r.statusCode) != accepted.end();
    const QJsonObject body = r.data.toObject();
    const QJsonValue data = body.value(QStringLiteral("data"));
    const bool shapeOk = r.data.isObject() && (wantList ? data.isArray() : data.isObject())
                         && (!wantSuccess || body.value(QStringLiteral("success")) == QJsonValue(true));
    // Callers invoke this inside their try block, so the exception raised here still passes
    // through failureOf.
    if (!statusOk || !shapeOk)
        throw BaseService::handleError(r, QLatin1String(op.shapeText));
    return data;
}

// Reads a JSON array into models in the same order. It is all or nothing: one element that is not
// a map fails the whole list instead of being skipped, and key only names the place in that
// failure.
template <class T>
QList<T> listOf(const QJsonArray& items, const QString& key)
{
    QList<T> out;
    for (const QJsonValue& v : items) {
        if (!v.isObject())
            jsonfields::fail(key, QStringLiteral("a list of maps"), v);
        out.append(T::fromJson(v.toObject()));
    }
    return out;
}

} // namespace

// Each list is read on its own through the items helper, which tells an absent key (empty list)
// from a value of the wrong type (failure). A failure in one list gives up the whole result.
DiscountFormData DiscountFormData::fromJson(const QJsonObject& data)
{
    auto items = [&data](const char* key) {
        const QJsonValue v = data.value(QLatin1String(key));
        if (jsonfields::isAbsent(v))
            return QJsonArray();
        if (!v.isArray())
            jsonfields::fail(QLatin1String(key), QStringLiteral("a list"), v);
        return v.toArray();
    };
    DiscountFormData out;
    out.categories = listOf<Category>(items("categories"), QStringLiteral("categories"));
    out.brands = listOf<Brand>(items("brands"), QStringLiteral("brands"));
    out.locations = listOf<BusinessLocation>(items("locations"), QStringLiteral("locations"));
    out.priceGroups = listOf<SellingPriceGroupMinimal>(items("price_groups"), QStringLiteral("price_groups"));
    return out;
}

// Order counts: the same entries in another sequence compare as different. Price groups go through
// samePriceGroup one by one, and their sizes are compared first so that the loop can index both
// lists.
bool DiscountFormData::operator==(const DiscountFormData& o) const
{
    if (categories != o.categories || brands != o.brands || locations != o.locations
        || priceGroups.size() != o.priceGroups.size())
        return false;
    for (qsizetype i = 0; i < priceGroups.size(); ++i)
        if (!samePriceGroup(priceGroups.at(i), o.priceGroups.at(i)))
            return false;
    return true;
}

QCoro::Task<QList<DiscountProducts>> DiscountService::listDiscounts(std::optional<bool> isActive,
                                                                    std::optional<int> locationId, DiscountFilter filter)
{
    logger().info(QStringLiteral("[DiscountService] Fetching discounts. Page: 1000, Search: %1, Brand: %2, Category: %3")
                      .arg(jsonfields::text(filter.searchTerm), jsonfields::text(filter.brandId),
                           jsonfields::text(filter.categoryId)));
    try {
        // The page size is what bounds the result: no second page is asked for, so rules beyond
        // the first 1,000 are not part of the list.
        ApiQuery query{{QStringLiteral("per_page"), QStringLiteral("1000")}};
        if (locationId)
            query.append({QStringLiteral("location_id"), QString::number(*locationId)});
        if (isActive)
            query.append({QStringLiteral("is_active"), *isActive ? QStringLiteral("1") : QStringLiteral("0")});
        const ApiResponse r = co_await dio().get(kPath, query);
        logAnswer(kList, r);
        // Checking comes before reading: toArray() on something other than an array would quietly
        // give an empty list, which would look like a location without rules.
        QList<DiscountProducts> rules = listOf<DiscountProducts>(dataOf(kList, r, {200}, true).toArray(),
                                                                 QStringLiteral("data"));
        // Offline, the saved copy may be that of another filter (the nearest
        // one kept): only the rules this filter asks for are shown for it.
        rules.removeIf([&](const DiscountProducts& d) {
            // A condition that was not given removes nothing. For location 3 and active true, an
            // active rule of location 5 and an inactive rule of location 3 both go.
            return (locationId && d.locationId != *locationId) || (isActive && d.isActive != *isActive);
        });
        logger().info(QStringLiteral("[DiscountService] Successfully parsed %1 discounts.").arg(rules.size()));
        co_return rules;
    } catch (...) {
        throw failureOf(kList, std::current_exception());
    }
}

QCoro::Task<DiscountProducts> DiscountService::getDiscountById(int id)
{
    logger().info(QStringLiteral("[DiscountService] Fetching discount by ID: %1").arg(id));
    try {
        const ApiResponse r = co_await dio().get(kPath + QLatin1Char('/') + QString::number(id));
        logAnswer(kGet, r);
        // The answer holds a single rule, so "data" must be an object here; a list is refused even
        // if it has just one element.
        co_return DiscountProducts::fromJson(dataOf(kGet, r, {200}, false).toObject());
    } catch (...) {
        throw failureOf(kGet, std::current_exception(), id);
    }
}

QCoro::Task<DiscountProducts> DiscountService::createDiscount(QJsonObject body)
{
    logger().info(QStringLiteral("[DiscountService] Creating new discount with data: ") + jsonfields::compactText(body));
    try {
        const ApiBody payload = ApiBody::json(body);
        const ApiResponse r = co_await dio().post(kPath, payload);
        logAnswer(kCreate, r);
        // Both 200 and 201 (Created) are taken as success, and the rule returned is read from the
        // answer, not from the body that was sent.
        co_return DiscountProducts::fromJson(dataOf(kCreate, r, {200, 201}, false).toObject());
    } catch (...) {
        throw failureOf(kCreate, std::current_exception());
    }
}

QCoro::Task<DiscountProducts> DiscountService::updateDiscount(int id, QJsonObject body)
{
    logger().info(QStringLiteral("[DiscountService] Updating discount ID %1 with data: ").arg(id)
                  + jsonfields::compactText(body));
    try {
        const ApiBody payload = ApiBody::json(body);
        const ApiResponse r = co_await dio().put(kPath + QLatin1Char('/') + QString::number(id), payload);
        logAnswer(kUpdate, r);
        co_return DiscountProducts::fromJson(dataOf(kUpdate, r, {200}, false).toObject());
    } catch (...) {
        // The id goes along so that a 404 can name the rule: "Discount with ID 7 not found for
        // update."
        throw failureOf(kUpdate, std::current_exception(), id);
    }
}

QCoro::Task<DiscountProducts> DiscountService::activateDiscount(int id, bool active)
{
    logger().info(QStringLiteral("[DiscountService] Setting discount ID %1 active: %2")
                      .arg(id)
                      .arg(active ? QStringLiteral("true") : QStringLiteral("false")));
    try {
        // The status travels as a JSON boolean here, unlike the "1" or "0" of the list query.
        const ApiBody payload = ApiBody::json(QJsonObject{{QStringLiteral("is_active"), active}});
        const ApiResponse r =
            co_await dio().put(kPath + QLatin1Char('/') + QString::number(id) + QStringLiteral("/activate"), payload);
        logAnswer(kActivate, r);
        co_return DiscountProducts::fromJson(dataOf(kActivate, r, {200}, false).toObject());
    } catch (...) {
        throw failureOf(kActivate, std::current_exception(), id);
    }
}

QCoro::Task<void> DiscountService::deleteDiscount(int id)
{
    logger().info(QStringLiteral("[DiscountService] Deleting discount ID: %1").arg(id));
    try {
        const ApiResponse r = co_await dio().del(kPath + QLatin1Char('/') + QString::number(id));
        logAnswer(kDelete, r);
        // A 204 answer has no content, so only the status is checked; dataOf would refuse it for
        // lacking "data". The exception thrown here is caught just below like any other.
        if (r.statusCode != 200 && r.statusCode != 204)
            throw handleError(r, QLatin1String(kDelete.shapeText));
        logger().info(QStringLiteral("[DiscountService] Successfully deleted discount ID: %1.").arg(id));
    } catch (...) {
        throw failureOf(kDelete, std::current_exception(), id);
    }
}

QCoro::Task<QJsonObject> DiscountService::getDiscountFormData()
{
    logger().info(QStringLiteral("[DiscountService] Fetching discount form data."));
    try {
        const ApiResponse r = co_await dio().get(kPath + QStringLiteral("/form-data"));
        logAnswer(kFormData, r);
        // Gives the raw "data" object once "success" is true; splitting it into the four lists is
        // the work of DiscountFormData::fromJson.
        co_return dataOf(kFormData, r, {200}, false, true).toObject();
    } catch (...) {
        throw failureOf(kFormData, std::current_exception());
    }
}

QCoro::Task<QList<SimpleProductVariation>> DiscountService::searchProductVariations(QString searchTerm,
                                                                                   std::optional<int> locationId)
{
    logger().info(QStringLiteral("[DiscountService] Searching product variations: '%1'").arg(searchTerm));
    try {
        ApiQuery query{{QStringLiteral("search_term"), searchTerm}};
        if (locationId)
            query.append({QStringLiteral("location_id"), QString::number(*locationId)});
        const ApiResponse r = co_await dio().get(kPath + QStringLiteral("/search-product-variations"), query);
        logAnswer(kSearch, r);
        // Both "success": true and a list are required. No match is an empty list, not a failure.
        co_return listOf<SimpleProductVariation>(dataOf(kSearch, r, {200}, true, true).toArray(), QStringLiteral("data"));
    } catch (...) {
        throw failureOf(kSearch, std::current_exception());
    }
}

const Provider<DiscountService> discountServiceProvider{QStringLiteral("discountService"),
                                                        &createService<DiscountService>};
