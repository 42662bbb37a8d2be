/*
 * Lets the user set the date range, location, category, brand, unit and result limit of the
 * trending products report. The controls write straight to trendingProductsFilterProvider and the
 * dialog keeps no draft, so confirming just closes it and closing it another way undoes nothing.
 * Changes of that provider come back through renderValues, which copies the state into the
 * controls with signals blocked where they would echo. The provider of the options drives render,
 * which shows the progress ring, the problem text or the controls. Translated texts are set by
 * callbacks gathered in texts_, run once at the end of construction and again after a language
 * change.
 */
#include "features/reports/views/trending_filter_dialog.h"

#include "core/l10n/interface_locale.h"

#include "core/l10n/retranslate.h"
#include "core/widgets/font_scale.h"
#include "core/widgets/custom_date_picker.h"
#include "core/widgets/dialog_fit.h"
#include "core/widgets/progress_ring.h"
#include "core/widgets/widget_icons.h"
#include "generated/l10n/s.h"
#include "features/reports/providers/report_providers.h"
#include "features/reports/views/report_widgets.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

// A whole number box that brings a number typed outside its range to the
// nearer bound (150 becomes 100) instead of refusing the keystroke.
class ClampingSpinBox : public QSpinBox
{
public:
    using QSpinBox::QSpinBox;

protected:
    // Judges the text on each edit and may rewrite it. Because the clamp acts at every keystroke,
    // free typing needs a minimum of 1 or lower: with a minimum of 5, the 2 of 25 would turn into
    // 5 before the second digit arrives.
    QValidator::State validate(QString& input, int& pos) const override
    {
        // An empty box is Intermediate, so the user can erase the old number on the way to a new
        // one.
        const QString text = input.trimmed();
        if (text.isEmpty())
            return QValidator::Intermediate;
        // Signs, separators, letters and inner spaces are refused, so a negative number cannot be
        // typed.
        for (const QChar ch : text)
            if (!ch.isDigit())
                return QValidator::Invalid;
        // The digits of the box's language (Arabic-Indic in Arabic) or Western ones.
        bool ok = false;
        qlonglong n = locale().toLongLong(text, &ok);
        if (!ok)
            n = text.toLongLong(&ok);
        // Any 18-digit number fits a qlonglong, so a longer text that fails is taken as an
        // overflow and the keystroke is refused. A shorter one failed for another reason, such as
        // digits of two scripts mixed, and stays editable.
        if (!ok)
            return text.size() > 18 ? QValidator::Invalid : QValidator::Intermediate;
        if (n > maximum() || n < minimum()) {
            // With a range of 1 to 50, 73 becomes 50 and 0 becomes 1. The cursor then goes to the
            // end, since its old position may lie beyond the shorter text.
            input = l10n::interfaceLocale(locale()).toString(n < minimum() ? minimum() : maximum());
            pos = int(input.size());
        }
        return QValidator::Acceptable;
    }
};

// A bordered section: an icon and a bold title above its content.
using TrendingTexts = std::vector<std::function<void(const S&)>>;

// The title stays blank until the caller runs `texts`. The callback holds a bare pointer to the
// label, so the list must not be run after the frame is gone.
QFrame* trendingSection(QWidget* parent, char16_t glyph, QString (S::*title)() const, QLayout* content, TrendingTexts& texts)
{
    QFrame* frame = report_ui::card(parent, QStringLiteral("trendingFilterSection"));
    auto* v = new QVBoxLayout(frame);
    v->setContentsMargins(12, 10, 12, 12);
    auto* head = new QHBoxLayout;
    auto* icon = new QLabel(frame);
    icon->setPixmap(WidgetIcons::glyph(glyph, parent->palette().color(QPalette::Highlight)).pixmap(18, 18));
    head->addWidget(icon);
    auto* label = new QLabel(frame);
    texts.push_back([label, title](const S& t) { label->setText((t.*title)()); });
    QFont f = label->font();
    f.setBold(true);
    label->setFont(f);
    head->addWidget(label, 1);
    v->addLayout(head);
    // Adding the layout also moves its widgets under the frame, so the caller may create them with
    // a different parent.
    v->addLayout(content);
    return frame;
}

// A labelled choice of the "Filter Products" section.
QComboBox* trendingChoice(QWidget* parent, QGridLayout* grid, int index, QString (S::*label)() const, TrendingTexts& texts)
{
    // The caption and the combo box share this wrapper so that fillTrendingChoice can hide both
    // through the combo box's parent. Placing the combo box directly in the grid would make that
    // call hide the whole parent.
    auto* box = new QWidget(parent);
    auto* v = new QVBoxLayout(box);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(4);
    auto* caption = new QLabel(box);
    texts.push_back([caption, label](const S& t) { caption->setText((t.*label)()); });
    caption->setObjectName(QStringLiteral("fieldLabel"));
    auto* combo = new QComboBox(box);
    combo->setMinimumWidth(200);
    v->addWidget(caption);
    v->addWidget(combo);
    // Two columns filled row by row: index 1 goes to row 0, column 1, and index 2 to row 1, column
    // 0.
    grid->addWidget(box, index / 2, index % 2);
    return combo;
}

// Row 0 stands for no choice and item i sits in row i + 1, the layout chosenOf reads back. The
// selection is matched by id: with ids 4, 7 and 9 and 7 selected, i is 1 and row 2 becomes
// current. A selection that is not in the list shows row 0.
template <class T, class Name>
void fillTrendingChoice(QComboBox* box, const QString& allText, const QList<T>& items, const std::optional<T>& selected, Name name)
{
    // Clearing and refilling moves the current index; unblocked, that would fire
    // currentIndexChanged and overwrite the filter with passing values.
    const QSignalBlocker block(box);
    box->clear();
    box->addItem(allText);
    int current = 0;
    for (qsizetype i = 0; i < items.size(); ++i) {
        box->addItem(name(items[i]));
        if (selected && items[i].id == selected->id)
            current = int(i) + 1;
    }
    box->setCurrentIndex(current);
    // With no items there is nothing to choose, so the caption and the box are hidden together.
    box->parentWidget()->setVisible(!items.isEmpty());
}

// The reverse of the filling above: row 2 gives items[1]. Row 0, the -1 of an empty box and a row
// past the end of the list all give no choice.
template <class T>
std::optional<T> chosenOf(const QList<T>& items, int index)
{
    if (index <= 0 || index > items.size())
        return std::nullopt;
    return items[index - 1];
}

} // namespace

TrendingFilterDialog::TrendingFilterDialog(ProviderContainer& container, QWidget* parent)
    : QDialog(parent), container_(container)
{
    setObjectName(QStringLiteral("TrendingFilterDialog"));
    const S& s = S::of(this);
    setMinimumWidth(560);
    auto* v = new QVBoxLayout(this);
    v->setSpacing(12);
    auto* title = new QHBoxLayout;
    auto* icon = new QLabel(this);
    icon->setPixmap(WidgetIcons::glyph(glyphs::kFilter, palette().color(QPalette::Highlight)).pixmap(22, 22));
    title->addWidget(icon);
    auto* titleText = new QLabel(this);
    // Only stored here. The callbacks run after all widgets exist, because a later one uses
    // buttons that have not been created at this point.
    texts_.push_back([this, titleText](const S& t) {
        setWindowTitle(t.reports_filterOptions());
        titleText->setText(t.reports_filterOptions());
    });
    QFont tf = titleText->font();
    tf.setBold(true);
    tf = scaledFont(tf, 1.2);
    titleText->setFont(tf);
    title->addWidget(titleText, 1);
    v->addLayout(title);

    loading_ = new ProgressRing(this, 28);
    v->addWidget(loading_, 0, Qt::AlignHCenter);
    problem_ = new QLabel(this);
    problem_->setObjectName(QStringLiteral("trendingFilterProblem"));
    problem_->setAlignment(Qt::AlignCenter);
    problem_->setWordWrap(true);
    v->addWidget(problem_);

    options_ = new QWidget(this);
    auto* ov = new QVBoxLayout(options_);
    ov->setContentsMargins(0, 0, 0, 0);
    ov->setSpacing(12);
    const TrendingProductsFilterState& state = container_.read(trendingProductsFilterProvider).state();
    auto* dates = new QHBoxLayout;
    start_ = new CustomDatePicker(s.reports_startDate(), state.startDate, QStringLiteral("yyyy-MM-dd"), std::nullopt, options_);
    end_ = new CustomDatePicker(s.reports_endDate(), state.endDate, QStringLiteral("yyyy-MM-dd"), state.startDate, options_);
    dates->addWidget(start_, 1);
    dates->addWidget(end_, 1);
    ov->addWidget(trendingSection(options_, glyphs::kCalendar, &S::reports_dateRange, dates, texts_));
    auto* choices = new QGridLayout;
    choices->setHorizontalSpacing(12);
    location_ = trendingChoice(options_, choices, 0, &S::reportScreens_location, texts_);
    category_ = trendingChoice(options_, choices, 1, &S::reports_filterByCategory, texts_);
    brand_ = trendingChoice(options_, choices, 2, &S::reports_filterByBrand, texts_);
    unit_ = trendingChoice(options_, choices, 3, &S::reports_filterByUnit, texts_);
    ov->addWidget(trendingSection(options_, glyphs::kFilter, &S::reports_filterProducts, choices, texts_));
    auto* limitRow = new QHBoxLayout;
    auto* limitLabel = new QLabel(options_);
    texts_.push_back([limitLabel](const S& t) { limitLabel->setText(t.reports_limitResults()); });
    limit_ = new ClampingSpinBox(options_);
    limit_->setObjectName(QStringLiteral("trendingLimit"));
    // The range goes in before the value, since QSpinBox clamps setValue to the range it has at
    // that moment, 0 to 99 by default.
    limit_->setRange(TrendingProductsFilterState::kMinLimit, TrendingProductsFilterState::kMaxLimit);
    limit_->setSingleStep(1);
    limit_->setValue(state.limit);
    auto* clearLimit = new QPushButton(WidgetIcons::glyph(glyphs::kClose), QString(), options_);
    clearLimit->setObjectName(QStringLiteral("trendingLimitClear"));
    clearLimit->setFlat(true);
    limitRow->addWidget(limitLabel);
    limitRow->addWidget(limit_);
    limitRow->addWidget(clearLimit);
    limitRow->addStretch(1);
    ov->addWidget(trendingSection(options_, 0xe8ef, &S::reports_resultLimits, limitRow, texts_));
    v->addWidget(options_, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    clear_ = new QPushButton(this);
    confirm_ = new QPushButton(this);
    texts_.push_back([this](const S& t) {
        clear_->setText(t.reportScreens_clearFilters());
        confirm_->setText(t.common_confirm());
        report_ui::setCaption(start_, t.reports_startDate());
        report_ui::setCaption(end_, t.reports_endDate());
    });
    confirm_->setDefault(true);
    buttons->addWidget(clear_);
    buttons->addWidget(confirm_);
    v->addLayout(buttons);

    // The lambdas below keep this pointer, so the notifier has to live as long as the dialog's
    // connections. The connections are made after the controls got their first values, so that
    // setup writes nothing to the filter.
    TrendingProductsFilterNotifier* filters = &container_.read(trendingProductsFilterProvider);
    connect(start_, &CustomDatePicker::changed, this,
            [filters](const QDateTime& day) { filters->setDateRange(day, filters->state().endDate); });
    connect(end_, &CustomDatePicker::changed, this,
            [filters](const QDateTime& day) { filters->setDateRange(filters->state().startDate, day); });
    // A row number means something only against the list that filled the box, so the options are
    // read when the signal arrives and not captured here. The other three choices work the same
    // way.
    connect(location_, &QComboBox::currentIndexChanged, this,
            [this, filters](int i) { filters->setSelectedLocation(chosenOf(currentOptions().locations, i)); });
    connect(category_, &QComboBox::currentIndexChanged, this,
            [this, filters](int i) { filters->setSelectedCategory(chosenOf(currentOptions().categories, i)); });
    connect(brand_, &QComboBox::currentIndexChanged, this,
            [this, filters](int i) { filters->setSelectedBrand(chosenOf(currentOptions().brands, i)); });
    connect(unit_, &QComboBox::currentIndexChanged, this,
            [this, filters](int i) { filters->setSelectedUnit(chosenOf(currentOptions().units, i)); });
    // A value the filter already holds is not written again, which spares a needless round of
    // notifications.
    connect(limit_, &QSpinBox::valueChanged, this, [filters](int value) {
        if (filters->state().limit != value)
            filters->setLimit(value);
    });
    connect(limit_, &QSpinBox::editingFinished, this, [this, filters] {
        // An emptied box is the default limit.
        if (limit_->text().trimmed().isEmpty()) {
            limit_->setValue(TrendingProductsFilterState::kDefaultLimit);
            filters->setLimit(TrendingProductsFilterState::kDefaultLimit);
        }
    });
    connect(clearLimit, &QPushButton::clicked, this, [this, filters] {
        // setValue emits nothing when the box already holds the default, so the filter is also
        // written directly on the next line.
        limit_->setValue(TrendingProductsFilterState::kDefaultLimit);
        filters->setLimit(TrendingProductsFilterState::kDefaultLimit);
    });
    // The dialog stays open; the controls follow through the filter's notification.
    connect(clear_, &QPushButton::clicked, this, [filters] { filters->clearFilters(); });
    connect(confirm_, &QPushButton::clicked, this, &QDialog::accept);

    // A filter change needs just the values redrawn, while a change of the options can also switch
    // between ring, problem and controls, hence the two different handlers.
    container_.listen<TrendingProductsFilterNotifier>(trendingProductsFilterProvider, this, [this](auto&) { renderValues(); });
    container_.listen<FetchNotifier<TrendingProductsFilterOptions>>(trendingProductsFilterOptionsProvider, this,
                                                                    [this](auto&) { render(); });
    l10n::onLanguageChange(this, [this] {
        for (const auto& text : texts_)
            text(S::of(this));
        // The combo boxes are not covered by texts_: their first row and the problem text are
        // translated in here.
        render();
    });
    for (const auto& text : texts_)
        text(S::of(this));
    render();
    fitToScreen(this);
}

// Gives an empty set of options until the provider has a value, so callers need no null check. The
// static object keeps that reference valid; otherwise the reference leads into the provider's
// state and should not be kept across a change.
const TrendingProductsFilterOptions& TrendingFilterDialog::currentOptions() const
{
    static const TrendingProductsFilterOptions none;
    const auto* options = container_.read(trendingProductsFilterOptionsProvider).state().valueOrNull();
    return options ? *options : none;
}

// Loading is tested before the error, so a state that has both counts as loading, in line with
// what render shows.
QString TrendingFilterDialog::stateName() const
{
    const auto& state = container_.read(trendingProductsFilterOptionsProvider).state();
    return state.isLoading() ? QStringLiteral("loading") : state.hasError() ? QStringLiteral("error") : QStringLiteral("options");
}

void TrendingFilterDialog::render()
{
    const auto& state = container_.read(trendingProductsFilterOptionsProvider).state();
    loading_->setVisible(state.isLoading());
    // An earlier error can still be present during a new load; the ring then replaces the text
    // instead of standing beside it.
    problem_->setVisible(state.hasError() && !state.isLoading());
    options_->setVisible(state.isData());
    if (state.hasError())
        problem_->setText(S::of(this).reports_errorLoadingTrendingFilters(state.error()));
    renderValues();
}

// Copies the filter state into the controls, and is also the way a cleared filter or a change made
// elsewhere reaches them.
void TrendingFilterDialog::renderValues()
{
    const S& s = S::of(this);
    const TrendingProductsFilterState& f = container_.read(trendingProductsFilterProvider).state();
    start_->setValue(f.startDate);
    end_->setValue(f.endDate);
    end_->setFirstDate(f.startDate);
    // A box that already agrees is left alone, so the number being typed is not rewritten under
    // the cursor. When it differs, blocking the signal keeps the new value from being sent back to
    // the filter.
    if (limit_->value() != f.limit) {
        const QSignalBlocker block(limit_);
        limit_->setValue(f.limit);
    }
    // The same list the combo box handlers consult, so the rows filled here and the rows they look
    // up agree.
    const TrendingProductsFilterOptions& o = currentOptions();
    fillTrendingChoice(location_, s.common_all(), o.locations, f.selectedLocation,
                       [](const BusinessLocation& l) { return l.name.value_or(QString()); });
    fillTrendingChoice(category_, s.common_all(), o.categories, f.selectedCategory,
                       [](const Category& c) { return c.name.value_or(QString()); });
    fillTrendingChoice(brand_, s.common_all(), o.brands, f.selectedBrand, [](const Brand& b) { return b.name; });
    // A missing or empty short name falls back to the actual name: "" with "Kilogram" shows
    // "Kilogram". The dereference is reached only when the short name has text.
    fillTrendingChoice(unit_, s.common_all(), o.units, f.selectedUnit, [](const Unit& u) {
        return u.shortName.value_or(QString()).isEmpty() ? u.actualName.value_or(QString()) : *u.shortName;
    });
}

#include "moc_trending_filter_dialog.cpp"
