#include "features/expenses/repositories/expense_category_repository.h"

#include "core/database/connection.h"
#include "core/database/local_first_rows.h"
#include "core/database/queued_operation.h"
#include "core/database/queued_operation_dao.h"
#include "core/entity/server_first_write.h"
#include "core/http/service_answers.h"
#include "core/json/json_fields.h"
#include "core/logging/logger.h"
#include "core/providers/running_work.h"
#include "core/utils/app_exception.h"
#include "features/expenses/service/expense_category_service.h"

namespace {

const QString kCategoryEntity = QStringLiteral("ExpenseCategory");
using Row = ExpenseCategoryDbEntity;

// Parents before their sub-categories, each copy without its nested list.
void flatten(const QList<ExpenseCategory>& level, QList<ExpenseCategory>& out)
{
    for (const ExpenseCategory& c : level) {
        ExpenseCategory copy = c;
        copy.subCategories.clear();
        out.append(copy);
        flatten(c.subCategories, out);
    }
}

struct Fields {
    QString name;
    std::optional<QString> code;
    std::optional<qint64> parentId;
};

Fields fieldsOf(const QJsonObject& data)
{
    const QJsonValue name = data.value(QStringLiteral("name"));
    if (!name.isString())
        throw AppException(QStringLiteral("The category needs a name."));
    Fields f;
    f.name = name.toString();
    f.code = jsonfields::optionalString(data, QStringLiteral("code"));
    f.parentId = jsonfields::optionalInt64(data, QStringLiteral("parent_id"));
    return f;
}

bool isOpenOperation(const QueuedOperation& op)
{
    return op.status == QueuedOperation::kStatusPending || op.status == QueuedOperation::kStatusFailed;
}

// Only the server's no on the merits is shown; any other failure keeps the
// write here and queues it.
bool queueableCategoryFailure(const std::exception& e) { return dynamic_cast<const ExpenseCategoryRefusedException*>(&e) == nullptr; }

} // namespace

ExpenseCategoryRepository::ExpenseCategoryRepository(ExpenseCategoryService& service, ExpenseCategoryDao& dao,
                                                     std::function<bool()> isConnected,
                                                     std::function<std::optional<qint64>()> businessId)
    : service_(service), dao_(dao), isConnected_(std::move(isConnected)), businessId_(std::move(businessId))
{
}

QCoro::Task<QList<ExpenseCategory>> ExpenseCategoryRepository::getExpenseCategoriesTree()
{
    const running_work::Scope running = running_work::enter(this);
    downloadFailure_.reset();
    if (isConnected_()) {
        std::optional<QList<ExpenseCategory>> downloaded;
        QString failure;
        try {
            downloaded = co_await service_.getExpenseCategories();
        } catch (const std::exception& e) {
            failure = service_answers::errorText(e);
            logger().error(QStringLiteral("[ExpenseCategoryRepo] Fetching categories failed: ") + failure);
        }
        if (downloaded) {
            QList<ExpenseCategory> flat;
            flatten(*downloaded, flat);
            try {
                co_await dao_.syncAndCacheCategories(flat);
            } catch (const std::exception& e) {
                failure = service_answers::errorText(e);
                logger().error(QStringLiteral("[ExpenseCategoryRepo] Caching categories failed: ") + failure);
            }
        }
        downloadFailure_ = failure.isEmpty() ? std::nullopt : std::optional<QString>(failure);
    }
    co_return co_await dao_.getAllCategoriesAsTree();
}

QCoro::Task<QList<ExpenseCategory>> ExpenseCategoryRepository::getSubCategories(qint64 parentId)
{
    const running_work::Scope running = running_work::enter(this);
    // A parent not sent yet has no sub-categories on the server.
    if (isConnected_() && parentId > 0) {
        try {
            co_return co_await service_.getSubCategories(parentId);
        } catch (const std::exception& e) {
            logger().error(QStringLiteral("Failed to fetch sub-categories from API for parent %1, using local cache. ")
                               .arg(parentId)
                           + service_answers::errorText(e));
        }
    }
    co_return co_await dao_.getSubCategories(parentId);
}

QCoro::Task<QList<ExpenseCategory>> ExpenseCategoryRepository::getParentCategoriesForDropdown()
{
    co_return co_await dao_.getParentCategories();
}

QCoro::Task<std::optional<ExpenseCategory>> ExpenseCategoryRepository::getCategory(qint64 id)
{
    const std::optional<Row> row = co_await dao_.findByModelId(id);
    if (!row || row->isDeletedLocally)
        co_return std::nullopt;
    co_return ExpenseCategoryDao::dbToApiModel(*row);
}

QCoro::Task<void> ExpenseCategoryRepository::createExpenseCategory(QJsonObject data)
{
    const running_work::Scope running = running_work::enter(this);
    fieldsOf(data); // a map without a name fails before anything is sent or stored
    ExpenseCategoryService* service = &service_;
    auto call = [service, data]() { return service->createExpenseCategory(data); };
    QCoro::Task<server_first::Tried<ExpenseCategory>> trying =
        server_first::tryOnline<ExpenseCategory>(isConnected_(), call, QStringLiteral("[ExpenseCategoryRepo] Online create"), &queueableCategoryFailure);
    const server_first::Tried<ExpenseCategory> tried = co_await std::move(trying);
    if (!tried.answer) {
        co_await createOfflineAndQueue(data, tried.lostAnswer);
        co_return;
    }
    // The server has booked it: storing its answer may fail, but queuing it
    // again would book it twice (the next download brings it).
    try {
        co_await dao_.cacheCategory(*tried.answer);
    } catch (const std::exception& e) {
        logger().error(QStringLiteral("[ExpenseCategoryRepo] The server took the category; storing its answer failed: ")
                       + service_answers::errorText(e));
    }
}

QCoro::Task<void> ExpenseCategoryRepository::createOfflineAndQueue(QJsonObject data, std::optional<QString> lostAnswer)
{
    const Fields f = fieldsOf(data);
    ExpenseCategoriesTableCompanion comp;
    comp.name = f.name;
    comp.code = f.code;
    comp.parentId = f.parentId;
    comp.businessId = businessId_ ? businessId_() : std::nullopt;
    comp.isDeletedLocally = false;
    const QString payload = jsonfields::compactText(data);
    auto work = [payload](Connection& c, const ExpenseCategoriesTableCompanion& row) {
        const qint64 localId = local_first::insertLocal(c, expenseCategoriesTable, row).localId;
        QueuedOperationDao::addOperationIn(c, QueuedOperationsTableCompanion::insert(
                                                  QStringLiteral("createCategory"), kCategoryEntity, localId,
                                                  std::optional<QString>(payload), {}, QueuedOperation::kStatusPending));
        return localId;
    };
    QCoro::Task<qint64> keeping = server_first::keepAndQueue(dao_.database(), std::move(lostAnswer), work, comp);
    const qint64 localId = co_await std::move(keeping);
    logger().info(QStringLiteral("[ExpenseCategoryRepo] Offline: category saved locally (LocalID: %1) and queued.").arg(localId));
}

QCoro::Task<void> ExpenseCategoryRepository::updateExpenseCategory(qint64 id, QJsonObject data)
{
    const running_work::Scope running = running_work::enter(this);
    const std::optional<Row> row = co_await dao_.findByModelId(id);
    if (!row) {
        logger().error(QStringLiteral("Cannot update category: local entity for id %1 not found.").arg(id));
        throw AppException(QStringLiteral("Category not found locally."));
    }
    fieldsOf(data);
    const bool online = isConnected_() && row->serverId;
    if (online)
        logger().info(QStringLiteral("Online: Attempting to update category %1 via API.").arg(*row->serverId));
    ExpenseCategoryService* service = &service_;
    const qint64 serverId = row->serverId.value_or(0);
    auto call = [service, serverId, data]() { return service->updateExpenseCategory(serverId, data); };
    QCoro::Task<server_first::Tried<ExpenseCategory>> trying =
        server_first::tryOnline<ExpenseCategory>(online, call, QStringLiteral("[ExpenseCategoryRepo] Online update"), &queueableCategoryFailure);
    const server_first::Tried<ExpenseCategory> tried = co_await std::move(trying);
    if (!tried.answer) {
        co_await updateOfflineAndQueue(*row, data, tried.lostAnswer);
        co_return;
    }
    // Taken: a failure to store the answer is logged (the next download brings it).
    try {
        co_await dao_.cacheCategory(*tried.answer, row->localId);
        auto drop = [](Connection& c, qint64 localId) {
            for (const QueuedOperation& op : QueuedOperationDao::operationsOfIn(c, kCategoryEntity, localId))
                if (op.operationType == QLatin1String("updateCategory") && isOpenOperation(op))
                    QueuedOperationDao::deleteOperationIn(c, op.id);
        };
        co_await dao_.database().transaction(drop, row->localId);
    } catch (const std::exception& e) {
        logger().error(QStringLiteral("[ExpenseCategoryRepo] The server took the change; storing its answer failed: ")
                       + service_answers::errorText(e));
    }
}

QCoro::Task<void> ExpenseCategoryRepository::updateOfflineAndQueue(Row row, QJsonObject data, std::optional<QString> lostAnswer)
{
    const Fields f = fieldsOf(data);
    ExpenseCategoriesTableCompanion comp;
    comp.name = f.name;
    comp.code = f.code;
    comp.parentId = f.parentId;
    const QString payload = jsonfields::compactText(data);
    auto work = [payload](Connection& c, const Row& current, const ExpenseCategoriesTableCompanion& change) {
        local_first::updateLocal(c, expenseCategoriesTable, current.localId, change);
        const QList<QueuedOperation> ops = QueuedOperationDao::operationsOfIn(c, kCategoryEntity, current.localId);
        if (!current.serverId) {
            // Not on the server yet: its pending create sends the new values,
            // unless what it sent may be booked already (its replay looks for
            // the category by it): then the change follows it.
            for (const QueuedOperation& op : ops)
                if (op.operationType == QLatin1String("createCategory") && isOpenOperation(op) && !entity_kit::mayHaveReachedServer(op)) {
                    QueuedOperationDao::setPayloadIn(c, op.id, payload);
                    return;
                }
        }
        for (const QueuedOperation& op : ops)
            if (op.operationType == QLatin1String("updateCategory") && isOpenOperation(op))
                QueuedOperationDao::deleteOperationIn(c, op.id);
        const Value<std::optional<QString>> serverText =
            current.serverId ? Value<std::optional<QString>>(std::optional<QString>(QString::number(*current.serverId)))
                             : Value<std::optional<QString>>();
        QueuedOperationDao::addOperationIn(c, QueuedOperationsTableCompanion::insert(
                                                  QStringLiteral("updateCategory"), kCategoryEntity, current.localId,
                                                  std::optional<QString>(payload), serverText,
                                                  QueuedOperation::kStatusPending));
    };
    QCoro::Task<void> keeping = server_first::keepAndQueue(dao_.database(), std::move(lostAnswer), work, row, comp);
    co_await std::move(keeping);
    logger().info(QStringLiteral("[ExpenseCategoryRepo] Offline: category %1 updated locally and queued.").arg(row.localId));
}

QCoro::Task<void> ExpenseCategoryRepository::deleteExpenseCategory(qint64 id)
{
    const running_work::Scope running = running_work::enter(this);
    const std::optional<Row> row = co_await dao_.findByModelId(id);
    if (!row) {
        if (isConnected_() && id > 0) {
            try {
                co_await service_.deleteExpenseCategory(id);
                logger().info(QStringLiteral("Successfully deleted category %1 on server (was not found locally).").arg(id));
            } catch (const std::exception& e) {
                logger().error(QStringLiteral("Failed to delete category %1, not found locally or on server. ").arg(id)
                               + service_answers::errorText(e));
                throw AppException(QStringLiteral("Category not found."));
            }
        }
        co_return;
    }
    if (!row->serverId) {
        co_await removeHere(row->localId);
        co_return;
    }
    const bool online = isConnected_();
    if (online)
        logger().info(QStringLiteral("Online: Attempting to delete category %1 via API.").arg(*row->serverId));
    ExpenseCategoryService* service = &service_;
    const qint64 serverId = *row->serverId;
    auto call = [service, serverId]() -> QCoro::Task<bool> {
        try {
            co_await service->deleteExpenseCategory(serverId);
        } catch (const NotFoundException&) {
            // Already gone on the server.
        }
        co_return true;
    };
    QCoro::Task<server_first::Tried<bool>> trying =
        server_first::tryOnline<bool>(online, call, QStringLiteral("[ExpenseCategoryRepo] Online delete"), &queueableCategoryFailure);
    const server_first::Tried<bool> tried = co_await std::move(trying);
    if (tried.answer)
        co_await removeHere(row->localId);
    else
        co_await markDeleteOfflineAndQueue(*row, tried.lostAnswer);
}

QCoro::Task<void> ExpenseCategoryRepository::removeHere(qint64 localId)
{
    // The row, everything below it and every queued operation of them.
    auto work = [](Connection& c, qint64 id) {
        const std::optional<Row> row = local_first::byLocalId(c, expenseCategoriesTable, id);
        if (!row)
            return;
        for (const Row& child : ExpenseCategoryDao::descendantsIn(c, *row)) {
            QueuedOperationDao::deleteOperationsIn(c, kCategoryEntity, child.localId);
            local_first::deleteByLocalId(c, expenseCategoriesTable, child.localId);
        }
        QueuedOperationDao::deleteOperationsIn(c, kCategoryEntity, id);
        local_first::deleteByLocalId(c, expenseCategoriesTable, id);
    };
    co_await dao_.database().transaction(work, localId);
}

QCoro::Task<void> ExpenseCategoryRepository::markDeleteOfflineAndQueue(Row row, std::optional<QString> lostAnswer)
{
    auto work = [](Connection& c, const Row& current) {
        for (const Row& child : ExpenseCategoryDao::descendantsIn(c, current)) {
            if (child.serverId) {
                // The server removes it with its parent; hidden here until then.
                for (const QueuedOperation& op : QueuedOperationDao::operationsOfIn(c, kCategoryEntity, child.localId))
                    if (isOpenOperation(op))
                        QueuedOperationDao::deleteOperationIn(c, op.id);
                local_first::markForDeletion(c, expenseCategoriesTable, child.localId);
            } else {
                QueuedOperationDao::deleteOperationsIn(c, kCategoryEntity, child.localId);
                local_first::deleteByLocalId(c, expenseCategoriesTable, child.localId);
            }
        }
        for (const QueuedOperation& op : QueuedOperationDao::operationsOfIn(c, kCategoryEntity, current.localId))
            if (op.operationType == QLatin1String("updateCategory") && isOpenOperation(op))
                QueuedOperationDao::deleteOperationIn(c, op.id);
        local_first::markForDeletion(c, expenseCategoriesTable, current.localId);
        QueuedOperationDao::addOperationIn(c, QueuedOperationsTableCompanion::insert(
                                                  QStringLiteral("deleteCategory"), kCategoryEntity, current.localId, {},
                                                  std::optional<QString>(QString::number(*current.serverId)),
                                                  QueuedOperation::kStatusPending));
    };
    QCoro::Task<void> keeping = server_first::keepAndQueue(dao_.database(), std::move(lostAnswer), work, row);
    co_await std::move(keeping);
    logger().info(QStringLiteral("[ExpenseCategoryRepo] Offline: category %1 marked for deletion and queued.").arg(row.localId));
}
