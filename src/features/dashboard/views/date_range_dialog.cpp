/*
 * Builds the dialog in which a range of dates is edited by preset or by picker and reaches the
 * dashboard's filters only through apply(). The pending state is start_, end_ and chosen_;
 * choosePreset(), pickStart() and pickEnd() change it and then call render(), which redraws the
 * rows, the Apply button and the summary from it. A preset is known by its label: each row keeps
 * it in the property "preset", and the row whose property equals chosen_ is drawn as chosen. An
 * empty chosen_ means a range of the user's own.
 */
#include "features/dashboard/views/date_range_dialog.h"

#include "core/widgets/bidi_text.h"

#include "core/l10n/interface_locale.h"

#include "core/l10n/retranslate.h"

#include "core/widgets/custom_date_picker.h"
#include "core/widgets/dialog_title.h"
#include "core/widgets/info_bar.h"
#include "generated/l10n/s.h"
#include "features/dashboard/providers/dashboard_providers.h"
#include "features/dashboard/views/dashboard_rules.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
const QString kPickerPattern = QStringLiteral("dd MMM yyyy");
}

// The filters are held by reference and must outlive the dialog. An empty clock means the system
// time, see presets(). The parent is also kept in host_, because the info bar goes over it after
// the dialog itself has closed.
DashboardDateRangeDialog::DashboardDateRangeDialog(DashboardFiltersNotifier& filters, QWidget* parent, Clock clock)
    : QDialog(parent), filters_(filters), clock_(std::move(clock)), host_(parent)
{
    setObjectName(QStringLiteral("dashboardDateRangeDialog"));
    // A window of its own: its language is the user's, not the one the
    // screen behind it was built in.
    const S& s = S::of(this);
    setWindowTitle(s.home_selectDateRange());
    // The pending range starts from the filters as they stand, no preset chosen.
    start_ = filters_.state().totalsStartDate;
    end_ = filters_.state().totalsEndDate;

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 20, 24, 20);
    layout->setSpacing(12);
    title_ = dialogTitleLabel(s.home_selectDateRange(), this);
    layout->addWidget(title_);
    auto* instruction = new QLabel(s.filterDateInstruction(), this);
    instruction_ = instruction;
    instruction->setWordWrap(true);
    layout->addWidget(instruction);

    auto* columns = new QHBoxLayout;
    columns->setSpacing(20);
    auto* list = new QVBoxLayout;
    list->setSpacing(2);
    for (const dashboard_dates::DatePreset& p : presets()) {
        auto* row = new QPushButton(p.label, this);
        row->setObjectName(QStringLiteral("presetRow"));
        row->setProperty("preset", p.label);
        row->setCheckable(true);
        row->setMinimumWidth(180);
        row->setCursor(Qt::PointingHandCursor);
        connect(row, &QPushButton::clicked, this, [this, label = p.label] { choosePreset(label); });
        list->addWidget(row);
        // rows_ keeps the order of presets(); retranslate() pairs rows and presets by index and
        // relies on it.
        rows_.push_back(row);
    }
    list->addStretch(1);
    columns->addLayout(list);

    auto* right = new QVBoxLayout;
    right->setSpacing(12);
    from_ = new CustomDatePicker(s.fromDateLabel(), start_, kPickerPattern, std::nullopt, this);
    from_->setObjectName(QStringLiteral("fromDate"));
    to_ = new CustomDatePicker(s.toDateLabel(), end_, kPickerPattern, std::nullopt, this);
    to_->setObjectName(QStringLiteral("toDate"));
    // Only the day of the picked value is used; pickStart() and pickEnd() set the time of day
    // themselves.
    connect(from_, &CustomDatePicker::changed, this, [this](const QDateTime& v) { pickStart(v.date()); });
    connect(to_, &CustomDatePicker::changed, this, [this](const QDateTime& v) { pickEnd(v.date()); });
    right->addWidget(from_);
    right->addWidget(to_);
    summary_ = new QFrame(this);
    summary_->setObjectName(QStringLiteral("rangeSummary"));
    auto* summaryLayout = new QVBoxLayout(summary_);
    summaryLayout->setContentsMargins(12, 10, 12, 10);
    summaryLines_ = new QLabel(summary_);
    summaryLines_->setObjectName(QStringLiteral("rangeSummaryText"));
    summaryLines_->setWordWrap(true);
    summaryLayout->addWidget(summaryLines_);
    right->addWidget(summary_);
    right->addStretch(1);
    columns->addLayout(right, 1);
    layout->addLayout(columns, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    cancel_ = new QPushButton(s.common_cancel(), this);
    cancel_->setObjectName(QStringLiteral("rangeCancel"));
    apply_ = new QPushButton(s.phrase_apply(), this);
    apply_->setObjectName(QStringLiteral("rangeApply"));
    apply_->setDefault(true);
    apply_->setProperty("accent", true);
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
    connect(apply_, &QPushButton::clicked, this, [this] { apply(); });
    buttons->addWidget(cancel_);
    buttons->addWidget(apply_);
    layout->addLayout(buttons);
    // Comes after all the widgets are made, as render() touches the rows, the Apply button and
    // both parts of the summary.
    render();
    l10n::onLanguageChange(this, [this] { retranslate(); });
}

// Sets again the texts that the constructor wrote once. The rows' texts and the summary are left
// to render() at the end, which builds them from the "preset" property and the current language.
void DashboardDateRangeDialog::retranslate()
{
    const S& s = S::of(this);
    setWindowTitle(s.home_selectDateRange());
    title_->setText(s.home_selectDateRange());
    instruction_->setText(s.filterDateInstruction());
    from_->setLabel(s.fromDateLabel());
    to_->setLabel(s.toDateLabel());
    cancel_->setText(s.common_cancel());
    apply_->setText(s.phrase_apply());
    // The presets keep their order: the chosen one is found again by place.
    const std::vector<dashboard_dates::DatePreset> now = presets();
    for (size_t i = 0; i < rows_.size() && i < now.size(); ++i) {
        // The comparison needs the row's old label, so it comes before the property is
        // overwritten. If row 2 was the chosen one, chosen_ takes now[2].label first and row 2's
        // property follows, and the two still match when render() compares them.
        if (chosen_ && rows_[i]->property("preset").toString() == *chosen_)
            chosen_ = now[i].label;
        rows_[i]->setProperty("preset", now[i].label);
    }
    render();
}

// Asked for anew on each call and not stored, so the dates follow the clock and the labels the
// dialog's present language.
std::vector<dashboard_dates::DatePreset> DashboardDateRangeDialog::presets() const
{
    return dashboard_dates::presets(clock_ ? clock_() : QDateTime::currentDateTime(), S::of(this));
}

void DashboardDateRangeDialog::choosePreset(const QString& label)
{
    // The dates come from a list made at this moment, not from the one the rows were built with. A
    // label that no preset carries leaves the pending range as it is.
    for (const dashboard_dates::DatePreset& p : presets()) {
        if (p.label == label) {
            start_ = p.start;
            end_ = p.end;
            chosen_ = label;
            // The pickers hold values of their own and would go on showing the previous range.
            from_->setValue(start_);
            to_->setValue(end_);
            break;
        }
    }
    // Needed even when nothing changed: the rows are checkable, so a click on the chosen row has
    // already unchecked it, and render() sets the check back to what chosen_ says.
    render();
}

// A day picked by hand drops the preset, even if the range still equals it: no row stays marked
// and the summary is headed as a custom range. The other end is not moved; a pair that valid()
// refuses is shown as an error by render().
void DashboardDateRangeDialog::pickStart(const QDate& day)
{
    start_ = dashboard_dates::midnight(day);
    chosen_.reset();
    from_->setValue(start_);
    render();
}

void DashboardDateRangeDialog::pickEnd(const QDate& day)
{
    // The same midnight() as for the start, so both ends of a hand-picked range are made in the
    // same way.
    end_ = dashboard_dates::midnight(day);
    chosen_.reset();
    to_->setValue(end_);
    render();
}

QString DashboardDateRangeDialog::summaryText() const { return summaryLines_->text(); }

// Draws the pending state and changes none of it, so it may be called at any time once the widgets
// exist.
void DashboardDateRangeDialog::render()
{
    const bool dark = dashboard_rules::darkPalette(palette());
    const QString accent = palette().color(QPalette::Highlight).name();
    for (QPushButton* row : rows_) {
        const bool chosen = chosen_ && row->property("preset").toString() == *chosen_;
        row->setChecked(chosen);
        // Built from the property and not from the row's present text, which may already begin
        // with a check mark; otherwise the marks would pile up.
        row->setText((chosen ? QStringLiteral("\u2713  ") : QString()) + row->property("preset").toString());
        // The inner arg() joins the highlight colour's three parts first: 10, 20 and 30 give a
        // hover background of rgba(10,20,30, 40), a faint tint, as alpha runs to 255 here.
        row->setStyleSheet(chosen ? QStringLiteral("QPushButton { background: %1; color: white; font-weight: bold; "
                                                   "text-align: left; border: none; border-radius: 6px; padding: 7px 12px; }")
                                        .arg(accent)
                                  : QStringLiteral("QPushButton { background: transparent; text-align: left; border: none; "
                                                   "border-radius: 6px; padding: 7px 12px; } QPushButton:hover { background: "
                                                   "rgba(%1, 40); }")
                                        .arg(QStringLiteral("%1,%2,%3")
                                                 .arg(palette().color(QPalette::Highlight).red())
                                                 .arg(palette().color(QPalette::Highlight).green())
                                                 .arg(palette().color(QPalette::Highlight).blue())));
    }
    // One answer decides both whether Apply can be pressed and whether the summary shows the range
    // or the error.
    const bool valid = dashboard_dates::valid(start_, end_);
    apply_->setEnabled(valid);
    if (valid) {
        const QLocale shown = l10n::interfaceLocale(locale());
        // A range too long for its line wraps at the arrow, never inside a
        // date ("Tue, 29 Dec" above a lone "2026").
        const auto date = [&shown](const QDateTime& day) {
            return shown.toString(day, QStringLiteral("ddd, dd MMM yyyy")).replace(QLatin1Char(' '), QChar(0x00A0));
        };
        // Arabic dates are long: each stands on a line of its own, as a
        // range wrapped inside its embedding lost the edge of its first line.
        const QString range = shown.textDirection() == Qt::RightToLeft
                                  ? bidi::embed(shown.toString(start_, QStringLiteral("ddd, dd MMM yyyy")) + QLatin1Char(' ')
                                                    + dashboard_dates::rangeArrow(shown), this)
                                        + QLatin1Char('\n') + bidi::embed(shown.toString(end_, QStringLiteral("ddd, dd MMM yyyy")), this)
                                  : bidi::embed(date(start_) + QStringLiteral("  ") + dashboard_dates::rangeArrow(shown)
                                                    + QStringLiteral("  ") + date(end_), this);
        // Three parts, each on a new line: the preset's label or the custom heading, the range,
        // and the number of days. In a right-to-left language the range itself takes two lines,
        // which makes four.
        summaryLines_->setText(chosen_.value_or(S::of(this).phrase_customRange()) + QLatin1Char('\n') + range
                               + QLatin1Char('\n') + S::of(this).home_dayCount(dashboard_dates::dayCount(start_, end_)));
        summary_->setStyleSheet(QStringLiteral("QFrame#rangeSummary { background: %1; border-radius: 8px; }")
                                    .arg(dark ? QStringLiteral("#111827") : QStringLiteral("#F3F4F6")));
        // Takes away the red text colour that an invalid range may have left behind.
        summaryLines_->setStyleSheet(QString());
    } else {
        summaryLines_->setText(S::of(this).home_dateErrorMessage());
        summary_->setStyleSheet(QStringLiteral("QFrame#rangeSummary { background: %1; border-radius: 8px; }")
                                    .arg(dark ? QStringLiteral("#3B1219") : QStringLiteral("#FEE2E2")));
        summaryLines_->setStyleSheet(QStringLiteral("color: %1;").arg(dark ? QStringLiteral("#FCA5A5") : QStringLiteral("#991B1B")));
    }
}

void DashboardDateRangeDialog::apply()
{
    // apply() is public and can be called without the button, so the disabled button alone does
    // not keep an invalid range out of the filters.
    if (!dashboard_dates::valid(start_, end_))
        return;
    // Both texts are made while the dialog is still open. Without a preset the message spells out
    // the dates.
    const QString message = chosen_.value_or(dashboard_dates::appliedText(start_, end_, l10n::interfaceLocale(locale())));
    const QString title = S::of(this).dateRangeAppliedTitle();
    filters_.setStartDate(start_);
    filters_.setEndDate(end_);
    accept();
    // host_ turns null when the parent is destroyed; the filters are set all the same, only the
    // message is left out. It stays for three seconds.
    if (host_) {
        if (InfoBar* bar = showInfoBar(host_, title, message, InfoBarSeverity::success))
            bar->setDurationMs(3000);
    }
}

// Returns at once, since open() does not block, and the dialog deletes itself when it closes. The
// caller therefore gets no result and must keep the filters alive as long as the dialog is open.
void showDateRangeFilter(QWidget* context, DashboardFiltersNotifier& filters)
{
    auto* dialog = new DashboardDateRangeDialog(filters, context);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setModal(true);
    dialog->open();
}

#include "moc_date_range_dialog.cpp"
