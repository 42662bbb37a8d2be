#include "features/users/repositories/user_repository.h"
#include "generated/failure_text.h"

#include "core/database/queued_operation.h"
#include "core/database/queued_operation_dao.h"
#include "core/json/paged_download.h"
#include "core/logging/logger.h"
#include "core/secrets/secret_protector.h"
#include "core/utils/app_exception.h"
#include "features/users/service/user_service.h"

#include <QCoroFuture>
#include <algorithm>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPromise>
#include <QRegularExpression>

namespace {

const QString kEntity = QStringLiteral("User");

std::optional<QString> isoText(const std::optional<QDateTime>& v)
{
    if (!v || !v->isValid())
        return std::nullopt;
    return v->toLocalTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"));
}

std::optional<QDateTime> parseIso(const std::optional<QString>& text)
{
    if (!text)
        return std::nullopt;
    QString t = text->trimmed();
    if (t.size() > 10 && t.at(10) == QLatin1Char(' '))
        t[10] = QLatin1Char('T');
    QDateTime dt = QDateTime::fromString(t, Qt::ISODateWithMs);
    if (!dt.isValid())
        dt = QDateTime::fromString(t, Qt::ISODate);
    if (!dt.isValid() && t.size() > 19) {
        // Fractions longer than milliseconds (the server sends microseconds).
        static const QRegularExpression fraction(QStringLiteral("(\\.\\d{3})\\d+"));
        QString cut = t;
        cut.replace(fraction, QStringLiteral("\\1"));
        dt = QDateTime::fromString(cut, Qt::ISODateWithMs);
    }
    if (!dt.isValid())
        return std::nullopt;
    return dt.toLocalTime();
}

QString compact(const QJsonObject& o) { return QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact)); }

// A payload value for a column of the slot's kind; a key the payload lacks
// gives null on create and leaves the column out on update.
void textColumn(const QJsonObject& p, const char* key, Value<std::optional<QString>>& slot, bool create)
{
    const QJsonValue v = p.value(QLatin1String(key));
    if (v.isUndefined()) {
        if (create)
            slot = std::optional<QString>();
        return;
    }
    if (v.isNull())
        slot = std::optional<QString>();
    else if (v.isString())
        slot = std::optional<QString>(v.toString());
    else
        throw AppException(QStringLiteral("The user's \"%1\" is not a text.").arg(QLatin1String(key)));
}

void intColumn(const QJsonObject& p, const char* key, Value<std::optional<qint64>>& slot, bool create)
{
    const QJsonValue v = p.value(QLatin1String(key));
    if (v.isUndefined()) {
        if (create)
            slot = std::optional<qint64>();
        return;
    }
    if (v.isNull())
        slot = std::optional<qint64>();
    else if (v.isDouble())
        slot = std::optional<qint64>(qint64(v.toDouble()));
    else
        throw AppException(QStringLiteral("The user's \"%1\" is not a number.").arg(QLatin1String(key)));
}

// The location ids of a user as the row keeps them: a JSON list, "[1,2]".
QString locationIdsText(const QList<qint64>& ids)
{
    QJsonArray list;
    for (qint64 id : ids)
        list.append(id);
    return QString::fromUtf8(QJsonDocument(list).toJson(QJsonDocument::Compact));
}

QList<qint64> locationIdsOf(const std::optional<QString>& text)
{
    QList<qint64> ids;
    if (!text)
        return ids;
    for (const QJsonValue& v : QJsonDocument::fromJson(text->toUtf8()).array())
        if (v.isDouble())
            ids.append(qint64(v.toDouble()));
    return ids;
}

bool isOpen(const QueuedOperation& op)
{
    return op.status == QueuedOperation::kStatusPending || op.status == QueuedOperation::kStatusFailed;
}

} // namespace

const QStringList UserRepository::kSecretKeys = {QStringLiteral("password"), QStringLiteral("password_confirmation"),
                                                 QStringLiteral("bank_details"), QStringLiteral("id_proof_number")};

UserRepository::UserRepository(UserDao& dao, UserService& service, std::function<bool()> isOnline)
    : dao_(dao), service_(&service)
{
    context_.isOnline = std::move(isOnline);
}

UserRepository::UserRepository(UserDao& dao, UserService& service, UserRepositoryContext context)
    : dao_(dao), service_(&service), context_(std::move(context))
{
}

UserRepository::~UserRepository() = default;

bool UserRepository::online() const { return service_ && context_.isOnline && context_.isOnline(); }

void UserRepository::requestSync()
{
    if (context_.startSync)
        context_.startSync();
}

QCoro::Task<QList<User>> UserRepository::getAllUsers()
{
    const QList<UserDbEntity> rows = co_await dao_.getAllUsers();
    QList<User> users;
    users.reserve(rows.size());
    for (const UserDbEntity& row : rows)
        if (!row.isDeletedLocally)
            users.append(toModel(row));
    co_return users;
}

QCoro::Task<QList<User>> UserRepository::getBusinessUsers()
{
    if (online()) {
        std::optional<QList<User>> fetched;
        try {
            fetched = co_await fetchAllUsersFromApi();
        } catch (const std::exception& e) {
            logger().warning(QStringLiteral("[UserRepository] The server's users could not be read; using the stored ones: "), e);
        }
        if (fetched)
            co_return *fetched;
    }
    co_return co_await getAllUsers();
}

QCoro::Task<QList<User>> UserRepository::getUsers(std::optional<qint64> locationId, int perPage)
{
    logger().info(QStringLiteral("[UserRepository] getUsers called. ForceRefresh: false, Search: 'null', ServiceStaff: null, "
                                 "Page: 1, PerPage: %1")
                      .arg(perPage));
    const bool connected = online();
    QList<User> users;
    try {
        const QList<UserDbEntity> rows = co_await dao_.getAllUsers(perPage, 0, locationId);
        logger().info(QStringLiteral("[UserRepository] Found %1 users locally.").arg(rows.size()));
        for (const UserDbEntity& row : rows)
            users.append(toModel(row));
    } catch (const std::exception& e) {
        logger().error(QStringLiteral("[UserRepository] Error reading the local users: "), e);
        users.clear();
    }
    if (connected && (users.isEmpty() || (perPage > 0 && users.size() < perPage))) {
        // Behind the answer: the caller gets the table as it stands.
        calls_.start([](UserRepository* self) -> QCoro::Task<void> {
            try {
                co_await self->syncAndCacheAllUsers();
            } catch (const std::exception& e) {
                logger().error(QStringLiteral("[UserRepository] Background user download failed: "), e);
            }
        }(this));
    }
    co_return users;
}

QueryStream<QList<User>> UserRepository::watchUsers(std::optional<bool> serviceStaff)
{
    logger().info(QStringLiteral("[UserRepository] Watching the stored users."));
    return dao_.database().stream<QList<User>>({usersTable.name()}, [serviceStaff](Connection& c) {
        SqlExpr where = usersTable.col(&UserDbEntity::isDeletedLocally) == false;
        if (serviceStaff.value_or(false))
            where = where && usersTable.col(&UserDbEntity::userType) == QStringLiteral("service_staff");
        Query q(where);
        q.orderBy(usersTable.col(&UserDbEntity::firstName).asc());
        QList<User> out;
        for (const UserDbEntity& row : usersTable.select(c, q))
            out.append(toModel(row));
        return out;
    });
}

QCoro::Task<QList<User>> UserRepository::fetchAllUsersFromApi()
{
    QList<User> users;
    // Pages of kPageSize until a shorter one; a server that repeats its
    // pages stops it, and so does the bound.
    PagedDownload walk(QStringLiteral("the users"), {UserService::kPageSize, 500});
    logger().info(QStringLiteral("[UserRepository] Starting API fetch loop for ALL users. Search: 'null', ServiceStaff: null"));
    for (int page = 1; !walk.finished(); ++page) {
        logger().info(QStringLiteral("[UserRepository] Fetching API page %1...").arg(page));
        QList<User> batch;
        try {
            batch = co_await service_->listUsers(page);
        } catch (const std::exception& e) {
            logger().error(QStringLiteral("[UserRepository] Error fetching API user page %1: ").arg(page), e);
            if (page == 1)
                throw;
            // A later page failed: what came is not the whole list.
            throw AppException(QStringLiteral("The user list stopped at page %1: ").arg(page) + QString::fromUtf8(e.what()));
        }
        QStringList keys;
        for (const User& u : batch)
            keys.append(QString::number(u.id));
        for (qsizetype i : walk.take(page, keys, {}))
            users.append(batch.at(i));
        logger().info(QStringLiteral("[UserRepository] Fetched %1 users on page %2. Total now: %3")
                          .arg(batch.size())
                          .arg(page)
                          .arg(users.size()));
    }
    // A part of the list would replace the whole table, and the offline
    // pickers would lose the rest: only a whole list is stored.
    if (!walk.complete())
        throw AppException(walk.reason() + QStringLiteral(" The stored users were kept."));
    logger().info(QStringLiteral("[UserRepository] Finished API fetch loop. Total fetched: %1").arg(users.size()));
    co_return users;
}

QCoro::Task<void> UserRepository::cacheUsers(QList<User> users)
{
    // An empty answer (the connection lost on the way, a server that lists
    // nobody) is never taken for "the business has no users": the signed-in
    // user's row is what offline sign-in reads.
    if (users.isEmpty()) {
        logger().warning(QStringLiteral("[UserRepository] The server listed no users; the stored ones are kept."));
        co_return;
    }
    logger().info(QStringLiteral("[UserRepository] Caching %1 users in local DB...").arg(users.size()));
    QList<UsersTableCompanion> rows;
    rows.reserve(users.size());
    const QDateTime now = QDateTime::currentDateTime();
    for (const User& u : users)
        rows.append(toCompanion(u, std::nullopt, now));
    std::optional<qint64> signedIn;
    if (context_.signedInUser)
        if (const std::optional<User> me = context_.signedInUser(); me && me->id >= 0)
            signedIn = me->id;
    auto work = [signedIn](Connection& c, const QList<UsersTableCompanion>& list) {
        return UserDao::replaceDownloadedIn(c, list, UserDao::unsentLocalIdsIn(c), signedIn);
    };
    const int written = co_await dao_.database().transaction(work, rows);
    logger().info(QStringLiteral("[UserRepository] Successfully cached %1 users.").arg(written));
}

QCoro::Task<void> UserRepository::downloadOnce()
{
    const QList<User> users = co_await fetchAllUsersFromApi();
    co_await cacheUsers(users);
}

QCoro::Task<void> UserRepository::syncAndCacheAllUsers()
{
    if (!service_)
        co_return;
    if (download_ && !download_->isFinished()) {
        logger().info(QStringLiteral("[UserRepository] A user download is running; waiting for it."));
        const QFuture<void> running = *download_;
        co_await running;
        co_return;
    }
    logger().info(QStringLiteral("[UserRepository] Full user sync starting."));
    auto promise = std::make_shared<QPromise<void>>();
    promise->start();
    download_ = promise->future();
    std::exception_ptr failure;
    try {
        co_await downloadOnce();
    } catch (...) {
        failure = std::current_exception();
    }
    promise->finish();
    if (failure) {
        try {
            std::rethrow_exception(failure);
        } catch (const std::exception& e) {
            logger().error(QStringLiteral("[UserRepository] Error during full user sync: "), e);
        }
        std::rethrow_exception(failure);
    }
    logger().info(QStringLiteral("[UserRepository] Full user sync finished."));
}

QCoro::Task<void> UserRepository::refreshFromServer()
{
    logger().info(QStringLiteral("[UserRepository] Refreshing the users from the server."));
    if (!online()) {
        logger().warning(QStringLiteral("[UserRepository] Offline: the stored users stay as they are."));
        co_return;
    }
    co_await syncAndCacheAllUsers();
}

QCoro::Task<QString> UserRepository::queuedText(QJsonObject payload)
{
    // No secret waits in the queue in the clear.
    for (const QString& key : kSecretKeys) {
        const QJsonValue v = payload.value(key);
        if (!v.isString())
            continue;
        if (!context_.protector)
            throw l10n::failure([](const S& s) { return s.users_failure_secretsUnsafe(); });
        payload.insert(key, co_await context_.protector->protect(v.toString()));
    }
    co_return compact(payload);
}

QCoro::Task<User> UserRepository::createUser(QJsonObject payload)
{
    logger().info(QStringLiteral("[UserRepository] Creating a user locally (OFFLINE-FIRST)."));
    const std::optional<User> me = context_.signedInUser ? context_.signedInUser() : std::nullopt;
    if (!me || !me->businessId)
        throw l10n::failure([](const S& s) { return s.users_failure_noBusiness(); });
    if (!payload.contains(QStringLiteral("business_id")) || payload.value(QStringLiteral("business_id")).isNull())
        payload.insert(QStringLiteral("business_id"), *me->businessId);
    try {
        UsersTableCompanion row = companionFromPayload(payload, true);
        const QString text = co_await queuedText(payload);
        auto work = [text](Connection& c, const UsersTableCompanion& comp) {
            const UserDbEntity stored = UserDao::insertLocalIn(c, comp);
            QueuedOperationDao::addOperationIn(c, QueuedOperationsTableCompanion::insert(QStringLiteral("createUser"), kEntity,
                                                                                         stored.id, std::optional<QString>(text)));
            return stored;
        };
        const UserDbEntity stored = co_await dao_.database().transaction(work, row);
        logger().info(QStringLiteral("[UserRepository] User created locally with local ID: %1.").arg(stored.id));
        logger().info(QStringLiteral("[UserRepository] 'createUser' operation queued for local ID: %1.").arg(stored.id));
        requestSync();
        co_return toModel(stored);
    } catch (const std::exception& e) {
        logger().error(QStringLiteral("[UserRepository] Error creating user offline: "), e);
        throw;
    }
}

QCoro::Task<void> UserRepository::updateUser(User user, QJsonObject payload)
{
    logger().info(QStringLiteral("[UserRepository] Attempting to update user (OFFLINE-FIRST) Server ID: %1, Local ID: %2")
                      .arg(user.id)
                      .arg(user.localId));
    UsersTableCompanion row = companionFromPayload(payload, false);
    row.needsSync = true;
    if (!user.isLocalOnly())
        row.serverId = std::optional<qint64>(user.id);
    const QString text = co_await queuedText(payload);
    const qint64 localId = user.localId;
    const std::optional<qint64> serverId = user.isLocalOnly() ? std::nullopt : std::optional<qint64>(user.id);
    // A named closure: GCC 12 destroys a lambda written inside co_await twice.
    auto work = [localId, serverId, text](Connection& c, const UsersTableCompanion& comp) {
        UserDao::updateByLocalIdIn(c, localId, comp);
        if (!serverId) {
            // Not sent yet: the pending create takes the new values, so the
            // user reaches the server once, as edited.
            for (const QueuedOperation& op : QueuedOperationDao::operationsOfIn(c, kEntity, localId)) {
                if (op.operationType != QStringLiteral("createUser") || !isOpen(op))
                    continue;
                QJsonObject merged = op.payload ? QJsonDocument::fromJson(op.payload->toUtf8()).object() : QJsonObject();
                const QJsonObject sealed = QJsonDocument::fromJson(text.toUtf8()).object();
                for (auto it = sealed.begin(); it != sealed.end(); ++it)
                    merged.insert(it.key(), it.value());
                // An edit that leaves the password out keeps the create's.
                QueuedOperationDao::setPayloadIn(c, op.id, compact(merged));
                logger().info(QStringLiteral("[UserRepository] Folded the edit into the pending 'createUser' (localId: %1).")
                                  .arg(localId));
                return;
            }
        }
        // A user being sent right now (its create is under way) gets an
        // update without a server id: the replay takes the id from the row.
        QueuedOperationDao::addOperationIn(
            c, QueuedOperationsTableCompanion::insert(QStringLiteral("updateUser"), kEntity, localId, std::optional<QString>(text),
                                                      serverId ? std::optional<QString>(QString::number(*serverId))
                                                               : std::optional<QString>()));
    };
    co_await dao_.database().transaction(work, row);
    logger().info(QStringLiteral("[UserRepository] User local data updated for local ID: %1.").arg(localId));
    logger().info(QStringLiteral("[UserRepository] 'updateUser' operation queued for server ID: %1.").arg(user.id));
    requestSync();
}

QCoro::Task<void> UserRepository::deleteUser(User user)
{
    logger().info(QStringLiteral("[UserRepository] Attempting to delete user (OFFLINE-FIRST) Server ID: %1, Local ID: %2")
                      .arg(user.id)
                      .arg(user.localId));
    const qint64 localId = user.localId;
    auto work = [localId](Connection& c) {
        const std::optional<UserDbEntity> row = UserDao::byLocalIdIn(c, localId);
        if (!row)
            throw AppException(QStringLiteral("The user (local ID %1) is no longer stored here.").arg(localId));
        if (!row->serverId) {
            const QList<QueuedOperation> ops = QueuedOperationDao::operationsOfIn(c, kEntity, localId);
            const bool createUnderWay = std::any_of(ops.cbegin(), ops.cend(), [](const QueuedOperation& op) {
                return op.operationType == QStringLiteral("createUser") && op.status == QueuedOperation::kStatusProcessing;
            });
            if (!createUnderWay) {
                // Never sent: it goes with its pending operations, and no
                // user is created on the server after being deleted here.
                QueuedOperationDao::deleteOperationsIn(c, kEntity, localId);
                UserDao::deleteByLocalIdIn(c, localId);
                logger().info(QStringLiteral("[UserRepository] Deleted the unsent user (local ID %1) and its pending create.")
                                  .arg(localId));
                return false;
            }
        }
        UsersTableCompanion mark;
        mark.needsSync = true;
        mark.isDeletedLocally = true;
        UserDao::updateByLocalIdIn(c, localId, mark);
        QueuedOperationDao::addOperationIn(
            c, QueuedOperationsTableCompanion::insert(
                   QStringLiteral("deleteUser"), kEntity, localId, {},
                   row->serverId ? std::optional<QString>(QString::number(*row->serverId)) : std::optional<QString>()));
        return true;
    };
    const bool queued = co_await dao_.database().transaction(work);
    if (queued) {
        logger().info(QStringLiteral("[UserRepository] User (Local ID: %1) marked as deleted locally.").arg(localId));
        logger().info(QStringLiteral("[UserRepository] 'deleteUser' operation queued for server ID: %1.").arg(user.id));
        requestSync();
    }
}

User UserRepository::toModel(const UserDbEntity& row)
{
    User u;
    u.id = row.serverId.value_or(-1);
    u.localId = row.id;
    u.userType = row.userType;
    u.surname = row.surname;
    u.firstName = row.firstName;
    u.lastName = row.lastName;
    u.username = row.username;
    u.email = row.email;
    u.status = row.status;
    u.businessId = row.businessId;
    u.address = row.address;
    u.commissionPercent = row.commissionPercent;
    u.maxSalesDiscountPercent = row.maxSalesDiscountPercent;
    u.allowLogin = row.allowLogin;
    u.contactNo = row.contactNo;
    u.dob = row.dob;
    u.gender = row.gender;
    u.maritalStatus = row.maritalStatus;
    u.bloodGroup = row.bloodGroup;
    u.altNumber = row.altNumber;
    u.familyNumber = row.familyNumber;
    u.fbLink = row.fbLink;
    u.twitterLink = row.twitterLink;
    u.socialMedia1 = row.socialMedia1;
    u.socialMedia2 = row.socialMedia2;
    u.permanentAddress = row.permanentAddress;
    u.currentAddress = row.currentAddress;
    u.guardianName = row.guardianName;
    u.idProofName = row.idProofName;
    u.idProofNumber = row.idProofNumber;
    u.customField1 = row.customField1;
    u.customField2 = row.customField2;
    u.customField3 = row.customField3;
    u.customField4 = row.customField4;
    u.locationId = row.locationId;
    u.roleId = row.roleId;
    u.crmContactId = row.crmContactId;
    // Access not known here (a row kept before it was stored): no claim of
    // every location, and no location either.
    u.accessAllLocations = row.accessAllLocations.value_or(false);
    u.locationPermissions = locationIdsOf(row.locationPermissions);
    u.createdAt = isoText(row.serverCreatedAt);
    u.updatedAt = isoText(row.serverUpdatedAt);
    return u;
}

UsersTableCompanion UserRepository::toCompanion(const User& user, std::optional<bool> needsSync,
                                                std::optional<QDateTime> refreshedTime)
{
    UsersTableCompanion c;
    c.serverId = std::optional<qint64>(user.id);
    c.userType = user.userType;
    c.surname = user.surname;
    c.firstName = user.firstName;
    c.lastName = user.lastName;
    c.username = user.username;
    c.email = user.email;
    c.businessId = user.businessId;
    c.address = user.address;
    c.dob = user.dob;
    c.gender = user.gender;
    c.maritalStatus = user.maritalStatus;
    c.bloodGroup = user.bloodGroup;
    c.altNumber = user.altNumber;
    c.familyNumber = user.familyNumber;
    c.fbLink = user.fbLink;
    c.twitterLink = user.twitterLink;
    c.socialMedia1 = user.socialMedia1;
    c.socialMedia2 = user.socialMedia2;
    c.permanentAddress = user.permanentAddress;
    c.currentAddress = user.currentAddress;
    c.guardianName = user.guardianName;
    c.idProofName = user.idProofName;
    // Not kept here: an ID-proof number stays on the server.
    c.idProofNumber = std::optional<QString>();
    c.customField1 = user.customField1;
    c.customField2 = user.customField2;
    c.customField3 = user.customField3;
    c.customField4 = user.customField4;
    c.locationId = user.locationId;
    c.roleId = user.roleId;
    c.crmContactId = user.crmContactId;
    c.accessAllLocations = std::optional<bool>(user.accessAllLocations);
    c.locationPermissions = std::optional<QString>(locationIdsText(user.locationPermissions));
    c.allowLogin = user.allowLogin;
    c.status = user.status.value_or(QStringLiteral("active"));
    c.contactNo = user.contactNo;
    c.commissionPercent = std::optional<qint64>(user.commissionPercent.value_or(0));
    c.maxSalesDiscountPercent = std::optional<qint64>(user.maxSalesDiscountPercent.value_or(0));
    c.serverCreatedAt = parseIso(user.createdAt);
    c.serverUpdatedAt = parseIso(user.updatedAt);
    c.lastRefreshedLocal = std::optional<QDateTime>(refreshedTime.value_or(QDateTime::currentDateTime()));
    if (needsSync)
        c.needsSync = *needsSync;
    return c;
}

UsersTableCompanion UserRepository::companionFromPayload(const QJsonObject& p, bool create)
{
    UsersTableCompanion c;
    if (create) {
        textColumn(p, "user_type", c.userType, true);
        intColumn(p, "business_id", c.businessId, true);
        c.lastRefreshedLocal = std::optional<QDateTime>(QDateTime::currentDateTime());
        c.status = p.value(QStringLiteral("status")).toString(QStringLiteral("active"));
    } else if (p.value(QStringLiteral("status")).isString()) {
        c.status = p.value(QStringLiteral("status")).toString();
    }
    textColumn(p, "surname", c.surname, create);
    textColumn(p, "first_name", c.firstName, create);
    textColumn(p, "last_name", c.lastName, create);
    textColumn(p, "username", c.username, create);
    textColumn(p, "email", c.email, create);
    const QJsonValue login = p.value(QStringLiteral("allow_login"));
    if (login.isBool())
        c.allowLogin = login.toBool();
    textColumn(p, "contact_number", c.contactNo, create);
    intColumn(p, "cmmsn_percent", c.commissionPercent, create);
    intColumn(p, "max_sales_discount_percent", c.maxSalesDiscountPercent, create);
    textColumn(p, "dob", c.dob, create);
    textColumn(p, "gender", c.gender, create);
    textColumn(p, "marital_status", c.maritalStatus, create);
    textColumn(p, "blood_group", c.bloodGroup, create);
    textColumn(p, "alt_number", c.altNumber, create);
    textColumn(p, "family_number", c.familyNumber, create);
    textColumn(p, "fb_link", c.fbLink, create);
    textColumn(p, "twitter_link", c.twitterLink, create);
    textColumn(p, "social_media_1", c.socialMedia1, create);
    textColumn(p, "social_media_2", c.socialMedia2, create);
    textColumn(p, "permanent_address", c.permanentAddress, create);
    textColumn(p, "current_address", c.currentAddress, create);
    textColumn(p, "guardian_name", c.guardianName, create);
    textColumn(p, "id_proof_name", c.idProofName, create);
    textColumn(p, "custom_field_1", c.customField1, create);
    textColumn(p, "custom_field_2", c.customField2, create);
    textColumn(p, "custom_field_3", c.customField3, create);
    textColumn(p, "custom_field_4", c.customField4, create);
    // What the form knows of the role, the contact and the locations, so
    // that the list and the next edit show it before the server has it. A
    // role or contact not sent yet is named by its negated local id.
    intColumn(p, "role_id", c.roleId, create);
    intColumn(p, "crm_contact_id", c.crmContactId, create);
    const QJsonValue all = p.value(QStringLiteral("access_all_locations"));
    if (all.isBool())
        c.accessAllLocations = std::optional<bool>(all.toBool());
    else if (create)
        c.accessAllLocations = std::optional<bool>();
    const QJsonValue locations = p.value(QStringLiteral("location_permissions"));
    if (locations.isArray()) {
        QList<qint64> ids;
        for (const QJsonValue& v : locations.toArray())
            ids.append(v.isString() ? v.toString().toLongLong() : qint64(v.toDouble()));
        c.locationPermissions = std::optional<QString>(locationIdsText(ids));
    } else if (create) {
        c.locationPermissions = std::optional<QString>();
    }
    c.needsSync = true;
    return c;
}
