#include "features/reports/views/trending_products_report_screen_desktop.h"

#include "core/export/widgets/export_buttons.h"
#include "core/l10n/retranslate.h"
#include "core/logging/logger.h"
#include "core/utils/formatters.h"
#include "core/widgets/font_scale.h"
#include "core/widgets/widget_icons.h"
#include "generated/l10n/s.h"
#include "features/reports/providers/report_providers.h"
#include "features/reports/repositories/report_repository.h"
#include "features/reports/views/trending_filter_dialog.h"
#include "features/reports/views/trending_products_logic.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPaintEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <cmath>

namespace {

constexpr char16_t kTrendingGlyph = 0xe8e5;  // trending_up
constexpr char16_t kQuantityGlyph = 0xe8cc;  // shopping_cart
constexpr char16_t kRankGlyphs[] = {0xe838 /* star */, 0xe8dc /* thumb_up */, 0xe80e /* whatshot */};
constexpr char16_t kOtherRankGlyph = 0xe5ca; // check

// A quantity with `decimals` decimals, halves rounded away from zero (6.25 reads 6.3).
QString trendingQuantity(const QLocale& locale, double value, int decimals)
{
    const double scale = std::pow(10.0, decimals);
    return locale.toString(std::round(value * scale) / scale, 'f', decimals);
}

QString rgba(const QColor& c, int alpha)
{
    return QStringLiteral("rgba(%1,%2,%3,%4)").arg(c.red()).arg(c.green()).arg(c.blue()).arg(alpha);
}

// A rule of the page's one style sheet for `w`, named `name` (one sheet for
// the whole page costs far less than one per label).
void trendingStyle(QStringList& css, QWidget* w, const QString& name, const QString& body)
{
    w->setObjectName(name);
    css << QStringLiteral("#%1 { %2 }").arg(name, body);
}

QFrame* summaryCard(QWidget* parent, QStringList& css, int index, const QColor& colour, bool dark, char16_t glyph,
                    const QString& caption, const QString& value)
{
    QFrame* card = report_ui::card(parent, QStringLiteral("trendingSummaryCard"));
    auto* v = new QVBoxLayout(card);
    v->setContentsMargins(14, 12, 14, 12);
    auto* top = new QHBoxLayout;
    const QColor box = dark ? colour.darker(220) : colour.lighter(185);
    const QColor ink = dark ? colour.lighter(150) : colour.darker(170);
    auto* icon = new QLabel(card);
    icon->setFixedSize(34, 34);
    icon->setAlignment(Qt::AlignCenter);
    icon->setPixmap(WidgetIcons::glyph(glyph, ink).pixmap(20, 20));
    trendingStyle(css, icon, QStringLiteral("trendingSummaryIcon%1").arg(index),
                  QStringLiteral("background: %1; border-radius: 8px;").arg(box.name()));
    top->addWidget(icon);
    top->addStretch(1);
    auto* badge = new QLabel(card);
    badge->setPixmap(WidgetIcons::glyph(kTrendingGlyph, report_ui::kGreen).pixmap(14, 14));
    trendingStyle(css, badge, QStringLiteral("trendingSummaryBadge%1").arg(index),
                  QStringLiteral("background: %1; border-radius: 8px; padding: 2px 6px;").arg(rgba(report_ui::kGreen, 40)));
    top->addWidget(badge);
    v->addLayout(top);
    v->addWidget(new QLabel(caption, card));
    auto* amount = new QLabel(value, card);
    QFont f = amount->font();
    f.setBold(true);
    f = scaledFont(f, 1.6);
    amount->setFont(f);
    trendingStyle(css, amount, QStringLiteral("trendingSummaryValue%1").arg(index), QStringLiteral("color: %1;").arg(ink.name()));
    v->addWidget(amount);
    return card;
}

// What one row shows, worked out once.
struct TrendingRowLook {
    int rank = 0;
    trending::RankStyling style;
    QColor badge, badgeInk;
    QString name, sku, skuText, quantity, caption, rankText;
    char16_t glyph = 0;
};

// The ranked products, painted one under the other: each row's badge, name
// with its SKU chip and quantity pill. One widget for the whole list, so that
// a hundred products show at once.
class TrendingRowsWidget : public QWidget
{
public:
    static constexpr int kRowHeight = 74;
    static constexpr int kGap = 8;

    TrendingRowsWidget(std::vector<TrendingRowLook> looks, QWidget* parent) : QWidget(parent), looks_(std::move(looks))
    {
        setObjectName(QStringLiteral("trendingRows"));
        QStringList names, skus;
        for (const TrendingRowLook& l : looks_) {
            names << l.name;
            skus << l.sku;
        }
        setProperty("names", names);
        setProperty("skus", skus);
        setAccessibleDescription(names.join(QLatin1Char('\n')));
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        setFixedHeight(looks_.empty() ? 0 : int(looks_.size()) * (kRowHeight + kGap) - kGap);
    }

protected:
    void paintEvent(QPaintEvent* event) override
    {
        QPainter p(this);
        // Texts run in the interface's direction (a caption's colon at its end in Arabic).
        p.setLayoutDirection(layoutDirection());
        p.setRenderHint(QPainter::Antialiasing);
        const int first = std::max(0, event->rect().top() / (kRowHeight + kGap));
        const int last = std::min(int(looks_.size()) - 1, event->rect().bottom() / (kRowHeight + kGap));
        for (int i = first; i <= last; ++i) {
            p.save();
            p.translate(0, i * (kRowHeight + kGap));
            paintRow(p, looks_[size_t(i)]);
            p.restore();
        }
    }

private:
    int height() const { return kRowHeight; }
    QRect rect() const { return QRect(0, 0, width(), kRowHeight); }
    void paintRow(QPainter& p, const TrendingRowLook& look_) const
    {
        const bool rtl = layoutDirection() == Qt::RightToLeft;
        // The card's hairline border as the card in the border's colour under
        // the card one unit smaller: two fills cost far less than stroking
        // the rounded outline.
        QColor border = look_.style.accent;
        border.setAlpha(look_.style.ranked ? 70 : 40);
        p.setPen(Qt::NoPen);
        p.setBrush(border);
        p.drawRoundedRect(QRectF(rect()), 10.5, 10.5);
        p.setBrush(look_.style.card);
        p.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 9.5, 9.5);

        // The badge: the rank's icon above its number, at the start.
        const int badgeSize = 46;
        const QRect badge(rtl ? width() - 12 - badgeSize : 12, (height() - badgeSize) / 2, badgeSize, badgeSize);
        p.setPen(Qt::NoPen);
        p.setBrush(look_.badge);
        p.drawEllipse(badge);
        QFont iconFont(WidgetIcons::fontFamily());
        iconFont.setPixelSize(15);
        p.setFont(iconFont);
        p.setPen(look_.badgeInk);
        p.drawText(QRect(badge.left(), badge.top() + 5, badge.width(), 18), Qt::AlignCenter, WidgetIcons::text(look_.glyph));
        QFont bold = font();
        bold.setBold(true);
        QFont small = bold;
        small = scaledFont(bold, 0.85);
        p.setFont(small);
        p.drawText(QRect(badge.left(), badge.top() + 23, badge.width(), 18), Qt::AlignCenter, look_.rankText);

        // The quantity pill and its caption, at the end.
        const QFontMetrics bm(bold);
        const int pillWidth = bm.horizontalAdvance(look_.quantity) + 24;
        const QFontMetrics cm(font());
        const int endWidth = std::max(pillWidth, cm.horizontalAdvance(look_.caption)) + 4;
        const int endLeft = rtl ? 12 : width() - 12 - endWidth;
        const QRect pill(endLeft + (endWidth - pillWidth) / 2, 10, pillWidth, bm.height() + 6);
        p.setPen(Qt::NoPen);
        p.setBrush(look_.badge);
        p.drawRoundedRect(pill, pill.height() / 2.0, pill.height() / 2.0);
        p.setFont(bold);
        p.setPen(look_.badgeInk);
        p.drawText(pill, Qt::AlignCenter, look_.quantity);
        QColor captionColour = look_.style.accent;
        captionColour.setAlphaF(0.8);
        p.setFont(font());
        p.setPen(captionColour);
        p.drawText(QRect(endLeft, pill.bottom() + 4, endWidth, cm.height()), Qt::AlignCenter, look_.caption);

        // The name (two lines at most) and the SKU chip, between them.
        const int textLeft = rtl ? endLeft + endWidth + 12 : badge.right() + 14;
        const int textRight = rtl ? badge.left() - 14 : endLeft - 12;
        const int textWidth = std::max(40, textRight - textLeft);
        p.setFont(bold);
        p.setPen(look_.style.accent);
        const QString name = bm.elidedText(look_.name, Qt::ElideRight, textWidth * 2 - bm.averageCharWidth() * 2);
        const int nameLines = bm.horizontalAdvance(name) > textWidth ? 2 : 1;
        const int chipHeight = look_.skuText.isEmpty() ? 0 : cm.height() + 4;
        const int blockHeight = nameLines * bm.lineSpacing() + (chipHeight ? chipHeight + 4 : 0);
        const int top = (height() - blockHeight) / 2;
        p.drawText(QRect(textLeft, top, textWidth, nameLines * bm.lineSpacing()),
                   Qt::AlignAbsolute | (rtl ? Qt::AlignRight : Qt::AlignLeft) | Qt::TextWordWrap, name);
        if (chipHeight) {
            QFont chipFont = font();
            chipFont = scaledFont(font(), 0.85);
            const QFontMetrics chm(chipFont);
            const int chipWidth = chm.horizontalAdvance(look_.skuText) + 14;
            const QRect chip(rtl ? textLeft + textWidth - chipWidth : textLeft, top + nameLines * bm.lineSpacing() + 4, chipWidth,
                             chipHeight);
            QColor chipBack = palette().color(QPalette::WindowText);
            chipBack.setAlpha(28);
            p.setPen(Qt::NoPen);
            p.setBrush(chipBack);
            p.drawRoundedRect(chip, 6, 6);
            p.setFont(chipFont);
            p.setPen(palette().color(QPalette::WindowText));
            p.drawText(chip, Qt::AlignCenter, look_.skuText);
        }
    }

    std::vector<TrendingRowLook> looks_;
};

} // namespace

struct TrendingProductsReportScreenDesktop::Data {
    AsyncNotifier<ReportAnswer<QList<TrendingProduct>>> rows;
};

TrendingProductsReportScreenDesktop::TrendingProductsReportScreenDesktop(ProviderContainer& container, QWidget* parent)
    : QWidget(parent), container_(container), data_(std::make_unique<Data>())
{
    setObjectName(QStringLiteral("TrendingProductsReportScreenDesktop"));
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(24, 20, 24, 16);
    v->setSpacing(12);
    auto* header = new QHBoxLayout;
    header->addWidget(report_ui::pageTitle(this, 0xe85c, QString(), &title_), 1);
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
    container_.listen<TrendingProductsFilterNotifier>(trendingProductsFilterProvider, this, [this](auto&) { fetch(false); });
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
    query_ = query;
    logger().info(QStringLiteral("[TrendingProductsProvider] Fetching with filters: ") + state.toString());
    ProviderContainer* c = &container_;
    data_->rows.load([c, query]() -> QCoro::Task<ReportAnswer<QList<TrendingProduct>>> {
        const ReportRepository& repository = c->read(reportRepositoryProvider);
        co_return co_await repository.getTrendingProducts(query);
    });
}

void TrendingProductsReportScreenDesktop::retry() { fetch(true); }

void TrendingProductsReportScreenDesktop::renderBody()
{
    const S& s = S::of(this);
    const auto& state = data_->rows.state();
    if (body_->showPending(state, this, s.reports_loadingTrendingProducts(), s.reports_errorLoadingReport(), [this] { retry(); }))
        return;
    if (state.value().data.isEmpty()) {
        body_->showEmpty(s.reports_noTrendingProducts());
        return;
    }
    body_->showContent(buildList(state.value().data), state.value().copy);
}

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

    // The summary, the top product and the list's header share one style
    // sheet; the rows below paint themselves and stay outside it.
    QStringList css;
    auto* head = new QWidget(page);
    auto* hv = new QVBoxLayout(head);
    hv->setContentsMargins(0, 0, 0, 0);
    hv->setSpacing(12);
    auto* cards = new QHBoxLayout;
    cards->setSpacing(12);
    cards->addWidget(summaryCard(page, css, 0, report_ui::kGreen, dark, kQuantityGlyph, s.reports_allProducts(),
                                 trendingQuantity(loc, sum.totalQuantitySold, 0)), 1);
    cards->addWidget(summaryCard(page, css, 1, accent, dark, 0xe24b, s.reports_perProduct(),
                                 trendingQuantity(loc, sum.averageQuantity, 1)), 1);
    cards->addWidget(summaryCard(page, css, 2, report_ui::kBlue, dark, 0xe8ef, s.reports_trendingProduct(),
                                 loc.toString(sum.totalProducts)), 1);
    hv->addLayout(cards);

    // The top product in the colours of the first rank.
    const trending::RankStyling first = trending::rankStyling(1, dark, text, neutral);
    auto* top = new QFrame(page);
    trendingStyle(css, top, QStringLiteral("trendingTopCard"),
                  QStringLiteral("background: %1; border: 1px solid %2; border-radius: 10px;").arg(first.card.name(), rgba(first.accent, 90)));
    auto* th = new QHBoxLayout(top);
    th->setContentsMargins(16, 12, 16, 12);
    auto* topIcon = new QLabel(top);
    topIcon->setFixedSize(44, 44);
    topIcon->setAlignment(Qt::AlignCenter);
    topIcon->setPixmap(WidgetIcons::glyph(kRankGlyphs[0], first.card).pixmap(26, 26));
    trendingStyle(css, topIcon, QStringLiteral("trendingTopIcon"), QStringLiteral("background: %1; border-radius: 10px;").arg(first.accent.name()));
    th->addWidget(topIcon);
    auto* tv = new QVBoxLayout;
    auto* topHead = new QHBoxLayout;
    auto* topCaption = new QLabel(s.reports_topSellingProduct(), top);
    trendingStyle(css, topCaption, QStringLiteral("trendingTopCaption"), QStringLiteral("color: %1; font-weight: bold;").arg(first.accent.name()));
    topHead->addWidget(topCaption, 1);
    auto* pill = new QLabel(QStringLiteral("#1"), top);
    trendingStyle(css, pill, QStringLiteral("trendingTopPill"),
                  QStringLiteral("background: %1; color: %2; border-radius: 9px; padding: 1px 8px; font-weight: bold;")
                      .arg(first.accent.name(), first.card.name()));
    topHead->addWidget(pill);
    tv->addLayout(topHead);
    const QString topName = trending::nameWithoutSku(sum.topProduct);
    auto* topNameLabel = new QLabel(topName.isEmpty() ? s.common_unspecified() : topName, top);
    topNameLabel->setWordWrap(true);
    trendingStyle(css, topNameLabel, QStringLiteral("trendingTopName"),
                  QStringLiteral("color: %1; font-size: 15pt; font-weight: bold;").arg(first.accent.name()));
    tv->addWidget(topNameLabel);
    auto* topSold = new QLabel(s.reports_piecesSoldSubtitle(trendingQuantity(loc, sum.topQuantity, 0)), top);
    trendingStyle(css, topSold, QStringLiteral("trendingTopSold"), QStringLiteral("color: %1;").arg(first.accent.name()));
    tv->addWidget(topSold);
    th->addLayout(tv, 1);
    hv->addWidget(top);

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
    trendingStyle(css, count, QStringLiteral("trendingCount"),
                  QStringLiteral("background: %1; color: white; border-radius: 9px; padding: 2px 10px;").arg(accent.name()));
    listHead->addWidget(count);
    hv->addLayout(listHead);
    head->setStyleSheet(css.join(QLatin1Char('\n')));
    v->addWidget(head);

    std::vector<TrendingRowLook> looks;
    looks.reserve(size_t(rows.size()));
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const TrendingProduct& row = rows[i];
        const int rank = int(i) + 1;
        TrendingRowLook look;
        look.rank = rank;
        look.style = trending::rankStyling(rank, dark, text, neutral);
        look.badge = look.style.ranked ? look.style.accent : palette().color(QPalette::Button);
        look.badgeInk = look.style.ranked ? look.style.card : text;
        const QString fullName = row.productNameToDisplay.value_or(QString());
        look.name = trending::nameWithoutSku(fullName);
        look.sku = trending::extractSku(fullName);
        look.skuText = look.sku.isEmpty() ? QString() : s.reportScreens_skuLabel(look.sku);
        look.quantity = trendingQuantity(loc, row.totalUnitSold.value_or(0), 0);
        if (row.unitShortName && !row.unitShortName->isEmpty())
            look.quantity += QLatin1Char(' ') + *row.unitShortName;
        look.caption = s.reports_quantitySold();
        look.rankText = rank <= 999 ? loc.toString(rank) : QString();
        look.glyph = rank <= 3 ? kRankGlyphs[rank - 1] : kOtherRankGlyph;
        looks.push_back(std::move(look));
    }
    v->addWidget(new TrendingRowsWidget(std::move(looks), page));
    v->addStretch(1);
    scroll->setWidget(page);
    return scroll;
}

TableExportData TrendingProductsReportScreenDesktop::exportData() const
{
    const S& s = S::of(this);
    TableExportData out{s.reports_trendingProductsTitle(),
                        {QStringLiteral("#"), s.reports_trendingProductsList(), QStringLiteral("SKU"), s.reports_quantitySold()},
                        {}};
    if (const QList<TrendingProduct>* list = rows()) {
        for (qsizetype i = 0; i < list->size(); ++i) {
            const TrendingProduct& row = list->at(i);
            const QString name = row.productNameToDisplay.value_or(QString());
            QString quantity = Formatters::formatQuantity(row.totalUnitSold.value_or(0), 0);
            if (row.unitShortName && !row.unitShortName->isEmpty())
                quantity += QLatin1Char(' ') + *row.unitShortName;
            out.rows.append({int(i) + 1, trending::nameWithoutSku(name), trending::extractSku(name), quantity});
        }
    }
    return out;
}

#include "moc_trending_products_report_screen_desktop.cpp"
