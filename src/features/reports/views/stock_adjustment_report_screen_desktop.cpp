/*
 * Draws the totals of stock adjustments for the days and location held in reportFilterProvider,
 * and hands the same lines to the export buttons. The date pickers and the location box write
 * their changes to that provider and nothing else; its notification comes back through onFilter,
 * which copies the state into the widgets and asks for a fetch. Two async holders, one for the
 * filter answer and one for the report, redraw the filter card and the body when they change. A
 * key made from the filter state decides whether a fetch is needed, unless the caller forces one.
 * The calls run in a task scope that ends with the screen.
 */
#include "features/reports/views/stock_adjustment_report_screen_desktop.h"

#include "core/export/widgets/export_buttons.h"
#include "core/l10n/retranslate.h"
#include "core/logging/logger.h"
#include "core/widgets/font_scale.h"
#include "core/widgets/custom_date_picker.h"
#include "core/widgets/progress_ring.h"
#include "features/business_details/providers/business_details_provider.h"
#include "generated/l10n/s.h"
#include "features/reports/providers/report_providers.h"
#include "features/reports/repositories/report_repository.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

// One line of the summary, held as member pointers instead of finished text: the caption is looked
// up in the language in use when the line is drawn, and the amount is read from whichever report
// is at hand.
struct SarLine {
    QString (S::*caption)() const;
    double StockAdjustmentReportData::*field;
    // Used by the card on screen; the export does not read it.
    bool bold;
};

// The single list behind both the card and the export, so a total added here appears in both, and
// the order here is the order of their rows.
const std::vector<SarLine>& sarLines()
{
    using D = StockAdjustmentReportData;
    // Built on the first call and kept, which is fine across language changes because it holds no
    // translated text.
    static const std::vector<SarLine> lines{
        {&S::reports_sar_totalAdjustmentAmount, &D::totalAdjustmentAmount, false},
        {&S::reports_sar_totalAmountRecovered, &D::totalAmountRecovered, false},
        {&S::reports_sar_netAdjustmentAmount, &D::netAdjustmentAmount, true},
        {&S::reports_sar_totalNormalAdjustment, &D::totalNormalAdjustment, false},
        {&S::reports_sar_totalAbnormalAdjustment, &D::totalAbnormalAdjustment, false},
    };
    return lines;
}

} // namespace

// Defined here so that the header needs no more than a forward declaration. The constructor
// connects to the changed signal of both members, so they must exist before any load starts; the
// member initialiser sees to that.
struct StockAdjustmentReportScreenDesktop::Data {
    AsyncNotifier<ReportAnswer<QList<BusinessLocation>>> filters;
    AsyncNotifier<ReportAnswer<StockAdjustmentReportData>> report;
};

StockAdjustmentReportScreenDesktop::StockAdjustmentReportScreenDesktop(ProviderContainer& container, QWidget* parent)
    : QWidget(parent), container_(container), data_(std::make_unique<Data>())
{
    setObjectName(QStringLiteral("StockAdjustmentReportScreenDesktop"));
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(24, 20, 24, 16);
    v->setSpacing(12);
    auto* header = new QHBoxLayout;
    header->addWidget(report_ui::pageTitle(this, 0xe1db, QString(), &title_), 1);
    // The table is built when the callback is run, not now, so an export takes the report,
    // language and money format of that moment.
    export_ = new ExportButtons([this]() -> QCoro::Task<TableExportData> { co_return exportData(); }, false, this);
    header->addWidget(export_);
    v->addLayout(header);

    QFrame* filterCard = report_ui::card(this, QStringLiteral("sarFilterCard"));
    auto* fv = new QVBoxLayout(filterCard);
    fv->setContentsMargins(14, 12, 14, 12);
    filterLoading_ = new ProgressRing(filterCard, 24);
    fv->addWidget(filterLoading_, 0, Qt::AlignHCenter);
    filterProblem_ = new QLabel(filterCard);
    filterProblem_->setObjectName(QStringLiteral("sarFilterProblem"));
    filterProblem_->setWordWrap(true);
    fv->addWidget(filterProblem_);
    filterRow_ = new QWidget(filterCard);
    auto* row = new QHBoxLayout(filterRow_);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(16);
    // The pickers start from the filter state already in the provider, so a range chosen earlier
    // is kept. The start date is also passed to the end picker as its first allowed day, the same
    // rule onFilter keeps up later.
    const ReportFilterState& state = container_.read(reportFilterProvider).state();
    start_ = new CustomDatePicker(S::of(this).reports_startDate(), state.startDate, QStringLiteral("yyyy-MM-dd"), std::nullopt,
                                  filterRow_);
    end_ = new CustomDatePicker(S::of(this).reports_endDate(), state.endDate, QStringLiteral("yyyy-MM-dd"), state.startDate,
                                filterRow_);
    row->addWidget(start_);
    row->addWidget(end_);
    auto* locationBox = new QWidget(filterRow_);
    auto* lv = new QVBoxLayout(locationBox);
    lv->setContentsMargins(0, 0, 0, 0);
    lv->setSpacing(4);
    locationLabel_ = new QLabel(locationBox);
    locationLabel_->setObjectName(QStringLiteral("fieldLabel"));
    location_ = new QComboBox(locationBox);
    location_->setObjectName(QStringLiteral("sarLocation"));
    location_->setMinimumWidth(220);
    lv->addWidget(locationLabel_);
    lv->addWidget(location_);
    row->addWidget(locationBox);
    row->addStretch(1);
    fv->addWidget(filterRow_);
    v->addWidget(filterCard);

    body_ = new report_ui::ReportBody(this);
    body_->setRebuild([this] { renderBody(); });
    v->addWidget(body_, 1);

    // A picker knows one end of the range, so the other end is read from the provider at the
    // moment of the change and sent back with it.
    connect(start_, &CustomDatePicker::changed, this, [this](const QDateTime& day) {
        container_.read(reportFilterProvider).setDateRange(day, container_.read(reportFilterProvider).state().endDate);
    });
    connect(end_, &CustomDatePicker::changed, this, [this](const QDateTime& day) {
        container_.read(reportFilterProvider).setDateRange(container_.read(reportFilterProvider).state().startDate, day);
    });
    // The row is turned into a location through the id stored with it, looked up in the same list
    // that filled the box. A row without a valid id, or with an id no longer in the list, leaves
    // `chosen` empty, and that clears the location filter.
    connect(location_, &QComboBox::currentIndexChanged, this, [this](int index) {
        const QVariant id = location_->itemData(index);
        std::optional<BusinessLocation> chosen;
        for (const BusinessLocation& l : pickerLocations())
            if (id.isValid() && l.id == id.toInt())
                chosen = l;
        container_.read(reportFilterProvider).setSelectedLocation(chosen);
    });
    container_.listen<ReportFilterNotifier>(reportFilterProvider, this, [this](auto&) { onFilter(); });
    // Forced, because the filters have usually not changed while the screen was hidden and an
    // unforced fetch would stop at the equal key.
    report_ui::fetchOnReturn(this, [this] { fetch(true); });
    report_ui::fetchWhenBackOnline(container_, this, body_, [this] { fetch(true); });
    // The business details decide how money is written, so a change there redraws the amounts
    // without reading the report again.
    container_.listen<BusinessDetailsNotifier>(businessDetailsProvider, this, [this](auto&) { renderBody(); });
    connect(&data_->filters, &NotifierBase::changed, this, [this] { renderFilters(); });
    connect(&data_->report, &NotifierBase::changed, this, [this] { renderBody(); });
    l10n::onLanguageChange(this, [this] {
        renderFilters();
        renderBody();
    });

    // The loader captures the container and not `this`, so the coroutine itself never reaches into
    // the screen.
    ProviderContainer* c = &container_;
    calls_.start(data_->filters.load([c]() -> QCoro::Task<ReportAnswer<QList<BusinessLocation>>> {
        const ReportRepository& repository = c->read(reportRepositoryProvider);
        co_return co_await repository.getStockAdjustmentReportFilters();
    }));
    renderFilters();
    // key_ is still empty here and an empty optional equals no key, so this first call fetches
    // even without force.
    fetch(false);
    renderBody();
}

// Defaulted here and not in the header because unique_ptr needs the complete Data to delete it.
// calls_ is the last member declared, so it is destroyed first, while data_ still exists.
StockAdjustmentReportScreenDesktop::~StockAdjustmentReportScreenDesktop() = default;

// Null unless the report state holds data. The pointer leads into the notifier's state, so use it
// at once and do not keep it across a fetch.
const StockAdjustmentReportData* StockAdjustmentReportScreenDesktop::report() const
{
    const auto& s = data_->report.state();
    return s.isData() ? &s.value().data : nullptr;
}

// Locations in the shared filter state win; the answer this screen loaded itself is the fallback,
// and with neither the list is empty, which hides the location box.
QList<BusinessLocation> StockAdjustmentReportScreenDesktop::pickerLocations() const
{
    const ReportFilterState& state = container_.read(reportFilterProvider).state();
    if (!state.availableLocations.isEmpty())
        return state.availableLocations;
    const auto* answer = data_->filters.state().valueOrNull();
    return answer ? answer->data : QList<BusinessLocation>{};
}

// Runs for changes made by this screen's own controls as well as by others. The end picker's first
// day moves along with the start date, so the two cannot drift apart.
void StockAdjustmentReportScreenDesktop::onFilter()
{
    const ReportFilterState& state = container_.read(reportFilterProvider).state();
    start_->setValue(state.startDate);
    end_->setValue(state.endDate);
    end_->setFirstDate(state.startDate);
    renderFilters();
    fetch(false);
}

void StockAdjustmentReportScreenDesktop::fetch(bool force)
{
    const ReportApiFilters key = container_.read(reportFilterProvider).state().toApiFilters();
    // The same days and location are the same report: nothing to fetch.
    if (!force && key_ == key)
        return;
    // Stored before the load starts, so a second notification with the same key during the load
    // starts nothing. It also stays after a failure: the same filters are then fetched again only
    // by a forced call, such as retry.
    key_ = key;
    ProviderContainer* c = &container_;
    // The key is captured by value, so a filter change during the load does not alter the request
    // under way.
    calls_.start(data_->report.load([c, key]() -> QCoro::Task<ReportAnswer<StockAdjustmentReportData>> {
        logger().info(QStringLiteral("[SAReportDataProvider] Fetching with API filters: %1 - %2, location %3")
                          .arg(key.startDate, key.endDate, key.locationId ? QString::number(*key.locationId) : QStringLiteral("all")));
        const ReportRepository& repository = c->read(reportRepositoryProvider);
        co_return co_await repository.getStockAdjustmentReport(key);
    }));
}

void StockAdjustmentReportScreenDesktop::retry() { fetch(true); }

// Safe to repeat at any time: it sets all texts anew, which is how a language change reaches the
// title that the constructor left blank.
void StockAdjustmentReportScreenDesktop::renderFilters()
{
    const S& s = S::of(this);
    title_->setText(s.reports_stockAdjustmentReportTitle());
    const auto& filters = data_->filters.state();
    filterLoading_->setVisible(filters.isLoading());
    filterProblem_->setVisible(filters.hasError());
    filterRow_->setVisible(filters.isData());
    if (filters.hasError())
        filterProblem_->setText(S::of(this).reports_errorLoadingTrendingFilters(filters.error()));
    locationLabel_->setText(s.reportScreens_location());
    report_ui::setCaption(start_, s.reports_startDate());
    report_ui::setCaption(end_, s.reports_endDate());
    const QList<BusinessLocation> locations = pickerLocations();
    // Hides the wrapper, and with it both the caption and the combo box.
    location_->parentWidget()->setVisible(!locations.isEmpty());
    const auto& selected = container_.read(reportFilterProvider).state().selectedLocation;
    report_ui::fillLocations(location_, s.common_all(), locations, selected ? std::optional<int>(selected->id) : std::nullopt,
                             QString());
}

// Builds the whole card afresh on each call instead of updating labels, so language, money format
// and figures change together.
void StockAdjustmentReportScreenDesktop::renderBody()
{
    const S& s = S::of(this);
    const auto& report = data_->report.state();
    // Must come before report.value() is read below, since a loading or failed report has no value
    // to show.
    if (body_->showPending(report, this, QString(), s.reports_errorLoadingReport(), [this] { retry(); }))
        return;
    const MoneyFormat money = MoneyFormat::of(container_.read(businessDetailsProvider).current(), locale());
    // Made without a parent; showContent takes it over at the end, so a return added in between
    // would leak it.
    auto* scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* page = new QWidget(scroll);
    auto* pv = new QVBoxLayout(page);
    pv->setContentsMargins(0, 0, 0, 0);
    QFrame* card = report_ui::card(page, QStringLiteral("sarSummary"));
    card->setMaximumWidth(720);
    auto* cv = new QVBoxLayout(card);
    cv->setContentsMargins(16, 14, 16, 14);
    auto* title = new QLabel(s.reports_summary(), card);
    QFont tf = title->font();
    tf.setBold(true);
    tf = scaledFont(tf, 1.15);
    title->setFont(tf);
    cv->addWidget(title);
    auto* line = new QFrame(card);
    line->setFrameShape(QFrame::HLine);
    cv->addWidget(line);
    auto* grid = new QGridLayout;
    grid->setColumnStretch(0, 1);
    grid->setVerticalSpacing(10);
    int row = 0;
    for (const SarLine& l : sarLines()) {
        grid->addWidget(new QLabel((s.*(l.caption))(), card), row, 0);
        auto* amount = new QLabel(money.format(report.value().data.*(l.field)), card);
        amount->setObjectName(QStringLiteral("sarAmount"));
        amount->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        if (l.bold) {
            QFont f = amount->font();
            f.setWeight(QFont::Bold);
            amount->setFont(f);
        }
        // The row advances here, after both cells are placed: the first caption and amount share
        // row 0, and the net amount lands in row 2.
        grid->addWidget(amount, row++, 1);
    }
    cv->addLayout(grid);
    pv->addWidget(card);
    pv->addStretch(1);
    scroll->setWidget(page);
    body_->showContent(scroll, report.value().copy);
}

// Without a report the result still has its title and two column headings, but no rows. Amounts go
// out as formatted text, the same as on the card.
TableExportData StockAdjustmentReportScreenDesktop::exportData() const
{
    const S& s = S::of(this);
    TableExportData out{s.reports_stockAdjustmentReportTitle(), {s.reports_summary(), s.common_amount()}, {}};
    if (const StockAdjustmentReportData* r = report()) {
        const MoneyFormat money = MoneyFormat::of(container_.read(businessDetailsProvider).current(), locale());
        for (const SarLine& l : sarLines())
            out.rows.append({(s.*(l.caption))(), money.format(r->*(l.field))});
    }
    return out;
}

#include "moc_stock_adjustment_report_screen_desktop.cpp"
