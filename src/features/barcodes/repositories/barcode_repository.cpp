/*
 * Makes the five calls on "/barcodes" and turns what goes wrong in them into a text for the
 * screen. Each method logs, sends through dio() and checks the answer before reading a record from
 * it. Whatever is thrown on the way, a refusal raised here included, lands in the method's own
 * catch and goes through failure, which takes its wording from the Operation of that call. No
 * state is kept between calls.
 */
#include "features/barcodes/repositories/barcode_repository.h"

#include "core/http/service_answers.h"
#include "core/json/json_readers.h"
#include "core/logging/logger.h"
#include "generated/failure_text.h"

#include <exception>
#include <initializer_list>

namespace {

const QString kPath = QStringLiteral("/barcodes");

// The three texts of one call: an answer of the wrong status or shape, a
// transport failure without a message of the server's, anything else.
struct Operation {
    const char* name;
    const char* refusedText;
    const char* transportText;
    const char* unexpectedText;
};

const Operation kList{"listBarcodes", "Invalid barcodes list response.", "Failed to load barcodes",
                      "An unexpected error fetching barcodes."};
const Operation kCreate{"createBarcode", "Failed to create barcode setting.", "Failed to create barcode setting",
                        "An unexpected error creating barcode setting."};
const Operation kUpdate{"updateBarcode", "Failed to update barcode setting.", "Failed to update barcode setting",
                        "An unexpected error updating barcode setting."};
// failure recognises a delete by the address of this object, so an Operation has to be passed by
// reference; a copy would lose the special wording for 409.
const Operation kDelete{"deleteBarcode", "Failed to delete barcode setting.", "Failed to delete barcode setting",
                        "An unexpected error deleting barcode setting."};
const Operation kSetDefault{"setDefaultBarcode", "Failed to set default barcode setting.",
                            "Failed to set default barcode setting.", "An unexpected error setting default barcode."};

// idPath(7) gives "/barcodes/7"; setDefaultBarcode appends its own segment to that.
QString idPath(int id) { return kPath + QLatin1Char('/') + QString::number(id); }

// Matches exact codes, not the whole 2xx range: with {200, 204} a 202 is refused.
bool accepted(const ApiResponse& r, std::initializer_list<int> statuses)
{
    for (int s : statuses)
        if (r.statusCode == s)
            return true;
    return false;
}

// The answer of a create, an update or a set-default: {"data": {...}}.
Barcode savedSetting(const Operation& op, const ApiResponse& r, std::initializer_list<int> statuses)
{
    // A right status is not enough: a 200 whose body is not well formed raises the same refusal,
    // before dataRecord reads it.
    if (!accepted(r, statuses) || !service_answers::wellFormedObject(r))
        throw BaseService::handleError(r, QLatin1String(op.refusedText));
    return service_answers::dataRecord<Barcode>(r);
}

// Reads one row for PaginatedResponse::fromJson. The type is tested first because toObject gives
// an empty object for any other value, which would hide what really arrived.
Barcode settingOf(const QJsonValue& v)
{
    if (!v.isObject())
        throw JsonReadError(QStringLiteral("data"), QStringLiteral("expected a map, got %1").arg(jsonTypeName(v)));
    return Barcode::fromJson(v.toObject());
}

// The failure a screen shows for whatever the call raised.
AppException failure(const Operation& op, std::exception_ptr raised)
{
    // An exception_ptr cannot be inspected, only rethrown, so it is thrown again here and sorted
    // at once by the handlers below, which are tried from top to bottom.
    try {
        std::rethrow_exception(raised);
    } catch (const ApiError& e) {
        // Deleting the default setting: the server's own words, else ours.
        if (&op == &kDelete && e.statusCode() == 409) {
            // This applies to delete alone; a 409 from an update goes to handleDioError like other
            // statuses. A message of blanks counts as none.
            const QString message = service_answers::answerMessage(e).value_or(QString());
            if (!message.trimmed().isEmpty())
                return AppException(message);
            return l10n::failure([](const S& s) { return s.barcodes_failure_deleteDefault(); });
        }
        return BaseService::handleDioError(e, QLatin1String(op.transportText));
    } catch (const std::exception& e) {
        return BaseService::handleGenericError(e, QLatin1String(op.unexpectedText));
    } catch (...) {
        // Something that is not a std::exception has no message to pass on, so the fixed text
        // stands alone.
        return AppException(QLatin1String(op.unexpectedText));
    }
}

} // namespace

QCoro::Task<PaginatedResponse<Barcode>> BarcodeRepository::getBarcodes(int page)
{
    logger().info(QStringLiteral("[BarcodeRepository] Fetching barcode settings. Page: %1").arg(page));
    try {
        const ApiQuery query{{QStringLiteral("page"), QString::number(page)},
                             {QStringLiteral("per_page"), QString::number(kPerPage)}};
        const ApiResponse r = co_await dio().get(kPath, query);
        // The shape is tested along with the status, since toObject on an array or null would give
        // an empty object instead of an error.
        if (r.statusCode != 200 || !r.data.isObject())
            throw handleError(r, QLatin1String(kList.refusedText));
        co_return PaginatedResponse<Barcode>::fromJson(r.data.toObject(), &settingOf);
    } catch (...) {
        // co_await is not allowed inside a handler, so failure is an ordinary function. The
        // exception it returns replaces the one caught.
        throw failure(kList, std::current_exception());
    }
}

// The body is taken by value: a reference parameter of a coroutine could dangle while the call is
// suspended, once the caller's own object is gone.
QCoro::Task<Barcode> BarcodeRepository::createBarcode(QJsonObject body)
{
    logger().info(QStringLiteral("[BarcodeRepository] Creating barcode setting: ") + service_answers::compactJson(body));
    try {
        const ApiBody payload = ApiBody::json(body);
        const ApiResponse r = co_await dio().post(kPath, payload);
        co_return savedSetting(kCreate, r, {201, 200});
    } catch (...) {
        throw failure(kCreate, std::current_exception());
    }
}

QCoro::Task<Barcode> BarcodeRepository::updateBarcode(int id, QJsonObject body)
{
    logger().info(QStringLiteral("[BarcodeRepository] Updating barcode setting %1: ").arg(id) + service_answers::compactJson(body));
    try {
        const ApiBody payload = ApiBody::json(body);
        const ApiResponse r = co_await dio().put(idPath(id), payload);
        co_return savedSetting(kUpdate, r, {200});
    } catch (...) {
        throw failure(kUpdate, std::current_exception());
    }
}

QCoro::Task<void> BarcodeRepository::deleteBarcode(int id)
{
    logger().info(QStringLiteral("[BarcodeRepository] Deleting barcode setting %1").arg(id));
    try {
        const ApiResponse r = co_await dio().del(idPath(id));
        // A 204 carries no body, so the status alone decides and no record is read.
        if (!accepted(r, {200, 204}))
            throw handleError(r, QLatin1String(kDelete.refusedText));
    } catch (...) {
        throw failure(kDelete, std::current_exception());
    }
}

QCoro::Task<Barcode> BarcodeRepository::setDefaultBarcode(int id)
{
    logger().info(QStringLiteral("[BarcodeRepository] Setting barcode setting %1 as default").arg(id));
    try {
        // The post carries no body; the id in the path says which setting is meant. The answer is
        // read like that of an update.
        const ApiResponse r = co_await dio().post(idPath(id) + QStringLiteral("/set-default"));
        co_return savedSetting(kSetDefault, r, {200});
    } catch (...) {
        throw failure(kSetDefault, std::current_exception());
    }
}
