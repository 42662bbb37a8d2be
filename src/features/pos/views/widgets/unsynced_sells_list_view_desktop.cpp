/*
 * Draws the pending sales of the shared sales store as rows and lets the cashier reload, retry or
 * delete them. The store drives the display: the constructor listens to it, and redraw() rebuilds
 * the page from its state after a change, so the actions write to the store or the repository and
 * leave the rows alone. reload(), retry() and remove() are coroutines, started through calls_ by
 * the buttons, F5 and the pull gesture. Rows and actions name a sale by its local id, which is the
 * negated id of its list item.
 */
#include "features/pos/views/widgets/unsynced_sells_list_view_desktop.h"

#include "core/logging/logger.h"
#include "core/providers/provider_container.h"
#include "core/sync/sync_errors.h"
#include "core/sync/sync_service.h"
#include "core/theme/glyphs.h"
#include "core/widgets/confirm_dialog.h"
#include "core/widgets/info_bar.h"
#include "core/widgets/progress_ring.h"
#include "core/widgets/pull_to_refresh.h"
#include "features/permissions_profile/models/user_auth_profile.h"
#include "features/permissions_profile/providers/user_auth_profile_provider.h"
#include "features/pos/providers/pos_sale_providers.h"
#include "features/sell/providers/sell_providers.h"
#include "generated/l10n/s.h"

#include <QHBoxLayout>
#include <QShortcut>
#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

UnsyncedSellsListViewDesktop::UnsyncedSellsListViewDesktop(ProviderContainer& container, QWidget* parent)
    : QWidget(parent), container_(container)
{
    setObjectName(QStringLiteral("unsyncedSellsList"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    auto* bar = new QHBoxLayout;
    bar->setContentsMargins(6, 4, 6, 0);
    bar->addStretch();
    reloadRing_ = new ProgressRing(this, 16);
    reloadRing_->setObjectName(QStringLiteral("unsyncedReloading"));
    reloadRing_->hide();
    bar->addWidget(reloadRing_);
    reload_ = new QToolButton(this);
    reload_->setObjectName(QStringLiteral("unsyncedReload"));
    reload_->setAutoRaise(true);
    reload_->setIcon(glyphs::iconByName(QStringLiteral("sync"), palette().color(QPalette::WindowText), 16));
    reload_->setToolTip(S::of(this).unsyncedSells_tooltip_reload());
    connect(reload_, &QToolButton::clicked, this, [this] { calls_.start(reload()); });
    bar->addWidget(reload_);
    column->addLayout(bar);
    auto* f5 = new QShortcut(QKeySequence(Qt::Key_F5), this, [this] { calls_.start(reload()); });
    // F5 reloads only while the focus is on this widget or one of its children, so other parts of
    // the window can use the same key.
    f5->setContext(Qt::WidgetWithChildrenShortcut);
    // The pages are chosen by number elsewhere, so the order of the addWidget calls matters: 0 is
    // the loading ring, 1 the message and 2 the list. message() relies on the same numbers.
    body_ = new QStackedWidget(this);
    auto* loading = new QWidget(body_);
    auto* ring = new QVBoxLayout(loading);
    ring->addStretch();
    ring->addWidget(new ProgressRing(loading, 32), 0, Qt::AlignCenter);
    ring->addStretch();
    body_->addWidget(loading);
    auto* messagePage = new QWidget(body_);
    auto* messageColumn = new QVBoxLayout(messagePage);
    messageColumn->addStretch();
    auto* cloud = new QLabel(messagePage);
    cloud->setObjectName(QStringLiteral("unsyncedIcon"));
    cloud->setPixmap(glyphs::iconByName(QStringLiteral("cloud_sync"), palette().color(QPalette::PlaceholderText), 48).pixmap(48, 48));
    messageColumn->addWidget(cloud, 0, Qt::AlignCenter);
    messageColumn->addSpacing(10);
    message_ = new QLabel(messagePage);
    message_->setObjectName(QStringLiteral("unsyncedMessage"));
    message_->setAlignment(Qt::AlignCenter);
    message_->setWordWrap(true);
    messageColumn->addWidget(message_);
    messageColumn->addStretch();
    body_->addWidget(messagePage);
    auto* scroll = new QScrollArea(body_);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    // Created without a parent because the scroll area takes ownership in setWidget().
    listHost_ = new QWidget;
    rows_ = new QVBoxLayout(listHost_);
    rows_->setSpacing(6);
    scroll->setWidget(listHost_);
    connect(new PullToRefresh(scroll), &PullToRefresh::pulled, this, [this] { calls_.start(reload()); });
    scroll_ = scroll;
    body_->addWidget(scroll);
    column->addWidget(body_);

    askDelete = [this](const QString& title, const QString& text) {
        auto* label = new QLabel(text);
        label->setWordWrap(true);
        const S& s = S::of(this);
        ConfirmDialog dialog(title, label, s.common_yesDelete(), s.common_cancel(), window());
        dialog.setObjectName(QStringLiteral("unsyncedDeleteConfirm"));
        dialog.setDestructive(true);
        // exec() runs a nested event loop, so the caller waits here for the answer while the rest
        // of the program goes on handling events.
        return dialog.exec() == QDialog::Accepted;
    };
    notify = [this](const QString& severity, const QString& title, const QString& text) {
        // A severity other than "error" or "success" is shown as plain information.
        const InfoBarSeverity level = severity == QLatin1String("error")     ? InfoBarSeverity::error
                                      : severity == QLatin1String("success") ? InfoBarSeverity::success
                                                                             : InfoBarSeverity::info;
        showInfoBar(window(), title, text, level);
    };
    container_.listen<UnsyncedSellsNotifier>(unsyncedSellsProvider, this, [this](UnsyncedSellsNotifier&) { redraw(); });
    // The first drawing is made here, so that the page shows the store's present state without
    // waiting for a change.
    redraw();
}

void UnsyncedSellsListViewDesktop::setReloading(bool on)
{
    // The disabled button blocks only clicks. F5 and the pull gesture still reach reload(), which
    // is why that method tests reloading_ itself.
    reloading_ = on;
    reload_->setEnabled(!on);
    reloadRing_->setVisible(on);
}

QCoro::Task<void> UnsyncedSellsListViewDesktop::reload()
{
    if (reloading_)
        co_return;
    // Set before the first suspension, so that a second request arriving during the read finds the
    // flag and returns.
    setReloading(true);
    // This copy of the shared flag outlives the widget. The destructor sets it to false, which
    // tells the code after the await whether members may still be touched.
    std::shared_ptr<bool> alive = alive_;
    ProviderContainer* c = &container_;
    co_await c->read(unsyncedSellsProvider).loadUnsyncedSells();
    if (*alive)
        setReloading(false);
}

void UnsyncedSellsListViewDesktop::setMoney(MoneyFormat money)
{
    money_ = std::move(money);
    // Amounts are turned into text when a row is built, so a new format shows only after the rows
    // are built again.
    redraw();
}

bool UnsyncedSellsListViewDesktop::canDelete() const
{
    const auto& state = container_.read(userAuthProfileProvider).state();
    // While the profile is loading or has failed there is no value, and the right counts as
    // missing. With a profile, either the Admin role or the sell.delete permission is enough.
    if (!state.hasValue())
        return false;
    const UserAuthProfile& profile = state.value();
    return user_auth_profile::texts(profile, user_auth_profile::kRoles).contains(QStringLiteral("Admin"))
           || user_auth_profile::texts(profile, user_auth_profile::kPermissions).contains(QStringLiteral("sell.delete"));
}

QString UnsyncedSellsListViewDesktop::message() const
{
    // The label keeps its last text when another page is shown, so the text counts only while page
    // 1 is current.
    return body_->currentIndex() == 1 ? message_->text() : QString();
}

QStringList UnsyncedSellsListViewDesktop::titles() const
{
    QStringList out;
    // Rows of an earlier drawing may still wait for deletion, hidden.
    for (QWidget* row : listHost_->findChildren<QWidget*>(QStringLiteral("unsyncedRow")))
        if (!row->isHidden())
            out << row->findChild<QLabel*>(QStringLiteral("unsyncedTitle"))->text();
    return out;
}

QWidget* UnsyncedSellsListViewDesktop::rowOf(qint64 localId) const
{
    // A redraw can leave an old row with the same id waiting for deletion. Skipping hidden rows
    // makes the search return the current one.
    for (QWidget* row : listHost_->findChildren<QWidget*>(QStringLiteral("unsyncedRow")))
        if (!row->isHidden() && row->property("localId").toLongLong() == localId)
            return row;
    return nullptr;
}

void UnsyncedSellsListViewDesktop::redraw()
{
    const S& s = S::of(this);
    // Empties the layout from the front. The stretch at its end has no widget, hence the test, and
    // deleting a layout item does not delete the widget it held.
    while (QLayoutItem* item = rows_->takeAt(0)) {
        if (QWidget* w = item->widget()) {
            // Hidden at once because titles() and rowOf() go by that to ignore old rows. Deletion
            // waits for the event loop, since a redraw can follow from a click on a button inside
            // one of these rows.
            w->hide();
            w->deleteLater();
        }
        delete item;
    }
    const UnsyncedSellsState& state = container_.read(unsyncedSellsProvider).state();
    // The large ring is only for the first load. After anything else has been drawn, a load with
    // no sales goes on to the checks below and does not bring the ring back.
    if (state.isLoading && state.sells.isEmpty() && !drawn_) {
        body_->setCurrentIndex(0);
        return;
    }
    drawn_ = true;
    // An error takes precedence over the sales: even when the state still holds some, only the
    // message is shown.
    if (state.error) {
        message_->setText(s.common_error() + QStringLiteral(": ") + *state.error);
        body_->setCurrentIndex(1);
        return;
    }
    if (state.sells.isEmpty()) {
        message_->setText(s.unsyncedSells_emptyMessage());
        body_->setCurrentIndex(1);
        return;
    }
    for (const SalesListItem& sale : state.sells) {
        // A pending sale has a negative id in the list, while statuses, reasons and actions use
        // the positive one: the item with id -7 is local sale 7. remove() negates it back to find
        // the item.
        const qint64 localId = -sale.id;
        // A sale without a recorded status counts as idle and gets the waiting glyph.
        const SyncStatus status = state.syncStatuses.value(localId, SyncStatus::idle);
        auto* row = new QFrame(listHost_);
        row->setObjectName(QStringLiteral("unsyncedRow"));
        row->setProperty("localId", localId);
        row->setFrameShape(QFrame::StyledPanel);
        auto* h = new QHBoxLayout(row);
        h->setContentsMargins(10, 6, 6, 6);
        QWidget* icon = nullptr;
        if (status == SyncStatus::syncing) {
            icon = new ProgressRing(row, 16);
        } else {
            auto* glyph = new QLabel(row);
            const bool failed = status == SyncStatus::failed;
            glyph->setPixmap(glyphs::iconByName(failed ? QStringLiteral("error") : QStringLiteral("schedule"), QColor(failed ? 0xc42b1c : 0xca5010), 16).pixmap(16, 16));
            icon = glyph;
        }
        icon->setObjectName(QStringLiteral("unsyncedState"));
        icon->setProperty("status", int(status));
        // Why the sale is still waiting, in the words its last attempt left.
        const QString reason = failureReasonText(s, state.syncReasons.value(localId));
        icon->setToolTip(reason);
        row->setToolTip(reason);
        h->addWidget(icon);
        // A missing contact name and an empty one are treated alike, and both show the walk-in
        // text.
        const QString customer =
            sale.contactName && !sale.contactName->isEmpty() ? *sale.contactName : s.sellDetails_customer_walkIn();
        auto* title = new QLabel(sale.invoiceNo.value_or(QString()) + QStringLiteral(" - ") + customer, row);
        title->setObjectName(QStringLiteral("unsyncedTitle"));
        h->addWidget(title, 1);
        auto* amount = new QLabel(money_.format(sale.finalTotal), row);
        amount->setObjectName(QStringLiteral("unsyncedAmount"));
        h->addWidget(amount);
        const bool busy = status == SyncStatus::syncing;
        if (status == SyncStatus::failed) {
            auto* retryButton = new QToolButton(row);
            retryButton->setObjectName(QStringLiteral("unsyncedRetry"));
            retryButton->setToolTip(s.unsyncedSells_tooltip_retry());
            retryButton->setIcon(glyphs::iconByName(QStringLiteral("sync"), QColor(0xca5010), 16));
            retryButton->setEnabled(!busy);
            // The handler keeps the id alone, because the row and the state's list item can be
            // replaced before the click comes.
            connect(retryButton, &QToolButton::clicked, this, [this, localId] { calls_.start(retry(localId)); });
            h->addWidget(retryButton);
        }
        auto* deleteButton = new QToolButton(row);
        deleteButton->setObjectName(QStringLiteral("unsyncedDelete"));
        deleteButton->setToolTip(s.unsyncedSells_tooltip_deleteLocal());
        deleteButton->setIcon(glyphs::iconByName(QStringLiteral("delete"), QColor(0xc42b1c), 16));
        // Locked while the sale is syncing, so that it cannot be deleted with this button in the
        // middle of the attempt.
        deleteButton->setEnabled(!busy);
        connect(deleteButton, &QToolButton::clicked, this, [this, localId] { calls_.start(remove(localId)); });
        h->addWidget(deleteButton);
        rows_->addWidget(row);
    }
    // The stretch takes the spare height, so a few rows stay together at the top instead of
    // spreading over the page.
    rows_->addStretch(1);
    body_->setCurrentIndex(2);
}

QCoro::Task<void> UnsyncedSellsListViewDesktop::retry(qint64 localId)
{
    const S& s = S::of(this);
    // Marking the sale first replaces the failed state in the store, so the next drawing shows a
    // ring and no retry button.
    container_.read(unsyncedSellsProvider).updateSyncStatus(localId, SyncStatus::syncing);
    // Started and not awaited: retry() ends at once, and the outcome reaches the rows later
    // through the store. The call is not told which sale was clicked.
    calls_.start(container_.read(syncServiceProvider).startSync(true));
    notify(QStringLiteral("info"), s.unsyncedSells_retrySyncTitle(), s.unsyncedSells_retrySyncMessage(QString::number(localId)));
    co_return;
}

QCoro::Task<void> UnsyncedSellsListViewDesktop::remove(qint64 localId)
{
    const S& s = S::of(this);
    // The delete button is shown to everyone, so the right is checked here, when the deletion is
    // asked for.
    if (!canDelete()) {
        notify(QStringLiteral("error"), s.common_error(), s.common_accessDenied());
        co_return;
    }
    const UnsyncedSellsState& state = container_.read(unsyncedSellsProvider).state();
    // Used when the sale has no invoice number or is no longer in the state: local id 12 gives
    // "Local-12". The total stays 0 in the second case.
    QString invoice = QStringLiteral("Local-") + QString::number(localId);
    double total = 0;
    for (const SalesListItem& sale : state.sells)
        if (sale.id == -localId) {
            invoice = sale.invoiceNo.value_or(invoice);
            total = sale.finalTotal;
        }
    // Formatted before the question, so the dialog and the log entry carry the same amount.
    const QString amount = money_.format(total);
    // The cashier sees which sale goes, not only its local number.
    const QString text = s.unsyncedSells_confirmDeleteMessage(QString::number(localId)) + QStringLiteral("\n\n")
                         + s.unsyncedSells_confirmDeleteInvoice(invoice) + QLatin1Char('\n')
                         + s.unsyncedSells_confirmDeleteAmount(amount);
    if (!askDelete(s.common_confirmDeletion(), text))
        co_return;
    std::shared_ptr<bool> alive = alive_;
    ProviderContainer* c = &container_;
    try {
        // The stored sale goes before the one in the list. If this call throws,
        // removeSellLocally() is skipped and the row stays, in step with what is stored.
        co_await c->read(sellRepositoryProvider).deleteLocalSellAndQueueEntry(localId);
        logger().info(QStringLiteral("[UnsyncedSells] Deleted local invoice %1 (local id %2), amount %3.")
                          .arg(invoice)
                          .arg(localId)
                          .arg(amount));
        // Goes through the container and not through a member, since the list must lose the sale
        // even if this widget has gone during the await. Only the notice below depends on the
        // widget.
        c->read(unsyncedSellsProvider).removeSellLocally(localId);
        if (*alive)
            notify(QStringLiteral("success"), s.unsyncedSells_deleteSuccessTitle(),
                   s.unsyncedSells_deleteSuccessMessage(QString::number(localId)));
    } catch (const std::exception& e) {
        // The failure is logged whether or not the widget still exists; the information bar needs
        // it alive.
        logger().error(QStringLiteral("Error deleting unsynced sell %1: %2").arg(localId).arg(QString::fromUtf8(e.what())));
        if (*alive)
            notify(QStringLiteral("error"), s.common_error(), s.unsyncedSells_deleteErrorMessage(QString::fromUtf8(e.what())));
    }
}

#include "moc_unsynced_sells_list_view_desktop.cpp"
