/*
 * Lists the stored stock adjustments with filters, row actions and an Add button. load() fills
 * items_ from the local store and draws it, then, when asked to and online, downloads and reads
 * the store again. render() turns the filters into positions in items_ and hands the matching rows
 * to the list, so a filter pick neither reads nor downloads. Creating or deleting an adjustment
 * and closing its details page lead to load(false), which reads the store only. Tasks that a slot
 * or callback starts are handed to calls_, and the coroutines check that the screen still exists
 * before they touch it after an await.
 */
#include "features/stock_adjustments/views/stock_adjustments_screen_desktop.h"

#include "core/l10n/interface_locale.h"

#include "core/connectivity/connectivity_service.h"
#include "core/l10n/retranslate.h"
#include "generated/phrases.h"
#include "core/logging/logger.h"
#include "core/navigation/app_navigator.h"
#include "core/list_table/date_range_filter_box.h"
#include "core/widgets/app_utils.h"
#include "core/widgets/widget_icons.h"
#include "features/business_details/models/money_format.h"
#include "features/business_details/providers/business_details_provider.h"
#include "features/business_locations/providers/business_location_providers.h"
#include "features/permissions_profile/providers/user_auth_profile_provider.h"
#include "features/stock_adjustments/providers/stock_adjustment_providers.h"
#include "features/stock_adjustments/repositories/stock_adjustment_repository.h"
#include "features/stock_adjustments/views/create_adjustment_dialog_desktop.h"
#include "features/stock_adjustments/views/stock_adjustment_details_screen_desktop.h"
#include "features/stock_movements/views/stock_cards.h"
#include "generated/l10n/s.h"

#include <QComboBox>
#include <QLabel>
#include <QPointer>
#include <QPushButton>

namespace {
constexpr char16_t kAddGlyph = 0xe145;
constexpr char16_t kViewGlyph = 0xe8f4;
} // namespace

// The buttons and boxes are made without texts or items. The retranslate function further down
// fills them, once at the end of this constructor and again at each change of language.
StockAdjustmentsScreenDesktop::StockAdjustmentsScreenDesktop(ProviderContainer& container, QWidget* parent)
    : ListShell<StockAdjustmentRow>(QStringLiteral("Stock Adjustments"),
                                    {QStringLiteral("stock_adjustments"), QStringLiteral("stock_adjustments_hidden_cols")}, parent),
      container_(container)
{
    add_ = new QPushButton(WidgetIcons::glyph(kAddGlyph), QString(), this);
    add_->setProperty("accent", true);
    addHeaderWidget(add_);
    connect(add_, &QPushButton::clicked, this, [this] { openCreate(); });

    location_ = new QComboBox(this);
    type_ = new QComboBox(this);
    date_ = new DateRangeFilterBox(QStringLiteral("today"), this);
    for (QComboBox* box : {location_, type_, static_cast<QComboBox*>(date_)})
        box->setFixedWidth(200);
    addFilter(QStringLiteral("Business Location"), location_);
    addFilter(QStringLiteral("Adjustment type"), type_);
    addFilter(QStringLiteral("Date Range"), date_);
    customRange_ = new QLabel(this);
    addFilterWidget(customRange_);
    clear_ = new QPushButton(this);
    addFilterWidget(clear_);
    connect(clear_, &QPushButton::clicked, this, [this] { clearFilters(); });
    connect(location_, &QComboBox::activated, this, [this] { render(); });
    connect(type_, &QComboBox::activated, this, [this] { render(); });
    connect(date_, &DateRangeFilterBox::rangeChanged, this, [this] { render(); });

    setSearchPlaceholder(QStringLiteral("Search ..."));
    setSearchDelay(0);
    setSort(QStringLiteral("date"), false);
    // Reads the business details at each call, so a currency format that arrives or changes later
    // is used from the next drawing on.
    auto money = [this](double amount) {
        const auto* business = container_.read(businessDetailsProvider).current();
        return MoneyFormat::of(business, QLocale()).format(amount);
    };
    auto date = listColumn<StockAdjustmentRow>(QStringLiteral("date"), QStringLiteral("Date"), 150, [](const StockAdjustmentRow& a) {
        return a->transactionDate.toLocalTime().toString(QStringLiteral("dd/MM/yyyy HH:mm"));
    });
    date.sortKey = QStringLiteral("date");
    // Sorts by the time itself and not by the text shown, which begins with the day: as text,
    // 31/12/2024 would come after 02/01/2025. A double holds the milliseconds of present dates
    // exactly.
    date.sortNumber = [](const StockAdjustmentRow& a) { return double(a->transactionDate.toMSecsSinceEpoch()); };
    auto total = listColumn<StockAdjustmentRow>(QStringLiteral("total"), QStringLiteral("Total Amount"), 150,
                                             [money](const StockAdjustmentRow& a) { return money(a->finalTotal); }, QStringLiteral("total"), true);
    total.money = true;
    auto recovered = listColumn<StockAdjustmentRow>(QStringLiteral("recovered"), QStringLiteral("Total amount recovered"), 180,
                                                 [money](const StockAdjustmentRow& a) { return money(a->totalAmountRecovered); },
                                                 QStringLiteral("recovered"), true);
    recovered.money = true;
    setColumns({
        date,
        listColumn<StockAdjustmentRow>(QStringLiteral("ref_no"), QStringLiteral("Reference No"), 150,
                                    [](const StockAdjustmentRow& a) { return a->refNo.value_or(QString()); }, QStringLiteral("ref_no")),
        listColumn<StockAdjustmentRow>(QStringLiteral("location"), QStringLiteral("Location"), 170,
                                    [this](const StockAdjustmentRow& a) { return stockAdjustmentLocationName(container_, a.adjustment()); },
                                    QStringLiteral("location")),
        listColumn<StockAdjustmentRow>(QStringLiteral("type"), QStringLiteral("Adjustment type"), 140,
                                    [this](const StockAdjustmentRow& a) { return l10n::tr(this, stock_adjustment_text::typeLabel(a.adjustment())); },
                                    QStringLiteral("type")),
        total,
        recovered,
        listColumn<StockAdjustmentRow>(QStringLiteral("reason"), QStringLiteral("Reason"), 200,
                                    [](const StockAdjustmentRow& a) { return a->additionalNotes.value_or(QString()); }),
        listColumn<StockAdjustmentRow>(QStringLiteral("added_by"), QStringLiteral("Added By"), 160,
                                    [](const StockAdjustmentRow& a) { return a->addedBy.value_or(QString()); }),
    });
    // The permission to delete is asked through a function, not read once here, so a profile that
    // loads or changes later is respected. remove() asks once more before it acts.
    setRowActions(
        [this](const StockAdjustmentRow&) {
            using Action = ListRowAction<StockAdjustmentRow>;
            return std::vector<Action>{
                {QStringLiteral("View"), kViewGlyph, {}, [this](const StockAdjustmentRow& a) { open(a.adjustment()); }},
                {QStringLiteral("Delete"), glyphs::kDelete, [this] { return can(QStringLiteral("purchase.delete")); },
                 [this](const StockAdjustmentRow& a) { calls_.start(remove(a.adjustment())); }, true}};
        },
        200);
    setOnRowDoubleTap([this](const StockAdjustmentRow& a) { open(a.adjustment()); });
    // The request's contents are ignored: the whole list is kept in items_ and filtered here, so a
    // request simply means reading the store and downloading again.
    setPageRequester([this](ListRequest) -> QCoro::Task<void> { co_await load(true); });

    // The flag given to reload becomes the sync argument of load(): back online it downloads,
    // otherwise only the store is read. known tells whether a read has succeeded so far.
    stock_lists::follow(container_, this,
                        {.rerender = [this] { render(); },
                         .locationsChanged = [this] { fillLocations(); },
                         .reload = [this](bool backOnline) { calls_.start(load(backOnline)); },
                         .known = [this] { return loaded_; }});
    auto retranslate = [this] {
        type_->clear();
        // "All" carries no data, which activeFilters() and shownPositions() take as no filter. The
        // two entries after it carry the value to filter by, which stays the same in every
        // language.
        type_->addItem(l10n::tr(this, QStringLiteral("All")));
        type_->addItem(l10n::tr(this, QStringLiteral("Normal")), QStringLiteral("normal"));
        type_->addItem(l10n::tr(this, QStringLiteral("Abnormal")), QStringLiteral("abnormal"));
        date_->retranslate();
        clear_->setText(l10n::tr(this, QStringLiteral("Clear")));
        add_->setText(S::of(this).common_add());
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

void StockAdjustmentsScreenDesktop::fillLocations()
{
    stock_lists::fillLocations(location_, container_);
}

// The number shown on the Clear button. The preset "today" counts as a filter: with it, the type
// Abnormal and no location picked, the result is 2 and the button reads "Clear (2)".
int StockAdjustmentsScreenDesktop::activeFilters() const
{
    return (location_->currentData().isValid() ? 1 : 0) + (type_->currentData().isValid() ? 1 : 0)
           + (date_->preset() != QLatin1String("all") ? 1 : 0);
}

// Sets the date to "all" and not back to the "today" the screen opens with, since "today" would
// still hide older records and count as a filter.
void StockAdjustmentsScreenDesktop::clearFilters()
{
    location_->setCurrentIndex(0);
    type_->setCurrentIndex(0);
    date_->setPreset(QStringLiteral("all"));
}

// Full copies of the adjustments that pass the filters, in the order of shownPositions(). render()
// works with the positions instead and so avoids this cost.
QList<StockAdjustment> StockAdjustmentsScreenDesktop::shownItems() const
{
    QList<StockAdjustment> out;
    for (qsizetype i : shownPositions())
        out.append(items_[i]);
    return out;
}

// The result holds positions in items_, not ids. They are valid only until load() puts another
// list there, so they are to be used at once and not kept across an await. A filter that is not
// set is passed on as an empty optional.
std::vector<qsizetype> StockAdjustmentsScreenDesktop::shownPositions() const
{
    std::optional<qint64> location;
    if (location_->currentData().isValid())
        location = location_->currentData().toLongLong();
    std::optional<QString> type;
    if (type_->currentData().isValid())
        type = type_->currentData().toString();
    std::optional<std::pair<QDateTime, QDateTime>> range;
    if (const auto r = date_->range())
        range = std::pair{r->from, r->to};
    return stock_adjustment_text::filteredPositions(items_, location, type, range);
}

// Draws from what is in memory and awaits nothing, so it can be called at any change. The Add
// button and the filter line are brought up to date first, because the method stops early, without
// filtering or setting rows, when showBeforeRows() returns false.
void StockAdjustmentsScreenDesktop::render()
{
    add_->setVisible(can(QStringLiteral("purchase.create")));
    customRange_->setText(date_->customText());
    customRange_->setVisible(!date_->customText().isEmpty());
    clear_->setText(l10n::tr(this, QStringLiteral("Clear")) + QStringLiteral(" (%1)").arg(activeFilters()));
    if (!showBeforeRows(stock_lists::beforeRows(container_, loaded_, error_, S::of(this).stockAdjustment_noViewPermission())))
        return;
    // The rows share the list read: none of the thousands kept is copied.
    const std::vector<qsizetype> kept = shownPositions();
    std::vector<StockAdjustmentRow> shown;
    shown.reserve(kept.size());
    for (qsizetype i : kept)
        shown.emplace_back(items_, i);
    showAllRows(std::move(shown));
}

// Works in two steps: the stored list is read and drawn first, so there is something to see before
// the download; then, with sync and a connection, downloadAll() runs and the store is read once
// more. That second read also follows a failed download. self is checked after each await, before
// a member is used.
QCoro::Task<void> StockAdjustmentsScreenDesktop::load(bool sync)
{
    QPointer<StockAdjustmentsScreenDesktop> self(this);
    StockAdjustmentRepository* repository = &container_.read(stockAdjustmentRepositoryProvider);
    QString failure;
    try {
        // Read into a local first, because items_ may be gone with the screen by the time the
        // await ends.
        QList<StockAdjustment> read = co_await repository->getCachedAdjustments();
        if (!self)
            co_return;
        items_ = std::move(read);
        loaded_ = true;
    } catch (const std::exception& e) {
        // items_ and loaded_ keep their values here, so a list read earlier is not lost.
        failure = QString::fromUtf8(e.what());
    }
    if (!self)
        co_return;
    if (!failure.isEmpty())
        error_ = failure;
    render();
    if (!sync)
        co_return;
    // Offline the stored list is all there is; online a download that fails
    // keeps it too, and says why.
    if (!container_.read(isConnectedProvider).value())
        co_return;
    // From here on the method leaves early only when the screen is gone. Both calls below catch
    // their exceptions, so a failure still reaches the lines that reset the flag and enable the
    // button again.
    syncing_ = true;
    refreshButton()->setEnabled(false);
    QString refreshFailure;
    try {
        co_await repository->downloadAll();
    } catch (const std::exception& e) {
        refreshFailure = QString::fromUtf8(e.what());
        logger().error(QStringLiteral("Failed to sync adjustments, will serve from cache: ") + refreshFailure);
    }
    if (!self)
        co_return;
    if (!refreshFailure.isEmpty())
        AppUtils::showInfoBar(this, S::of(this).pos_refreshDataFailed(refreshFailure), InfoBarSeverity::error,
                              S::of(this).common_error());
    try {
        QList<StockAdjustment> read = co_await repository->getCachedAdjustments();
        if (self) {
            items_ = std::move(read);
            loaded_ = true;
            // A good read after the download also clears the error left by an earlier one.
            error_.reset();
        }
    } catch (const std::exception& e) {
        // Only logged: items_ still holds the former list, and the render() below draws that.
        logger().error(QStringLiteral("[StockAdjustments] Reading the list after a refresh failed: ") + QString::fromUtf8(e.what()));
    }
    if (!self)
        co_return;
    syncing_ = false;
    refreshButton()->setEnabled(true);
    render();
}

// The page gets only the id and reads the adjustment itself. Its closed signal does not say
// whether anything was deleted, so the store is read again in either case, without a download.
void StockAdjustmentsScreenDesktop::open(const StockAdjustment& adjustment)
{
    auto* page = new StockAdjustmentDetailsScreenDesktop(container_, adjustment.id, can(QStringLiteral("purchase.delete")));
    QPointer<StockAdjustmentsScreenDesktop> self(this);
    connect(page, &StockAdjustmentDetailsScreenDesktop::closed, this, [self] {
        if (self)
            self->calls_.start(self->load(false));
    });
    container_.read(appNavigatorProvider).pushWidget(page);
}

// Owns its copy of the adjustment, as a load() may replace the list while the question is open.
// After a No or a failure it ends without a message of its own, since the helper already shows the
// failure.
QCoro::Task<void> StockAdjustmentsScreenDesktop::remove(StockAdjustment adjustment)
{
    if (!can(QStringLiteral("purchase.delete")))
        co_return;
    QPointer<StockAdjustmentsScreenDesktop> self(this);
    const bool removed = co_await deleteStockAdjustmentAsked(this, container_, std::move(adjustment));
    if (!self || !removed)
        co_return;
    AppUtils::showInfoBar(this, S::of(this).stock_adjustment_delete_success(), InfoBarSeverity::success);
    co_await load(false);
}

// open() returns at once and the dialog deletes itself when closed, so the outcome comes back
// through the callback and not as a return value. This screen is the dialog's parent, which is
// where the dialog shows its success message.
void StockAdjustmentsScreenDesktop::openCreate()
{
    if (!can(QStringLiteral("purchase.create")))
        return;
    auto* dialog = new CreateAdjustmentDialogDesktop(container_, this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    QPointer<StockAdjustmentsScreenDesktop> self(this);
    // The new adjustment is already in the local store when this runs, so load(false) finds it
    // without a download.
    dialog->setOnSaved([self] {
        if (self)
            self->calls_.start(self->load(false));
    });
    dialog->open();
}

#include "moc_stock_adjustments_screen_desktop.cpp"
