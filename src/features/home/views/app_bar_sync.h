#pragma once

// What the app bar's sync button shows and does.

#include "core/providers/provider_container.h"
#include "core/sync/sync_status.h"
#include "core/widgets/info_bar.h"

#include <QCoroTask>
#include <QPointer>
#include <QString>

class S;
class QWidget;

QString getSyncLabel(SyncStatus status, const S& s);
QString getSyncTooltip(SyncStatus status, const S& s);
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
