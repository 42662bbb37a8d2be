/*
 * Shows the sales as a grid that grows page by page, with search, filters and a page for each
 * sale. The filter and the list live in providers: search and the filter dialog store a new filter
 * and start a fetch, the notifier changes its state, and the listeners set up in the constructor
 * call render(). render() picks what to show and records it in contentKind_, which the reread
 * after a lost connection depends on. Rows already drawn are kept when a page is appended. Tasks
 * are started through calls_, and the first fetch waits until the event loop runs.
 */
#include "features/sells_workflow/views/sells_screen_desktop.h"

#include "core/l10n/interface_locale.h"

#include "core/connectivity/connectivity_service.h"
#include "core/keyboard/force_virtual_keyboard_provider.h"
#include "core/keyboard/virtual_keyboard_util.h"
#include "core/logging/logger.h"
#include "core/navigation/app_navigator.h"
#include "core/theme/contrast.h"
#include "core/theme/glyphs.h"
#include "core/widgets/app_utils.h"
#include "core/widgets/elided_label.h"
#include "core/widgets/empty_state_widget.h"
#include "core/widgets/error_display_widget.h"
#include "core/widgets/progress_ring.h"
#include "core/widgets/virtual_keyboard_focus.h"
#include "features/business_details/providers/business_details_provider.h"
#include "features/business_locations/providers/business_location_providers.h"
#include "features/contacts/providers/contacts_providers.h"
#include "features/permissions_profile/providers/user_auth_profile_provider.h"
#include "features/sells_workflow/providers/paginated_sells_providers.h"
#include "features/sells_workflow/providers/sales_workflow_providers.h"
#include "features/sells_workflow/views/sell_details_screen_desktop.h"
#include "features/sells_workflow/views/sells_filter_dialog_desktop.h"
#include "generated/l10n/s.h"

#include <QAction>
#include <QFrame>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

// Used for the empty head cell and for the sync mark of each row, so the columns to the right line
// up.
constexpr int kSyncColumn = 32;
// Relative widths of invoice, customer, location, payment status and total.
constexpr int kStretch[] = {2, 3, 2, 2, 2};

// Turns a hex colour into style sheet notation: "#D13438" with 0.10 gives "rgba(209,52,56,0.1)".
QString rgba(const QString& hex, double opacity)
{
    const QColor c(hex);
    return QStringLiteral("rgba(%1,%2,%3,%4)").arg(c.red()).arg(c.green()).arg(c.blue()).arg(opacity);
}

QLabel* chipLabel(const SellsScreenDesktop::Chip& chip, QWidget* parent)
{
    auto* label = new QLabel(chip.text, parent);
    label->setObjectName(QStringLiteral("paymentChip"));
    label->setToolTip(chip.text);
    label->setAlignment(Qt::AlignCenter);
    // Text and background both come from the adjusted colour, not from chip.color, so the tint
    // follows the text when the theme needs a lighter one.
    const QString color = SellsScreenDesktop::chipTextColour(chip, parent->palette()).name();
    label->setStyleSheet(QStringLiteral("QLabel { color: %1; background: %2; border-radius: 12px; padding: 3px 10px; "
                                        "font-weight: 600; }")
                             .arg(color, rgba(color, 0.10)));
    return label;
}

// One cell of the grid, cut with an ellipsis; "-" when there is no text.
ElidedLabel* cell(const std::optional<QString>& text, QWidget* parent, Qt::Alignment align = Qt::AlignLeading | Qt::AlignVCenter)
{
    auto* label = new ElidedLabel(text && !text->isEmpty() ? *text : QStringLiteral("-"), parent);
    label->setAlignment(align);
    return label;
}

// Takes a widget off the screen now and frees it later: it may be the sender
// of the signal being handled (the retry button of an error view).
void discardPanel(QWidget* w)
{
    w->hide();
    // Detaching at once matters as much as hiding: emptyText() and errorText() search the children
    // of body_ and would otherwise still find the old panel until the event loop deletes it.
    w->setParent(nullptr);
    w->deleteLater();
}

} // namespace

// Maps a payment status to its text and colour. An empty colour means neutral, and
// chipTextColour() turns it into grey.
SellsScreenDesktop::Chip SellsScreenDesktop::paymentChipOf(const std::optional<QString>& paymentStatus, const S& s)
{
    if (!paymentStatus)
        return {s.paymentStatus_unknown(), QString()};
    // Compared in lower case, so "Paid" and "paid" give the same chip.
    const QString key = paymentStatus->toLower();
    if (key == QLatin1String("paid"))
        return {s.salesScreens_paid(), QStringLiteral("#107C10")};
    if (key == QLatin1String("partial"))
        return {s.salesScreens_partial(), QStringLiteral("#F7630C")};
    if (key == QLatin1String("due"))
        return {s.paymentStatus_due(), QStringLiteral("#D13438")};
    if (key == QLatin1String("overdue"))
        return {s.paymentStatus_overdue(), QStringLiteral("#D13438")};
    // A status not listed above is shown as it was received, in the neutral colour.
    return {*paymentStatus, QString()};
}

QColor SellsScreenDesktop::chipTextColour(const Chip& chip, const QPalette& palette)
{
    // The status colours are chosen for the light theme: on the dark one they
    // are lightened until they read on the row.
    const QColor colour(chip.color.isEmpty() ? QStringLiteral("#8A8F98") : chip.color);
    // The neutral grey is put in before the contrast step, so it is adapted to the theme like the
    // status colours.
    return readableOn(colour, palette.color(QPalette::Base));
}

SellsScreenDesktop::Chip SellsScreenDesktop::syncChipOf(SyncStatus status, const S& s)
{
    // There is no default branch: idle and offline leave the switch and share the idle chip below,
    // as would any status added later.
    switch (status) {
    case SyncStatus::syncing: return {s.sellsListItem_sync_syncing(), QString()};
    case SyncStatus::failed: return {s.sellsListItem_sync_failed(), QStringLiteral("#D13438")};
    case SyncStatus::success: return {s.sellsListItem_sync_success(), QStringLiteral("#107C10")};
    case SyncStatus::idle:
    case SyncStatus::offline: break;
    }
    return {s.sellsListItem_sync_idle(), QString()};
}

// One of the three is enough: the role or either permission. The comparison is case sensitive, so
// a role "admin" does not pass as "Admin".
bool SellsScreenDesktop::canSee(const QJsonObject& profile)
{
    const QStringList roles = user_auth_profile::texts(profile, user_auth_profile::kRoles);
    const QStringList permissions = user_auth_profile::texts(profile, user_auth_profile::kPermissions);
    return roles.contains(QStringLiteral("Admin")) || permissions.contains(QStringLiteral("sell.view"))
           || permissions.contains(QStringLiteral("direct_sell.access"));
}

// The order matters: build() first, because the listeners end in render(), which writes to the
// widgets; then the listeners; then the first fetch, put off by a zero timer.
SellsScreenDesktop::SellsScreenDesktop(ProviderContainer& container, QWidget* parent)
    : QWidget(parent), container_(container)
{
    setObjectName(QStringLiteral("sellsScreen"));
    build();
    // A single shot that each change of the search text restarts, so typing "inv" quickly leads to
    // one search after the pause, not three.
    searchTimer_.setSingleShot(true);
    searchTimer_.setInterval(kSearchDelayMs);
    connect(&searchTimer_, &QTimer::timeout, this, &SellsScreenDesktop::searchNow);

    // The locations and customers are loaded while the screen is open, for the filter dialog.
    container_.keepAlive(businessLocationsProvider, this);
    container_.keepAlive(customerListProvider, this);
    container_.keepAlive(sellsFilterProvider, this);
    // Remembers the notifier of the last call inside the mutable lambda. It is empty on the first
    // call, so the first notifier does not count as a replacement.
    QPointer<PaginatedSellsNotifier> seen;
    container_.listen<PaginatedSellsNotifier>(paginatedSellsProvider, this, [this, seen](PaginatedSellsNotifier& n) mutable {
        // A new list (the old one was invalidated, after a return reached the
        // server) starts over at page 1 once the screen has started.
        const bool replaced = seen && seen.data() != &n;
        seen = &n;
        // Before started_ is set no fetch is made here, since the zero timer at the end of the
        // constructor does the first one.
        if (replaced && started_) {
            const SellFilter filter = container_.read(sellsFilterProvider).state();
            calls_.start(n.fetchInitial(filter));
        }
        render();
    }, true);
    // The profile decides whether the list may be seen and the business details whether the grid
    // can be drawn, so a change of either draws the screen again.
    container_.listen<UserAuthProfileNotifier>(userAuthProfileProvider, this, [this](UserAuthProfileNotifier&) { render(); }, true);
    container_.listen<BusinessDetailsNotifier>(businessDetailsProvider, this, [this](BusinessDetailsNotifier&) { render(); }, true);

    // A list that failed in a flap, or fell back to the sales kept here,
    // reads again once the server is back (the hook every list shares); a
    // read still running then is judged when it has been drawn.
    ReadAgainOnReturn* readAgain = readAgainWhenConnectionReturns(
        container_, this,
        [this] {
            // Says whether what is on screen is worth reading again: an error, or rows or an empty
            // list that came from the local store. Loading and access denied do not count.
            return started_ && (contentKind_ == QLatin1String("error")
                                || ((contentKind_ == QLatin1String("rows") || contentKind_ == QLatin1String("empty"))
                                    && state().fromLocalStore));
        },
        [this] { return state().isLoading; }, [this] { refresh(); });
    // rendered is sent after contentKind_ has been set, so the predicate above judges the new
    // content. While a read is running nothing is reported.
    connect(this, &SellsScreenDesktop::rendered, readAgain, [this, readAgain] {
        if (!state().isLoading)
            readAgain->readEnded();
    });

    // The first page after the first frame.
    QTimer::singleShot(0, this, [this] {
        // The timer has this screen as its context, so it does not fire once the screen is
        // deleted.
        started_ = true;
        refresh();
    });
}

SellsScreenDesktop::~SellsScreenDesktop() = default;

// Looked up on each call rather than kept in a member, because the container may replace the
// notifier; a stored reference would then point to the old one.
PaginatedSellsNotifier& SellsScreenDesktop::notifier() const { return container_.read(paginatedSellsProvider); }
const PaginatedSellsState& SellsScreenDesktop::state() const { return notifier().state(); }
const SellFilter& SellsScreenDesktop::filter() const { return container_.read(sellsFilterProvider).state(); }

// Creates the widgets that last as long as the screen; render() later fills, shows or hides them.
void SellsScreenDesktop::build()
{
    const S& s = S::of(this);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 12, 0, 12);
    column->setSpacing(12);

    auto* header = new QHBoxLayout();
    header->setContentsMargins(24, 0, 24, 0);
    title_ = new QLabel(s.sells_listTitle(), this);
    title_->setProperty("role", "title");
    header->addWidget(title_);
    header->addStretch(1);
    // One widget around the search box and the two buttons, so renderAccess() can hide them
    // together.
    commands_ = new QWidget(this);
    auto* commands = new QHBoxLayout(commands_);
    commands->setContentsMargins(0, 0, 0, 0);
    search_ = new QLineEdit(commands_);
    search_->setObjectName(QStringLiteral("sellsSearchBox"));
    search_->setFixedWidth(240);
    search_->setPlaceholderText(s.sells_searchPlaceholder());
    search_->setToolTip(s.sells_searchTooltip());
    search_->setClearButtonEnabled(true);
    search_->addAction(glyphs::icon(u'\uE721', palette().color(QPalette::PlaceholderText), 16), QLineEdit::LeadingPosition);
    commands->addWidget(search_);
    filters_ = new QPushButton(s.sells_filtersButton(), commands_);
    filters_->setObjectName(QStringLiteral("sellsFiltersButton"));
    filters_->setIcon(glyphs::iconByName(QStringLiteral("filter_list"), palette().color(QPalette::ButtonText), 16));
    commands->addWidget(filters_);
    refresh_ = new QPushButton(s.common_refresh(), commands_);
    refresh_->setObjectName(QStringLiteral("sellsRefreshButton"));
    refresh_->setIcon(glyphs::iconByName(QStringLiteral("refresh"), palette().color(QPalette::ButtonText), 16));
    commands->addWidget(refresh_);
    header->addWidget(commands_);
    column->addLayout(header);

    pages_ = new QStackedWidget(this);
    message_ = new QLabel(pages_);
    message_->setAlignment(Qt::AlignCenter);
    message_->setWordWrap(true);
    // The message must be added first and the card second: render() switches to the card by index
    // 1.
    pages_->addWidget(message_);

    auto* cardHost = new QWidget(pages_);
    auto* cardColumn = new QVBoxLayout(cardHost);
    cardColumn->setContentsMargins(24, 0, 24, 0);
    card_ = new QFrame(cardHost);
    card_->setObjectName(QStringLiteral("sellsCard"));
    card_->setProperty("card", true);
    auto* inCard = new QVBoxLayout(card_);
    inCard->setContentsMargins(0, 0, 0, 0);
    inCard->setSpacing(0);
    header_ = new QWidget(card_);
    auto* headRow = new QHBoxLayout(header_);
    headRow->setContentsMargins(12, 10, 12, 10);
    // An empty cell that keeps the place of the sync mark, which has no heading.
    auto* syncHead = new QWidget(header_);
    syncHead->setFixedWidth(kSyncColumn);
    headRow->addWidget(syncHead);
    const QString heads[] = {s.sells_gridHeader_invoiceNo(), s.sells_gridHeader_customer(), s.sells_gridHeader_location(),
                             s.sells_gridHeader_paymentStatus(), s.sells_gridHeader_total()};
    // heads and kStretch are read with the same index, and rowOf() uses the same stretches. The
    // alignments match the cells too: the payment chip (3) is centred and the total (4) is
    // trailing.
    for (int i = 0; i < 5; ++i) {
        auto* h = new ElidedLabel(heads[i], header_);
        h->setAlignment(i == 3 ? Qt::AlignCenter : i == 4 ? (Qt::AlignTrailing | Qt::AlignVCenter) : (Qt::AlignLeading | Qt::AlignVCenter));
        QFont f = h->font();
        f.setWeight(QFont::DemiBold);
        h->setFont(f);
        headRow->addWidget(h, kStretch[i]);
    }
    inCard->addWidget(header_);
    auto* divider = new QFrame(card_);
    divider->setFrameShape(QFrame::HLine);
    divider->setFrameShadow(QFrame::Plain);
    divider->setStyleSheet(QStringLiteral("color: palette(mid);"));
    inCard->addWidget(divider);
    body_ = new QWidget(card_);
    bodyLayout_ = new QVBoxLayout(body_);
    bodyLayout_->setContentsMargins(0, 0, 0, 0);
    // A direct child of body_ that render() spares when it discards the other panels, so the rows
    // and the scroll position can survive a redraw.
    scroll_ = new QScrollArea(body_);
    scroll_->setObjectName(QStringLiteral("sellsGrid"));
    scroll_->setWidgetResizable(true);
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    rowsHost_ = new QWidget(scroll_);
    rowsLayout_ = new QVBoxLayout(rowsHost_);
    rowsLayout_->setContentsMargins(0, 0, 0, 0);
    rowsLayout_->setSpacing(0);
    // This stretch keeps a few rows at the top and must remain the last item: renderRows() inserts
    // at count() - 1, which is the place just before it.
    rowsLayout_->addStretch(1);
    scroll_->setWidget(rowsHost_);
    bodyLayout_->addWidget(scroll_);
    inCard->addWidget(body_, 1);
    cardColumn->addWidget(card_);
    pages_->addWidget(cardHost);
    column->addWidget(pages_, 1);

    // textChanged also reports the clear button and changes from code, so emptying the box leads
    // to a search as well.
    connect(search_, &QLineEdit::textChanged, this, [this] { searchTimer_.start(); });
    connect(filters_, &QPushButton::clicked, this, [this] { calls_.start(openFilters()); });
    connect(refresh_, &QPushButton::clicked, this, &SellsScreenDesktop::refresh);
    connect(scroll_->verticalScrollBar(), &QScrollBar::valueChanged, this, &SellsScreenDesktop::onScrolled);

    ProviderContainer* c = &container_;
    new VirtualKeyboardFocus(this, [c] {
        return keyboardWanted(c->read(isTouchModeProvider).state(), c->read(forceVirtualKeyboardProvider).state());
    });
}

// Reads the list again from its start with the filter in force. The refresh button, the retry
// button of an error and a changed sale all come here.
void SellsScreenDesktop::refresh()
{
    const SellFilter current = filter();
    calls_.start(notifier().fetchInitial(current));
}

void SellsScreenDesktop::searchNow()
{
    const QString text = search_->text().trimmed();
    const SellFilter current = filter();
    // Nothing is fetched when the trimmed text is the term already in force: adding a space after
    // "inv" still gives "inv".
    if (current.searchTerm && *current.searchTerm == text)
        return;
    const SellFilter next = current.withSearch(text);
    // Stored before the fetch, so refresh() and the filter dialog start from the new term.
    container_.read(sellsFilterProvider).set(next);
    calls_.start(notifier().fetchInitial(next));
}

QCoro::Task<void> SellsScreenDesktop::openFilters()
{
    // The screen may be closed while the dialog is open, so the pointer is checked before any
    // member is used after the wait.
    QPointer<SellsScreenDesktop> self(this);
    const SellFilter current = filter();
    const std::optional<SellFilter> chosen = co_await SellsFilterDialogDesktop::ask(this, container_, current);
    // Compared with the filter in force now, not with the copy taken before the wait, because the
    // search timer may have changed it meanwhile. The test of self must come first, since filter()
    // uses this object. An equal filter causes no fetch.
    if (!self || !chosen || *chosen == filter())
        co_return;
    container_.read(sellsFilterProvider).set(*chosen);
    calls_.start(notifier().fetchInitial(*chosen));
}

// Opens the sale as a page of its own, made without a parent and passed to the navigator. The
// signals are connected before the push, so none is missed.
void SellsScreenDesktop::openSale(qint64 saleId)
{
    auto* page = new SellDetailsScreenDesktop(container_, saleId);
    QPointer<SellsScreenDesktop> self(this);
    connect(page, &SellDetailsScreenDesktop::saleDeleted, this, [self] {
        if (!self)
            return;
        const S& s = S::of(self);
        // Shown over the list, because the details page is about to close when it reports the
        // deletion.
        AppUtils::showInfoBar(self, s.sellDetails_deleteSuccessMessage(), InfoBarSeverity::success, s.salesScreens_deleted());
    });
    connect(page, &SellDetailsScreenDesktop::closedWith, this, [self](bool changed) {
        // Closing without a change leaves the list as it is, with its loaded pages and scroll
        // position.
        if (self && changed)
            self->refresh();
    });
    container_.read(appNavigatorProvider).pushWidget(page);
}

// Asks for the next page once the view has passed nine tenths of the scroll range: with a maximum
// of 1000, from 900 on.
void SellsScreenDesktop::onScrolled(int value)
{
    QScrollBar* bar = scroll_->verticalScrollBar();
    // The maximum is 0 when the rows fit without scrolling. Without the first test, 0 >= 0 would
    // hold and a page would be asked for at once.
    if (bar->maximum() > 0 && value >= 0.9 * bar->maximum())
        calls_.start(notifier().fetchMore());
}

QList<QPushButton*> SellsScreenDesktop::rowButtons() const { return rows_; }

// Reads the text from the panel now in the body, and gives an empty string when no such panel is
// shown.
QString SellsScreenDesktop::emptyText() const
{
    const auto* w = body_->findChild<EmptyStateWidget*>();
    return w ? w->messageText() : QString();
}

QString SellsScreenDesktop::errorText() const
{
    const auto* w = body_->findChild<ErrorDisplayWidget*>();
    return w ? w->messageText() : QString();
}

// The common end of the three states in which the list may not be shown: without the commands the
// user can neither search nor refresh. The callers set the text of message_.
void SellsScreenDesktop::renderAccess()
{
    commands_->hide();
    pages_->setCurrentWidget(message_);
}

// Goes through the conditions in order: profile, permission, business details, list. The first
// that fails decides the content and ends the call. Each path sets contentKind_ before it sends
// rendered, because listeners of that signal read it.
void SellsScreenDesktop::render()
{
    const S& s = S::of(this);
    const auto& profile = container_.read(userAuthProfileProvider).state();
    // Counts as loading only while there is no value, so reloading a known profile does not blank
    // the screen.
    if (!profile.hasValue() && profile.isLoading()) {
        contentKind_ = QStringLiteral("profileLoading");
        message_->setText(QString());
        renderAccess();
        Q_EMIT rendered();
        return;
    }
    if (!profile.hasValue()) {
        contentKind_ = QStringLiteral("profileError");
        message_->setText(S::of(this).error_loading_permissions(profile.error()));
        renderAccess();
        Q_EMIT rendered();
        return;
    }
    if (!canSee(profile.value())) {
        contentKind_ = QStringLiteral("denied");
        message_->setText(s.common_accessDenied());
        renderAccess();
        Q_EMIT rendered();
        return;
    }
    // Undoes renderAccess(), since the profile may have arrived or changed after an earlier call.
    commands_->show();
    pages_->setCurrentIndex(1);

    // Everything but the grid of rows is built anew; the rows are kept and appended to.
    for (QWidget* w : body_->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (w != scroll_)
            discardPanel(w);
    // Puts a panel in place of the grid. The scroll area is hidden, not deleted, and is shown
    // again when there are rows.
    auto showInBody = [this](QWidget* w) {
        scroll_->hide();
        bodyLayout_->addWidget(w, 1);
    };
    auto retry = [this] { refresh(); };

    const auto& business = container_.read(businessDetailsProvider).state();
    header_->setVisible(business.hasValue());
    // Without business details no rows are drawn, even if the sales are already there.
    if (!business.hasValue()) {
        if (business.hasError()) {
            contentKind_ = QStringLiteral("error");
            showInBody(new ErrorDisplayWidget(business.error(), retry, std::nullopt, body_));
        } else {
            contentKind_ = QStringLiteral("loading");
            auto* ring = new QWidget(body_);
            auto* l = new QVBoxLayout(ring);
            l->addWidget(new ProgressRing(ring, 32), 0, Qt::AlignCenter);
            showInBody(ring);
        }
        Q_EMIT rendered();
        return;
    }

    const PaginatedSellsState& state = notifier().state();
    if (state.sells.isEmpty()) {
        // The buttons, rows_ and shownIds_ are dropped together; ids left behind would make
        // renderRows() take the next list for an appended page.
        for (QPushButton* b : std::as_const(rows_))
            discardPanel(b);
        rows_.clear();
        shownIds_.clear();
        // Loading is tested before the error, so a retry shows the ring instead of the old
        // message. "Empty" is what remains when the read has ended without an error.
        if (state.isLoading) {
            contentKind_ = QStringLiteral("loading");
            auto* ring = new QWidget(body_);
            auto* l = new QVBoxLayout(ring);
            l->addWidget(new ProgressRing(ring, 32), 0, Qt::AlignCenter);
            showInBody(ring);
        } else if (state.error) {
            contentKind_ = QStringLiteral("error");
            showInBody(new ErrorDisplayWidget(*state.error, retry, std::nullopt, body_));
        } else {
            contentKind_ = QStringLiteral("empty");
            // An active filter gets its own text, so the user can tell "nothing matches" from "no
            // sales yet".
            const QString text = state.currentFilter.isActive() ? s.sells_emptyWithFilters() : s.sells_emptyGeneral();
            showInBody(new EmptyStateWidget(text, glyphs::icon(u'\uE7BF', palette().color(QPalette::Highlight), 32), nullptr, body_));
        }
        Q_EMIT rendered();
        return;
    }
    contentKind_ = QStringLiteral("rows");
    scroll_->show();
    renderRows(state);
    Q_EMIT rendered();
}

// Brings the grid in line with the list while creating as few rows as it can. rows_ and shownIds_
// run in parallel, both in the order of the list.
void SellsScreenDesktop::renderRows(const PaginatedSellsState& state)
{
    // Appended pages keep the rows already shown; anything else draws them anew.
    bool appended = shownIds_.size() <= state.sells.size();
    // The shown ids must be the beginning of the new list. Shown 5, 4 and new 5, 4, 3 is an
    // appended page and adds one row; new 9, 5, 4 differs at the first place, so the rows are
    // drawn anew.
    for (qsizetype i = 0; appended && i < shownIds_.size(); ++i)
        appended = state.sells.at(i).id == shownIds_.at(i);
    if (!appended) {
        for (QPushButton* b : std::as_const(rows_))
            discardPanel(b);
        rows_.clear();
        shownIds_.clear();
    }
    // The count only: a row's customer is nobody's business in the log.
    if (shownIds_.size() < state.sells.size())
        logger().info(QStringLiteral("[SellsScreen] Displaying %1 sells (%2 in the list).")
                          .arg(state.sells.size() - shownIds_.size())
                          .arg(state.sells.size()));
    // Starts after the rows already shown, or at 0 when they were just discarded.
    for (qsizetype i = shownIds_.size(); i < state.sells.size(); ++i) {
        const SalesListItem& item = state.sells.at(i);
        QPushButton* row = rowOf(item, state);
        // Just before the closing stretch. If the loading ring is there, the new row lands behind
        // it, and the last branch below puts that right.
        rowsLayout_->insertWidget(rowsLayout_->count() - 1, row);
        rows_.append(row);
        shownIds_.append(item.id);
    }
    // The ring is made once per load; moreRow_ tells whether it is there.
    if (state.isLoading && !moreRow_) {
        moreRow_ = new QWidget(rowsHost_);
        moreRow_->setObjectName(QStringLiteral("loadingMore"));
        auto* l = new QHBoxLayout(moreRow_);
        l->addWidget(new ProgressRing(moreRow_, 16), 0, Qt::AlignCenter);
        rowsLayout_->insertWidget(rowsLayout_->count() - 1, moreRow_);
    } else if (!state.isLoading && moreRow_) {
        discardPanel(moreRow_);
        // The widget is deleted later by the event loop, so the pointer must be cleared now, or
        // the next load would reuse a deleted widget.
        moreRow_ = nullptr;
    } else if (moreRow_) {
        // Keep the ring after the rows just added.
        rowsLayout_->removeWidget(moreRow_);
        // With two old rows and one new one the layout reads row, row, ring, row, stretch; taking
        // the ring out and inserting it again before the stretch gives row, row, row, ring,
        // stretch.
        rowsLayout_->insertWidget(rowsLayout_->count() - 1, moreRow_);
    }
}

// Builds one row as a flat button with a layout inside, so the whole row can be clicked. The
// margins and stretches repeat those of the header built in build().
QPushButton* SellsScreenDesktop::rowOf(const SalesListItem& item, const PaginatedSellsState& state)
{
    const S& s = S::of(this);
    auto* row = new QPushButton(rowsHost_);
    row->setObjectName(QStringLiteral("sellRow"));
    row->setProperty("saleId", item.id);
    row->setFlat(true);
    row->setCursor(Qt::PointingHandCursor);
    // The style sheet's height wins over setMinimumHeight: the row asks for
    // the room of its two text lines there, or the date line is cut off.
    const int lines = 2 * QFontMetrics(font()).height() + 2 + 16;
    // The 2 is the spacing between the two text lines and the 16 the upper and lower margin of 8
    // each. With a font 20 pixels high, 40 + 2 + 16 = 58 and the minimum of 64 wins; with 30
    // pixels it is 78.
    row->setStyleSheet(QStringLiteral("QPushButton#sellRow { text-align: left; border: none; border-bottom: 1px solid palette(midlight); "
                                      "border-radius: 0; background: transparent; padding: 0; min-height: %1px; } "
                                      "QPushButton#sellRow:hover { background: palette(alternate-base); }")
                           .arg(std::max(64, lines)));
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(12, 8, 12, 8);

    const Chip sync = syncChipOf(state.statusOf(item.id), s);
    auto* mark = new QLabel(row);
    mark->setObjectName(QStringLiteral("syncMark"));
    mark->setFixedWidth(kSyncColumn);
    mark->setToolTip(sync.text);
    const SyncStatus status = state.statusOf(item.id);
    // A running sync gets a moving ring, placed by hand because the label has no layout; the other
    // states get a still icon.
    if (status == SyncStatus::syncing) {
        auto* ring = new ProgressRing(mark, 16);
        ring->move(0, 0);
    } else {
        const char16_t glyph = status == SyncStatus::failed ? u'\uE783' : status == SyncStatus::success ? u'\uE73E' : u'\uE917';
        // Idle and offline have no colour of their own and take the muted one of the palette, so
        // they follow the theme.
        const QColor color = sync.color.isEmpty() ? palette().color(QPalette::PlaceholderText) : QColor(sync.color);
        mark->setPixmap(glyphs::icon(glyph, color, 16).pixmap(16, 16));
    }
    layout->addWidget(mark);

    auto* invoice = new QWidget(row);
    auto* invoiceColumn = new QVBoxLayout(invoice);
    invoiceColumn->setContentsMargins(0, 0, 0, 0);
    invoiceColumn->setSpacing(2);
    auto* firstLine = new QHBoxLayout();
    firstLine->setSpacing(6);
    // The number takes the spare width of its line and is cut with an ellipsis, while a draft
    // badge beside it keeps its own size.
    auto* number = cell(item.invoiceNo, invoice);
    number->setObjectName(QStringLiteral("sellInvoiceNo"));
    QFont bold = number->font();
    bold.setWeight(QFont::DemiBold);
    number->setFont(bold);
    firstLine->addWidget(number, 1);
    if (item.status && item.status->toLower() == QLatin1String("draft")) {
        auto* badge = new QLabel(S::of(this).pos_editingKindDraft(), invoice);
        badge->setObjectName(QStringLiteral("draftBadge"));
        badge->setStyleSheet(QStringLiteral("QLabel { color: #F7630C; background: %1; border: 0.5px solid %2; border-radius: 4px; "
                                            "padding: 1px 5px; font-size: 10pt; font-weight: 600; }")
                                 .arg(rgba(QStringLiteral("#F7630C"), 0.12), rgba(QStringLiteral("#F7630C"), 0.40)));
        firstLine->addWidget(badge);
    }
    invoiceColumn->addLayout(firstLine);
    // "MM" is the month and "mm" the minutes: 5 March 2024, 14:05, reads "05/03/2024 02:05 PM" in
    // an English locale. Without a date the cell shows "-".
    const std::optional<QString> date = item.transactionDate
        ? std::optional<QString>(l10n::interfaceLocale(QLocale()).toString(*item.transactionDate, QStringLiteral("dd/MM/yyyy hh:mm AP")))
        : std::nullopt;
    auto* dateLabel = cell(date, invoice);
    dateLabel->setObjectName(QStringLiteral("sellDate"));
    // Disabled just for the muted colour.
    dateLabel->setEnabled(false);
    invoiceColumn->addWidget(dateLabel);
    layout->addWidget(invoice, kStretch[0]);
    layout->addWidget(cell(item.contactName, row), kStretch[1]);
    layout->addWidget(cell(item.locationName, row), kStretch[2]);
    // The host fills the column so that the chip inside can be centred at its natural size; placed
    // in the row directly, its background would stretch over the column.
    auto* chipHost = new QWidget(row);
    auto* chipRow = new QHBoxLayout(chipHost);
    chipRow->setContentsMargins(0, 0, 0, 0);
    chipRow->addWidget(chipLabel(paymentChipOf(item.paymentStatus, s), chipHost), 0, Qt::AlignCenter);
    layout->addWidget(chipHost, kStretch[3]);
    auto* total = new ElidedLabel(salesMoneyFormat(container_).format(item.finalTotal), row);
    total->setObjectName(QStringLiteral("sellTotal"));
    total->setAlignment(Qt::AlignTrailing | Qt::AlignVCenter);
    total->setFont(bold);
    layout->addWidget(total, kStretch[4]);

    // The click handler keeps a copy of the id. item refers to an element of the list in the
    // state, which may have been replaced by the time the row is clicked.
    const qint64 id = item.id;
    connect(row, &QPushButton::clicked, this, [this, id] { openSale(id); });
    return row;
}

#include "moc_sells_screen_desktop.cpp"
