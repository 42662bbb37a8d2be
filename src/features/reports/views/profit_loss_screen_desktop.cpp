/*
 * Builds the profit and loss screen: a row of commands that edits a shared filter, and a body
 * redrawn from the latest answer. The location box and the date pickers do not fetch by
 * themselves: they write the filter to its provider, and the listener on that provider sets the
 * pickers, refills the commands and starts a fetch. A change of the answer, of the business
 * details or of the language then redraws the body. Tables of member pointers say which captions
 * and fields belong to the cards and sections; the page and the export both walk them, so a row
 * added there reaches both.
 */
#include "features/reports/views/profit_loss_screen_desktop.h"

#include "core/export/widgets/export_buttons.h"
#include "core/l10n/retranslate.h"
#include "core/widgets/font_scale.h"
#include "core/widgets/custom_date_picker.h"
#include "core/widgets/info_bar.h"
#include "core/widgets/widget_icons.h"
#include "features/business_details/providers/business_details_provider.h"
#include "features/business_locations/providers/business_location_providers.h"
#include "generated/l10n/s.h"
#include "features/reports/providers/report_providers.h"
#include "features/reports/repositories/report_repository.h"

#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

constexpr char16_t kTrendUp = 0xe8e5;
constexpr char16_t kTrendDown = 0xe8e3;
constexpr char16_t kTrendFlat = 0xe8e4;
constexpr char16_t kProfitGlyph = 0xe6e1; // show_chart

// Pairs a caption with an amount through member pointers, so neither a language nor a report is
// needed until the row is used: (s.*caption)() gives the text and r.*field the amount.
struct PlRow {
    QString (S::*caption)() const;
    std::optional<double> ProfitLossReportData::*field;
};

struct PlSection {
    QString (S::*title)() const;
    QColor colour;
    char16_t glyph;
    std::vector<PlRow> rows;
    // When set, the lines the answer brings for its modules follow the fixed rows. They cannot
    // stand in the table, as they are known only once a report is there.
    bool moduleLines = false;
};

const std::vector<PlSection>& plSections()
{
    using D = ProfitLossReportData;
    // Made on the first call and kept: it holds pointers and no texts, so a change of language
    // leaves it valid. The order counts, because buildReport deals the sections out to its two
    // columns by their index.
    static const std::vector<PlSection> sections{
        {&S::profitLoss_section_sells, report_ui::kGreen, 0xe8cc,
         {{&S::profitLoss_totalSell, &D::totalSell},
          {&S::profitLoss_sellDiscount, &D::totalSellDiscount},
          {&S::profitLoss_sellReturn, &D::totalSellReturn},
          {&S::profitLoss_sellShipping, &D::totalSellShippingCharge},
          {&S::profitLoss_sellRoundOff, &D::totalSellRoundOff}}},
        {&S::profitLoss_section_stock, report_ui::kPurple, 0xe1a1,
         {{&S::profitLoss_openingStock, &D::openingStock}, {&S::profitLoss_closingStock, &D::closingStock}}},
        {&S::profitLoss_section_purchases, report_ui::kRed, 0xe854,
         {{&S::profitLoss_totalPurchase, &D::totalPurchase},
          {&S::profitLoss_purchaseDiscount, &D::totalPurchaseDiscount},
          {&S::profitLoss_purchaseReturn, &D::totalPurchaseReturn},
          {&S::profitLoss_purchaseShipping, &D::totalPurchaseShippingCharge}}},
        {&S::profitLoss_section_other, report_ui::kGrey, 0xe227,
         {{&S::profitLoss_totalExpense, &D::totalExpense},
          {&S::profitLoss_totalAdjustment, &D::totalAdjustment},
          {&S::profitLoss_transferShipping, &D::totalTransferShippingCharges},
          {&S::profitLoss_recoveredAmount, &D::totalRecovered},
          {&S::profitLoss_rewardAmount, &D::totalRewardAmount}},
         true},
    };
    return sections;
}

struct PlCard {
    QString (S::*caption)() const;
    std::optional<double> ProfitLossReportData::*field;
    char16_t glyph;
    // A highlighted card has a border in the accent colour and shows its amount in that colour
    // too, whatever the amount's sign.
    bool highlighted;
};

const std::vector<PlCard>& plCards()
{
    using D = ProfitLossReportData;
    // Total sales and total purchases are also rows of their sections, so the export holds each of
    // them twice: once under the card's caption and once behind the section's title.
    static const std::vector<PlCard> cards{
        {&S::profitLoss_grossProfitSubtitle, &D::grossProfit, 0xe227, false},
        {&S::profitLoss_netProfitSubtitle, &D::netProfit, 0xe263, true},
        {&S::reports_totalSalesSubtitle, &D::totalSell, 0xe8cc, false},
        {&S::reports_totalPurchasesSubtitle, &D::totalPurchase, 0xe854, false},
    };
    return cards;
}

// No colour gives an empty style, which leaves the label in the theme's own text colour.
QString colourCss(const std::optional<QColor>& c) { return c ? QStringLiteral("color: %1;").arg(c->name()) : QString(); }

// Caption and amount are finished texts here, so painting needs neither the translations nor the
// money format. A change of either reaches the lines through a new buildReport.
struct PlLine {
    QString caption;
    QString amount;
    std::optional<QColor> colour;
};

// The lines of a section, painted: caption at the start, amount at the end in
// its colour. A report with many module lines is laid out at once.
class PlLinesWidget : public QWidget
{
public:
    PlLinesWidget(std::vector<PlLine> lines, QWidget* parent) : QWidget(parent), lines_(std::move(lines))
    {
        setObjectName(QStringLiteral("plLines"));
        // The texts are painted and not held by child labels, so a screen reader finds them only
        // in this description: one line per row, with a tab between caption and amount.
        QStringList shown;
        for (const PlLine& l : lines_)
            shown << l.caption + QLatin1Char('\t') + l.amount;
        setAccessibleDescription(shown.join(QLatin1Char('\n')));
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }
    // The height follows from the number of lines: with a font 16 pixels high, five lines ask for
    // 5 * (16 + 8) = 120 pixels.
    QSize sizeHint() const override { return {300, int(lines_.size()) * rowHeight()}; }
    QSize minimumSizeHint() const override { return sizeHint(); }
    const std::vector<PlLine>& lines() const { return lines_; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        // Texts run in the interface's direction (a caption's colon at its end in Arabic).
        p.setLayoutDirection(layoutDirection());
        // The sides are chosen by hand from the direction. AlignAbsolute keeps Qt from mirroring
        // them a second time, which would put the caption back on the left in a right-to-left
        // interface.
        const bool rtl = layoutDirection() == Qt::RightToLeft;
        const int h = rowHeight();
        for (size_t i = 0; i < lines_.size(); ++i) {
            const QRect row(0, int(i) * h, width(), h);
            p.setPen(palette().color(QPalette::WindowText));
            p.drawText(row, Qt::AlignAbsolute | (rtl ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter, lines_[i].caption);
            // The pen is set for the caption and again for the amount, so a coloured amount does
            // not tint the caption of the next row.
            p.setPen(lines_[i].colour.value_or(palette().color(QPalette::WindowText)));
            // An amount reads as it does on the cards above ("€ 52.980"): its
            // symbol keeps its side in an Arabic line.
            p.setLayoutDirection(Qt::LeftToRight);
            p.drawText(row, Qt::AlignAbsolute | (rtl ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignVCenter, lines_[i].amount);
            p.setLayoutDirection(layoutDirection());
        }
    }

private:
    // Both the size hint and the painting count with this height; with two different values the
    // last rows would be cut off or leave a gap.
    int rowHeight() const { return fontMetrics().height() + 8; }
    std::vector<PlLine> lines_;
};

// The label is dereferenced only when there is one: a missing label counts as empty and takes the
// first branch, as does a label of spaces alone. Trimming serves the test only; the label shown
// keeps its spaces.
QString moduleCaption(const S& s, const ProfitLossModuleData& line)
{
    // A line without a caption of its own is still told apart by its place.
    return s.reportScreens_valueWithColon(line.label.value_or(QString()).trimmed().isEmpty() ? s.common_unspecified()
                                                                                           : *line.label);
}

} // namespace

// The header only declares this type, which keeps the notifier and the answer it holds out of the
// class definition.
struct ProfitLossScreenDesktop::Data {
    AsyncNotifier<ReportAnswer<ProfitLossReportData>> report;
};

ProfitLossScreenDesktop::ProfitLossScreenDesktop(ProviderContainer& container, QWidget* parent)
    : QWidget(parent), container_(container), data_(std::make_unique<Data>())
{
    setObjectName(QStringLiteral("ProfitLossScreenDesktop"));
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(24, 20, 24, 16);
    v->setSpacing(12);

    auto* header = new QHBoxLayout;
    // The title starts empty, and its label is kept in title_, so renderCommands can write it in
    // the current language, now and after each change.
    header->addWidget(report_ui::pageTitle(this, kProfitGlyph, QString(), &title_), 1);
    location_ = new QComboBox(this);
    location_->setObjectName(QStringLiteral("profitLossLocation"));
    location_->setMinimumWidth(200);
    header->addWidget(location_);
    auto* separator = new QFrame(this);
    separator->setFrameShape(QFrame::VLine);
    header->addWidget(separator);
    // The filter lives in the container and not in this screen, so the pickers open on the range
    // that was chosen last.
    const ProfitLossFilter& filter = container_.read(profitLossFilterProvider).state();
    start_ = new CustomDatePicker(QString(), filter.startDate, QStringLiteral("yyyy/MM/dd"),
                                  QDateTime(QDate(2020, 1, 1), QTime(0, 0)), this);
    start_->setObjectName(QStringLiteral("profitLossStart"));
    end_ = new CustomDatePicker(QString(), filter.endDate, QStringLiteral("yyyy/MM/dd"), filter.startDate, this);
    end_->setObjectName(QStringLiteral("profitLossEnd"));
    // The pickers' captions stay empty here: the buttons line up with the location.
    for (CustomDatePicker* picker : {start_, end_})
        if (auto* caption = picker->findChild<QLabel*>(QStringLiteral("fieldLabel")))
            caption->hide();
    header->addWidget(start_, 0, Qt::AlignBottom);
    header->addWidget(end_, 0, Qt::AlignBottom);
    refresh_ = new QPushButton(WidgetIcons::glyph(glyphs::kRefresh), QString(), this);
    refresh_->setObjectName(QStringLiteral("profitLossRefresh"));
    header->addWidget(refresh_, 0, Qt::AlignBottom);
    v->addLayout(header);

    // The export buttons get a function and not the rows, so the table is made from the report,
    // currency and language of the moment it is asked for.
    export_ = new ExportButtons([this]() -> QCoro::Task<TableExportData> { co_return exportData(); }, false, this);
    v->addWidget(export_, 0, Qt::AlignRight);

    body_ = new report_ui::ReportBody(this);
    // The body calls this when the palette or the direction changes, as the report's colours and
    // icons are fixed when its widgets are made.
    body_->setRebuild([this] { renderBody(); });
    v->addWidget(body_, 1);

    // The entry for all locations carries no data, so an invalid variant becomes an empty
    // locationId, while any valid id is passed on as a number. Code that refills the box must
    // block its signals, or the refill would land here as a choice.
    connect(location_, &QComboBox::currentIndexChanged, this, [this](int index) {
        ProfitLossFilter next = container_.read(profitLossFilterProvider).state();
        const QVariant id = location_->itemData(index);
        next.locationId = id.isValid() ? std::optional<int>(id.toInt()) : std::nullopt;
        container_.read(profitLossFilterProvider).set(next);
    });
    connect(start_, &CustomDatePicker::changed, this, [this](const QDateTime& day) { pickStartDate(day); });
    connect(end_, &CustomDatePicker::changed, this, [this](const QDateTime& day) { pickEndDate(day); });
    connect(refresh_, &QPushButton::clicked, this, [this] { refresh(); });

    // Whoever sets the filter, the change arrives here. The pickers are set from the filter again,
    // so they also follow a change that did not come from them.
    container_.listen<ValueNotifier<ProfitLossFilter>>(profitLossFilterProvider, this, [this](auto&) {
        const ProfitLossFilter& f = container_.read(profitLossFilterProvider).state();
        start_->setValue(f.startDate);
        end_->setValue(f.endDate);
        renderCommands();
        fetch();
    });
    // Newly read locations change the box alone; the report depends on the chosen id and not on
    // the list, so nothing is fetched.
    container_.listen<BusinessLocationsNotifier>(businessLocationsProvider, this, [this](auto&) { renderCommands(); });
    // The business details decide how amounts are written, so the body is drawn again from the
    // answer at hand, without a fetch.
    container_.listen<BusinessDetailsNotifier>(businessDetailsProvider, this, [this](auto&) { renderBody(); });
    connect(&data_->report, &NotifierBase::changed, this, [this] { renderBody(); });
    report_ui::fetchOnReturn(this, [this] { refresh(); });
    report_ui::fetchWhenBackOnline(container_, this, body_, [this] { refresh(); });
    // Labels hold texts already translated, so both the commands and the report have to be written
    // again.
    l10n::onLanguageChange(this, [this] {
        renderCommands();
        renderBody();
    });
    renderCommands();
    fetch();
    renderBody();
}

// Defined here because the unique_ptr can delete Data only where that type is complete.
ProfitLossScreenDesktop::~ProfitLossScreenDesktop() = default;

// Null during any load, even when an earlier answer is still held, so a caller never takes the old
// range's figures for the new one's. The pointer leads into the notifier's state: use it at once
// and do not keep it across a fetch.
const ProfitLossReportData* ProfitLossScreenDesktop::report() const
{
    const auto* answer = data_->report.state().valueOrNull();
    return answer && !data_->report.state().isLoading() ? &answer->data : nullptr;
}

bool ProfitLossScreenDesktop::isLoading() const { return data_->report.state().isLoading(); }

void ProfitLossScreenDesktop::fetch()
{
    // The task captures the container and a copy of the filter, not the screen. A filter changed
    // while the request runs therefore cannot mix two ranges in one call.
    ProviderContainer* c = &container_;
    const ProfitLossFilter filter = container_.read(profitLossFilterProvider).state();
    calls_.start(data_->report.load([c, filter]() -> QCoro::Task<ReportAnswer<ProfitLossReportData>> {
        const ReportRepository& repository = c->read(reportRepositoryProvider);
        co_return co_await repository.fetchProfitLossReport(filter.startDate, filter.endDate, filter.locationId);
    }));
}

void ProfitLossScreenDesktop::refresh() { fetch(); }

// Days are compared without their time, so a range of one day is allowed: with an end on the 10th,
// a start on the 10th is applied and one on the 11th is refused.
bool ProfitLossScreenDesktop::pickStartDate(const QDateTime& day)
{
    ProfitLossFilter next = container_.read(profitLossFilterProvider).state();
    // A start after the end would ask the server for a range that ends before
    // it begins: refused here, as the end date is, before anything is sent.
    if (day.date() > next.endDate.date()) {
        const S& s = S::of(this);
        showInfoBar(this, s.home_dateErrorTitle(), s.home_dateErrorMessage(), InfoBarSeverity::warning);
        // The filter did not change, so its listener will not run; the picker has to be put back
        // by hand or it would go on showing the refused day.
        start_->setValue(next.startDate);
        return false;
    }
    next.startDate = day;
    // Setting the filter is enough: its listener starts the fetch, and a call to fetch here would
    // ask twice.
    container_.read(profitLossFilterProvider).set(next);
    return true;
}

// The counterpart of pickStartDate. The end picker already gets the start day as its first date,
// but this method is public and can be called with any day, so the range is checked here as well.
bool ProfitLossScreenDesktop::pickEndDate(const QDateTime& day)
{
    ProfitLossFilter next = container_.read(profitLossFilterProvider).state();
    if (day.date() < next.startDate.date()) {
        const S& s = S::of(this);
        showInfoBar(this, s.home_dateErrorTitle(), s.home_dateErrorMessage(), InfoBarSeverity::warning);
        end_->setValue(next.endDate);
        return false;
    }
    next.endDate = day;
    container_.read(profitLossFilterProvider).set(next);
    return true;
}

// Writes the commands from the current state and can run at any time and repeatedly: on a new
// filter, new locations or a new language. It never touches the report.
void ProfitLossScreenDesktop::renderCommands()
{
    const S& s = S::of(this);
    title_->setText(s.profitLoss_title());
    location_->setToolTip(s.home_filterByLocation());
    refresh_->setText(s.common_refresh());
    const ProfitLossFilter& f = container_.read(profitLossFilterProvider).state();
    // The end picker starts at the start day (never before it).
    end_->setFirstDate(f.startDate);
    const auto& locations = container_.read(businessLocationsProvider).state();
    // The placeholder is for the first load only. When a list is reloaded and the earlier one is
    // still held, the last branch keeps it usable.
    if (locations.isLoading() && !locations.hasValue()) {
        // Without the block, clear() and addItem() would signal a new index with no data, and the
        // handler would reset the filter to all locations.
        const QSignalBlocker block(location_);
        location_->clear();
        location_->addItem(s.home_loadingLocations());
        location_->setEnabled(false);
    } else if (locations.hasError() && !locations.hasValue()) {
        // Said in this screen's own words: it is the location list that failed,
        // and the report itself still loads for the chosen filter.
        const QSignalBlocker block(location_);
        location_->clear();
        location_->addItem(s.profitLoss_locationsLoadError());
        location_->setEnabled(false);
    } else {
        // With no list, no load and no error, the box gets an empty list and so offers only the
        // entry for all locations.
        location_->setEnabled(true);
        report_ui::fillLocations(location_, s.home_allLocations(), locations.hasValue() ? locations.value() : QList<BusinessLocation>{},
                                 f.locationId, s.common_notApplicable());
    }
}

// A missing amount is written as zero. Callers that must tell the two apart, such as the trend
// badge, look at the optional itself.
QString ProfitLossScreenDesktop::amountText(std::optional<double> amount) const
{
    return MoneyFormat::of(container_.read(businessDetailsProvider).current(), locale()).format(amount.value_or(0));
}

// Picks one view in a fixed order. The business details come first, since amounts cannot be
// written in the right currency without them; if a new read of them fails while earlier ones are
// held, the report is drawn with those.
void ProfitLossScreenDesktop::renderBody()
{
    const S& s = S::of(this);
    const auto& business = container_.read(businessDetailsProvider).state();
    const auto& report = data_->report.state();
    if (business.hasError() && !business.hasValue()) {
        body_->showError(s.profitLoss_errorLoadingBusinessData(), business.error(), {});
        return;
    }
    if (business.isLoading() && !business.hasValue()) {
        body_->showLoading(s.profitLoss_loadingReport());
        return;
    }
    // True means the body already shows the report's loading or error view. Only past this line is
    // there an answer, so value() must not be read before it.
    if (body_->showPending(report, this, s.profitLoss_loadingReport(), s.profitLoss_error_message(), [this] { refresh(); }))
        return;
    body_->showContent(buildReport(report.value().data), report.value().copy);
}

// Makes the whole page anew, with texts, amounts and colours fixed in its widgets; nothing in it
// updates itself. The scroll area is returned without a parent, and showContent gives it one.
QWidget* ProfitLossScreenDesktop::buildReport(const ProfitLossReportData& r)
{
    const S& s = S::of(this);
    auto* scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("profitLossReport"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* page = new QWidget(scroll);
    auto* v = new QVBoxLayout(page);
    v->setContentsMargins(0, 0, 8, 0);
    v->setSpacing(16);
    const QColor accent = palette().color(QPalette::Highlight);

    auto* cards = new QHBoxLayout;
    cards->setSpacing(12);
    for (const PlCard& c : plCards()) {
        const std::optional<double> amount = r.*(c.field);
        QFrame* card = report_ui::card(page, QStringLiteral("plSummaryCard"));
        // The rule names the card's object because a QLabel is a QFrame too: without the name, the
        // labels inside would each get the border.
        if (c.highlighted) {
            QColor border = accent;
            border.setAlphaF(0.3);
            card->setStyleSheet(QStringLiteral("QFrame#plSummaryCard { border: 2px solid rgba(%1,%2,%3,77); }")
                                                         .arg(border.red())
                                                         .arg(border.green())
                                                         .arg(border.blue()));
        }
        auto* cv = new QVBoxLayout(card);
        cv->setContentsMargins(14, 12, 14, 12);
        auto* top = new QHBoxLayout;
        auto* icon = new QLabel(card);
        icon->setPixmap(WidgetIcons::glyph(c.glyph, c.highlighted ? accent : palette().color(QPalette::WindowText)).pixmap(22, 22));
        top->addWidget(icon);
        top->addStretch(1);
        // A missing amount gets no badge, though its text reads as zero; a real zero gets the flat
        // grey one.
        if (amount) {
            const int trend = report_ui::trendOf(*amount);
            const QColor badge = trend > 0 ? report_ui::kGreen : trend < 0 ? report_ui::kRed : report_ui::kGrey;
            auto* pill = new QLabel(card);
            pill->setObjectName(QStringLiteral("trendBadge"));
            pill->setProperty("trend", trend);
            pill->setPixmap(WidgetIcons::glyph(trend > 0 ? kTrendUp : trend < 0 ? kTrendDown : kTrendFlat, badge).pixmap(16, 16));
            pill->setStyleSheet(QStringLiteral("QLabel#trendBadge { background: rgba(%1,%2,%3,40); border-radius: 9px; padding: 2px 8px; }")
                                    .arg(badge.red())
                                    .arg(badge.green())
                                    .arg(badge.blue()));
            top->addWidget(pill);
        }
        cv->addLayout(top);
        auto* caption = new QLabel((s.*(c.caption))(), card);
        cv->addWidget(caption);
        auto* value = new QLabel(amountText(amount), card);
        value->setObjectName(QStringLiteral("plCardAmount"));
        QFont f = value->font();
        f.setBold(true);
        f = scaledFont(f, 1.35);
        value->setFont(f);
        // A net profit of -200 keeps the accent colour here, so its sign shows in the red badge
        // and in the text. The other cards colour the amount by its sign.
        value->setStyleSheet(c.highlighted ? colourCss(accent) : colourCss(report_ui::amountColour(amount)));
        cv->addWidget(value);
        cards->addWidget(card, 1);
    }
    v->addLayout(cards);

    auto* columns = new QHBoxLayout;
    columns->setSpacing(16);
    // Two separate columns and not a grid, so a long list of module lines in one does not push the
    // cards of the other down.
    QVBoxLayout* left = new QVBoxLayout;
    QVBoxLayout* right = new QVBoxLayout;
    left->setSpacing(16);
    right->setSpacing(16);
    const auto& sections = plSections();
    // Even indexes go left and odd ones right: sales (0) and purchases (2) on the left, stock (1)
    // and the other amounts (3) on the right.
    for (size_t i = 0; i < sections.size(); ++i) {
        const PlSection& sec = sections[i];
        QFrame* card = report_ui::card(page, QStringLiteral("plSection"));
        auto* cv = new QVBoxLayout(card);
        cv->setContentsMargins(14, 12, 14, 12);
        auto* head = new QHBoxLayout;
        auto* icon = new QLabel(card);
        icon->setPixmap(WidgetIcons::glyph(sec.glyph, sec.colour).pixmap(20, 20));
        head->addWidget(icon);
        auto* title = new QLabel((s.*(sec.title))(), card);
        QFont tf = title->font();
        tf.setBold(true);
        title->setFont(tf);
        title->setStyleSheet(colourCss(sec.colour));
        head->addWidget(title, 1);
        cv->addLayout(head);
        std::vector<PlLine> lines;
        for (const PlRow& pr : sec.rows)
            lines.push_back({(s.*(pr.caption))(), amountText(r.*(pr.field)), report_ui::amountColour(r.*(pr.field))});
        if (sec.moduleLines)
            for (const ProfitLossModuleData& line : r.shownModuleLines())
                lines.push_back({moduleCaption(s, line), amountText(line.value), report_ui::amountColour(line.value)});
        cv->addWidget(new PlLinesWidget(std::move(lines), card));
        (i % 2 == 0 ? left : right)->addWidget(card);
    }
    // The stretch takes the spare height of the shorter column, so its cards keep their own
    // height.
    left->addStretch(1);
    right->addStretch(1);
    columns->addLayout(left, 1);
    columns->addLayout(right, 1);
    v->addLayout(columns);
    v->addStretch(1);
    // The scroll area takes ownership of the page. The page's layout must be in place before this
    // call, or Qt would not show the page.
    scroll->setWidget(page);
    return scroll;
}

// Uses report(), so before the first answer, after a failure without one and during a refresh it
// returns the title and headings with no rows.
TableExportData ProfitLossScreenDesktop::exportData() const
{
    const S& s = S::of(this);
    TableExportData out{s.profitLoss_title(), {s.profitLoss_title(), s.common_amount()}, {}};
    const ProfitLossReportData* r = report();
    if (!r)
        return out;
    for (const PlCard& c : plCards())
        out.rows.append({(s.*(c.caption))(), amountText(r->*(c.field))});
    // The export is one flat list, so each row carries its section in front, as "section /
    // caption". Amounts go out as the texts shown on the page, not as numbers.
    for (const PlSection& sec : plSections()) {
        const QString section = (s.*(sec.title))();
        for (const PlRow& pr : sec.rows)
            out.rows.append({section + QStringLiteral(" / ") + (s.*(pr.caption))(), amountText(r->*(pr.field))});
        if (sec.moduleLines)
            for (const ProfitLossModuleData& line : r->shownModuleLines())
                out.rows.append({section + QStringLiteral(" / ") + moduleCaption(s, line), amountText(line.value)});
    }
    return out;
}

#include "moc_profit_loss_screen_desktop.cpp"
