/*
 * Fetches the business profile from the server, keeps a copy in the local database and answers
 * from that copy when offline or when the server fails. The conversions between model and row are
 * expanded from the shared field list, where each field's kind tag picks a toColumn and a
 * fromColumn overload. A server profile loses its secrets before it is stored or returned. A
 * profile read from the row carries no locations, printers or tax rates, since these are not in
 * the field list.
 */
#include "features/business_details/repositories/business_details_repository.h"
#include "generated/failure_text.h"

#include "core/logging/logger.h"
#include "features/business_locations/database/location_dao.h"
#include "features/business_locations/repositories/business_location_repository.h"
#include "core/json/json_fields.h"
#include "features/business_locations/service/business_location_service.h"

using namespace jsonfields;

namespace {

// How each kind of the field list is stored and read back (business_details.h).
namespace business_columns {
using namespace business_fields;

// Takes the plain fields that need no conversion; for an optional date the non-template overload
// below wins, being an equally good match.
template <class T>
T toColumn(const T& v, plain)
{
    return v;
}
std::optional<QDateTime> toColumn(const std::optional<QDateTime>& d, plain)
{
    if (!d)
        return std::nullopt;
    // Drops the fraction of a second, so 10:00:05.750 is stored as 10:00:05. The instant is
    // otherwise the same, but expressed in local time.
    return QDateTime::fromSecsSinceEpoch(d->toSecsSinceEpoch());
}
// A settings map as stored: passwords, secrets, tokens and keys are left out.
std::optional<QString> toColumn(const std::optional<QJsonObject>& map, settings)
{
    return map ? std::optional<QString>(compactText(withoutSecretKeys(*map))) : std::nullopt;
}
// Takes the same type as the settings overload, so only the tag tells them apart; this one writes
// the map unfiltered.
std::optional<QString> toColumn(const std::optional<QJsonObject>& map, scale)
{
    return map ? std::optional<QString>(compactText(*map)) : std::nullopt;
}
// The web-shop webhook secrets are never kept.
std::optional<QString> toColumn(const std::optional<QString>&, secret) { return std::nullopt; }
std::optional<QString> toColumn(const std::optional<QStringList>& v, list)
{
    // An empty list is still written as a JSON array, which keeps it distinct from an absent one,
    // stored as null.
    return v ? std::optional<QString>(compactText(QJsonArray::fromStringList(*v))) : std::nullopt;
}
std::optional<QString> toColumn(const std::optional<BusinessDetailsCurrency>& v, record)
{
    return v ? std::optional<QString>(compactText(v->toJson())) : std::nullopt;
}

template <class T>
T fromColumn(const T& v, plain)
{
    return v;
}
std::optional<QJsonObject> fromColumn(const std::optional<QString>& v, settings) { return decodeJsonMap(v); }
std::optional<QJsonObject> fromColumn(const std::optional<QString>& v, scale)
{
    // The column's text goes in as a JSON string value, a form the reader accepts besides a map; a
    // text that does not decode gives nothing.
    return v ? weighingScaleSettingFromJson(*v) : std::nullopt;
}
// Rows written through toColumn hold null here, so such a profile comes back without webhook
// secrets.
std::optional<QString> fromColumn(const std::optional<QString>& v, secret) { return v; }
std::optional<QStringList> fromColumn(const std::optional<QString>& v, list) { return decodeJsonList(v); }
// A stored currency that no longer reads is left out.
std::optional<BusinessDetailsCurrency> fromColumn(const std::optional<QString>& v, record)
{
    const auto map = decodeJsonMap(v);
    if (!map)
        return std::nullopt;
    // fromJson may throw on an unreadable record; caught here, it costs the currency alone and not
    // the whole stored profile.
    try {
        return BusinessDetailsCurrency::fromJson(*map);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}
} // namespace business_columns

} // namespace

#define BUSINESS_DETAILS_TO_COLUMN_KEY(member, sql, T) c.member = b.member;
// For the name field this expands to c.name = toColumn(b.name, plain{}). The macros rely on the
// local names c, b and r, and a new kind needs an overload in both directions or the expansion
// does not compile.
#define BUSINESS_DETAILS_TO_COLUMN(member, sql, RowT, ModelT, kind) c.member = toColumn(b.member, kind{});
#define BUSINESS_DETAILS_TO_MODEL_KEY(member, sql, T) b.member = r.member;
#define BUSINESS_DETAILS_TO_MODEL(member, sql, RowT, ModelT, kind) b.member = fromColumn(r.member, kind{});

BusinessDetailsRepository::BusinessDetailsRepository(BusinessService& service, std::function<bool()> isOnline,
                                                     BusinessDetailsDao& detailsDao, LocationDao& locationDao)
    : service_(service), isOnline_(std::move(isOnline)), detailsDao_(detailsDao), locationDao_(locationDao)
{
}

BusinessDetailsTableCompanion BusinessDetailsRepository::toCompanion(const BusinessDetails& b, const QDateTime& lastRefreshed)
{
    using namespace business_columns;
    BusinessDetailsTableCompanion c;
    // Row-only entries expand to nothing here, which is why lastRefreshed is set by hand
    // afterwards.
    BUSINESS_DETAILS_FIELDS(BUSINESS_DETAILS_TO_COLUMN_KEY, BUSINESS_DETAILS_TO_COLUMN, BUSINESS_DETAILS_IGNORE)
    c.lastRefreshed = std::optional<QDateTime>(lastRefreshed);
    return c;
}

BusinessDetails BusinessDetailsRepository::convertDbEntityToModel(const BusinessDetailsDbEntity& r)
{
    using namespace business_columns;
    BusinessDetails b;
    BUSINESS_DETAILS_FIELDS(BUSINESS_DETAILS_TO_MODEL_KEY, BUSINESS_DETAILS_TO_MODEL, BUSINESS_DETAILS_IGNORE)
    return b;
}

QCoro::Task<BusinessDetails> BusinessDetailsRepository::fetchBusinessDetails()
{
    // Without a connectivity callback the repository counts as offline and never asks the server.
    const bool online = isOnline_ ? isOnline_() : false;
    logger().info(QStringLiteral("[BusinessDetailsRepo] fetchBusinessDetails (Online: %1)")
                      .arg(online ? QStringLiteral("true") : QStringLiteral("false")));

    // The local copy: the answer offline; online only read (and logged).
    try {
        const std::optional<BusinessDetailsDbEntity> row = co_await detailsDao_.getBusinessDetails();
        if (!row) {
            logger().info(QStringLiteral("[BusinessDetailsRepo] No business details stored locally."));
            if (!online)
                throw l10n::failure([](const S& s) { return s.settings_failure_businessOffline(); });
        } else {
            logger().info(QStringLiteral("[BusinessDetailsRepo] Found business details in local DB (ID: %1).").arg(row->id));
            BusinessDetails stored = convertDbEntityToModel(*row);
            if (!online)
                co_return stored;
        }
    } catch (const std::exception& e) {
        const QString text = failureText(e);
        // Online, a failed local read is only logged and the server is still asked; offline there
        // is no other source, so the failure goes to the caller.
        logger().error(QStringLiteral("[BusinessDetailsRepo] Error reading business details from DB: ") + text);
        if (!online)
            throw AppException(QStringLiteral("Error reading local data: ") + text);
    }

    // The server.
    std::exception_ptr serverFailure;
    try {
        // A failed request and a reply that fromJson rejects both end in the handler below, and so
        // in the stored copy.
        const QJsonObject json = co_await service_.getBusinessDetails();
        // Nothing downstream uses the secrets; the profile handed on is the one kept.
        const BusinessDetails details = BusinessDetails::fromJson(json).withoutSecrets();
        logger().info(QStringLiteral("[BusinessDetailsRepo] Successfully parsed BusinessDetails from API (ID: %1).").arg(details.id));
        // Saving handles its own failures, so a database error here does not turn a good server
        // reply into a fallback.
        co_await saveBusinessDetailsToDb(details);
        co_return details;
    } catch (const std::exception& e) {
        logger().error(QStringLiteral("[BusinessDetailsRepo] API fetch for business details failed: ") + failureText(e));
        // Kept for later because the fallback must co_await, which a catch handler does not allow.
        serverFailure = std::current_exception();
    }

    // Read again, as the earlier row was local to its try block and that read may have failed.
    const std::optional<BusinessDetailsDbEntity> row = co_await detailsDao_.getBusinessDetails();
    if (!row) {
        logger().error(QStringLiteral("[BusinessDetailsRepo] No local copy to fall back to; the server's failure stands."));
        std::rethrow_exception(serverFailure);
    }
    logger().warning(QStringLiteral("[BusinessDetailsRepo] Using the stored business details (ID: %1) after the server failed.")
                         .arg(row->id));
    co_return convertDbEntityToModel(*row);
}

// Taken by value so that the coroutine owns the profile across its suspensions, whatever happens
// to the caller's object.
QCoro::Task<void> BusinessDetailsRepository::saveBusinessDetailsToDb(BusinessDetails details)
{
    logger().info(QStringLiteral("[BusinessDetailsRepo] Caching business details (ID: %1) and locations locally...").arg(details.id));
    try {
        // One time for both writes, so the profile and its locations carry the same refresh
        // moment.
        const QDateTime now = QDateTime::currentDateTime();
        const BusinessDetailsTableCompanion row = toCompanion(details, now);
        // The profile row goes first; if this write throws, the stored locations stay as they
        // were.
        co_await detailsDao_.upsertBusinessDetails(row);
        // An empty list leaves the stored locations alone instead of clearing them.
        if (!details.locations.isEmpty()) {
            QList<BusinessLocationsTableCompanion> rows;
            for (const BusinessLocation& l : details.locations)
                rows.append(BusinessLocationRepository::toCompanion(l, now));
            // The profile lists every location of the business: the stored set becomes that list.
            co_await locationDao_.replaceLocations(rows);
        }
    } catch (const std::exception& e) {
        // Ends here on purpose: the copy is a convenience, and the caller already holds the
        // profile it will return.
        logger().error(QStringLiteral("[BusinessDetailsRepo] Error caching business details/locations: ") + failureText(e));
    }
}
