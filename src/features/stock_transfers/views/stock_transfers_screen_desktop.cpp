/*
 * Lists the stock transfers with filters for both locations, the status and the date, and opens
 * the details, the editor and the delete question from its rows. Loading fetches the whole list
 * into items_, and the filters then work on that copy in memory, so changing one redraws without
 * asking the server. The list loads again after an accepted edit, a closed details page or a
 * deletion. The status texts and the asked deletion are free functions because the details page
 * uses them too.
 */
#include "features/stock_transfers/views/stock_transfers_screen_desktop.h"

#include "core/l10n/interface_locale.h"

#include "core/l10n/retranslate.h"
#include "generated/phrases.h"
#include "core/list_table/date_range_filter_box.h"
#include "core/logging/logger.h"
#include "core/navigation/app_navigator.h"
#include "core/widgets/app_utils.h"
#include "core/widgets/widget_icons.h"
#include "features/business_details/models/money_format.h"
#include "features/business_details/providers/business_details_provider.h"
#include "features/business_locations/providers/business_location_providers.h"
#include "features/permissions_profile/providers/user_auth_profile_provider.h"
#include "features/stock_transfers/providers/stock_transfer_providers.h"
#include "features/stock_transfers/repositories/stock_transfer_repository.h"
#include "features/stock_transfers/views/create_stock_transfer_dialog_desktop.h"
#include "features/stock_transfers/views/stock_transfer_details_screen_desktop.h"
#include "generated/l10n/s.h"

#include <QComboBox>
#include <QPointer>
#include <QPushButton>

#include <algorithm>

namespace {
constexpr char16_t kAddGlyph = 0xe145;
constexpr char16_t kViewGlyph = 0xe8f4;
} // namespace

namespace stock_transfer_text {

// Keeps the transfers that pass every filter that is set, newest first. A filter without a value
// lets everything through.
QList<StockTransfer> filtered(const QList<StockTransfer>& all, std::optional<qint64> from, std::optional<qint64> to,
                              std::optional<QString> status, std::optional<std::pair<QDateTime, QDateTime>> range)
{
    QList<StockTransfer> kept;
    for (const StockTransfer& t : all) {
        if (from && t.locationId != *from)
            continue;
        // A transfer without a receiving location cannot match a chosen one and is left out.
        if (to && (!t.transferLocation || t.transferLocation->id != *to))
            continue;
        if (status) {
            // "final" stands for whatever isCompleted() accepts. Any other wanted status must be
            // given in lower case, because the transfer's own is lowered before the two are
            // compared.
            const bool match = *status == QLatin1String("final") ? isCompleted(t.status) : t.status.toLower() == *status;
            if (!match)
                continue;
        }
        if (range) {
            const QDateTime d = t.transactionDate.toLocalTime();
            // The start belongs to the range and the end does not: from 1 May 00:00 to 2 May 00:00
            // keeps a transfer of 1 May 23:59 and drops one of 2 May 00:00.
            if (d < range->first || d >= range->second)
                continue;
        }
        kept.append(t);
    }
    // The stable sort leaves transfers with the same time in the order they came in, so they do
    // not change places between redraws.
    std::stable_sort(kept.begin(), kept.end(), [](const StockTransfer& a, const StockTransfer& b) { return a.transactionDate > b.transactionDate; });
    return kept;
}

} // namespace stock_transfer_text

// Sets up the filters, columns, row actions and callbacks first and calls start() last, when
// everything the list shell may call back into is in place.
StockTransfersScreenDesktop::StockTransfersScreenDesktop(ProviderContainer& container, QWidget* parent)
    : ListShell<StockTransfer>(QStringLiteral("Stock Transfers"),
                               {QStringLiteral("stock_transfers"), QStringLiteral("stock_transfers_hidden_cols")}, parent),
      container_(container)
{
    add_ = new QPushButton(WidgetIcons::glyph(kAddGlyph), QString(), this);
    add_->setProperty("accent", true);
    addHeaderWidget(add_);
    connect(add_, &QPushButton::clicked, this, [this] { calls_.start(openEditor(std::nullopt)); });
    from_ = new QComboBox(this);
    to_ = new QComboBox(this);
    status_ = new QComboBox(this);
    date_ = new DateRangeFilterBox(QStringLiteral("today"), this);
    // The cast gives the braced list one element type; without it the loop would not compile, as
    // the date box has a type of its own.
    for (QComboBox* box : {from_, to_, status_, static_cast<QComboBox*>(date_)})
        box->setFixedWidth(200);
    addFilter(QStringLiteral("Location (From)"), from_);
    addFilter(QStringLiteral("Location (To)"), to_);
    addFilter(QStringLiteral("Status"), status_);
    addFilter(QStringLiteral("Date Range"), date_);
    clear_ = new QPushButton(this);
    addFilterWidget(clear_);
    connect(clear_, &QPushButton::clicked, this, [this] { clearFilters(); });
    // activated comes from a choice by the user, so filling these boxes from code does not redraw
    // the list.
    for (QComboBox* box : {from_, to_, status_})
        connect(box, &QComboBox::activated, this, [this] { render(); });
    connect(date_, &DateRangeFilterBox::rangeChanged, this, [this] { render(); });
    setSearchPlaceholder(QStringLiteral("Search ..."));
    setSearchDelay(0);
    setSort(QStringLiteral("date"), false);

    // The money format is read at each call and not kept, so changed business details show in the
    // next cells that are drawn.
    auto money = [this](double amount) { return MoneyFormat::of(container_.read(businessDetailsProvider).current(), QLocale()).format(amount); };
    auto date = listColumn<StockTransfer>(QStringLiteral("date"), QStringLiteral("Date"), 150, [](const StockTransfer& t) {
        return t.transactionDate.toLocalTime().toString(QStringLiteral("dd/MM/yyyy HH:mm"));
    });
    date.sortKey = QStringLiteral("date");
    // The shown text starts with the day, so as text 02/01/2025 would sort before 15/12/2024. The
    // column therefore sorts by a text made from the time itself.
    date.sortText = [](const StockTransfer& t) { return sortableTime(t.transactionDate); };
    auto shipping = listColumn<StockTransfer>(QStringLiteral("shipping"), QStringLiteral("Shipping Charges"), 150,
                                              [money](const StockTransfer& t) { return money(t.shippingCharges); }, QStringLiteral("shipping"), true);
    shipping.money = true;
    auto total = listColumn<StockTransfer>(QStringLiteral("total"), QStringLiteral("Total Amount"), 150,
                                           [money](const StockTransfer& t) { return money(t.finalTotal); }, QStringLiteral("total"), true);
    total.money = true;
    setColumns({date,
                listColumn<StockTransfer>(QStringLiteral("ref_no"), QStringLiteral("Reference No"), 150,
                                          [](const StockTransfer& t) { return t.refNo.value_or(QString()); }, QStringLiteral("ref_no")),
                listColumn<StockTransfer>(QStringLiteral("from"), QStringLiteral("Location (From)"), 170,
                                          [this](const StockTransfer& t) { return fromName(t); }, QStringLiteral("from")),
                listColumn<StockTransfer>(QStringLiteral("to"), QStringLiteral("Location (To)"), 170,
                                          [this](const StockTransfer& t) { return toName(t); }, QStringLiteral("to")),
                listColumn<StockTransfer>(QStringLiteral("status"), QStringLiteral("Status"), 120,
                                          [this](const StockTransfer& t) { return stockTransferStatusText(this, t.status); },
                                          QStringLiteral("status")),
                shipping, total,
                listColumn<StockTransfer>(QStringLiteral("notes"), QStringLiteral("Additional Notes"), 200,
                                          [](const StockTransfer& t) {
                                              // A transfer kept only here is listed without its notes.
                                              return t.id < 0 ? QString() : t.additionalNotes.value_or(QString());
                                          })});
    // Whether the transfer is completed is settled when the actions of its row are built, while
    // the permissions are asked when a condition is called. Edit needs both, Delete only its
    // permission, and View has no condition.
    setRowActions(
        [this](const StockTransfer& t) {
            using Action = ListRowAction<StockTransfer>;
            const bool completed = stock_transfer_text::isCompleted(t.status);
            return std::vector<Action>{
                {QStringLiteral("View"), kViewGlyph, {}, [this](const StockTransfer& x) { open(x); }},
                {QStringLiteral("Edit"), glyphs::kEdit, [this, completed] { return !completed && can(QStringLiteral("purchase.update")); },
                 [this](const StockTransfer& x) { calls_.start(openEditor(x)); }},
                {QStringLiteral("Delete"), glyphs::kDelete, [this] { return can(QStringLiteral("purchase.delete")); },
                 [this](const StockTransfer& x) { calls_.start(remove(x)); }, true}};
        },
        200);
    setOnRowDoubleTap([this](const StockTransfer& t) { open(t); });
    // The requested page is ignored, because load() brings the whole list and the filters need all
    // of it.
    setPageRequester([this](ListRequest) -> QCoro::Task<void> { co_await load(); });
    stock_lists::follow(container_, this,
                        {.rerender = [this] { render(); },
                         .locationsChanged = [this] { fillLocations(); },
                         .reload = [this](bool) { calls_.start(load()); },
                         .known = [this] { return loaded_ || error_.has_value(); }});
    // Sets every text that depends on the language. It runs once now and again on each language
    // change, which is why it empties the status box before filling it.
    auto retranslate = [this] {
        const S& s = S::of(this);
        status_->clear();
        // "All" carries no data, and shownItems() and activeFilters() take an entry without valid
        // data as no filter.
        status_->addItem(l10n::tr(this, QStringLiteral("All")));
        status_->addItem(s.stockScreens_pending(), QStringLiteral("pending"));
        status_->addItem(s.stockTransfer_status_inTransit(), QStringLiteral("in_transit"));
        // The data is "final" and not "completed", because that is the word filtered() hands to
        // isCompleted().
        status_->addItem(s.stockTransfer_status_completed(), QStringLiteral("final"));
        date_->retranslate();
        add_->setText(s.common_add());
        fillLocations();
        render();
    };
    retranslate();
    l10n::onLanguageChange(this, retranslate);
    // The filters in sight: the list opens filtered to today, and the date
    // range that hides the older records is there to be seen.
    filtersButton()->setChecked(true);
    start();
}

// Takes the language from the widget and leaves the wording to the overload below.
QString stockTransferStatusText(const QWidget* widget, const QString& status)
{
    return stockTransferStatusText(S::of(widget), status);
}

// Gives the translated name of a known status whatever its case. An unknown one, such as
// "Cancelled", comes back exactly as it was passed in.
QString stockTransferStatusText(const S& s, const QString& status)
{
    const QString word = status.toLower();
    if (stock_transfer_text::isCompleted(word))
        return s.stockTransfer_status_completed();
    if (word == QLatin1String("in_transit"))
        return s.stockTransfer_status_inTransit();
    if (word == QLatin1String("pending"))
        return s.stockScreens_pending();
    return status;
}

// Asks the user, deletes through the repository and tells how it ended. The answer is true only if
// the transfer was removed and the page still exists, so a caller may go on using its page after
// true. The transfer is taken by value because the caller's own copy may change or vanish during
// the wait.
QCoro::Task<bool> deleteStockTransferAsked(QWidget* page, ProviderContainer& container, StockTransfer transfer)
{
    QPointer<QWidget> self(page);
    // A transfer without a reference number is named by its id, for example "ID -3".
    const QString reference = transfer.refNo && !transfer.refNo->isEmpty() ? *transfer.refNo : QStringLiteral("ID %1").arg(transfer.id);
    // The removal runs inside confirmRemoval(), which answers just yes or no. This shared value
    // carries the repository's result out of it, to tell a deletion queued for the server from one
    // made here.
    auto done = std::make_shared<StockTransferRepository::Deleted>(StockTransferRepository::Deleted::removedHere);
    ProviderContainer* from = &container;
    std::function<QCoro::Task<void>()> removal = [from, transfer, done]() -> QCoro::Task<void> {
        *done = co_await from->read(stockTransferRepositoryProvider).deleteStockTransfer(transfer);
    };
    const QString question = S::of(page).stockTransfer_confirmDeleteMessage(reference);
    const bool removed = co_await stock_lists::confirmRemoval(page, question, removal);
    if (!self || !removed)
        co_return false;
    // The texts are fetched anew after the wait, as the language may have changed meanwhile.
    const S& now = S::of(page);
    // Shown on the window and not on the page, because the details page closes itself as soon as
    // this returns true.
    AppUtils::showInfoBar(page->window(),
                          *done == StockTransferRepository::Deleted::queuedForServer ? now.stockTransfer_deleteQueued()
                                                                                      : now.stockTransfer_deletedHere(),
                          InfoBarSeverity::success, now.common_success());
    co_return true;
}

// Refills both location boxes and the map of names by id. The map is emptied once before the loop,
// since both calls write to it.
void StockTransfersScreenDesktop::fillLocations()
{
    locationNames_.clear();
    for (QComboBox* box : {from_, to_})
        stock_lists::fillLocations(box, container_, &locationNames_);
}

// Uses the name that came with the transfer, else the one known for its location id. An id that is
// not known gives an empty text.
QString StockTransfersScreenDesktop::fromName(const StockTransfer& t) const
{
    if (t.location && !t.location->name.isEmpty())
        return t.location->name;
    return locationNames_.value(t.locationId);
}

// Works like fromName(), but the id itself comes from the receiving location, so without that
// record the cell stays empty.
QString StockTransfersScreenDesktop::toName(const StockTransfer& t) const
{
    if (!t.transferLocation)
        return {};
    return t.transferLocation->name.isEmpty() ? locationNames_.value(t.transferLocation->id) : t.transferLocation->name;
}

// Counts the filters that narrow the list, for the number on the Clear button. The date counts
// unless it is "all", so the list opens with 1 for today, and choosing a sending location makes it
// 2.
int StockTransfersScreenDesktop::activeFilters() const
{
    return (from_->currentData().isValid() ? 1 : 0) + (to_->currentData().isValid() ? 1 : 0) + (status_->currentData().isValid() ? 1 : 0)
           + (date_->preset() != QLatin1String("all") ? 1 : 0);
}

void StockTransfersScreenDesktop::clearFilters()
{
    from_->setCurrentIndex(0);
    to_->setCurrentIndex(0);
    status_->setCurrentIndex(0);
    // Clearing goes to "all" and not back to the "today" the list opens with, so the older
    // transfers come into view.
    date_->setPreset(QStringLiteral("all"));
}

// Translates the state of the filter boxes into the optional values filtered() expects; a box on
// an entry without data becomes an empty optional.
QList<StockTransfer> StockTransfersScreenDesktop::shownItems() const
{
    auto idOf = [](QComboBox* box) { return box->currentData().isValid() ? std::optional<qint64>(box->currentData().toLongLong()) : std::nullopt; };
    std::optional<QString> status;
    if (status_->currentData().isValid())
        status = status_->currentData().toString();
    std::optional<std::pair<QDateTime, QDateTime>> range;
    if (const auto r = date_->range())
        range = std::pair{r->from, r->to};
    return stock_transfer_text::filtered(items_, idOf(from_), idOf(to_), status, range);
}

// Redraws from what is in memory: the Add button by permission, the count on Clear, then the rows.
// It is called for each change of filter, language or loaded data and does not load anything
// itself.
void StockTransfersScreenDesktop::render()
{
    add_->setVisible(can(QStringLiteral("purchase.create")));
    clear_->setText(l10n::tr(this, QStringLiteral("Clear")) + QStringLiteral(" (%1)").arg(activeFilters()));
    // While there is something to show in place of rows, such as the missing permission to view,
    // the rows are left alone.
    if (!showBeforeRows(stock_lists::beforeRows(container_, loaded_, error_, S::of(this).stockTransfer_noViewPermission())))
        return;
    const QList<StockTransfer> shown = shownItems();
    showAllRows(std::vector<StockTransfer>(shown.cbegin(), shown.cend()), offline_);
}

// Fetches the list and redraws. The result is kept in locals until the wait is over, so a failed
// or abandoned load leaves the shown transfers untouched.
QCoro::Task<void> StockTransfersScreenDesktop::load()
{
    QPointer<StockTransfersScreenDesktop> self(this);
    StockTransferRepository* repository = &container_.read(stockTransferRepositoryProvider);
    QString failure;
    StockTransferRepository::Listing listing;
    try {
        // Every page of the server's list (the filters work on the whole list).
        listing = co_await repository->getAllStockTransfers();
    } catch (const std::exception& e) {
        failure = QString::fromUtf8(e.what());
    }
    // The screen may have been destroyed during the wait, so its members are out of bounds until
    // this check.
    if (!self)
        co_return;
    // A success replaces the list and clears an earlier error. A failure is kept in error_ only if
    // no list was ever loaded; otherwise the old rows stay and a bar tells the reason.
    if (failure.isEmpty()) {
        items_ = std::move(listing.transfers);
        offline_ = listing.offline;
        loaded_ = true;
        error_.reset();
    } else if (loaded_) {
        // A list on show stays; the failure is said above it.
        AppUtils::showInfoBar(this, S::of(this).pos_refreshDataFailed(failure), InfoBarSeverity::error,
                              S::of(this).common_error());
    } else {
        error_ = failure;
    }
    render();
    // The list can arrive with a part missing. What came is already drawn by now, and the warning
    // tells why it is not complete.
    if (failure.isEmpty() && listing.incomplete)
        AppUtils::showInfoBar(this, S::of(this).pos_refreshDataFailed(*listing.incomplete), InfoBarSeverity::warning,
                              S::of(this).common_error());
}

// Opens the details page with the permissions as they are now; the page keeps them as plain flags.
void StockTransfersScreenDesktop::open(const StockTransfer& transfer)
{
    auto* page = new StockTransferDetailsScreenDesktop(container_, transfer.id, can(QStringLiteral("purchase.update")),
                                                       can(QStringLiteral("purchase.delete")));
    QPointer<StockTransfersScreenDesktop> self(this);
    // The details page can edit or delete the transfer, so the list is read again whenever that
    // page closes.
    connect(page, &StockTransferDetailsScreenDesktop::closed, this, [self] {
        if (self)
            self->calls_.start(self->load());
    });
    container_.read(appNavigatorProvider).pushWidget(page);
}

// Opens the dialog for a new transfer when none is given, else for an edit. The permission asked
// for follows the same choice.
QCoro::Task<void> StockTransfersScreenDesktop::openEditor(std::optional<StockTransfer> transfer)
{
    if (!can(transfer ? QStringLiteral("purchase.update") : QStringLiteral("purchase.create")))
        co_return;
    // A row of the list may come without its lines (one stored here is listed
    // without them): the editor starts from the transfer's details, else its
    // lines would be gone from the edit.
    if (transfer && transfer->sellLines.isEmpty()) {
        QPointer<StockTransfersScreenDesktop> self(this);
        QString failure;
        try {
            transfer = co_await container_.read(stockTransferRepositoryProvider).getStockTransferDetails(transfer->id);
        } catch (const std::exception& e) {
            failure = QString::fromUtf8(e.what());
        }
        if (!self)
            co_return;
        // Without the details the editor is not opened, since saving from it would send the
        // transfer with no lines of its own.
        if (!failure.isEmpty()) {
            AppUtils::showInfoBar(this, failure, InfoBarSeverity::error, S::of(this).common_error());
            co_return;
        }
    }
    auto* dialog = new CreateStockTransferDialogDesktop(container_, transfer, this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    QPointer<StockTransfersScreenDesktop> self(this);
    connect(dialog, &QDialog::accepted, this, [self] {
        if (self)
            self->calls_.start(self->load());
    });
    dialog->open();
}

// Deletes after asking and reloads on success, so the row disappears. A declined question leaves
// the list as it is.
QCoro::Task<void> StockTransfersScreenDesktop::remove(StockTransfer transfer)
{
    if (!can(QStringLiteral("purchase.delete")))
        co_return;
    QPointer<StockTransfersScreenDesktop> self(this);
    const bool removed = co_await deleteStockTransferAsked(this, container_, std::move(transfer));
    if (self && removed)
        co_await load();
}

#include "moc_stock_transfers_screen_desktop.cpp"
