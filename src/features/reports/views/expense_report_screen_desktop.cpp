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
#include "features/reports/views/expense_report_table.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The six cells of a row as shown.
QStringList expenseCells(const S& s, const ExpenseReportItem& item, const MoneyFormat& money)
{
    const QString none = s.common_notAvailable();
    const auto named = [&none](const std::optional<QString>& name) {
        return name && !name->isEmpty() ? *name : none;
    };
    return {DateTimeUtils::formatDateOnlyForDisplay(item.transactionDate),
            item.refNo && !item.refNo->isEmpty() ? *item.refNo : none,
            item.expenseCategory ? named(item.expenseCategory->name) : none,
            item.location ? named(item.location->name) : none,
            item.additionalNotes.value_or(QString()),
            money.format(item.finalTotal)};
}

QStringList expenseHeaders(const S& s)
{
    return {s.reportScreens_date(), s.reports_expenseRefNo(), s.reports_expenseCategory(), s.reportScreens_location(),
            s.reports_expenseNotes(), s.reportScreens_amount()};
}

// A label above a choice, for the wrapping filter row.
QComboBox* expenseChoice(QWidget* parent, QLabel** label)
{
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

struct ExpenseReportScreenDesktop::Data {
    AsyncNotifier<ExpenseReportPage> page;
};

ExpenseReportScreenDesktop::ExpenseReportScreenDesktop(ProviderContainer& container, QWidget* parent)
    : QWidget(parent), container_(container), data_(std::make_unique<Data>())
{
    setObjectName(QStringLiteral("ExpenseReportScreenDesktop"));
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(24, 20, 24, 16);
    v->setSpacing(12);
    auto* header = new QHBoxLayout;
    header->addWidget(report_ui::pageTitle(this, 0xef6e, QString(), &title_), 1);
    export_ = new ExportButtons([this]() -> QCoro::Task<TableExportData> { co_return exportData(); }, false, this);
    header->addWidget(export_);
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
    panel_->setVisible(false);
    cv->addWidget(panel_);
    v->addWidget(card);

    body_ = new report_ui::ReportBody(this);
    body_->setRebuild([this] { renderBody(); });
    v->addWidget(body_, 1);
    buildContent();

    ExpenseReportFilterNotifier* filters = &container_.read(expenseReportFilterProvider);
    connect(toggle_, &QToolButton::toggled, panel_, &QWidget::setVisible);
    connect(start_, &CustomDatePicker::changed, this,
            [filters](const QDateTime& day) { filters->setDateRange(day, filters->state().endDate); });
    connect(end_, &CustomDatePicker::changed, this,
            [filters](const QDateTime& day) { filters->setDateRange(filters->state().startDate, day); });
    connect(location_, &QComboBox::currentIndexChanged, this, [this, filters](int i) {
        const auto* choices = container_.read(expenseReportFiltersDataProvider).state().valueOrNull();
        filters->setSelectedLocation(choices && i > 0 && i <= choices->businessLocations.size()
                                         ? std::optional<BusinessLocation>(choices->businessLocations[i - 1])
                                         : std::nullopt);
    });
    connect(category_, &QComboBox::currentIndexChanged, this, [this, filters](int i) {
        const auto* choices = container_.read(expenseReportFiltersDataProvider).state().valueOrNull();
        filters->setSelectedExpenseCategory(choices && i > 0 && i <= choices->expenseCategories.size()
                                                ? std::optional<reports::ExpenseCategory>(choices->expenseCategories[i - 1])
                                                : std::nullopt);
    });
    connect(clear_, &QPushButton::clicked, this, [filters] { filters->clearFilters(); });
    connect(refresh_, &QPushButton::clicked, this, [this, filters] {
        const std::optional<ExpenseReportPageKey> before = key_;
        filters->clearFilters();
        // Fetched again even when clearing changed nothing (a new key was fetched already).
        if (key_ == before)
            fetch(true);
    });
    connect(&data_->page, &NotifierBase::changed, this, [this] { renderBody(); });
    report_ui::fetchOnReturn(this, [this] { fetch(true); });
    report_ui::fetchWhenBackOnline(container_, this, body_, [this] { fetch(true); });
    container_.listen<ExpenseReportFilterNotifier>(expenseReportFilterProvider, this, [this](auto&) { onFilter(); });
    container_.listen<FetchNotifier<ExpenseReportFiltersData>>(expenseReportFiltersDataProvider, this,
                                                               [this](auto&) { renderFilters(); });
    container_.listen<BusinessDetailsNotifier>(businessDetailsProvider, this, [this](auto&) { renderBody(); });
    l10n::onLanguageChange(this, [this] {
        renderFilters();
        renderBody();
    });
    renderFilters();
    fetch(false);
    renderBody();
}

ExpenseReportScreenDesktop::~ExpenseReportScreenDesktop() = default;

const ExpenseReportPage* ExpenseReportScreenDesktop::page() const
{
    const auto& s = data_->page.state();
    return s.isData() ? &s.value() : nullptr;
}

int ExpenseReportScreenDesktop::lastPage() const
{
    const ExpenseReportPage* p = page();
    return p ? online_page::metaInt(p->meta, "last_page", "lastPage").value_or(1) : 1;
}

void ExpenseReportScreenDesktop::goToPage(int page)
{
    const int target = std::clamp(page, 1, std::max(1, lastPage()));
    if (target == page_)
        return;
    page_ = target;
    fetch(false);
}

void ExpenseReportScreenDesktop::onFilter()
{
    const ExpenseReportFilterState& state = container_.read(expenseReportFilterProvider).state();
    start_->setValue(state.startDate);
    end_->setValue(state.endDate);
    end_->setFirstDate(state.startDate);
    renderFilters();
    // A change of a filter starts again at the first page.
    page_ = 1;
    fetch(false);
}

void ExpenseReportScreenDesktop::fetch(bool force)
{
    const ExpenseReportPageKey key = container_.read(expenseReportFilterProvider).state().pageKey(page_);
    if (!force && key_ == key)
        return;
    key_ = key;
    ProviderContainer* c = &container_;
    calls_.start(data_->page.load([c, key]() -> QCoro::Task<ExpenseReportPage> {
        logger().info(QStringLiteral("[PaginatedExpenseReportProvider] Fetching page %1 with API filters: %2 - %3")
                          .arg(key.page)
                          .arg(key.startDate, key.endDate));
        const ReportRepository& repository = c->read(reportRepositoryProvider);
        co_return co_await repository.getExpenseReport(key);
    }));
}

void ExpenseReportScreenDesktop::retry() { fetch(true); }

void ExpenseReportScreenDesktop::renderFilters()
{
    const S& s = S::of(this);
    title_->setText(s.reports_expenseReportTitle());
    toggle_->setText(s.registerReport_filters());
    clear_->setText(s.reportScreens_clearFilters());
    locationLabel_->setText(s.reportScreens_location());
    categoryLabel_->setText(s.reports_filterByExpenseCategory());
    const auto& choices = container_.read(expenseReportFiltersDataProvider).state();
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
        const QSignalBlocker block(category_);
        category_->clear();
        category_->addItem(s.common_all());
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
    if (body_->showPending(state, this, QString(), s.reports_errorLoadingReport(), [this] { retry(); }))
        return;
    if (state.value().data.isEmpty()) {
        body_->showEmpty(s.reports_noExpensesFound());
        return;
    }
    fillTable(state.value());
    body_->showContent(content_, state.value().copy);
}

// The table and its pager, made once and kept by the body: each page after
// the first only changes their texts.
void ExpenseReportScreenDesktop::buildContent()
{
    content_ = new QWidget(body_);
    content_->setObjectName(QStringLiteral("expenseReportContent"));
    auto* v = new QVBoxLayout(content_);
    v->setContentsMargins(0, 0, 0, 0);
    table_ = new ExpenseReportTable(content_);
    v->addWidget(table_, 1);

    pager_ = new QWidget(content_);
    pager_->setObjectName(QStringLiteral("expensePager"));
    auto* h = new QHBoxLayout(pager_);
    h->addStretch(1);
    const auto button = [this](const char* name) {
        auto* b = new QPushButton(pager_);
        b->setObjectName(QLatin1String(name));
        b->setFlat(true);
        return b;
    };
    first_ = button("expenseFirstPage");
    previous_ = button("expensePreviousPage");
    pageLabel_ = new QLabel(pager_);
    pageLabel_->setObjectName(QStringLiteral("expensePageLabel"));
    next_ = button("expenseNextPage");
    last_ = button("expenseLastPage");
    connect(first_, &QPushButton::clicked, this, [this] { goToPage(1); });
    connect(previous_, &QPushButton::clicked, this, [this] { goToPage(page_ - 1); });
    connect(next_, &QPushButton::clicked, this, [this] { goToPage(page_ + 1); });
    connect(last_, &QPushButton::clicked, this, [this] { goToPage(lastPage()); });
    h->addWidget(first_);
    h->addWidget(previous_);
    h->addWidget(pageLabel_);
    h->addWidget(next_);
    h->addWidget(last_);
    h->addStretch(1);
    v->addWidget(pager_);
    body_->keepContent(content_);
}

QList<QStringList> ExpenseReportScreenDesktop::rowsOf(const ExpenseReportPage& p) const
{
    const S& s = S::of(this);
    const MoneyFormat money = MoneyFormat::of(container_.read(businessDetailsProvider).current(), locale());
    QList<QStringList> rows;
    rows.reserve(p.data.size());
    for (const ExpenseReportItem& item : p.data)
        rows.append(expenseCells(s, item, money));
    return rows;
}

void ExpenseReportScreenDesktop::fillTable(const ExpenseReportPage& p)
{
    const S& s = S::of(this);
    ExpenseReportModel* model = table_->reportModel();
    model->setHeaders(expenseHeaders(s));
    model->setRows(rowsOf(p));
    table_->setAccessibleName(s.reports_expenseReportTitle());

    const int last = lastPage();
    pager_->setVisible(last > 1);
    if (last <= 1)
        return;
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    if (pagerRtl_ != rtl) {
        pagerRtl_ = rtl;
        first_->setIcon(WidgetIcons::glyph(rtl ? 0xe5dd : 0xe5dc));
        previous_->setIcon(WidgetIcons::glyph(rtl ? glyphs::kChevronRight : glyphs::kChevronLeft));
        next_->setIcon(WidgetIcons::glyph(rtl ? glyphs::kChevronLeft : glyphs::kChevronRight));
        last_->setIcon(WidgetIcons::glyph(rtl ? 0xe5dc : 0xe5dd));
    }
    const std::pair<QPushButton*, QString> named[] = {{first_, s.paginator_firstPage()},
                                                      {previous_, s.paginator_previousPage()},
                                                      {next_, s.paginator_nextPage()},
                                                      {last_, s.paginator_lastPage()}};
    for (const auto& [b, name] : named) {
        b->setToolTip(name);
        b->setAccessibleName(name);
    }
    pageLabel_->setText(s.paginator_pageInfo(QString::number(page_), QString::number(last)));
    first_->setEnabled(page_ >= 2);
    previous_->setEnabled(page_ >= 2);
    next_->setEnabled(page_ < last);
    last_->setEnabled(page_ < last);
}

TableExportData ExpenseReportScreenDesktop::exportData() const
{
    const S& s = S::of(this);
    TableExportData out{s.reports_expenseReportTitle(), expenseHeaders(s), {}};
    if (const ExpenseReportPage* p = page()) {
        for (const QStringList& cells : rowsOf(*p)) {
            QVariantList row;
            for (const QString& cell : cells)
                row.append(cell);
            out.rows.append(row);
        }
    }
    return out;
}

#include "moc_expense_report_screen_desktop.cpp"
