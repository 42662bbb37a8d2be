/*
 * Shows the expense report one server page at a time, under a panel of filters. The date pickers
 * and choice boxes write to a shared filter notifier, whose change comes back through onFilter,
 * which returns to page one and fetches. Filter state and page number together make a key, and
 * fetch skips a key it has already asked for unless forced. The answer lands in the notifier
 * inside Data, and each change of that notifier redraws the body and refills the list. The list's
 * pager goes the other way, through goToPage, into the same fetch.
 */
#include "features/reports/views/expense_report_screen_desktop.h"

#include "core/export/widgets/export_buttons.h"
#include "core/l10n/retranslate.h"
#include "core/logging/logger.h"
#include "core/utils/date_time_utils.h"
#include "core/widgets/custom_date_picker.h"
#include "core/widgets/progress_ring.h"
#include "core/widgets/widget_icons.h"
#include "features/business_details/providers/business_details_provider.h"
#include "generated/l10n/s.h"
#include "features/reports/providers/report_providers.h"
#include "features/reports/repositories/report_repository.h"
#include "core/list_table/local_list_table.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The six cells of a row as shown.
QStringList expenseCells(const S& s, const ExpenseReportItem& item, const MoneyFormat& money)
{
    const QString none = s.common_notAvailable();
    // A missing name and an empty one read the same to the user, so both become the "not
    // available" text.
    const auto named = [&none](const std::optional<QString>& name) {
        return name && !name->isEmpty() ? *name : none;
    };
    // The order is a contract: expenseHeaders, the column widths, kNotesColumn (4) and
    // kAmountColumn (5) all go by position. Missing notes stay blank, while a missing reference,
    // category or location says so.
    return {DateTimeUtils::formatDateOnlyForDisplay(item.transactionDate),
            item.refNo && !item.refNo->isEmpty() ? *item.refNo : none,
            item.expenseCategory ? named(item.expenseCategory->name) : none,
            item.location ? named(item.location->name) : none,
            item.additionalNotes.value_or(QString()),
            money.format(item.finalTotal)};
}

// Must keep the order of expenseCells, since setHeaders matches titles to columns by index alone.
QStringList expenseHeaders(const S& s)
{
    return {s.reportScreens_date(), s.reports_expenseRefNo(), s.reports_expenseCategory(), s.reportScreens_location(),
            s.reports_expenseNotes(), s.reportScreens_amount()};
}

// A label above a choice, for the wrapping filter row.
QComboBox* expenseChoice(QWidget* parent, QLabel** label)
{
    // The box holds label and combo together. Callers get only the combo, so they reach the box
    // through its parentWidget() to place it in the row or to hide both at once.
    auto* box = new QWidget(parent);
    auto* v = new QVBoxLayout(box);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(4);
    *label = new QLabel(box);
    (*label)->setObjectName(QStringLiteral("fieldLabel"));
    auto* combo = new QComboBox(box);
    combo->setMinimumWidth(200);
    v->addWidget(*label);
    v->addWidget(combo);
    return combo;
}

} // namespace

// ---- the list

ExpenseReportList::ExpenseReportList(QString title, Cells cells, QWidget* parent)
    : ListShell<ExpenseReportItem>(std::move(title), {QStringLiteral("expense_report"), QStringLiteral("expense_report_hidden_cols")},
                                   parent),
      cells_(std::move(cells))
{
    setObjectName(QStringLiteral("expenseReportTable"));
    setEmbedded();
    // The server pages the report and searches nothing.
    setFixedPageSize(kPageSize);
    setShowPageCount(true);
    searchBox()->hide();
    // Widths in the shares of the table the report always gave them:
    // medium, medium, large, large, large, medium.
    static constexpr double kWidths[] = {100, 100, 150, 150, 150, 100};
    // Titles start empty here; the screen supplies them through setHeaders on each fill, which is
    // how they follow the language.
    std::vector<ListColumn<ExpenseReportItem>> columns;
    for (int i = 0; i < 6; ++i) {
        // The getter builds all six texts and takes one, so each call reads the language and money
        // format of that moment. It captures the list itself, so a column must not outlive it.
        ListColumn<ExpenseReportItem> c = listColumn<ExpenseReportItem>(
            QString::number(i), QString(), kWidths[i], [this, i](const ExpenseReportItem& item) { return cells_(item).value(i); });
        c.numeric = i == kAmountColumn;
        columns.push_back(std::move(c));
    }
    // Notes get a painter of their own for two lines. That 2 goes with setRowLines(2) below and
    // with the 2 in shownLines; change them together. It has to be set before the columns are
    // moved into setColumns.
    columns[kNotesColumn].paint = [this](QPainter* p, const QStyleOptionViewItem& o, const ExpenseReportItem& item) {
        paintCellLines(p, o, cells_(item).value(kNotesColumn), {}, false, 2);
    };
    setColumns(std::move(columns));
    table()->setRowLines(2);
    // The request ends at once without rows: it only passes the page number on, and the rows come
    // later through showReportPage. onPage_ is looked up at the time of the call, so it may be set
    // after construction.
    setPageRequester([this](ListRequest request) -> QCoro::Task<void> {
        if (onPage_)
            onPage_(request.page);
        co_return;
    });
}

void ExpenseReportList::setHeaders(const QStringList& headers)
{
    // Works on a copy and hands it back only when a title differs, because this runs at every fill
    // and the columns need not be set again for the same words. Surplus headers are ignored, and
    // columns without a header keep their title.
    std::vector<ListColumn<ExpenseReportItem>> columns = allColumns();
    bool changed = false;
    for (size_t i = 0; i < columns.size() && i < size_t(headers.size()); ++i) {
        changed = changed || columns[i].title != headers[qsizetype(i)];
        columns[i].title = headers[qsizetype(i)];
    }
    if (changed)
        setColumns(std::move(columns));
}

void ExpenseReportList::showReportPage(int page, const QList<ExpenseReportItem>& rows, int total, int lastPage)
{
    setCurrentPage(page);
    // The report's body says when the page is an offline copy.
    showPage({std::vector<ExpenseReportItem>(rows.begin(), rows.end()), total, lastPage, false});
}

QStringList ExpenseReportList::shownLines(int row, int column) const
{
    // Measures with the cell's present width and the view's font, so the answer changes when a
    // column is resized. A row or column outside the model gives an empty list.
    const QTableView* view = table()->view();
    const QModelIndex index = table()->model()->index(row, column);
    if (!index.isValid())
        return {};
    const QString text = index.data().toString();
    return cellLines(text, cellTextWidth(view->visualRect(index).width()), view->font(), column == kNotesColumn ? 2 : 1);
}

// ---- the screen

struct ExpenseReportScreenDesktop::Data {
    // Where the latest page load stands. renderBody draws from it, and page() and lastPage() read
    // it too.
    AsyncNotifier<ExpenseReportPage> page;
};

// Builds the widgets first, then connects them, then renders and fetches, so that no handler can
// run against a widget that is still null.
ExpenseReportScreenDesktop::ExpenseReportScreenDesktop(ProviderContainer& container, QWidget* parent)
    : QWidget(parent), container_(container), data_(std::make_unique<Data>())
{
    setObjectName(QStringLiteral("ExpenseReportScreenDesktop"));
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(24, 20, 24, 16);
    v->setSpacing(12);
    auto* header = new QHBoxLayout;
    header->addWidget(report_ui::pageTitle(this, 0xef6e, QString(), &title_), 1);
    v->addLayout(header);

    QFrame* card = report_ui::card(this, QStringLiteral("expenseFilterCard"));
    auto* cv = new QVBoxLayout(card);
    cv->setContentsMargins(12, 8, 12, 8);
    toggle_ = new QToolButton(card);
    toggle_->setObjectName(QStringLiteral("expenseFiltersToggle"));
    toggle_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    toggle_->setIcon(WidgetIcons::glyph(glyphs::kFilter));
    toggle_->setCheckable(true);
    toggle_->setChecked(false);
    toggle_->setAutoRaise(true);
    cv->addWidget(toggle_);
    panel_ = new QWidget(card);
    auto* pv = new QVBoxLayout(panel_);
    pv->setContentsMargins(0, 4, 0, 4);
    filtersLoading_ = new ProgressRing(panel_, 24);
    pv->addWidget(filtersLoading_, 0, Qt::AlignHCenter);
    filtersProblem_ = new QLabel(panel_);
    filtersProblem_->setObjectName(QStringLiteral("expenseFiltersProblem"));
    filtersProblem_->setWordWrap(true);
    pv->addWidget(filtersProblem_);
    filtersRow_ = new QWidget(panel_);
    auto* row = new QHBoxLayout(filtersRow_);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(14);
    // The pickers start from the filter state already in the container, so a reopened screen shows
    // the dates its first fetch will use. The end picker is given the start date as its earliest
    // day.
    const ExpenseReportFilterState& state = container_.read(expenseReportFilterProvider).state();
    start_ = new CustomDatePicker(QString(), state.startDate, QStringLiteral("yyyy-MM-dd"), std::nullopt, filtersRow_);
    end_ = new CustomDatePicker(QString(), state.endDate, QStringLiteral("yyyy-MM-dd"), state.startDate, filtersRow_);
    row->addWidget(start_);
    row->addWidget(end_);
    location_ = expenseChoice(filtersRow_, &locationLabel_);
    location_->setObjectName(QStringLiteral("expenseLocation"));
    row->addWidget(location_->parentWidget());
    category_ = expenseChoice(filtersRow_, &categoryLabel_);
    category_->setObjectName(QStringLiteral("expenseCategory"));
    row->addWidget(category_->parentWidget());
    clear_ = new QPushButton(filtersRow_);
    refresh_ = new QPushButton(WidgetIcons::glyph(glyphs::kRefresh), QString(), filtersRow_);
    refresh_->setObjectName(QStringLiteral("expenseRefresh"));
    row->addWidget(clear_, 0, Qt::AlignBottom);
    row->addWidget(refresh_, 0, Qt::AlignBottom);
    row->addStretch(1);
    pv->addWidget(filtersRow_);
    // Matches the unchecked toggle above. The toggled signal comes only on a change, so the two
    // starting states have to agree.
    panel_->setVisible(false);
    cv->addWidget(panel_);
    v->addWidget(card);

    body_ = new report_ui::ReportBody(this);
    body_->setRebuild([this] { renderBody(); });
    v->addWidget(body_, 1);
    // Needs body_, which becomes the list's parent and keeps it, and must come before the first
    // renderBody, which fills table_.
    buildContent();

    ExpenseReportFilterNotifier* filters = &container_.read(expenseReportFilterProvider);
    connect(toggle_, &QToolButton::toggled, panel_, &QWidget::setVisible);
    // Each picker sends its own new day with the other end read from the state at that moment, so
    // one change does not undo an earlier one.
    connect(start_, &CustomDatePicker::changed, this,
            [filters](const QDateTime& day) { filters->setDateRange(day, filters->state().endDate); });
    connect(end_, &CustomDatePicker::changed, this,
            [filters](const QDateTime& day) { filters->setDateRange(filters->state().startDate, day); });
    // Turns a position in the box back into a location. The choices are read again at each change,
    // because the list may have been loaded anew since the box was connected.
    connect(location_, &QComboBox::currentIndexChanged, this, [this, filters](int i) {
        const auto* choices = container_.read(expenseReportFiltersDataProvider).state().valueOrNull();
        filters->setSelectedLocation(choices && i > 0 && i <= choices->businessLocations.size()
                                         ? std::optional<BusinessLocation>(choices->businessLocations[i - 1])
                                         : std::nullopt);
    });
    // Entry 0 is "all", so entry 3 stands for expenseCategories[2]. Entry 0, the -1 of an empty
    // box, an index past the end and choices not yet loaded all mean no category filter.
    connect(category_, &QComboBox::currentIndexChanged, this, [this, filters](int i) {
        const auto* choices = container_.read(expenseReportFiltersDataProvider).state().valueOrNull();
        filters->setSelectedExpenseCategory(choices && i > 0 && i <= choices->expenseCategories.size()
                                                ? std::optional<reports::ExpenseCategory>(choices->expenseCategories[i - 1])
                                                : std::nullopt);
    });
    connect(clear_, &QPushButton::clicked, this, [filters] { filters->clearFilters(); });
    connect(refresh_, &QPushButton::clicked, this, [this, filters] {
        // The key is noted before clearing so that it can be compared afterwards. This works
        // because fetch writes key_ when a load starts, not when its answer arrives.
        const std::optional<ExpenseReportPageKey> before = key_;
        filters->clearFilters();
        // Fetched again even when clearing changed nothing (a new key was fetched already).
        if (key_ == before)
            fetch(true);
    });
    connect(&data_->page, &NotifierBase::changed, this, [this] { renderBody(); });
    // Returning to the screen and coming back online both force the fetch: the key is unchanged in
    // these cases, and an unforced call would stop at the comparison.
    report_ui::fetchOnReturn(this, [this] { fetch(true); });
    report_ui::fetchWhenBackOnline(container_, this, body_, [this] { fetch(true); });
    container_.listen<ExpenseReportFilterNotifier>(expenseReportFilterProvider, this, [this](auto&) { onFilter(); });
    container_.listen<FetchNotifier<ExpenseReportFiltersData>>(expenseReportFiltersDataProvider, this,
                                                               [this](auto&) { renderFilters(); });
    // Amounts are formatted with the business details, so a change there needs a redraw but no new
    // fetch. The language change below works the same way, as the list holds items and not
    // finished text.
    container_.listen<BusinessDetailsNotifier>(businessDetailsProvider, this, [this](auto&) { renderBody(); });
    l10n::onLanguageChange(this, [this] {
        renderFilters();
        renderBody();
    });
    renderFilters();
    // key_ is still empty here, so this first fetch goes through without force.
    fetch(false);
    renderBody();
}

ExpenseReportScreenDesktop::~ExpenseReportScreenDesktop() = default;

// Null unless the state is data. The pointer leads into the notifier's own state, so use it at
// once and do not keep it across a fetch.
const ExpenseReportPage* ExpenseReportScreenDesktop::page() const
{
    const auto& s = data_->page.state();
    return s.isData() ? &s.value() : nullptr;
}

// Accepts either spelling of the field. An answer without it counts as a single page.
int ExpenseReportScreenDesktop::lastPage() const
{
    const ExpenseReportPage* p = page();
    return p ? online_page::metaInt(p->meta, "last_page", "lastPage").value_or(1) : 1;
}

void ExpenseReportScreenDesktop::goToPage(int page)
{
    // std::clamp needs its upper bound to be no lower than the lower one, hence the max, which
    // covers a reported last page of 0. With four pages, a request for 9 goes to 4 and one for 0
    // goes to 1.
    const int target = std::clamp(page, 1, std::max(1, lastPage()));
    if (target == page_)
        return;
    // Set before fetching, because fetch builds its key from page_.
    page_ = target;
    fetch(false);
}

// Copies the state back into the pickers, since the change may have come from clearing the filters
// and not from the pickers themselves.
void ExpenseReportScreenDesktop::onFilter()
{
    const ExpenseReportFilterState& state = container_.read(expenseReportFilterProvider).state();
    start_->setValue(state.startDate);
    end_->setValue(state.endDate);
    // Keeps the earliest day of the end picker in step with the start date.
    end_->setFirstDate(state.startDate);
    renderFilters();
    // A change of a filter starts again at the first page.
    page_ = 1;
    fetch(false);
}

// Starts loading the page that the filters and page_ describe. Without force, a repeated call for
// the same key does nothing, even while the first load is running or after it has failed, which is
// why retry forces.
void ExpenseReportScreenDesktop::fetch(bool force)
{
    const ExpenseReportPageKey key = container_.read(expenseReportFilterProvider).state().pageKey(page_);
    if (!force && key_ == key)
        return;
    // Names the page last asked for, which may not yet be the one on show.
    key_ = key;
    ProviderContainer* c = &container_;
    // The load works with its own copy of the key and a pointer to the container, so later changes
    // to page_ or the filters do not alter a request already under way.
    calls_.start(data_->page.load([c, key]() -> QCoro::Task<ExpenseReportPage> {
        logger().info(QStringLiteral("[PaginatedExpenseReportProvider] Fetching page %1 with API filters: %2 - %3")
                          .arg(key.page)
                          .arg(key.startDate, key.endDate));
        const ReportRepository& repository = c->read(reportRepositoryProvider);
        co_return co_await repository.getExpenseReport(key);
    }));
}

void ExpenseReportScreenDesktop::retry() { fetch(true); }

// Sets every text and rebuilds both choice boxes from the current state. It can be run at any
// time, and does so on a change of filter, choices or language.
void ExpenseReportScreenDesktop::renderFilters()
{
    const S& s = S::of(this);
    title_->setText(s.reports_expenseReportTitle());
    toggle_->setText(s.registerReport_filters());
    clear_->setText(s.reportScreens_clearFilters());
    locationLabel_->setText(s.reportScreens_location());
    categoryLabel_->setText(s.reports_filterByExpenseCategory());
    const auto& choices = container_.read(expenseReportFiltersDataProvider).state();
    // While loading, the ring takes precedence: an earlier error stays hidden until the new
    // attempt has ended.
    filtersLoading_->setVisible(choices.isLoading());
    filtersProblem_->setVisible(choices.hasError() && !choices.isLoading());
    filtersRow_->setVisible(choices.isData());
    if (choices.hasError())
        filtersProblem_->setText(S::of(this).reports_errorLoadingTrendingFilters(choices.error()));
    const ExpenseReportFilterState& state = container_.read(expenseReportFilterProvider).state();
    const ExpenseReportFiltersData none;
    const ExpenseReportFiltersData& data = choices.hasValue() ? choices.value() : none;
    // The start and end labels sit above the date buttons.
    report_ui::setCaption(start_, s.reports_startDate());
    report_ui::setCaption(end_, s.reports_endDate());
    location_->parentWidget()->setVisible(!data.businessLocations.isEmpty());
    report_ui::fillLocations(location_, s.common_all(), data.businessLocations,
                             state.selectedLocation ? std::optional<int>(state.selectedLocation->id) : std::nullopt,
                             s.common_notAvailable());
    category_->parentWidget()->setVisible(!data.expenseCategories.isEmpty());
    {
        // Clearing and refilling the box would emit currentIndexChanged, and the handler would
        // write "all" over the user's selected category. The braces end the blocking as soon as
        // the selection is restored.
        const QSignalBlocker block(category_);
        category_->clear();
        category_->addItem(s.common_all());
        // The selection is found by id, as the list may be a new one. The category at position 2
        // becomes entry 3, and one that is no longer listed leaves the box on "all".
        int current = 0;
        for (qsizetype i = 0; i < data.expenseCategories.size(); ++i) {
            category_->addItem(data.expenseCategories[i].name);
            if (state.selectedExpenseCategory && state.selectedExpenseCategory->id == data.expenseCategories[i].id)
                current = int(i) + 1;
        }
        category_->setCurrentIndex(current);
    }
}

void ExpenseReportScreenDesktop::renderBody()
{
    const S& s = S::of(this);
    const auto& state = data_->page.state();
    // True means the body is already showing the wait or the failure. Only past this point may
    // state.value() be read.
    if (body_->showPending(state, this, QString(), s.reports_errorLoadingReport(), [this] { retry(); }))
        return;
    if (state.value().data.isEmpty()) {
        body_->showEmpty(s.reports_noExpensesFound());
        return;
    }
    // Fills the list before the body shows it, so the rows of the previous page do not appear
    // first.
    fillTable(state.value());
    body_->showContent(table_, state.value().copy);
}

// The list, made once and kept by the body: each page after the first only
// changes its rows.
void ExpenseReportScreenDesktop::buildContent()
{
    // The list keeps the items and calls back for their text, so cellsOf decides how a row reads
    // both on screen and wherever the list's columns are asked.
    table_ = new ExpenseReportList(S::of(this).reports_expenseReportTitle(), [this](const ExpenseReportItem& item) { return cellsOf(item); },
                                   body_);
    table_->setOnPage([this](int page) { goToPage(page); });
    body_->keepContent(table_);
}

QStringList ExpenseReportScreenDesktop::cellsOf(const ExpenseReportItem& item) const
{
    // Made anew at each call from the current business and locale, so there is no stored format to
    // keep up to date.
    const MoneyFormat money = MoneyFormat::of(container_.read(businessDetailsProvider).current(), locale());
    return expenseCells(S::of(this), item, money);
}

void ExpenseReportScreenDesktop::fillTable(const ExpenseReportPage& p)
{
    const S& s = S::of(this);
    table_->setTitle(s.reports_expenseReportTitle());
    table_->setHeaders(expenseHeaders(s));
    table_->table()->view()->setAccessibleName(s.reports_expenseReportTitle());
    // Without a total from the server, the rows on this page are counted instead, so a page of 7
    // rows gives a total of 7.
    const int total = online_page::metaInt(p.meta, "total", "total").value_or(int(p.data.size()));
    table_->showReportPage(page_, p.data, total, lastPage());
}

ExportButtons* ExpenseReportScreenDesktop::exportButtons() const { return table_->exportButtons(); }

// The page on show, as its export holds it.
TableExportData ExpenseReportScreenDesktop::exportData() const { return table_->exportDataOf(table_->rows()); }

#include "moc_expense_report_screen_desktop.cpp"
