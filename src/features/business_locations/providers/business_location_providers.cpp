/*
 * Works out which stored business locations the signed-in user may work in and offers them through
 * providers. Constructing the notifier starts compute(), which loads the permission profile and
 * hands it to the stored repository; that runs permittedLocations() over the DAO. Callers that
 * need the finished list await future(), which follows the notifier's loading state. The profile
 * alone decides which query runs, and stored rows become models through
 * BusinessLocationRepository::toModel().
 */
#include "features/business_locations/providers/business_location_providers.h"

#include "core/logging/logger.h"
#include "core/providers/required_provider.h"
#include "core/json/json_readers.h"
#include "core/utils/signal_wait.h"

#include <QJsonArray>
#include <QPointer>

namespace {

QString idsText(const QList<int>& ids)
{
    QStringList parts;
    for (int id : ids)
        parts << QString::number(id);
    return QLatin1Char('[') + parts.join(QStringLiteral(", ")) + QLatin1Char(']');
}

} // namespace

const Provider<UserAuthProfileSource> userAuthProfileSourceProvider{
    QStringLiteral("userAuthProfileSource"), filledAtStartUp<UserAuthProfileSource>(QStringLiteral("userAuthProfileSource"))};

QCoro::Task<QList<BusinessLocation>> permittedLocations(LocationDao& dao, QJsonObject profile)
{
    // Missing and null both count as "not a superadmin", while a value of another kind, such as
    // the number 1, throws instead of being read as false.
    const QJsonValue superadmin = profile.value(QStringLiteral("isSuperadmin"));
    if (!superadmin.isUndefined() && !superadmin.isNull() && !superadmin.isBool())
        throw AppException(QStringLiteral("Invalid permission profile: \"isSuperadmin\" is not a boolean."));
    const QJsonValue permitted = profile.value(QStringLiteral("permittedLocations"));
    if (!permitted.isUndefined() && !permitted.isNull() && !permitted.isArray())
        throw AppException(QStringLiteral("Invalid permission profile: \"permittedLocations\" is not a list."));

    QList<BusinessLocationDbEntity> rows;
    // Tested before the list, so a superadmin gets every row whatever ids the profile names. The
    // list's own kind has already been checked by then.
    if (superadmin.toBool(false)) {
        rows = co_await dao.getAllLocations();
    } else if (!permitted.isArray()) {
        // A missing or null list is not the same as an empty one: without a list every row is
        // offered, while an empty list ends below with no locations.
        logger().warning(QStringLiteral("[LocationProvider] No permitted locations in the user profile; offering every stored location."));
        rows = co_await dao.getAllLocations();
    } else {
        QList<int> ids;
        for (const QJsonValue& element : permitted.toArray()) {
            if (!element.isObject())
                throw AppException(QStringLiteral("Invalid permission profile: a permitted location is not a map."));
            const QJsonValue id = element.toObject().value(QStringLiteral("id"));
            // An entry without an id is passed over, but an entry that is not a map, or whose id
            // is not a whole number, fails the whole call.
            if (id.isUndefined() || id.isNull())
                continue;
            // JSON numbers arrive as doubles, so a whole number is recognised by a round trip
            // through qint64: 12.0 comes back as 12.0 and passes, 12.5 comes back as 12.0 and
            // throws.
            if (!id.isDouble() || id.toDouble() != double(qint64(id.toDouble())))
                throw AppException(QStringLiteral("Invalid permission profile: a permitted location id is not an integer."));
            ids.append(int(id.toDouble()));
        }
        // Reached by an empty list and also by one whose entries all lack ids, such as [{"id":
        // null}]. It returns before the DAO is asked.
        if (ids.isEmpty()) {
            logger().warning(QStringLiteral("[LocationProvider] The user has no permitted location ids."));
            co_return QList<BusinessLocation>();
        }
        logger().info(QStringLiteral("[LocationProvider] User has %1 permitted locations. Fetching by IDs: %2")
                          .arg(ids.size())
                          .arg(idsText(ids)));
        rows = co_await dao.getLocationsByIds(ids);
    }
    // The permitted ids may name locations that are not stored here; that gives an empty list and
    // a warning, not an exception.
    if (rows.isEmpty()) {
        logger().warning(QStringLiteral("[LocationProvider] No stored locations match the user's permissions."));
        co_return QList<BusinessLocation>();
    }
    QList<BusinessLocation> locations;
    for (const BusinessLocationDbEntity& row : rows)
        locations.append(BusinessLocationRepository::toModel(row));
    logger().info(QStringLiteral("[LocationProvider] Loaded %1 locations from DB matching permissions.").arg(locations.size()));
    co_return locations;
}

BusinessLocationsNotifier::BusinessLocationsNotifier(StoredLocationRepository& repository, UserAuthProfileSource source,
                                                     ProviderContainer& container)
    : repository_(repository), source_(std::move(source)), container_(container)
{
    // The constructor does not wait for the result. calls_ is the last member declared, so it is
    // destroyed first, while the members that compute() uses still exist.
    calls_.start(compute());
}

QCoro::Task<void> BusinessLocationsNotifier::compute()
{
    // The lambda captures these copies and pointers instead of `this`, so its body does not reach
    // through the notifier.
    StoredLocationRepository* repository = &repository_;
    auto load = source_.load;
    ProviderContainer* container = &container_;
    // A coroutine lambda's captures live in the lambda object, not in the coroutine it starts.
    // Keeping it in `work` holds them in this frame until the load below has finished.
    std::function<QCoro::Task<QList<BusinessLocation>>()> work = [repository, load, container]() -> QCoro::Task<QList<BusinessLocation>> {
        QJsonObject profile;
        if (load)
            profile = co_await load(*container);
        co_return co_await repository->permitted(profile);
    };
    // The `this->` is needed, because the local variable `load` hides the inherited method of that
    // name.
    co_await this->load(work);
}

QCoro::Task<QList<BusinessLocation>> BusinessLocationsNotifier::future()
{
    // The notifier can be destroyed while this coroutine is suspended. QPointer then reads as
    // null, so it is tested after each wait before the state is touched.
    QPointer<BusinessLocationsNotifier> self(this);
    // A change signal need not mean the load is over, so the state is checked again after each
    // one. A finished state skips the wait altogether.
    while (self && self->state().isLoading())
        co_await signal_wait::next(self.data(), &NotifierBase::changed);
    if (!self)
        throw AppException(QStringLiteral("The location list was discarded."));
    if (self->state().hasError())
        throw AppException(self->state().error());
    co_return self->state().value();
}

const MemberProvider<LocationDao> locationDaoProvider = databaseMemberProvider<LocationDao>(QStringLiteral("locationDao"));

const Provider<StoredLocationRepository> storedLocationRepositoryProvider{
    QStringLiteral("storedLocationRepository"),
    [](Ref& ref) { return std::make_unique<StoredLocationRepository>(ref.watch(locationDaoProvider)); }};

// Creating this provider's value already starts the load, since the notifier's constructor does
// so. The container goes along because the profile source's load function takes it as its
// argument.
const Provider<BusinessLocationsNotifier> businessLocationsProvider{
    QStringLiteral("businessLocations"), [](Ref& ref) {
        return std::make_unique<BusinessLocationsNotifier>(ref.watch(storedLocationRepositoryProvider),
                                                           ref.read(userAuthProfileSourceProvider), ref.container());
    }};

const Provider<ValueNotifier<std::optional<int>>> selectedLocationIdProvider{
    QStringLiteral("selectedLocationId"), [](Ref&) { return std::make_unique<ValueNotifier<std::optional<int>>>(); }};

const Provider<BusinessLocationRepository> businessLocationRepositoryProvider{
    QStringLiteral("businessLocationRepository"), [](Ref& ref) {
        return std::make_unique<BusinessLocationRepository>(ref.watch(businessLocationServiceProvider));
    }};

#include "moc_business_location_providers.cpp"
