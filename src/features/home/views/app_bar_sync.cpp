#include "features/home/views/app_bar_sync.h"

#include "core/sync/operation_queue.h"
#include "generated/phrases.h"
#include "core/l10n/interface_locale.h"
#include "core/logging/logger.h"
#include "core/sync/sync_service.h"
#include "core/widgets/app_utils.h"
#include "core/widgets/progress_ring.h"
#include "features/home/views/app_bar_style.h"
#include "generated/l10n/s.h"

#include <QLabel>
#include <QLocale>

#include <limits>

using namespace app_bar;

namespace {

int clampedCount(qint64 n) { return int(qBound<qint64>(0, n, qint64(std::numeric_limits<int>::max()))); }

} // namespace

QString getSyncLabel(SyncStatus status, const S& s, qint64 waiting)
{
    switch (status) {
    case SyncStatus::idle: return waiting > 0 ? s.sync_label_waiting(clampedCount(waiting)) : s.sync_label_idle();
    case SyncStatus::success: return s.sync_label_success();
    case SyncStatus::syncing: return s.sync_label_syncing();
    case SyncStatus::failed: return s.sync_label_failed();
    case SyncStatus::offline: return s.sync_label_offline();
    }
    return {};
}

QString getSyncTooltip(SyncStatus status, const S& s, qint64 waiting, const std::optional<QDateTime>& nextTry)
{
    if (waiting > 0 && status != SyncStatus::syncing && status != SyncStatus::success) {
        // The queue screen's own words for what waits and when it goes next.
        QString text = s.queue_waitingCount(clampedCount(waiting));
        if (status == SyncStatus::failed)
            text = s.sync_tooltip_failed() + QLatin1Char(' ') + text;
        else if (status == SyncStatus::offline)
            text = s.sync_tooltip_offline() + QLatin1Char(' ') + text;
        if (nextTry && status != SyncStatus::offline) {
            const QLocale locale = l10n::interfaceLocale(s.localeName());
            text += QLatin1Char(' ') + s.queue_nextTry(locale.toString(nextTry->time(), QLocale::ShortFormat));
        }
        return text;
    }
    switch (status) {
    case SyncStatus::idle: return s.sync_tooltip_idle();
    case SyncStatus::syncing: return s.sync_tooltip_syncing();
    case SyncStatus::success: return s.sync_tooltip_success();
    case SyncStatus::failed: return s.sync_tooltip_failed();
    case SyncStatus::offline: return s.sync_tooltip_offline();
    }
    return {};
}

QWidget* getSyncIcon(SyncStatus status, QWidget* parent)
{
    switch (status) {
    case SyncStatus::syncing: return new ProgressRing(parent, 16);
    case SyncStatus::idle: return glyphLabel(u'\uE895', kDarkGreen, 18, parent);
    case SyncStatus::success: return glyphLabel(u'\uE73E', kDarkGreen, 18, parent);
    case SyncStatus::failed: return glyphLabel(u'\uEA6A', kLightRed, 18, parent);
    case SyncStatus::offline: return glyphLabel(u'\uF141', kLightOrange, 18, parent);
    }
    return nullptr;
}

SyncMessage nothingToSyncMessage()
{
    return {QStringLiteral("Everything is synced"), QStringLiteral("There is nothing waiting to be sent to the server."),
            InfoBarSeverity::success};
}

SyncMessage syncResultMessage(SyncStatus after, qint64 openBefore, qint64 openAfter)
{
    const qint64 sent = qBound<qint64>(0, openBefore - openAfter, openBefore);
    // The titles are phrases, which showSyncMessage translates; the counts'
    // sentences are the catalogue's, in the language in force.
    const S& s = S::of(nullptr);
    const auto count = [](qint64 n) { return int(qBound<qint64>(0, n, qint64(std::numeric_limits<int>::max()))); };
    switch (after) {
    case SyncStatus::success:
        return {QStringLiteral("Sync complete"), s.appBarSync_sent(count(sent)), InfoBarSeverity::success};
    case SyncStatus::offline:
        return {QStringLiteral("Server not reachable"), s.appBarSync_kept(count(openAfter)), InfoBarSeverity::warning};
    default:
        return {QStringLiteral("Some items could not be sent"),
                s.appBarSync_partly(QString::number(sent), QString::number(openAfter)), InfoBarSeverity::error};
    }
}

void showSyncMessage(QWidget* context, const SyncMessage& message)
{
    if (!context || !context->isVisible())
        return;
    auto* bar = new InfoBar(l10n::tr(context, message.title), l10n::tr(context, message.text), message.severity, true);
    bar->showOver(context->window(), InfoBar::Anchor::BottomCenter);
}

QCoro::Task<void> runSyncNow(ProviderContainer& container, QPointer<QWidget> context)
{
    try {
        const OperationQueue::SyncNow counts = co_await container.read(operationQueueProvider).syncNow();
        if (!context)
            co_return;
        if (counts.before == 0) {
            showSyncMessage(context, nothingToSyncMessage());
            co_return;
        }
        const SyncStatus status = container.read(syncStatusProvider).value();
        showSyncMessage(context, syncResultMessage(status, counts.before, counts.after));
    } catch (const std::exception& e) {
        // Not silent: the user pressed the button and waits for an answer.
        logger().error(QStringLiteral("[AppBar] Sync now failed: "), e);
        if (context)
            AppUtils::showInfoBar(context, QString::fromUtf8(e.what()), InfoBarSeverity::error);
    }
}
