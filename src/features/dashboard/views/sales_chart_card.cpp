#include "features/dashboard/views/sales_chart_card.h"

#include "core/theme/glyphs.h"
#include "core/widgets/font_scale.h"
#include "core/widgets/flow_layout.h"
#include "generated/l10n/s.h"
#include "features/dashboard/views/dashboard_cards.h"
#include "features/dashboard/views/dashboard_rules.h"

#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QGraphicsLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineSeries>
#include <QMouseEvent>
#include <QPainter>
#include <QSet>
#include <QStaticText>
#include <QToolTip>
#include <QVBoxLayout>

#include <cmath>
#include <map>
#include <numbers>

namespace {
constexpr int kChartHeight = 320;
// Up to two months of days are drawn with a wide line.
constexpr int kMostWideLinePoints = 62;

// A legend entry: a dot in the series' colour and its label.
class LegendEntry : public QWidget
{
public:
    LegendEntry(const QColor& color, const QString& text, QWidget* parent) : QWidget(parent), color_(color), text_(text)
    {
        setObjectName(QStringLiteral("legendEntry"));
    }
    const QString& text() const { return text_; }
    QSize sizeHint() const override
    {
        const QFontMetrics m = fontMetrics();
        return {dot() + 6 + m.horizontalAdvance(text_), std::max(dot(), m.height())};
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const bool rtl = layoutDirection() == Qt::RightToLeft;
        const int d = dot();
        const QRectF circle(rtl ? width() - d : 0, (height() - d) / 2.0, d, d);
        p.setPen(Qt::NoPen);
        p.setBrush(color_);
        p.drawEllipse(circle);
        p.setPen(palette().color(QPalette::WindowText));
        const QRect text = rtl ? QRect(0, 0, width() - d - 6, height()) : QRect(d + 6, 0, width() - d - 6, height());
        p.drawText(text, int(Qt::AlignVCenter | (rtl ? Qt::AlignRight : Qt::AlignLeft)), text_);
    }

private:
    int dot() const { return fontMetrics().height() * 3 / 4; }
    QColor color_;
    QString text_;
};

// Category labels must differ: an invisible mark keeps a repeated one apart.
QString distinctLabel(QString label, QSet<QString>& used)
{
    while (used.contains(label))
        label += QChar(0x200B);
    used.insert(label);
    return label;
}

// A label of an axis, laid out once: its text, prepared, and where it goes.
struct ChartLabel {
    QStaticText text;
    QSizeF size;
    double at = 0;
};

// The chart's view, which draws the axes' labels and title and the dots over
// the chart. The axes of the chart keep their grid and line but not their own
// labels: those are rich text that the chart sets and measures again on every
// layout, and dots drawn by the series cost one ellipse per point. Here each
// label is measured once, when the view is made; a layout only moves them,
// and every dot is one picture drawn again.
class SalesChartView : public QChartView
{
public:
    SalesChartView(QChart* chart, QCategoryAxis* valueAxis, QCategoryAxis* labelAxis, const QColor& ink, const QColor& grid,
                   bool rotate, QWidget* parent)
        : QChartView(chart, parent), ink_(ink), grid_(grid), rotate_(rotate)
    {
        setObjectName(QStringLiteral("salesChartView"));
        font_ = scaledFont(parent->font(), 0.85);
        if (font_.pointSizeF() > 0 && font_.pointSizeF() < 7)
            font_.setPointSizeF(7);
        titleFont_ = parent->font();
        const QFontMetricsF m(font_);
        lineHeight_ = m.height();
        const auto prepare = [this, &m](const QString& text, double at) {
            ChartLabel label;
            label.text = QStaticText(text);
            label.text.setTextFormat(Qt::PlainText);
            label.text.prepare(QTransform(), font_);
            label.size = QSizeF(m.horizontalAdvance(text), m.height());
            label.at = at;
            return label;
        };
        const QStringList values = valueAxis->categoriesLabels();
        for (const QString& text : values)
            valueLabels_.push_back(prepare(text, valueAxis->endValue(text)));
        const QStringList xs = labelAxis->categoriesLabels();
        for (const QString& text : xs)
            xLabels_.push_back(prepare(text, labelAxis->endValue(text)));
        title_ = QStaticText(valueAxis->titleText());
        title_.setTextFormat(Qt::PlainText);
        title_.prepare(QTransform(), titleFont_);
        titleSize_ = QSizeF(QFontMetricsF(titleFont_).horizontalAdvance(valueAxis->titleText()),
                            QFontMetricsF(titleFont_).height());

        // The room around the plot area for the labels and the title.
        double widest = 0, longest = 0;
        for (const ChartLabel& l : valueLabels_)
            widest = std::max(widest, l.size.width());
        for (const ChartLabel& l : xLabels_)
            longest = std::max(longest, l.size.width());
        constexpr double kAngle = 43 * std::numbers::pi / 180;
        const double below = rotate_ ? longest * std::sin(kAngle) + lineHeight_ * std::cos(kAngle) : lineHeight_;
        chart->setMargins(QMargins(int(std::ceil(titleSize_.height() + kGap + widest + kGap)), int(std::ceil(lineHeight_ / 2 + 2)),
                                   28, int(std::ceil(below + kGap + 2))));
    }

    // Every series' points with the colour of its dots.
    void setDots(std::vector<std::pair<QColor, QList<QPointF>>> dots) { dots_ = std::move(dots); }

    // Where each label is drawn, in the view's coordinates (tests read them).
    QList<QRectF> valueLabelRects() const
    {
        QList<QRectF> out;
        const QRectF plot = chart()->plotArea();
        for (const ChartLabel& l : valueLabels_) {
            const double y = chart()->mapToPosition(QPointF(0, l.at)).y();
            out.append(QRectF(plot.left() - kGap - l.size.width(), y - l.size.height() / 2, l.size.width(), l.size.height()));
        }
        return out;
    }

protected:
    // The grid at every value label and the line along the bottom, under the series.
    void drawBackground(QPainter* p, const QRectF& rect) override
    {
        QChartView::drawBackground(p, rect);
        const QRectF plot = chart()->plotArea();
        if (plot.isEmpty())
            return;
        // Filled as one-pixel rectangles: a line is stroked pixel by pixel,
        // which the raster engine hands to its threads in batches.
        const QRect across = plot.toAlignedRect();
        for (const ChartLabel& l : valueLabels_) {
            const int y = int(std::round(chart()->mapToPosition(QPointF(0, l.at)).y()));
            p->fillRect(QRect(across.left(), y, across.width(), 1), grid_);
        }
    }

    void drawForeground(QPainter* p, const QRectF&) override
    {
        const QRectF plot = chart()->plotArea();
        if (plot.isEmpty())
            return;
        p->save();
        // The chart lies at the scene's origin: chart positions are scene positions.
        p->setRenderHint(QPainter::Antialiasing);
        for (const auto& [colour, points] : dots_) {
            // Smaller dots where the points stand close together.
            const double spacing = points.size() > 1 ? plot.width() / double(points.size() - 1) : plot.width();
            const int size = spacing >= 8 ? 7 : 4;
            const QPixmap& dot = dotPicture(colour, size, p->device() ? p->device()->devicePixelRatioF() : 1.0);
            const double half = size / 2.0;
            for (const QPointF& value : points) {
                const QPointF at = chart()->mapToPosition(value);
                p->drawPixmap(QPointF(at.x() - half, at.y() - half), dot);
            }
        }
        p->setPen(ink_);
        p->setFont(font_);
        const QList<QRectF> valueRects = valueLabelRects();
        for (qsizetype i = 0; i < valueRects.size(); ++i)
            p->drawStaticText(valueRects[i].topLeft(), valueLabels_[size_t(i)].text);
        for (const ChartLabel& l : xLabels_) {
            const double x = chart()->mapToPosition(QPointF(l.at, 0)).x();
            if (!rotate_) {
                p->drawStaticText(QPointF(x - l.size.width() / 2, plot.bottom() + kGap), l.text);
                continue;
            }
            // Turned up to the right, its end under its point.
            p->save();
            p->translate(x, plot.bottom() + kGap);
            p->rotate(-43);
            p->drawStaticText(QPointF(-l.size.width(), -l.size.height() / 2), l.text);
            p->restore();
        }
        // The value axis' title, turned to read upwards, centred on the plot area.
        p->setFont(titleFont_);
        p->translate(0, plot.center().y());
        p->rotate(-90);
        p->drawStaticText(QPointF(-titleSize_.width() / 2, 0), title_);
        p->restore();
    }

private:
    static constexpr double kGap = 6;

    const QPixmap& dotPicture(const QColor& colour, int size, double ratio)
    {
        const auto key = std::pair(colour.rgba(), size);
        auto it = dotPictures_.find(key);
        if (it != dotPictures_.end() && it->second.devicePixelRatio() == ratio)
            return it->second;
        QPixmap dot(QSize(size, size) * ratio);
        dot.setDevicePixelRatio(ratio);
        dot.fill(Qt::transparent);
        QPainter p(&dot);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(colour);
        p.drawEllipse(QRectF(0, 0, size, size));
        p.end();
        return dotPictures_[key] = dot;
    }

    QColor ink_, grid_;
    bool rotate_ = false;
    QFont font_, titleFont_;
    double lineHeight_ = 0;
    std::vector<ChartLabel> valueLabels_, xLabels_;
    QStaticText title_;
    QSizeF titleSize_;
    std::vector<std::pair<QColor, QList<QPointF>>> dots_;
    std::map<std::pair<QRgb, int>, QPixmap> dotPictures_;
};
} // namespace

SalesChartCard::SalesChartCard(const QString& title, ChartData chart, const QString& currencyCode, MoneyFormatter money,
                               const QString& allLocations, bool rotateLabels, QWidget* parent)
    : QFrame(parent), data_(std::move(chart)), currencyCode_(currencyCode), rotateLabels_(rotateLabels),
      money_(std::move(money)), allLocations_(allLocations)
{
    setObjectName(QStringLiteral("salesChartCard"));
    const bool dark = dashboard_rules::darkPalette(palette());
    const QColor faint = dashboard_paint::faintText(dark);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 14, 16, 12);
    layout->setSpacing(8);

    auto* header = new QHBoxLayout;
    auto* icon = new QLabel(this);
    icon->setPixmap(glyphs::iconByName(QStringLiteral("show_chart"), QColor(0x0EA5E9), 20).pixmap(20, 20));
    header->addWidget(icon);
    title_ = new QLabel(title, this);
    title_->setObjectName(QStringLiteral("chartTitle"));
    QFont tf = scaledFont(title_->font(), 1.1);
    tf.setBold(true);
    title_->setFont(tf);
    header->addWidget(title_, 1);
    layout->addLayout(header);

    // The legend, at the end of the line, wrapping.
    legend_ = new QWidget(this);
    legend_->setObjectName(QStringLiteral("chartLegend"));
    auto* flow = new FlowLayout(legend_, 14, 4);
    flow->setContentsMargins(0, 0, 0, 0);
    for (int i = 0; i < int(data_.datasets.size()); ++i)
        flow->addWidget(new LegendEntry(dashboard_rules::seriesColor(i),
                                        dashboard_rules::seriesLabel(data_.datasets[i], allLocations_), legend_));
    auto* legendRow = new QHBoxLayout;
    legendRow->addStretch(1);
    legendRow->addWidget(legend_, 0);
    layout->addLayout(legendRow);

    if (data_.datasets.isEmpty()) {
        auto* empty = new QLabel(S::of(parent).dataTable_noData(), this);
        empty->setObjectName(QStringLiteral("chartEmpty"));
        empty->setAlignment(Qt::AlignCenter);
        empty->setFixedHeight(kChartHeight);
        QPalette faintPalette = empty->palette();
        faintPalette.setColor(QPalette::WindowText, faint);
        empty->setPalette(faintPalette);
        layout->addWidget(empty);
        return;
    }

    top_ = dashboard_rules::chartTop(data_);
    // The chart's place, held at its height until the chart is built.
    chartHost_ = new QWidget(this);
    chartHost_->setObjectName(QStringLiteral("salesChartHost"));
    chartHost_->setFixedHeight(kChartHeight);
    auto* hostLayout = new QVBoxLayout(chartHost_);
    hostLayout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(chartHost_);
}

void SalesChartCard::setInView(bool inView)
{
    if (!chartHost_)
        return;
    if (inView && !chart_)
        buildChart();
    if (view_ && view_->isHidden() == inView)
        view_->setVisible(inView);
}

QChart* SalesChartCard::chart() const
{
    if (chartHost_ && !chart_)
        const_cast<SalesChartCard*>(this)->buildChart();
    return chart_;
}

QChartView* SalesChartCard::chartView() const
{
    chart();
    return view_;
}

QCategoryAxis* SalesChartCard::valueAxis() const
{
    chart();
    return valueAxis_;
}

QList<QRectF> SalesChartCard::valueLabelRects() const
{
    chart();
    return view_ ? static_cast<const SalesChartView*>(view_)->valueLabelRects() : QList<QRectF>();
}

QCategoryAxis* SalesChartCard::labelAxis() const
{
    chart();
    return labelAxis_;
}

void SalesChartCard::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    dashboard_paint::cardFrame(p, QRectF(rect()), dashboard_rules::darkPalette(palette()));
}

void SalesChartCard::buildChart()
{
    const bool dark = dashboard_rules::darkPalette(palette());
    const QColor faint = dashboard_paint::faintText(dark);
    const QLocale locale = dashboard_rules::localeOf(S::of(this));
    chart_ = new QChart;
    chart_->setObjectName(QStringLiteral("salesChart"));
    chart_->legend()->hide();
    chart_->setBackgroundVisible(false);
    chart_->setPlotAreaBackgroundVisible(false);
    chart_->layout()->setContentsMargins(0, 0, 0, 0);
    // Drawn at once: an animation would lay the chart out and paint it again
    // for every frame of every answer.
    chart_->setAnimationOptions(QChart::NoAnimation);

    // The axes hold the labels and the title; the view draws them.
    valueAxis_ = new QCategoryAxis;
    valueAxis_->setObjectName(QStringLiteral("valueAxis"));
    valueAxis_->setRange(0, top_);
    valueAxis_->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    QSet<QString> usedValues;
    for (int step = 0; step <= 5; ++step) {
        const double at = top_ / 5 * step;
        valueAxis_->append(distinctLabel(dashboard_rules::compactNumber(at, locale), usedValues), at);
    }
    valueAxis_->setTitleText(S::of(this).dashboard_chartValueTitle(currencyCode_));
    const QColor grid = dark ? QColor(255, 255, 255, 30) : QColor(0, 0, 0, 22);

    labelAxis_ = new QCategoryAxis;
    labelAxis_->setObjectName(QStringLiteral("labelAxis"));
    labelAxis_->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    int longest = 0;
    for (const ChartDataset& d : data_.datasets)
        longest = std::max(longest, int(d.data.size()));
    const int points = std::max(longest, int(data_.labels.size()));
    // Every day of a month has its label; a longer run (a year of days) is
    // labelled at an even step, as many as stay legible side by side.
    const int step = dashboard_rules::labelStep(points);
    QSet<QString> usedLabels;
    for (int x = 0; x < points; x += step)
        labelAxis_->append(distinctLabel(dashboard_rules::xLabel(data_.labels, x), usedLabels), x);
    labelAxis_->setRange(0, std::max(1, points - 1));
    if (rotateLabels_)
        labelAxis_->setLabelsAngle(-43);
    chart_->addAxis(valueAxis_, Qt::AlignLeft);
    chart_->addAxis(labelAxis_, Qt::AlignBottom);
    // The axes give the chart its ranges and hold the labels and the title,
    // but are not laid out: hidden labels were still set and measured as
    // rich text on every layout. The view draws the grid, the line and the
    // labels from them.
    valueAxis_->setVisible(false);
    labelAxis_->setVisible(false);

    std::vector<std::pair<QColor, QList<QPointF>>> dots;
    for (int i = 0; i < int(data_.datasets.size()); ++i) {
        auto* series = new QLineSeries;
        series->setName(dashboard_rules::seriesLabel(data_.datasets[i], allLocations_));
        QList<QPointF> pts;
        pts.reserve(data_.datasets[i].data.size());
        for (int k = 0; k < int(data_.datasets[i].data.size()); ++k)
            pts.append(QPointF(k, data_.datasets[i].data[k]));
        series->replace(pts);
        const QColor colour = dashboard_rules::seriesColor(i);
        // A long run (a year of days) is drawn with the raster engine's
        // one-pixel fast line, its dots marking it: a wider line is rasterized
        // segment by segment and cost most of the chart's paint.
        QPen linePen(colour, 2);
        if (pts.size() > kMostWideLinePoints) {
            linePen.setWidth(1);
            linePen.setCosmetic(true);
        }
        series->setPen(linePen);
        dots.emplace_back(colour, std::move(pts));
        chart_->addSeries(series);
        series->attachAxis(valueAxis_);
        series->attachAxis(labelAxis_);
    }
    auto* view = new SalesChartView(chart_, valueAxis_, labelAxis_, faint, grid, rotateLabels_, chartHost_);
    view->setDots(std::move(dots));
    view_ = view;
    view_->setRenderHint(QPainter::Antialiasing);
    view_->setFrameShape(QFrame::NoFrame);
    view_->setBackgroundBrush(Qt::NoBrush);
    QPalette clear = view_->palette();
    clear.setColor(QPalette::Base, Qt::transparent);
    view_->setPalette(clear);
    view_->viewport()->setAutoFillBackground(false);
    view_->setMouseTracking(true);
    view_->viewport()->installEventFilter(this);
    // Numbers and dates read left to right in every language.
    view_->setLayoutDirection(Qt::LeftToRight);
    chartHost_->layout()->addWidget(view_);
}

QString SalesChartCard::title() const { return title_->text(); }

QStringList SalesChartCard::legendTexts() const
{
    QStringList out;
    for (const QObject* child : legend_->children())
        if (const auto* entry = dynamic_cast<const LegendEntry*>(child))
            out.append(entry->text());
    return out;
}

QStringList SalesChartCard::tooltipLines(double x) const
{
    QStringList lines;
    const int k = int(std::lround(x));
    for (int i = 0; i < int(data_.datasets.size()); ++i) {
        const RequiredList<double>& values = data_.datasets[i].data;
        if (k < 0 || k >= values.size())
            continue;
        lines.append(dashboard_rules::seriesLabel(data_.datasets[i], allLocations_) + QStringLiteral(": ")
                     + money_(values[k]));
    }
    return lines;
}

bool SalesChartCard::eventFilter(QObject* watched, QEvent* event)
{
    if (view_ && watched == view_->viewport() && event->type() == QEvent::MouseMove) {
        const auto* move = static_cast<QMouseEvent*>(event);
        const QPointF scene = view_->mapToScene(move->position().toPoint());
        const QPointF value = chart_->mapToValue(chart_->mapFromScene(scene));
        const int k = int(std::lround(value.x()));
        // The points of the nearest whole x, when the pointer is within 10 of it.
        const QPointF at = chart_->mapToPosition(QPointF(k, value.y()));
        const QPointF pointer = chart_->mapFromScene(scene);
        if (std::fabs(at.x() - pointer.x()) <= 10 && chart_->plotArea().adjusted(-10, -10, 10, 10).contains(pointer)) {
            QStringList html;
            for (int i = 0; i < int(data_.datasets.size()); ++i) {
                const RequiredList<double>& values = data_.datasets[i].data;
                if (k < 0 || k >= values.size())
                    continue;
                html.append(QStringLiteral("<div align=\"center\" style=\"color:%1\">%2</div>")
                                .arg(dashboard_rules::seriesColor(i).name(),
                                     (dashboard_rules::seriesLabel(data_.datasets[i], allLocations_) + QStringLiteral(": ")
                                      + money_(values[k]))
                                         .toHtmlEscaped()));
            }
            if (!html.isEmpty()) {
                QToolTip::showText(move->globalPosition().toPoint() + QPoint(0, -24),
                                   QStringLiteral("<div style=\"max-width:120px\">") + html.join(QString()) + QStringLiteral("</div>"),
                                   view_);
                return false;
            }
        }
        QToolTip::hideText();
    } else if (view_ && watched == view_->viewport() && event->type() == QEvent::Leave) {
        QToolTip::hideText();
    }
    return QFrame::eventFilter(watched, event);
}

#include "moc_sales_chart_card.cpp"
