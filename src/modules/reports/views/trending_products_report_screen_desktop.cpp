/*
 * Shows the trending products report: summary cards, the top product and a ranked list, with
 * filters and export. A filter change reaches fetch(), which asks the repository only if the
 * resulting query differs from the last one. The answer lands in data_->rows, whose change signal
 * runs renderBody(); that picks the loading, error, empty or content view and has buildList() make
 * the content anew. The export reads the same rows, so it matches the report on show. Widgets hold
 * no report data of their own, which is why a language change can simply render again.
 */
#include "modules/reports/views/trending_products_report_screen_desktop.h"

#include "core/export/widgets/export_buttons.h"
#include "core/l10n/retranslate.h"
#include "core/logging/logger.h"
#include "core/utils/formatters.h"
#include "core/widgets/widget_icons.h"
#include "generated/l10n/s.h"
#include "modules/reports/providers/report_providers.h"
#include "modules/reports/repositories/report_repository.h"
#include "modules/reports/views/trending_filter_dialog.h"
#include "modules/reports/views/trending_products_logic.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <cmath>

namespace {

constexpr char16_t kTrendingGlyph = 0xe8e5;  // trending_up
constexpr char16_t kQuantityGlyph = 0xe8cc;  // shopping_cart
// Indexed by rank - 1, so the length must agree with the rank <= 3 test in buildList().
constexpr char16_t kRankGlyphs[] = {0xe838 /* star */, 0xe8dc /* thumb_up */, 0xe80e /* whatshot */};
constexpr char16_t kOtherRankGlyph = 0xe5ca; // check

// A quantity with `decimals` decimals, halves rounded away from zero (6.25 reads 6.3).
QString trendingQuantity(const QLocale& locale, double value, int decimals)
{
    // The value is rounded before it is formatted, so toString() only has to print it: 6.25 with
    // one decimal becomes 62.5, then 63, then 6.3, and -6.25 becomes -6.3.
    const double scale = std::pow(10.0, decimals);
    return locale.toString(std::round(value * scale) / scale, 'f', decimals);
}

// Gives a colour in style sheet form. The alpha runs from 0 to 255 and comes from the argument
// alone, not from the colour: 40 is about 16 percent opaque.
QString rgba(const QColor& c, int alpha)
{
    return QStringLiteral("rgba(%1,%2,%3,%4)").arg(c.red()).arg(c.green()).arg(c.blue()).arg(alpha);
}

// Derives both tones from one colour: a pale box with dark ink in the light theme, a dark box with
// light ink in the dark one. QColor takes the factors as percentages, so darker(220) divides the
// brightness by 2.2. The ink serves the icon and the value alike.
QFrame* summaryCard(QWidget* parent, const QColor& colour, bool dark, char16_t glyph, const QString& caption,
                    const QString& value)
{
    QFrame* card = report_ui::card(parent, QStringLiteral("trendingSummaryCard"));
    auto* v = new QVBoxLayout(card);
    v->setContentsMargins(14, 12, 14, 12);
    auto* top = new QHBoxLayout;
    const QColor box = dark ? colour.darker(220) : colour.lighter(185);
    const QColor ink = dark ? colour.lighter(150) : colour.darker(170);
    auto* icon = new QLabel(card);
    icon->setObjectName(QStringLiteral("trendingSummaryIcon"));
    icon->setFixedSize(34, 34);
    icon->setAlignment(Qt::AlignCenter);
    icon->setPixmap(WidgetIcons::glyph(glyph, ink).pixmap(20, 20));
    // The object name in the selector keeps the box to this label; the name set above and the one
    // in the rule must stay equal or the style is lost.
    icon->setStyleSheet(QStringLiteral("QLabel#trendingSummaryIcon { background: %1; border-radius: 8px; }").arg(box.name()));
    top->addWidget(icon);
    top->addStretch(1);
    auto* badge = new QLabel(card);
    badge->setPixmap(WidgetIcons::glyph(kTrendingGlyph, report_ui::kGreen).pixmap(14, 14));
    badge->setObjectName(QStringLiteral("trendingSummaryBadge"));
    badge->setStyleSheet(QStringLiteral("QLabel#trendingSummaryBadge { background: %1; border-radius: 8px; padding: 2px 6px; }")
                             .arg(rgba(report_ui::kGreen, 40)));
    top->addWidget(badge);
    v->addLayout(top);
    v->addWidget(new QLabel(caption, card));
    auto* amount = new QLabel(value, card);
    amount->setObjectName(QStringLiteral("trendingSummaryValue"));
    QFont f = amount->font();
    f.setBold(true);
    f.setPointSizeF(f.pointSizeF() * 1.6);
    amount->setFont(f);
    amount->setStyleSheet(QStringLiteral("color: %1;").arg(ink.name()));
    v->addWidget(amount);
    return card;
}

} // namespace

// Defined here and held through a unique_ptr, so the destructor has to be defaulted below this
// point, where the type is complete.
struct TrendingProductsReportScreenDesktop::Data {
    AsyncNotifier<ReportAnswer<QList<TrendingProduct>>> rows;
};

// The body and the connections are set up before the first fetch(), so a change it causes finds a
// listener and a view to draw into. The renderBody() at the end draws the starting state without
// waiting for a signal.
TrendingProductsReportScreenDesktop::TrendingProductsReportScreenDesktop(ProviderContainer& container, QWidget* parent)
    : QWidget(parent), container_(container), data_(std::make_unique<Data>())
{
    setObjectName(QStringLiteral("TrendingProductsReportScreenDesktop"));
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(24, 20, 24, 16);
    v->setSpacing(12);
    auto* header = new QHBoxLayout;
    header->addWidget(report_ui::pageTitle(this, 0xe85c, QString(), &title_), 1);
    // The table is built when the lambda runs, so an export holds the rows of that moment, not
    // those present at construction.
    export_ = new ExportButtons([this]() -> QCoro::Task<TableExportData> { co_return exportData(); }, false, this);
    header->addWidget(export_);
    filter_ = new QPushButton(WidgetIcons::glyph(glyphs::kFilter, QColor(Qt::white)), QString(), this);
    filter_->setObjectName(QStringLiteral("trendingFilterButton"));
    filter_->setProperty("accent", true);
    header->addWidget(filter_);
    v->addLayout(header);
    body_ = new report_ui::ReportBody(this);
    body_->setRebuild([this] { renderBody(); });
    v->addWidget(body_, 1);

    connect(filter_, &QPushButton::clicked, this, [this] { openFilters(); });
    connect(&data_->rows, &NotifierBase::changed, this, [this] { renderBody(); });
    // Reacts to any change of the filter state; fetch(false) decides whether it alters the query.
    container_.listen<TrendingProductsFilterNotifier>(trendingProductsFilterProvider, this, [this](auto&) { fetch(false); });
    // Title and filter button outlive a render and need their texts set again; the labels in the
    // body are renewed by renderBody().
    l10n::onLanguageChange(this, [this] {
        title_->setText(S::of(this).reports_trendingProductsTitle());
        filter_->setText(S::of(this).reports_filterOptions());
        renderBody();
    });
    title_->setText(S::of(this).reports_trendingProductsTitle());
    filter_->setText(S::of(this).reports_filterOptions());
    fetch(false);
    renderBody();
}

TrendingProductsReportScreenDesktop::~TrendingProductsReportScreenDesktop() = default;

// Null while loading and after an error. The pointer leads into the notifier's state, so use it at
// once and do not keep it across a fetch.
const QList<TrendingProduct>* TrendingProductsReportScreenDesktop::rows() const
{
    const auto& s = data_->rows.state();
    return s.isData() ? &s.value().data : nullptr;
}

void TrendingProductsReportScreenDesktop::openFilters()
{
    if (dialog_) {
        dialog_->raise();
        return;
    }
    // No result is read from the dialog: a changed filter arrives through the listener set in the
    // constructor. The dialog deletes itself on closing, and the check above relies on dialog_
    // being null from then on.
    dialog_ = new TrendingFilterDialog(container_, this);
    dialog_->setAttribute(Qt::WA_DeleteOnClose);
    dialog_->setModal(true);
    dialog_->open();
}

void TrendingProductsReportScreenDesktop::fetch(bool force)
{
    const TrendingProductsFilterState& state = container_.read(trendingProductsFilterProvider).state();
    const TrendingProductsQuery query = TrendingProductsQuery::of(state);
    // A new state that asks the same (the choices arriving, a time of day) is
    // the same report: nothing is fetched again.
    if (!force && query_ == query)
        return;
    // Stored before the answer is in, so a failed query counts as asked: the same filters do not
    // repeat it, and only retry(), which passes force, does.
    query_ = query;
    logger().info(QStringLiteral("[TrendingProductsProvider] Fetching with filters: ") + state.toString());
    ProviderContainer* c = &container_;
    // The task runs on after fetch() has returned, so it captures the container pointer and its
    // own copy of the query, not the local state reference or this.
    data_->rows.load([c, query]() -> QCoro::Task<ReportAnswer<QList<TrendingProduct>>> {
        const ReportRepository& repository = c->read(reportRepositoryProvider);
        co_return co_await repository.getTrendingProducts(query);
    });
}

void TrendingProductsReportScreenDesktop::retry() { fetch(true); }

// The order of the tests matters: value() is read only once loading and error are ruled out, and
// buildList() is reached only with at least one row.
void TrendingProductsReportScreenDesktop::renderBody()
{
    const S& s = S::of(this);
    const auto& state = data_->rows.state();
    if (state.isLoading()) {
        body_->showLoading(s.reports_loadingTrendingProducts());
        return;
    }
    if (state.hasError()) {
        // The error view keeps this callback, so it holds a guarded pointer and does nothing once
        // the screen is gone.
        QPointer<TrendingProductsReportScreenDesktop> self(this);
        body_->showError(s.reports_errorLoadingReport(), state.error(), [self] {
            if (self)
                self->retry();
        });
        return;
    }
    if (state.value().data.isEmpty()) {
        body_->showEmpty(s.reports_noTrendingProducts());
        return;
    }
    body_->showContent(buildList(state.value().data), state.value().copy);
}

// Builds the whole content from scratch, taking colours, locale and texts as they are now; nothing
// in it is updated later. The scroll area is returned without a parent, and renderBody() passes it
// straight to body_. Expects rows that are not empty, as the top product card is drawn in any
// case.
QWidget* TrendingProductsReportScreenDesktop::buildList(const QList<TrendingProduct>& rows)
{
    const S& s = S::of(this);
    const QLocale loc = locale();
    const bool dark = report_ui::isDark(this);
    const QColor accent = palette().color(QPalette::Highlight);
    const QColor text = palette().color(QPalette::WindowText);
    const QColor neutral = palette().color(QPalette::Base);
    const trending::Summary sum = trending::calculateSummary(rows);

    auto* scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("trendingList"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* page = new QWidget(scroll);
    auto* v = new QVBoxLayout(page);
    v->setContentsMargins(0, 0, 8, 0);
    v->setSpacing(12);

    auto* cards = new QHBoxLayout;
    cards->setSpacing(12);
    cards->addWidget(summaryCard(page, report_ui::kGreen, dark, kQuantityGlyph, s.reports_allProducts(),
                                 trendingQuantity(loc, sum.totalQuantitySold, 0)), 1);
    // One decimal here, so an average of 2.5 keeps its half; the totals beside it are shown as
    // whole numbers.
    cards->addWidget(summaryCard(page, accent, dark, 0xe24b, s.reports_perProduct(),
                                 trendingQuantity(loc, sum.averageQuantity, 1)), 1);
    cards->addWidget(summaryCard(page, report_ui::kBlue, dark, 0xe8ef, s.reports_trendingProduct(),
                                 loc.toString(sum.totalProducts)), 1);
    v->addLayout(cards);

    // The top product in the colours of the first rank.
    const trending::RankStyling first = trending::rankStyling(1, dark, text, neutral);
    auto* top = new QFrame(page);
    top->setObjectName(QStringLiteral("trendingTopCard"));
    top->setStyleSheet(QStringLiteral("QFrame#trendingTopCard { background: %1; border: 1px solid %2; border-radius: 10px; }")
                           .arg(first.card.name(), rgba(first.accent, 90)));
    auto* th = new QHBoxLayout(top);
    th->setContentsMargins(16, 12, 16, 12);
    auto* topIcon = new QLabel(top);
    topIcon->setObjectName(QStringLiteral("trendingTopIcon"));
    topIcon->setFixedSize(44, 44);
    topIcon->setAlignment(Qt::AlignCenter);
    topIcon->setPixmap(WidgetIcons::glyph(kRankGlyphs[0], first.card).pixmap(26, 26));
    topIcon->setStyleSheet(QStringLiteral("QLabel#trendingTopIcon { background: %1; border-radius: 10px; }").arg(first.accent.name()));
    th->addWidget(topIcon);
    auto* tv = new QVBoxLayout;
    auto* topHead = new QHBoxLayout;
    auto* topCaption = new QLabel(s.reports_topSellingProduct(), top);
    topCaption->setStyleSheet(QStringLiteral("color: %1; font-weight: bold;").arg(first.accent.name()));
    topHead->addWidget(topCaption, 1);
    auto* pill = new QLabel(QStringLiteral("#1"), top);
    pill->setObjectName(QStringLiteral("trendingTopPill"));
    pill->setStyleSheet(QStringLiteral("QLabel#trendingTopPill { background: %1; color: %2; border-radius: 9px; padding: 1px 8px; "
                                       "font-weight: bold; }")
                            .arg(first.accent.name(), first.card.name()));
    topHead->addWidget(pill);
    tv->addLayout(topHead);
    // A name that is empty once the SKU is taken off is replaced by the "unspecified" text, so the
    // card is not left without a heading.
    const QString topName = trending::nameWithoutSku(sum.topProduct);
    auto* topNameLabel = new QLabel(topName.isEmpty() ? s.common_unspecified() : topName, top);
    topNameLabel->setObjectName(QStringLiteral("trendingTopName"));
    topNameLabel->setWordWrap(true);
    topNameLabel->setStyleSheet(QStringLiteral("color: %1; font-size: 15pt; font-weight: bold;").arg(first.accent.name()));
    tv->addWidget(topNameLabel);
    auto* topSold = new QLabel(s.reports_piecesSoldSubtitle(trendingQuantity(loc, sum.topQuantity, 0)), top);
    topSold->setObjectName(QStringLiteral("trendingTopSold"));
    topSold->setStyleSheet(QStringLiteral("color: %1;").arg(first.accent.name()));
    tv->addWidget(topSold);
    th->addLayout(tv, 1);
    v->addWidget(top);

    auto* listHead = new QHBoxLayout;
    auto* listIcon = new QLabel(page);
    listIcon->setPixmap(WidgetIcons::glyph(0xe85c, accent).pixmap(20, 20));
    listHead->addWidget(listIcon);
    auto* listTitle = new QLabel(s.reports_trendingProductsList(), page);
    QFont lf = listTitle->font();
    lf.setBold(true);
    listTitle->setFont(lf);
    listHead->addWidget(listTitle, 1);
    auto* count = new QLabel(s.reports_productCount(loc.toString(int(rows.size()))), page);
    count->setObjectName(QStringLiteral("trendingCount"));
    count->setStyleSheet(QStringLiteral("QLabel#trendingCount { background: %1; color: white; border-radius: 9px; padding: 2px 10px; }")
                             .arg(accent.name()));
    listHead->addWidget(count);
    v->addLayout(listHead);

    // The rank is the position in the list, index 0 being rank 1. Nothing here sorts, so the rows
    // must arrive in ranking order, and two products with equal quantities still get different
    // ranks.
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const TrendingProduct& row = rows[i];
        const int rank = int(i) + 1;
        const trending::RankStyling style = trending::rankStyling(rank, dark, text, neutral);
        // Ranked rows get a badge filled with their accent; the others fall back to the palette's
        // button and text colours. The quantity label further down uses the same pair.
        const QColor badgeColour = style.ranked ? style.accent : palette().color(QPalette::Button);
        const QColor badgeInk = style.ranked ? style.card : text;
        auto* card = new QFrame(page);
        card->setObjectName(QStringLiteral("trendingRow"));
        card->setProperty("rank", rank);
        // QLabel is itself a QFrame, so a rule for QFrame without the object name would put the
        // border round the labels inside as well.
        card->setStyleSheet(QStringLiteral("QFrame#trendingRow { background: %1; border: 1px solid %2; border-radius: 10px; }")
                                .arg(style.card.name(), rgba(style.ranked ? style.accent : text, 40)));
        auto* h = new QHBoxLayout(card);
        h->setContentsMargins(12, 8, 12, 8);
        h->setSpacing(12);
        auto* badge = new QLabel(card);
        badge->setObjectName(QStringLiteral("trendingRank"));
        // The radius of 23 in the style below is half of this size, which makes the badge a
        // circle; change both together.
        badge->setFixedSize(46, 46);
        badge->setAlignment(Qt::AlignCenter);
        badge->setTextFormat(Qt::RichText);
        // Rank 3 takes index 2, the last special glyph; rank 4 and beyond share the check mark.
        const char16_t glyph = rank <= 3 ? kRankGlyphs[rank - 1] : kOtherRankGlyph;
        // Rich text lets the icon font apply to the glyph alone, with the number bold on the line
        // below. From rank 1000 on the number is left out and only the glyph remains.
        badge->setText(QStringLiteral("<span style=\"font-family:'%1'; font-size:14px;\">%2</span><br/><b>%3</b>")
                           .arg(WidgetIcons::fontFamily(), WidgetIcons::text(glyph), rank <= 999 ? loc.toString(rank) : QString()));
        badge->setStyleSheet(QStringLiteral("QLabel#trendingRank { background: %1; color: %2; border-radius: 23px; font-size: 9pt; }")
                                 .arg(badgeColour.name(), badgeInk.name()));
        h->addWidget(badge);
        auto* middle = new QVBoxLayout;
        const QString fullName = row.productNameToDisplay.value_or(QString());
        auto* name = new QLabel(trending::nameWithoutSku(fullName), card);
        name->setObjectName(QStringLiteral("trendingName"));
        name->setWordWrap(true);
        name->setStyleSheet(QStringLiteral("color: %1; font-weight: bold;").arg(style.accent.name()));
        middle->addWidget(name);
        // Name and SKU are both cut from the one display name; without an SKU no chip is made.
        const QString sku = trending::extractSku(fullName);
        if (!sku.isEmpty()) {
            auto* chip = new QLabel(s.reportScreens_skuLabel(sku), card);
            chip->setObjectName(QStringLiteral("trendingSku"));
            chip->setStyleSheet(QStringLiteral("QLabel#trendingSku { background: %1; border-radius: 6px; padding: 1px 6px; font-size: 8pt; }")
                                    .arg(rgba(text, 25)));
            middle->addWidget(chip, 0, Qt::AlignLeft);
        }
        h->addLayout(middle, 1);
        auto* right = new QVBoxLayout;
        // A missing quantity counts as 0. The unit follows only if it is present and not empty, so
        // 12 with unit "pcs" reads 12 pcs and without a unit just 12.
        QString quantity = trendingQuantity(loc, row.totalUnitSold.value_or(0), 0);
        if (row.unitShortName && !row.unitShortName->isEmpty())
            quantity += QLatin1Char(' ') + *row.unitShortName;
        auto* qty = new QLabel(quantity, card);
        qty->setObjectName(QStringLiteral("trendingQuantity"));
        qty->setAlignment(Qt::AlignCenter);
        qty->setStyleSheet(QStringLiteral("QLabel#trendingQuantity { background: %1; color: %2; border-radius: 10px; padding: 3px 12px; "
                                          "font-weight: bold; }")
                               .arg(badgeColour.name(), badgeInk.name()));
        right->addWidget(qty, 0, Qt::AlignHCenter);
        auto* sold = new QLabel(s.reports_quantitySold(), card);
        sold->setAlignment(Qt::AlignCenter);
        QColor soldColour = style.accent;
        soldColour.setAlphaF(0.8);
        // 204 is 80 percent of 255, which makes the caption a little fainter than the name.
        sold->setStyleSheet(QStringLiteral("color: %1;").arg(rgba(soldColour, 204)));
        right->addWidget(sold);
        h->addLayout(right);
        v->addWidget(card);
    }
    // Takes up the spare height, so a short list stays at the top instead of being spread out.
    v->addStretch(1);
    scroll->setWidget(page);
    return scroll;
}

// Splits names and ranks rows just as buildList() does. The quantity goes out as text with its
// unit, formatted by Formatters and not by the widget's locale.
TableExportData TrendingProductsReportScreenDesktop::exportData() const
{
    const S& s = S::of(this);
    TableExportData out{s.reports_trendingProductsTitle(),
                        {QStringLiteral("#"), s.reports_trendingProductsList(), QStringLiteral("SKU"), s.reports_quantitySold()},
                        {}};
    // While loading or after an error there are no rows, and the result is a table with headings
    // only.
    if (const QList<TrendingProduct>* list = rows()) {
        for (qsizetype i = 0; i < list->size(); ++i) {
            const TrendingProduct& row = list->at(i);
            const QString name = row.productNameToDisplay.value_or(QString());
            QString quantity = Formatters::formatQuantity(row.totalUnitSold.value_or(0), 0);
            if (row.unitShortName && !row.unitShortName->isEmpty())
                quantity += QLatin1Char(' ') + *row.unitShortName;
            // The four cells follow the order of the four headings above; a new column has to be
            // added in both places.
            out.rows.append({int(i) + 1, trending::nameWithoutSku(name), trending::extractSku(name), quantity});
        }
    }
    return out;
}

#include "moc_trending_products_report_screen_desktop.cpp"
