#pragma once

// What the app bar's sync button shows and does.

#include "core/providers/provider_container.h"
#include "core/sync/sync_status.h"
#include "core/widgets/info_bar.h"

#include <QCoroTask>
#include <QDateTime>
#include <QPointer>
#include <QString>

#include <optional>

class S;
class QWidget;

// `waiting`: the records not yet booked, as the last pass left them. The
// sync service sets success only when none waits; otherwise the label names
// how many wait, and the tooltip says so with their next try (`nextTry`, none
// when only the connection's return or Sync now sends them).
QString getSyncLabel(SyncStatus status, const S& s, qint64 waiting = 0);
QString getSyncTooltip(SyncStatus status, const S& s, qint64 waiting = 0,
                       const std::optional<QDateTime>& nextTry = std::nullopt);
// A glyph in the status's colour, or a small progress ring while syncing.
QWidget* getSyncIcon(SyncStatus status, QWidget* parent = nullptr);

// The notice after a sync pass: the status it ended in, and the open
// operations before and after it.
struct SyncMessage {
    QString title;
    QString text;
    InfoBarSeverity severity;
    bool operator==(const SyncMessage&) const = default;
};
SyncMessage syncResultMessage(SyncStatus after, qint64 openBefore, qint64 openAfter);
SyncMessage nothingToSyncMessage();

// The sync button's pass: with nothing queued it reports "Everything is
// synced"; otherwise it retries failed operations, forces a sync and reports
// what was sent. A failure on the way is reported too. Notices go to
// `context` while it lives.
QCoro::Task<void> runSyncNow(ProviderContainer& container, QPointer<QWidget> context);
// The four-second notice of the sync button (texts through the shared-table phrases).
void showSyncMessage(QWidget* context, const SyncMessage& message);
