/*
 * Keeps brands usable offline: edits go to the local table together with a queued operation for
 * the server, and reads come from that table. Create, update and delete each do their database
 * work in one transaction and then call startSync_, if set, so a sync never starts before the
 * operation is committed. In the other direction, syncAndCacheBrands downloads the server's list
 * and replaces the synced rows. Failures inside these paths are logged and rethrown, so the caller
 * still has to handle them.
 */
#include "features/brands/repositories/brand_repository.h"

#include "core/database/connection.h"
#include "core/database/local_first_queue.h"
#include "core/database/queued_operation.h"
#include "core/database/queued_operation_dao.h"
#include "core/logging/logger.h"
#include "core/json/json_fields.h"
#include "core/utils/app_exception.h"
#include "features/brands/service/brand_service.h"

#include <QJsonDocument>

using namespace jsonfields;

namespace {

// Queue entries are filed under this text. BrandDao::replaceSyncedBrands looks up unsent
// operations by the same word, so changing only one of them would let a download overwrite unsent
// edits.
const QString kEntity = QStringLiteral("Brand");


// The pointer form of dynamic_cast gives null for other exception types, which then fall through
// to what().
QString errorText(const std::exception& e)
{
    if (const auto* app = dynamic_cast<const AppException*>(&e))
        return QStringLiteral("Exception: ") + app->message();
    return QString::fromUtf8(e.what());
}

// Fills only the columns a user can edit; ids and sync flags are left unset. Callers run it before
// opening the transaction, so data that fails to parse stores nothing.
BrandsTableCompanion rowOf(const QJsonObject& data)
{
    BrandsTableCompanion c;
    c.name = requiredString(data, QStringLiteral("name"));
    c.description = optionalString(data, QStringLiteral("description"));
    c.useForRepair = optionalBool(data, QStringLiteral("use_for_repair"));
    return c;
}

} // namespace

BrandRepository::BrandRepository(BrandService& service, BrandDao& dao, QueuedOperationDao& queue,
                                 std::function<void()> startSync)
    : service_(service), dao_(dao), queue_(queue), startSync_(std::move(startSync))
{
}

Brand BrandRepository::toModel(const BrandDbEntity& row)
{
    Brand b;
    b.localId = int(row.localId);
    // A brand the server has not confirmed has no server id, so the model's id stays empty and
    // localId is its only handle.
    if (row.serverId)
        b.id = int(*row.serverId);
    b.name = row.name;
    b.description = row.description;
    if (row.businessId)
        b.businessId = int(*row.businessId);
    if (row.createdBy)
        b.createdBy = int(*row.createdBy);
    b.needsSync = row.needsSync;
    b.isDeletedLocally = row.isDeletedLocally;
    return b;
}

// Collects all rows first and writes them in one call, so a failed download or a bad entry leaves
// the local table unchanged.
QCoro::Task<void> BrandRepository::syncAndCacheBrands()
{
    try {
        const QList<Brand> brands = co_await service_.listBrands();
        QList<BrandsTableCompanion> rows;
        for (const Brand& b : brands) {
            // Without a server id the row could not be matched to its record later, so one such
            // entry stops the whole sync.
            if (!b.id)
                throw AppException(QStringLiteral("The server listed a brand without an id."));
            BrandsTableCompanion c;
            c.serverId = std::optional<qint64>(*b.id);
            c.name = b.name;
            c.description = b.description;
            c.businessId = b.businessId ? std::optional<qint64>(*b.businessId) : std::nullopt;
            c.createdBy = b.createdBy ? std::optional<qint64>(*b.createdBy) : std::nullopt;
            // These values come from the server, so there is nothing to send back.
            c.needsSync = false;
            c.isDeletedLocally = false;
            rows.append(c);
        }
        co_await dao_.replaceSyncedBrands(rows);
        logger().info(QStringLiteral("[BrandRepo] Successfully synced and cached %1 brands.").arg(rows.size()));
    } catch (const std::exception& e) {
        logger().error(QStringLiteral("[BrandRepo] Error during brand sync and cache: ") + errorText(e));
        throw;
    }
}

QCoro::Task<Brand> BrandRepository::createBrand(QJsonObject data)
{
    try {
        logger().info(QStringLiteral("[BrandRepo-Offline] Creating local brand with data: ") + jsonfields::compactText(data));
        const BrandsTableCompanion row = rowOf(data);
        const QString payload = jsonfields::compactText(data);
        // The row and its queued "createBrand" operation are stored together: neither a brand that
        // is never sent nor an operation without a brand can remain.
        auto work = [payload](Connection& c, const BrandsTableCompanion& comp) {
            return local_first::insertQueuedIn<BrandDao>(c, comp, kEntity, QStringLiteral("createBrand"), payload);
        };
        const BrandDbEntity stored = co_await dao_.database().transaction(work, row);
        if (startSync_)
            startSync_();
        co_return toModel(stored);
    } catch (const std::exception& e) {
        logger().error(QStringLiteral("[BrandRepo-Offline] Error creating local brand: ") + errorText(e));
        throw;
    }
}

QCoro::Task<Brand> BrandRepository::updateBrand(Brand brand, QJsonObject data)
{
    // Checked outside the try block, so this refusal is thrown without being logged here.
    if (!brand.localId)
        throw AppException(QStringLiteral("Cannot update a brand without a localId."));
    const qint64 localId = *brand.localId;
    try {
        logger().info(QStringLiteral("[BrandRepo-Offline] Updating local brand (localId: %1)...").arg(localId));
        const BrandsTableCompanion row = rowOf(data);
        const QString payload = jsonfields::compactText(data);
        auto work = [localId, payload](Connection& c, const BrandsTableCompanion& comp) {
            BrandDao::updateLocalIn(c, localId, comp);
            // Read back after the write, so the result holds the new values along with columns the
            // form does not send, such as the server id.
            const std::optional<BrandDbEntity> current = BrandDao::byLocalIdIn(c, localId);
            // Throwing here abandons the transaction, so no update is queued for a row that is
            // gone.
            if (!current)
                throw AppException(QStringLiteral("The brand (localId: %1) is no longer stored.").arg(localId));
            // One pending update with the latest values; one being sent stays.
            for (const QueuedOperation& op : QueuedOperationDao::operationsOfIn(c, kEntity, localId))
                if (op.operationType == QLatin1String("updateBrand") && op.status != QueuedOperation::kStatusProcessing)
                    QueuedOperationDao::deleteOperationIn(c, op.id);
            // Empty while the brand's creation is still unsent; otherwise the number as text, 42
            // becoming "42".
            const std::optional<QString> serverId =
                current->serverId ? std::optional<QString>(QString::number(*current->serverId)) : std::nullopt;
            // Added after the older pending updates are removed. With update A being sent and B
            // waiting, a new edit C deletes B and leaves A and C, so the latest values still go
            // out.
            QueuedOperationDao::addOperationIn(c, QueuedOperationsTableCompanion::insert(
                                                      QStringLiteral("updateBrand"), kEntity, localId,
                                                      std::optional<QString>(payload), serverId));
            return *current;
        };
        const BrandDbEntity stored = co_await dao_.database().transaction(work, row);
        if (startSync_)
            startSync_();
        co_return toModel(stored);
    } catch (const std::exception& e) {
        logger().error(QStringLiteral("[BrandRepo-Offline] Error updating local brand %1: ").arg(localId) + errorText(e));
        throw;
    }
}

QCoro::Task<void> BrandRepository::deleteBrand(Brand brand)
{
    // The -1 only gives the error log a number to print; the check below throws before it could
    // reach the database.
    const qint64 localId = brand.localId.value_or(-1);
    try {
        if (!brand.localId)
            throw AppException(QStringLiteral("Cannot delete a brand without a localId."));
        logger().info(QStringLiteral("[BrandRepo-Offline] Marking brand for deletion (localId: %1)...").arg(localId));
        auto work = [localId](Connection& c) {
            return local_first::deleteOrQueueIn<BrandDao>(
                c, localId,
                {kEntity, QStringLiteral("deleteBrand"),
                 QStringLiteral("Deleting an offline-only brand (localId: %1)."), false});
        };
        const bool queued = co_await dao_.database().transaction(work);
        // False means no operation was queued, as when a brand that never reached the server is
        // simply removed, so there is nothing to sync.
        if (queued && startSync_)
            startSync_();
    } catch (const std::exception& e) {
        logger().error(QStringLiteral("[BrandRepo-Offline] Error deleting brand %1: ").arg(localId) + errorText(e));
        throw;
    }
}

// Makes no network call; fresh server data arrives only through syncAndCacheBrands.
QCoro::Task<QList<Brand>> BrandRepository::getBrands()
{
    logger().info(QStringLiteral("[BrandRepo] Reading brands from the local table."));
    co_return co_await getCachedBrands();
}

// Keeps the order and filter of getAllBrands: by name, without brands marked as deleted. An empty
// table gives an empty list.
QCoro::Task<QList<Brand>> BrandRepository::getCachedBrands()
{
    const QList<BrandDbEntity> rows = co_await dao_.getAllBrands();
    QList<Brand> out;
    out.reserve(rows.size());
    for (const BrandDbEntity& row : rows)
        out.append(toModel(row));
    co_return out;
}
