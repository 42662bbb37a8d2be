#include "features/reports/views/trending_products_report_screen_desktop.h"

#include "core/l10n/interface_locale.h"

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

// What the head shows, worked out once: the three summary cards, the top
// product in the colours of the first rank, and the list's title and count.
struct TrendingHeadLook {
    struct Summary {
        QColor box, ink;
        char16_t glyph = 0;
        QString caption, value;
    };
    Summary summaries[3];
    trending::RankStyling first;
    QString topCaption, topName, topSold;
    QColor accent;
    QString listTitle, count;
};

// The head of the report, painted as one widget: as labels under the page's
// style sheet, its twenty-odd widgets cost more to polish and lay out than
// the hundred rows below them to paint.
class TrendingHeadWidget : public QWidget
{
public:
    TrendingHeadWidget(TrendingHeadLook look, QWidget* parent) : QWidget(parent), look_(std::move(look))
    {
        setObjectName(QStringLiteral("trendingHead"));
        QStringList texts;
        for (const TrendingHeadLook::Summary& s : look_.summaries)
            texts << s.caption << s.value;
        texts << look_.topCaption << look_.topName << look_.topSold << look_.listTitle << look_.count;
        setAccessibleDescription(texts.join(QLatin1Char('\n')));
        setProperty("texts", texts);
        QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
    }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override { return layoutFor(width).height; }
    QSize sizeHint() const override { return {600, heightForWidth(600)}; }
    QSize minimumSizeHint() const override { return {200, heightForWidth(200)}; }

protected:
    void changeEvent(QEvent* event) override
    {
        if (event->type() == QEvent::FontChange)
            updateGeometry();
        QWidget::changeEvent(event);
    }

    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setLayoutDirection(layoutDirection());
        const Layout l = layoutFor(width());
        const QColor card = palette().color(QPalette::ToolTipBase);
        const QColor stroke = palette().color(QPalette::Midlight);
        const QColor text = palette().color(QPalette::WindowText);
        const int start = leading();

        // The summary cards.
        for (int i = 0; i < 3; ++i) {
            const TrendingHeadLook::Summary& s = look_.summaries[i];
            const QRect box = mirrored(l.cards[i]);
            framed(p, box, card, stroke, 8);
            const QRect inner = box.adjusted(14, 12, -14, -12);
            const QRect icon = mirrored(QRect(l.cards[i].left() + 14, inner.top(), 34, 34));
            p.setPen(Qt::NoPen);
            p.setBrush(s.box);
            p.drawRoundedRect(icon, 8, 8);
            glyph(p, icon, s.glyph, s.ink, 20);
            const QRect badge = mirrored(QRect(l.cards[i].right() - 14 - 26, inner.top() + 6, 26, 22));
            QColor badgeBack = report_ui::kGreen;
            badgeBack.setAlpha(40);
            p.setBrush(badgeBack);
            p.drawRoundedRect(badge, 8, 8);
            glyph(p, badge, kTrendingGlyph, report_ui::kGreen, 14);
            const QFontMetrics fm(font());
            const QRect caption(inner.left(), inner.top() + 34 + kSpacing, inner.width(), fm.height());
            p.setFont(font());
            p.setPen(text);
            p.drawText(caption, start | Qt::AlignVCenter, fm.elidedText(s.caption, Qt::ElideRight, caption.width()));
            const QFontMetrics vm(valueFont());
            p.setFont(valueFont());
            p.setPen(s.ink);
            p.drawText(QRect(inner.left(), caption.bottom() + 1 + kSpacing, inner.width(), vm.height()), start | Qt::AlignVCenter,
                       vm.elidedText(s.value, Qt::ElideRight, inner.width()));
        }

        // The top product.
        const QRect top = mirrored(l.top);
        QColor border = look_.first.accent;
        border.setAlpha(90);
        framed(p, top, look_.first.card, border, 10);
        const QRect topIcon = mirrored(QRect(l.top.left() + 16, l.top.top() + 12, 44, 44));
        p.setPen(Qt::NoPen);
        p.setBrush(look_.first.accent);
        p.drawRoundedRect(topIcon, 10, 10);
        glyph(p, topIcon, kRankGlyphs[0], look_.first.card, 26);
        const QRect column = mirrored(l.topColumn);
        const QFontMetrics bm(boldFont());
        const QRect pill = mirrored(QRect(l.topColumn.right() - l.pillWidth + 1, l.topColumn.top(), l.pillWidth, bm.height() + 2));
        p.setBrush(look_.first.accent);
        p.drawRoundedRect(pill, 9, 9);
        p.setFont(boldFont());
        p.setPen(look_.first.card);
        p.drawText(pill, Qt::AlignCenter, QStringLiteral("#1"));
        p.setPen(look_.first.accent);
        const QRect captionLine(column.left(), column.top(), column.width() - l.pillWidth - 8, bm.height() + 2);
        p.drawText(captionLine.translated(layoutDirection() == Qt::RightToLeft ? l.pillWidth + 8 : 0, 0), start | Qt::AlignVCenter,
                   bm.elidedText(look_.topCaption, Qt::ElideRight, captionLine.width()));
        p.setFont(nameFont());
        const QRect name(column.left(), captionLine.bottom() + 1 + 4, column.width(), l.nameHeight);
        p.drawText(name, start | Qt::AlignTop | Qt::TextWordWrap, look_.topName);
        p.setFont(font());
        const QFontMetrics fm(font());
        p.drawText(QRect(column.left(), name.bottom() + 1 + 4, column.width(), fm.height()), start | Qt::AlignVCenter,
                   fm.elidedText(look_.topSold, Qt::ElideRight, column.width()));

        // The list's title and count.
        const QRect header = mirrored(l.header);
        glyph(p, mirrored(QRect(l.header.left(), l.header.top(), 20, l.header.height())), 0xe85c, look_.accent, 20);
        const QRect count = mirrored(QRect(l.header.right() - l.countWidth + 1, l.header.top(), l.countWidth, l.header.height()));
        p.setPen(Qt::NoPen);
        p.setBrush(look_.accent);
        p.drawRoundedRect(count, 9, 9);
        p.setFont(font());
        p.setPen(Qt::white);
        p.drawText(count, Qt::AlignCenter, look_.count);
        p.setFont(boldFont());
        p.setPen(text);
        const int titleWidth = header.width() - 20 - 8 - l.countWidth - 8;
        const QRect title = mirrored(QRect(l.header.left() + 28, l.header.top(), titleWidth, l.header.height()));
        p.drawText(title, start | Qt::AlignVCenter, bm.elidedText(look_.listTitle, Qt::ElideRight, titleWidth));
    }

private:
    static constexpr int kGap = 12;
    static constexpr int kSpacing = 6;

    struct Layout {
        QRect cards[3], top, topColumn, header;
        int nameHeight = 0, pillWidth = 0, countWidth = 0, height = 0;
    };

    QFont boldFont() const
    {
        QFont f = font();
        f.setBold(true);
        return f;
    }
    QFont valueFont() const { return scaledFont(boldFont(), 1.6); }
    QFont nameFont() const { return scaledFont(boldFont(), 1.4); }

    // Where everything goes for a width, left to right (mirrored when drawn
    // right to left).
    Layout layoutFor(int width) const
    {
        Layout l;
        const QFontMetrics fm(font()), bm(boldFont()), vm(valueFont()), nm(nameFont());
        const int cardHeight = 12 + 34 + kSpacing + fm.height() + kSpacing + vm.height() + 12;
        const int cardWidth = std::max(1, (width - 2 * kGap) / 3);
        for (int i = 0; i < 3; ++i)
            l.cards[i] = QRect(i * (cardWidth + kGap), 0, i == 2 ? width - 2 * (cardWidth + kGap) : cardWidth, cardHeight);
        l.pillWidth = bm.horizontalAdvance(QStringLiteral("#1")) + 16;
        const int columnLeft = 16 + 44 + 12;
        const int columnWidth = std::max(40, width - columnLeft - 16);
        l.nameHeight = nm.boundingRect(QRect(0, 0, columnWidth, 10000), Qt::TextWordWrap, look_.topName).height();
        const int columnHeight = bm.height() + 2 + 4 + l.nameHeight + 4 + fm.height();
        const int topTop = cardHeight + kGap;
        l.top = QRect(0, topTop, width, 12 + std::max(44, columnHeight) + 12);
        l.topColumn = QRect(columnLeft, topTop + 12, columnWidth, columnHeight);
        l.countWidth = fm.horizontalAdvance(look_.count) + 20;
        const int headerHeight = std::max({20, bm.height(), fm.height() + 4});
        l.header = QRect(0, l.top.bottom() + 1 + kGap, width, headerHeight);
        l.height = l.header.bottom() + 1;
        return l;
    }

    QRect mirrored(const QRect& r) const
    {
        return layoutDirection() == Qt::RightToLeft ? QRect(width() - r.right() - 1, r.top(), r.width(), r.height()) : r;
    }
    // The start of a line in the interface's direction.
    int leading() const
    {
        return int(Qt::AlignAbsolute) | int(layoutDirection() == Qt::RightToLeft ? Qt::AlignRight : Qt::AlignLeft);
    }
    // A card: its border colour under the card one unit smaller (two fills).
    static void framed(QPainter& p, const QRect& box, const QColor& fill, const QColor& border, double radius)
    {
        p.setPen(Qt::NoPen);
        p.setBrush(border);
        p.drawRoundedRect(QRectF(box), radius + 0.5, radius + 0.5);
        p.setBrush(fill);
        p.drawRoundedRect(QRectF(box).adjusted(1, 1, -1, -1), radius - 0.5, radius - 0.5);
    }
    static void glyph(QPainter& p, const QRect& box, char16_t code, const QColor& colour, int size)
    {
        QFont iconFont(WidgetIcons::fontFamily());
        iconFont.setPixelSize(size);
        p.setFont(iconFont);
        p.setPen(colour);
        p.drawText(box, Qt::AlignCenter, WidgetIcons::text(code));
    }

    TrendingHeadLook look_;
};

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
    report_ui::fetchOnReturn(this, [this] { fetch(true); });
    report_ui::fetchWhenBackOnline(container_, this, body_, [this] { fetch(true); });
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
    calls_.start(data_->rows.load([c, query]() -> QCoro::Task<ReportAnswer<QList<TrendingProduct>>> {
        const ReportRepository& repository = c->read(reportRepositoryProvider);
        co_return co_await repository.getTrendingProducts(query);
    }));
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
    const QLocale loc = l10n::interfaceLocale(locale());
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

    TrendingHeadLook head;
    const auto summary = [dark](TrendingHeadLook::Summary& out, const QColor& colour, char16_t glyph, const QString& caption,
                                const QString& value) {
        out.box = dark ? colour.darker(220) : colour.lighter(185);
        out.ink = dark ? colour.lighter(150) : colour.darker(170);
        out.glyph = glyph;
        out.caption = caption;
        out.value = value;
    };
    summary(head.summaries[0], report_ui::kGreen, kQuantityGlyph, s.reports_allProducts(), trendingQuantity(loc, sum.totalQuantitySold, 0));
    summary(head.summaries[1], accent, 0xe24b, s.reports_perProduct(), trendingQuantity(loc, sum.averageQuantity, 1));
    summary(head.summaries[2], report_ui::kBlue, 0xe8ef, s.reports_trendingProduct(), loc.toString(sum.totalProducts));
    head.first = trending::rankStyling(1, dark, text, neutral);
    head.topCaption = s.reports_topSellingProduct();
    const QString topName = trending::nameWithoutSku(sum.topProduct);
    head.topName = topName.isEmpty() ? s.common_unspecified() : topName;
    head.topSold = s.reports_piecesSoldSubtitle(trendingQuantity(loc, sum.topQuantity, 0));
    head.accent = accent;
    head.listTitle = s.reports_trendingProductsList();
    head.count = s.reports_productCount(int(rows.size()));
    v->addWidget(new TrendingHeadWidget(std::move(head), page));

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
