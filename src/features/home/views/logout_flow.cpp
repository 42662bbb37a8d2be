/*
 * Signs the user out, unless the operation queue still holds work of theirs that has not reached
 * the server. The queue and the connection state are read first: with nothing unsent the sign-out
 * follows at once, with unsent work and no connection it stops with a warning. With unsent work
 * and a connection it forces a sync, waits, and reads the queue again to decide. Failures of the
 * preparation or the sync are logged and do not hold the sign-out.
 */
#include "features/home/views/logout_flow.h"

#include "core/sync/operation_queue.h"
#include "core/logging/logger.h"
#include "core/providers/provider_container.h"
#include "core/connectivity/connectivity_service.h"
#include "core/widgets/info_bar.h"
#include "core/session/auth_provider.h"
#include "core/session/auth_sync_hooks.h"
#include "generated/l10n/s.h"

#include <QCoroTimer>
#include <QPointer>
#include <QWidget>

#include "core/utils/app_exception.h"

#include <exception>

namespace {

// A "processing" operation is one a pass started and did not finish (the
// program may have stopped in the middle): it has not reached the server
// either, so it counts as unsent like "pending" and "failed". Only the
// user's own operations (and those without a maker) hold the sign-out:
// another user's wait for their maker, whom this sign-out does not concern.
bool hasUnsent(const QList<QueuedOperation>& operations, std::optional<qint64> user)
{
    for (const QueuedOperation& op : operations) {
        // Skips an operation only when both ids are known and differ: for user 7, a failed one
        // made by 9 is passed over, while a pending one without a maker counts. With nobody signed
        // in, every maker's operations count.
        if (op.createdBy && user && *op.createdBy != *user)
            continue;
        if (op.status == QueuedOperation::kStatusPending || op.status == QueuedOperation::kStatusFailed ||
            op.status == QueuedOperation::kStatusProcessing)
            return true;
    }
    return false;
}

std::optional<qint64> signedInUserOf(ProviderContainer& container)
{
    const User* user = container.read(authProvider).state().user();
    return user ? std::optional<qint64>(user->id) : std::nullopt;
}

void notice(const QPointer<QWidget>& context, const QString& title, const QString& message,
            InfoBarSeverity severity)
{
    if (context)
        showInfoBar(context, title, message, severity);
}

QCoro::Task<QList<QueuedOperation>> openOperations(ProviderContainer& container)
{
    co_return co_await container.read(operationQueueProvider).openOperations();
}

} // namespace

QCoro::Task<void> runLogoutFlow(QWidget* contextWidget, ProviderContainer& container, LogoutFlowOptions options)
{
    // The widget can be destroyed during any co_await below; the QPointer then turns null, so it
    // is tested again after each wait before use. The container is held by reference and must
    // outlive the task.
    QPointer<QWidget> context(contextWidget);
    std::exception_ptr flowFailure;
    try {
        bool unsent = false;
        bool connected = false;
        std::exception_ptr readFailure;
        try {
            unsent = hasUnsent(co_await openOperations(container), signedInUserOf(container));
            connected = container.read(isConnectedProvider).value();
        } catch (...) {
            readFailure = std::current_exception();
        }
        if (readFailure) {
            logger().warning(QStringLiteral("Error reading providers during logout preparation: ") + exceptionText(readFailure));
            // Both are reset because the failure may come after the first assignment: if the queue
            // gave true and the connection read threw, a leftover true would end in the offline
            // branch and block the sign-out.
            unsent = false;
            connected = false;
        }

        if (unsent && connected) {
            if (context) {
                const S& s = S::of(context);
                notice(context, s.logout_syncingTitle(), s.logout_syncingMessage(), InfoBarSeverity::info);
            }
            std::exception_ptr syncFailure;
            bool stillUnsent = false;
            try {
                const AuthSyncHooks& hooks = container.read(authSyncHooksProvider);
                if (hooks.forceSync)
                    co_await hooks.forceSync();
                co_await QCoro::sleepFor(options.settleTime);
                // The queue, not the outcome of the sync call, decides: an operation still
                // pending, processing or failed after the settle time keeps the user signed in.
                // Without a forceSync hook, the wait and this check still take place.
                stillUnsent = hasUnsent(co_await openOperations(container), signedInUserOf(container));
            } catch (...) {
                syncFailure = std::current_exception();
            }
            if (syncFailure) {
                logger().warning(QStringLiteral("Sync failed during logout, proceeding anyway: ") + exceptionText(syncFailure));
            } else if (stillUnsent) {
                if (context) {
                    const S& s = S::of(context);
                    notice(context, s.logout_syncFailedTitle(), s.logout_syncFailedMessage(), InfoBarSeverity::error);
                }
                co_return;
            }
        } else if (unsent) {
            if (context) {
                const S& s = S::of(context);
                notice(context, s.logout_offlineTitle(), s.logout_offlineMessage(), InfoBarSeverity::warning);
            }
            co_return;
        }

        // With the widget gone, the flow ends here without signing out.
        if (context)
            co_await container.read(authProvider).logout();
    } catch (...) {
        flowFailure = std::current_exception();
    }
    if (flowFailure) {
        const QString text = exceptionText(flowFailure);
        logger().error(QStringLiteral("Error during logout handling: ") + text);
        if (context)
            notice(context, S::of(context).common_error(), text, InfoBarSeverity::error);
    }
}
