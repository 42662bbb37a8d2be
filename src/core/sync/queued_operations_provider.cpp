/*
 * Follows the queue table and turns each result of the watched query into a state for the screens.
 * The subscription is a member because its callbacks write to this object, and an error takes the
 * place of the data only together with the state before it.
 */
#include "core/sync/queued_operations_provider.h"

#include "core/database/database_providers.h"
#include "core/providers/provider_container.h"
#include "core/database/core_dao_providers.h"

#include <exception>

QueuedOperationsNotifier::QueuedOperationsNotifier(QueuedOperationDao& dao)
    : Notifier<QueuedOperationsState>(QueuedOperationsState::loading())
{
    subscription_ = dao.watchAllOperationsSorted().listen(
        [this](const QList<QueuedOperation>& rows) { setState(QueuedOperationsState::data(rows)); },
        [this](std::exception_ptr error) {
            QString message = QStringLiteral("Unknown error");
            try {
                // Rethrowing is the way to read a std::exception_ptr, and a null one must not be
                // rethrown.
                if (error)
                    std::rethrow_exception(error);
            } catch (const std::exception& e) {
                message = QString::fromUtf8(e.what());
            } catch (...) {
            }
            setState(QueuedOperationsState::error(message).withPrevious(state()));
        });
}

const Provider<QueuedOperationsNotifier> queuedOperationsProvider{
    QStringLiteral("queuedOperations"),
    [](Ref& ref) { return std::make_unique<QueuedOperationsNotifier>(ref.watch(queuedOperationDaoProvider)); },
    ProviderOptions{.autoDispose = true}};
