/*
 * Shows the changes still queued for the server and lets the user send, retry, take over or
 * discard them. rebuild() draws the whole page anew from the providers for the queue, the
 * connection, the sync status and the filter, and listeners on those providers call it. Row
 * buttons carry only an operation's id; taking over and deleting look the operation up again and
 * check the rights before asking. The coroutines for a single row hold a QPointer to the screen,
 * which can close while a dialog or a queue call is pending.
 */
#include "features/queued_operation/views/queued_operations_screen_desktop.h"

#include "core/l10n/interface_locale.h"

#include "core/sync/operation_queue.h"
#include "core/logging/logger.h"
#include "core/connectivity/connectivity_service.h"
#include "core/feature_registry/operation_texts.h"
#include "core/session/auth_provider.h"
#include "core/session/user_rights.h"
#include "core/sync/queued_operations_provider.h"
#include "core/sync/sync_service.h"
#include "core/sync/sync_errors.h"
#include "core/sync/sync_status.h"
#include "core/widgets/confirm_dialog.h"
#include "core/widgets/font_scale.h"
#include "core/widgets/info_bar.h"
#include "core/widgets/progress_ring.h"
#include "core/l10n/retranslate.h"
#include "generated/l10n/s.h"

#include <QButtonGroup>
#include <QHash>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The list compares the chosen filter directly with op.status, so the pending and failed strings
// must be spelled exactly as the queue spells those statuses. "all" is tested first and must not
// be the name of a status. The same strings end the filter buttons' object names, as in
// filter_all.
const QString kAll = QStringLiteral("all");
const QString kPending = QStringLiteral("pending");
const QString kFailed = QStringLiteral("failed");

// The list filter: "all", "pending" or "failed"; every opening starts at "all".
const Provider<ValueNotifier<QString>> queuedOperationsFilterProvider{
    QStringLiteral("queuedOperationsFilter"), [](Ref&) { return std::make_unique<ValueNotifier<QString>>(kAll); },
    ProviderOptions{.autoDispose = true}};

// Makes a word-wrapping label owned by the parent. The optional name becomes the object name, by
// which a style sheet or a findChild call can reach the label.
QLabel* label(const QString& text, QWidget* parent, const char* name = nullptr)
{
    auto* l = new QLabel(text, parent);
    if (name)
        l->setObjectName(QLatin1String(name));
    l->setWordWrap(true);
    return l;
}

// Kept in step with formatStatus() and statusColor(): a status added to the queue needs a branch
// in all three, otherwise its row shows a question mark, the unknown text and grey.
QString statusIcon(const QString& status)
{
    if (status == QueuedOperation::kStatusPending)
        return QStringLiteral("\u23F3");
    if (status == QueuedOperation::kStatusProcessing)
        return QStringLiteral("\u21BB");
    if (status == QueuedOperation::kStatusCompleted)
        return QStringLiteral("\u2714");
    if (status == QueuedOperation::kStatusFailed)
        return QStringLiteral("\u26A0");
    return QStringLiteral("?");
}

// Discarding an unsent operation loses its record as surely as deleting the
// record on the server would: it takes the right that deleting it there
// takes. A kind not listed here is the administrator's alone (a name no role
// but the administrator's holds).
QStringList discardRights(const QString& entityType)
{
    // Built once, on the first call, and shared by later ones. The key is matched exactly, case
    // included: "Sell" finds sell.delete, while "sell" would fall through to the default below.
    static const QHash<QString, QStringList> rights{
        {QStringLiteral("Sell"), {QStringLiteral("sell.delete")}},
        {QStringLiteral("SaleWorkflow"),
         {QStringLiteral("sell.delete"), QStringLiteral("draft.delete"), QStringLiteral("quotation.delete")}},
        {QStringLiteral("SellReturn"), {QStringLiteral("sell.delete")}},
        {QStringLiteral("ContactPayment"), {QStringLiteral("delete_sell_payment")}},
        {QStringLiteral("Customer"), {QStringLiteral("customer.delete"), QStringLiteral("supplier.delete")}},
        {QStringLiteral("Expense"), {QStringLiteral("expense.delete")}},
        {QStringLiteral("Product"), {QStringLiteral("product.delete")}},
        {QStringLiteral("Purchase"), {QStringLiteral("purchase.delete")}},
        // Stock adjustments and transfers are deleted under the purchase right.
        {QStringLiteral("StockAdjustment"), {QStringLiteral("purchase.delete")}},
        {QStringLiteral("StockTransfer"), {QStringLiteral("purchase.delete")}},
        {QStringLiteral("User"), {QStringLiteral("user.delete")}},
    };
    // A new entity type lands here until it gets a line in the table, so forgetting one withholds
    // the delete button from ordinary users rather than opening it to them.
    return rights.value(entityType, {QStringLiteral("queued_operation.discard")});
}

// Sending another user's operation under one's own name books its record
// as one's own: it takes the right that making that record takes.
QStringList takeOverRights(const QString& entityType)
{
    // Separate from the discard table because the question differs: a user may be allowed to make
    // a record of a kind and still not to delete one, or the other way round.
    static const QHash<QString, QStringList> rights{
        {QStringLiteral("Sell"), {QStringLiteral("sell.create"), QStringLiteral("direct_sell.access")}},
        {QStringLiteral("SaleWorkflow"), {QStringLiteral("sell.create"), QStringLiteral("direct_sell.access")}},
        {QStringLiteral("SellReturn"), {QStringLiteral("sell.create")}},
        {QStringLiteral("Customer"), {QStringLiteral("customer.create"), QStringLiteral("supplier.create")}},
        {QStringLiteral("Expense"), {QStringLiteral("expense.add")}},
        {QStringLiteral("Product"), {QStringLiteral("product.create"), QStringLiteral("product.update")}},
        {QStringLiteral("Purchase"), {QStringLiteral("purchase.create"), QStringLiteral("purchase.update")}},
        {QStringLiteral("StockAdjustment"), {QStringLiteral("purchase.create")}},
        {QStringLiteral("StockTransfer"), {QStringLiteral("purchase.create")}},
        {QStringLiteral("User"), {QStringLiteral("user.create"), QStringLiteral("user.update")}},
    };
    // Same closed default as for discarding, under its own right name.
    return rights.value(entityType, {QStringLiteral("queued_operation.take_over")});
}

// Falls back to the maker's number when no name was stored: createdBy 42 without a name reads
// "#42". The 0 is only a filler for an operation without a maker; the callers here ask after
// isOthers() held, which requires one.
QString makerNameOf(const QueuedOperation& op)
{
    return op.createdByName.value_or(QStringLiteral("#") + QString::number(op.createdBy.value_or(0)));
}

} // namespace

// Sets the default dialogs, builds the fixed frame (a scroll area filling the widget) and
// subscribes to what the page depends on. Everything inside the scroll area belongs to rebuild()
// and is replaced each time.
QueuedOperationsScreenDesktop::QueuedOperationsScreenDesktop(ProviderContainer& container, QWidget* parent)
    : QWidget(parent), container_(container)
{
    setObjectName(QStringLiteral("queuedOperationsScreen"));
    // The question is a replaceable function, so handleDelete() does not depend on a real dialog.
    // It is a coroutine, so the text comes by value: a reference could dangle once the call is
    // suspended.
    confirmDelete_ = [](QWidget* place, QString operation) -> QCoro::Task<bool> {
        const S& s = S::of(place);
        co_return co_await showConfirmDialog(place, s.queuedOperations_deleteConfirmationTitle(),
                                             s.queuedOperations_deleteLosesRecord(operation), s.common_delete(), true,
                                             s.common_cancel());
    };
    // Names both the operation and its maker, since the user is about to send somebody else's work
    // under their own name.
    confirmTakeOver_ = [](QWidget* place, QString operation, QString maker) -> QCoro::Task<bool> {
        const S& s = S::of(place);
        co_return co_await showConfirmDialog(place, s.queuedOperations_takeOverTitle(),
                                             s.queuedOperations_takeOverQuestion(operation, maker),
                                             s.queuedOperations_takeOver(), false, s.common_cancel());
    };
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    scroll_ = new QScrollArea(this);
    // Lets the page follow the width of the viewport, so the wrapping labels reflow instead of
    // running off to the side.
    scroll_->setWidgetResizable(true);
    scroll_->setFrameShape(QFrame::NoFrame);
    layout->addWidget(scroll_);

    // Generic, so one lambda serves four notifiers with different state types. It ignores the
    // state it is handed, because rebuild() reads all of them afresh.
    const auto again = [this](auto&) { rebuild(); };
    container_.listen<QueuedOperationsNotifier>(queuedOperationsProvider, this, again);
    container_.listen<IsConnectedNotifier>(isConnectedProvider, this, again);
    container_.listen<SyncStatusNotifier>(syncStatusProvider, this, again);
    container_.listen<ValueNotifier<QString>>(queuedOperationsFilterProvider, this, again);
    // The texts are set while the widgets are built, so a change of language needs a full rebuild
    // as well.
    l10n::onLanguageChange(this, [this] { rebuild(); });
    // Draws the first page, so that the screen has content before any of the listeners reports a
    // change.
    rebuild();
}

QueuedOperationsScreenDesktop::~QueuedOperationsScreenDesktop() = default;

QString QueuedOperationsScreenDesktop::filter() const { return container_.read(queuedOperationsFilterProvider).state(); }

// Only stores the value. The redraw comes from the listener set up in the constructor, so callers
// do not rebuild themselves.
void QueuedOperationsScreenDesktop::setFilter(const QString& value) { container_.read(queuedOperationsFilterProvider).set(value); }

// Turns the queue's internal status into text in the language of s. An unrecognised status gets
// the unknown text instead of showing its raw string.
QString QueuedOperationsScreenDesktop::formatStatus(const S& s, const QString& status)
{
    if (status == QueuedOperation::kStatusPending)
        return s.status_pending();
    if (status == QueuedOperation::kStatusProcessing)
        return s.status_processing();
    if (status == QueuedOperation::kStatusCompleted)
        return s.status_completed();
    if (status == QueuedOperation::kStatusFailed)
        return s.status_failed();
    return s.status_unknown();
}

// Colours the row's left edge, icon and chip as well as the counter tiles, so a status looks the
// same wherever it appears. Grey is left for a status not recognised here.
QColor QueuedOperationsScreenDesktop::statusColor(const QString& status)
{
    if (status == QueuedOperation::kStatusPending)
        return QColor(0xf7, 0x63, 0x0c);
    if (status == QueuedOperation::kStatusProcessing)
        return QColor(0x00, 0x78, 0xd4);
    if (status == QueuedOperation::kStatusCompleted)
        return QColor(0x10, 0x7c, 0x10);
    if (status == QueuedOperation::kStatusFailed)
        return QColor(0xc4, 0x2b, 0x1c);
    return QColor(0x8a, 0x8a, 0x8a);
}

// Builds a complete new page off screen and swaps it in at the end. No widget inside the page
// survives a call, so nothing may keep a pointer to one across a change of state.
void QueuedOperationsScreenDesktop::rebuild()
{
    const S& s = S::of(this);
    auto* content = new QWidget;
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(24, 24, 24, 24);
    layout->setSpacing(16);

    const QueuedOperationsState& state = container_.read(queuedOperationsProvider).state();
    // The ring is for the first load only. While a reload runs with an earlier value at hand, that
    // list stays up, so the page does not flicker after each change to the queue.
    if (state.isLoading() && !state.hasValue()) {
        layout->addWidget(new ProgressRing(content, 32), 0, Qt::AlignCenter);
    } else if (state.hasError()) {
        layout->addWidget(label(s.queuedOperations_errorLoading(state.error()), content, "errorLabel"), 0,
                          Qt::AlignCenter);
    } else {
        // Completed operations are dropped here once, so the banner, the counters and the list all
        // work from the same set. With 5 operations of which 2 are completed, each of them sees 3.
        QList<QueuedOperation> open;
        for (const auto& op : state.value())
            if (op.status != QueuedOperation::kStatusCompleted)
                open.append(op);
        const bool online = container_.read(isConnectedProvider).value();
        const bool syncing = container_.read(syncStatusProvider).value() == SyncStatus::syncing;
        // Counted apart because the banner has two different times to tell: one for the waiting
        // changes and one for the failed ones.
        const int failed = int(std::count_if(open.cbegin(), open.cend(), [](const QueuedOperation& op) {
            return op.status == QueuedOperation::kStatusFailed;
        }));
        layout->addWidget(buildBanner(online, syncing, int(open.size()), failed));
        layout->addWidget(buildCounters(open));
        // The choice rests on the unfiltered list. When changes exist but the filter hides them
        // all, buildChanges() still runs and keeps the filter buttons within reach.
        layout->addWidget(open.isEmpty() ? buildAllSynced() : buildChanges(open));
    }
    // Takes up the spare height, so a short page stays at the top instead of spreading out.
    layout->addStretch(1);
    // The old page may hold the button whose click brought us here: it goes
    // once that event is over.
    if (QWidget* old = scroll_->takeWidget()) {
        // takeWidget() hands ownership back, so the old page must be deleted here. Hiding it first
        // keeps it from showing during the time until deleteLater() takes effect.
        old->hide();
        old->deleteLater();
    }
    // The scroll area becomes the owner of the new page, which was created without a parent.
    scroll_->setWidget(content);
}

// Sums up the state in one strip: offline comes before everything else, then an empty queue, then
// the number still open. Here pending means every open operation, including failed ones and those
// being sent.
QWidget* QueuedOperationsScreenDesktop::buildBanner(bool online, bool syncing, int pending, int failed)
{
    const S& s = S::of(this);
    auto* banner = new QFrame;
    banner->setObjectName(QStringLiteral("statusBanner"));
    // The rule is tied to the object name, so the background and rounded corners stay on the
    // banner and do not spread to the labels, which are frames too.
    banner->setStyleSheet(QStringLiteral("#statusBanner { background: %1; border-radius: 8px; } #statusBanner QLabel "
                                         "{ color: white; }")
                              .arg(online ? QStringLiteral("#107c10") : QStringLiteral("#6b6b6b")));
    auto* row = new QHBoxLayout(banner);
    row->setContentsMargins(16, 12, 16, 12);
    // The ring needs both conditions: a sync status still set while the connection is gone shows
    // the offline badge instead.
    if (online && syncing) {
        row->addWidget(new ProgressRing(banner, 28));
    } else {
        auto* badge = label(online ? QStringLiteral("\u2601") : QStringLiteral("\u26D4"), banner, "bannerBadge");
        row->addWidget(badge);
    }
    QString title;
    QString text;
    // Tested first, so no promise of sending or of a next try is made while there is no
    // connection, whatever the queue holds.
    if (!online) {
        title = s.queue_workingOffline();
        text = s.queue_workingOfflineText();
    } else if (pending == 0) {
        // With nothing left open a sync may still be running, so only the title changes to
        // sending.
        title = syncing ? s.queue_sending() : s.queue_allSynced();
        text = s.queue_allSyncedText();
    } else {
        title = syncing ? s.queue_sending() : s.queue_online();
        text = s.queue_waitingCount(pending);
        // When they are tried next without a press of Sync now.
        if (!syncing && container_.exists(syncServiceProvider)) {
            // Read only behind the exists() test: without a sync service the banner simply leaves
            // the times out.
            const SyncService& sync = container_.read(syncServiceProvider);
            // Takes the locale of the interface language rather than the system's, so the times
            // match the text around them.
            const QLocale locale = l10n::interfaceLocale(s.localeName());
            const auto time = [&locale](const QDateTime& at) { return locale.toString(at.time(), QLocale::ShortFormat); };
            // True when something other than a failed operation is open. With 5 open and 2 failed,
            // both times can appear; with 3 open and all 3 failed, only the failed ones' time
            // does. Either is left out when the service has no time to give.
            if (pending > failed)
                if (const std::optional<QDateTime> next = sync.nextQueueTry())
                    text += QLatin1Char(' ') + s.queue_nextTry(time(*next));
            if (failed > 0)
                if (const std::optional<QDateTime> reset = sync.nextFailedReset())
                    text += QLatin1Char(' ') + s.queue_failedNextTry(time(*reset));
        }
    }
    auto* texts = new QVBoxLayout;
    auto* titleLabel = label(title, banner, "bannerTitle");
    QFont f = titleLabel->font();
    f.setBold(true);
    titleLabel->setFont(f);
    texts->addWidget(titleLabel);
    texts->addWidget(label(text, banner, "bannerText"));
    row->addLayout(texts, 1);
    // Offline there is no button at all; during a sync it stays in place but disabled, so a second
    // press cannot start another run from here.
    if (online) {
        auto* sync = new QPushButton(QStringLiteral("\u21BB  ") + s.queue_syncNow(), banner);
        sync->setObjectName(QStringLiteral("syncNowButton"));
        sync->setEnabled(!syncing);
        connect(sync, &QPushButton::clicked, this, [this] { syncNow(); });
        row->addWidget(sync);
    }
    return banner;
}

// Draws one tile for each open status. It gets the whole open list rather than the filtered one,
// so the numbers stay the same whichever filter is chosen.
QWidget* QueuedOperationsScreenDesktop::buildCounters(const QList<QueuedOperation>& open)
{
    const S& s = S::of(this);
    const auto count = [&](const QString& status) {
        return int(std::count_if(open.begin(), open.end(), [&](const QueuedOperation& op) { return op.status == status; }));
    };
    auto* tiles = new QWidget;
    auto* row = new QHBoxLayout(tiles);
    row->setContentsMargins(0, 0, 0, 0);
    // The name becomes the number label's object name, while status picks both the count and the
    // colour of the tile.
    struct Tile {
        const char* name;
        QString label;
        QString status;
        QString icon;
    };
    // There is no tile for completed operations: rebuild() has already taken them out, and the
    // count would always be 0.
    const Tile list[] = {
        {"count_waiting", s.queue_waiting(), QueuedOperation::kStatusPending, QStringLiteral("\u23F3")},
        {"count_sending", s.queue_sendingNow(), QueuedOperation::kStatusProcessing, QStringLiteral("\u21BB")},
        {"count_failed", s.queue_failed(), QueuedOperation::kStatusFailed, QStringLiteral("\u26A0")},
    };
    for (const Tile& t : list) {
        auto* tile = new QFrame(tiles);
        tile->setFrameShape(QFrame::StyledPanel);
        auto* l = new QHBoxLayout(tile);
        auto* icon = label(t.icon, tile);
        icon->setStyleSheet(QStringLiteral("color: %1;").arg(statusColor(t.status).name()));
        l->addWidget(icon);
        auto* texts = new QVBoxLayout;
        auto* number = label(QString::number(count(t.status)), tile, t.name);
        QFont f = number->font();
        f.setBold(true);
        // Scales the label's own font rather than setting a fixed size, so the number keeps its
        // proportion to the text below it.
        f = scaledFont(f, 1.4);
        number->setFont(f);
        texts->addWidget(number);
        texts->addWidget(label(t.label, tile));
        l->addLayout(texts, 1);
        row->addWidget(tile);
    }
    return tiles;
}

// Builds the heading with the filter buttons and, under it, a row for each operation that passes
// the filter. It is called only with a list that is not empty.
QWidget* QueuedOperationsScreenDesktop::buildChanges(const QList<QueuedOperation>& open)
{
    const S& s = S::of(this);
    const QString current = filter();
    auto* section = new QWidget;
    auto* layout = new QVBoxLayout(section);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* header = new QHBoxLayout;
    auto* heading = label(s.queue_changesToSend(), section, "changesHeading");
    QFont f = heading->font();
    f.setBold(true);
    heading->setFont(f);
    header->addWidget(heading, 1);
    // Processing operations have no filter of their own; they are visible under "all" only.
    const std::pair<QString, QString> filters[] = {
        {kAll, s.queue_all()}, {kPending, s.queue_waiting()}, {kFailed, s.queue_failed()}};
    for (const auto& filter : filters) {
        const auto& value = filter.first;
        const auto& text = filter.second;
        auto* button = new QToolButton(section);
        button->setObjectName(QStringLiteral("filter_") + value);
        button->setText(text);
        button->setCheckable(true);
        // The checked state is set from the stored filter at each rebuild, so the provider and not
        // the button holds the truth.
        button->setChecked(current == value);
        // Copies the value into the lambda, because the array it comes from is gone long before a
        // click.
        connect(button, &QToolButton::clicked, this, [this, value = filter.first] { setFilter(value); });
        header->addWidget(button);
    }
    // Looks at all open operations, so the button is offered even while the filter hides the
    // failed ones.
    const bool anyFailed = std::any_of(open.begin(), open.end(),
                                       [](const QueuedOperation& op) { return op.status == QueuedOperation::kStatusFailed; });
    if (anyFailed) {
        auto* retryAll = new QPushButton(s.queuedOperations_retryAllFailed(), section);
        retryAll->setObjectName(QStringLiteral("retryAllButton"));
        connect(retryAll, &QPushButton::clicked, this, [this] { calls_.start(retryAllFailed()); });
        header->addWidget(retryAll);
    }
    layout->addLayout(header);

    // Counts what passed the filter. For example, two waiting changes under the failed filter
    // leave it at 0, and the text for an empty list appears in place of rows.
    int shown = 0;
    for (const auto& op : open) {
        if (current != kAll && op.status != current)
            continue;
        layout->addWidget(buildRow(op));
        ++shown;
    }
    if (shown == 0)
        layout->addWidget(label(s.queue_nothingHere(), section, "nothingHere"), 0, Qt::AlignCenter);
    return section;
}

// Stands in for the list when nothing is open. The filter buttons are absent then, as there is
// nothing to filter.
QWidget* QueuedOperationsScreenDesktop::buildAllSynced()
{
    const S& s = S::of(this);
    auto* card = new QFrame;
    card->setObjectName(QStringLiteral("allCaughtUp"));
    card->setFrameShape(QFrame::StyledPanel);
    auto* l = new QVBoxLayout(card);
    auto* badge = label(QStringLiteral("\u2714"), card);
    badge->setStyleSheet(QStringLiteral("color: #107c10; font-size: 28px;"));
    badge->setAlignment(Qt::AlignCenter);
    l->addWidget(badge);
    auto* heading = label(s.queue_allCaughtUp(), card, "allCaughtUpTitle");
    heading->setAlignment(Qt::AlignCenter);
    l->addWidget(heading);
    auto* text = label(s.queue_allCaughtUpText(), card, "allCaughtUpText");
    text->setAlignment(Qt::AlignCenter);
    l->addWidget(text);
    return card;
}

// Builds one card: status, name and permitted actions on the first line, then the time and
// retries, then the notes on why it waits or failed. While an operation is being processed it
// offers no action.
QWidget* QueuedOperationsScreenDesktop::buildRow(const QueuedOperation& op)
{
    const S& s = S::of(this);
    const QColor color = statusColor(op.status);
    auto* card = new QFrame;
    card->setObjectName(QStringLiteral("operationRow_%1").arg(op.id));
    // Both places marked %1 take the id and %2 then takes the colour: id 7 with the failed colour
    // gives "#operationRow_7" and "#c42b1c". Naming the card in the selector keeps its border off
    // the labels inside it.
    card->setStyleSheet(QStringLiteral("#operationRow_%1 { border: 1px solid palette(mid); border-left: 4px solid %2; "
                                       "border-radius: 6px; }")
                            .arg(op.id)
                            .arg(color.name()));
    auto* l = new QVBoxLayout(card);
    auto* line = new QHBoxLayout;
    auto* icon = label(statusIcon(op.status), card);
    icon->setStyleSheet(QStringLiteral("color: %1;").arg(color.name()));
    line->addWidget(icon);
    // The name comes from the texts that features register for their operation types, so this
    // screen needs no list of its own.
    auto* name = label(container_.read(operationTextsProvider).text(s, op.operationType), card, "operationLabel");
    QFont f = name->font();
    f.setBold(true);
    name->setFont(f);
    line->addWidget(name, 1);
    auto* chip = label(formatStatus(s, op.status), card, "statusChip");
    chip->setStyleSheet(QStringLiteral("color: %1; border: 1px solid %1; border-radius: 9px; padding: 1px 8px;")
                            .arg(color.name()));
    line->addWidget(chip);
    // Decides between the two ways forward: a maker retries a failed operation, anybody else can
    // only take it over.
    const bool others = isOthers(op);
    // Offered for waiting operations as well as failed ones, since both stay put until their maker
    // signs in. One being processed is left out because it is already on its way.
    if (others && op.status != QueuedOperation::kStatusProcessing && mayTakeOver(op)) {
        // The lambda keeps the id and not op, which refers to an element of a list that lives only
        // as long as the rebuild.
        const qint64 id = op.id;
        auto* take = new QPushButton(s.queuedOperations_takeOver(), card);
        take->setObjectName(QStringLiteral("takeOverButton_%1").arg(id));
        connect(take, &QPushButton::clicked, this, [this, id] { calls_.start(handleTakeOver(id)); });
        line->addWidget(take);
    }
    // Another user's failed operation gets no retry button, because it would still wait for its
    // maker afterwards.
    if (op.status == QueuedOperation::kStatusFailed && !others) {
        const qint64 id = op.id;
        auto* retry = new QToolButton(card);
        retry->setObjectName(QStringLiteral("retryButton_%1").arg(id));
        retry->setText(QStringLiteral("\u21BB"));
        retry->setToolTip(s.queuedOperations_retry());
        connect(retry, &QToolButton::clicked, this, [this, id] { calls_.start(handleRetry(id)); });
        line->addWidget(retry);
    }
    // Discarding depends on the right and not on the maker: someone holding it can discard another
    // user's failed operation, and a maker without it cannot discard their own.
    if (op.status == QueuedOperation::kStatusFailed && mayDiscard(op)) {
        const qint64 id = op.id;
        auto* del = new QToolButton(card);
        del->setObjectName(QStringLiteral("deleteButton_%1").arg(id));
        del->setText(QStringLiteral("\U0001F5D1"));
        del->setStyleSheet(QStringLiteral("color: #8b0000;"));
        del->setToolTip(s.queuedOperations_deleteConfirmationTitle());
        connect(del, &QToolButton::clicked, this, [this, id] { calls_.start(handleDelete(id)); });
        line->addWidget(del);
    }
    l->addLayout(line);
    // The operation's own text above says what it is; the entity type is the
    // program's name for it, not the user's.
    QString caption = l10n::interfaceLocale(s.localeName()).toString(op.createdAt.toLocalTime(), QStringLiteral("dd/MM/yyyy HH:mm"));
    // Left out at 0, so an operation not yet retried shows its time alone.
    if (op.retryCount >= 1)
        caption += QStringLiteral(" · ") + s.queuedOperations_card_retries() + QStringLiteral(": ") +
                   QString::number(op.retryCount);
    l->addWidget(label(caption, card, "caption"));
    // Whose it is and why it waits: it is sent under its maker only.
    if (others)
        l->addWidget(label(s.queuedOperations_waitsForMaker(makerNameOf(op)), card, "makerNote"));
    // A failed operation shows its reason in a red box, a waiting one as plain text. A waiting
    // operation whose reason only records a reset shows nothing, and neither does one in any other
    // status.
    if (op.status == QueuedOperation::kStatusFailed && op.failureReason && !op.failureReason->isEmpty()) {
        auto* reason = label(failureReasonText(s, *op.failureReason), card, "failureReason");
        reason->setStyleSheet(QStringLiteral("color: #8b0000; background: #fde7e9; border-radius: 4px; padding: 6px;"));
        l->addWidget(reason);
    } else if (op.status == QueuedOperation::kStatusPending && op.failureReason && !op.failureReason->isEmpty()
               && !isResetReason(*op.failureReason)) {
        // Why a change that was tried waits (a server fault, no answer); the
        // banner says when the next try is.
        l->addWidget(label(failureReasonText(s, *op.failureReason), card, "waitReason"));
    }
    return card;
}

// Records the message in lastNotice_ before trying to show it, so the last notice can be read even
// when no bar appears.
void QueuedOperationsScreenDesktop::notify(const QString& title, const QString& text, bool success)
{
    lastNotice_ = title + QStringLiteral(": ") + text;
    // showInfoBar() may give back no bar, so the duration is set only on one that exists.
    if (InfoBar* bar = showInfoBar(this, title, text, success ? InfoBarSeverity::success : InfoBarSeverity::error))
        bar->setDurationMs(3000);
}

// A slot cannot wait for a coroutine, so the task is handed to calls_. The result reaches the page
// through the sync status and queue listeners.
void QueuedOperationsScreenDesktop::syncNow() { calls_.start(container_.read(syncServiceProvider).startSync(true)); }

// Asks the queue to retry one failed operation and reports how that request went. The success
// notice concerns the request, not the arrival of the record at the server.
QCoro::Task<void> QueuedOperationsScreenDesktop::handleRetry(qint64 id)
{
    QPointer<QueuedOperationsScreenDesktop> self(this);
    // Taken before the first wait, so that the code after it reaches the providers without going
    // through a screen that may have been closed.
    ProviderContainer& container = container_;
    bool failed = false;
    QString error;
    try {
        co_await container.read(operationQueueProvider).retry(id);
        // Runs even if the screen has closed: the queue has changed, and whoever reads the
        // provider next must not get the old list.
        container.invalidate(queuedOperationsProvider);
        if (self) {
            const S& s = S::of(self);
            self->notify(s.commonSuccess(), s.queuedOperations_retry(), true);
        }
    } catch (const std::exception& e) {
        failed = true;
        error = QString::fromUtf8(e.what());
    }
    if (failed) {
        // The log gets the id and the exact error, while the user sees only a general text.
        // Logging does not depend on the screen still being there.
        logger().error(QStringLiteral("Failed to retry operation %1").arg(id), error);
        if (self) {
            const S& s = S::of(self);
            self->notify(s.common_error(), s.sync_error_prefix(), false);
        }
    }
}

// An operation without a recorded maker counts as one's own, so it keeps its retry button. With a
// maker but nobody signed in it counts as another's: createdBy 7 is another's for user 3 and for
// no user, but not for user 7.
bool QueuedOperationsScreenDesktop::isOthers(const QueuedOperation& op) const
{
    const User* user = container_.read(authProvider).state().user();
    return op.createdBy && (!user || *op.createdBy != user->id);
}

// Used twice on purpose: when drawing the row and again in the handler, since the rights may
// change between the two.
bool QueuedOperationsScreenDesktop::mayTakeOver(const QueuedOperation& op) const
{
    return container_.read(userRightsProvider).holds(container_, takeOverRights(op.entityType));
}

// Finds the operation as the provider holds it now, or nothing when the list has no value or the
// id has gone. It returns a copy, so the caller can keep it across a wait even if the list is
// replaced meanwhile.
std::optional<QueuedOperation> QueuedOperationsScreenDesktop::listed(qint64 id) const
{
    // Looked up again: the list on the screen may be older than the queue.
    if (const QList<QueuedOperation>* all = container_.read(queuedOperationsProvider).state().valueOrNull())
        for (const QueuedOperation& candidate : *all)
            if (candidate.id == id)
                return candidate;
    return std::nullopt;
}

// Moves another user's operation to the signed-in user. It checks, asks, and only then changes the
// queue.
QCoro::Task<void> QueuedOperationsScreenDesktop::handleTakeOver(qint64 id)
{
    QPointer<QueuedOperationsScreenDesktop> self(this);
    ProviderContainer& container = container_;
    const std::optional<QueuedOperation> op = listed(id);
    // The row may be stale by the time of the click: the operation may have been sent, may already
    // belong to this user, or the right may be gone. All three end in the same notice, before any
    // question is asked.
    if (!op || !isOthers(*op) || !mayTakeOver(*op)) {
        const S& s = S::of(this);
        notify(s.common_error(), s.queuedOperations_takeOverNotAllowed(), false);
        co_return;
    }
    // The texts for the question are made before the wait, while the screen is certain to exist.
    const QString what = container.read(operationTextsProvider).text(S::of(this), op->operationType);
    const QString maker = makerNameOf(*op);
    const bool confirmed = co_await confirmTakeOver_(this, what, maker);
    // The screen can close while the question is open; nothing is taken over then, even if the
    // answer was yes.
    if (!confirmed || !self)
        co_return;
    bool failed = false;
    QString error;
    try {
        // Gives the number of rows changed. Getting 0 is not an exception but still means nothing
        // was taken over, so it is reported below as not allowed.
        const int changed = co_await container.read(operationQueueProvider).takeOver(id);
        container.invalidate(queuedOperationsProvider);
        logger().info(QStringLiteral("[QueuedOperations] Operation %1 taken over by the signed-in user (%2 row).")
                          .arg(id)
                          .arg(changed));
        if (self) {
            const S& s = S::of(self);
            if (changed > 0)
                self->notify(s.commonSuccess(), s.queuedOperations_takeOverDone(), true);
            else
                self->notify(s.common_error(), s.queuedOperations_takeOverNotAllowed(), false);
        }
        if (changed > 0)
            calls_.start(container.read(syncServiceProvider).startSync(true));
    } catch (const std::exception& e) {
        failed = true;
        error = QString::fromUtf8(e.what());
    }
    if (failed) {
        logger().error(QStringLiteral("Failed to take over operation %1").arg(id), error);
        if (self) {
            const S& s = S::of(self);
            self->notify(s.common_error(), s.sync_error_prefix(), false);
        }
    }
}

// Decides whether the delete button is drawn, and is asked again by handleDelete() when it is
// pressed.
bool QueuedOperationsScreenDesktop::mayDiscard(const QueuedOperation& op) const
{
    return container_.read(userRightsProvider).holds(container_, discardRights(op.entityType));
}

// Discards one operation after a confirmation. The order matters: the right is checked before the
// question, and the queue is touched only after a yes.
QCoro::Task<void> QueuedOperationsScreenDesktop::handleDelete(qint64 id)
{
    QPointer<QueuedOperationsScreenDesktop> self(this);
    ProviderContainer& container = container_;
    const std::optional<QueuedOperation> op = listed(id);
    // Also covers an operation that has left the list since the row was drawn; both cases give the
    // same notice.
    if (!op || !mayDiscard(*op)) {
        const S& s = S::of(this);
        notify(s.common_error(), s.queuedOperations_deleteNotAllowed(), false);
        co_return;
    }
    const QString what = container.read(operationTextsProvider).text(S::of(this), op->operationType);
    const bool confirmed = co_await confirmDelete_(this, what);
    // Either a no or a closed screen ends it here with the queue row untouched.
    if (!confirmed || !self)
        co_return;
    bool failed = false;
    QString error;
    try {
        // Only the queue row goes; the local record it would have sent stays as it is.
        co_await container.read(operationQueueProvider).deleteOperation(id);
        container.invalidate(queuedOperationsProvider);
        if (self) {
            const S& s = S::of(self);
            self->notify(s.commonSuccess(), s.queuedOperations_deleteSuccess(), true);
        }
    } catch (const std::exception& e) {
        failed = true;
        error = QString::fromUtf8(e.what());
    }
    if (failed) {
        // Logged first and outside the check for the screen, so a failed deletion leaves a trace
        // even when nobody is there to see the notice.
        logger().error(QStringLiteral("Failed to delete operation %1").arg(id), error);
        if (self) {
            const S& s = S::of(self);
            self->notify(s.common_error(), s.queuedOperations_deleteFailed(), false);
        }
    }
}

// Passes no ids, so the chosen filter does not narrow what is retried: the queue itself picks the
// failed operations.
QCoro::Task<void> QueuedOperationsScreenDesktop::retryAllFailed()
{
    ProviderContainer& container = container_;
    try {
        co_await container.read(operationQueueProvider).retryAllFailed();
    } catch (const std::exception& e) {
        // The exception ends here and does not leave the coroutine, whose task was started from a
        // click with nobody waiting for it.
        logger().error(QStringLiteral("Failed to retry the failed operations"), e);
    }
}

#include "moc_queued_operations_screen_desktop.cpp"
