#include "features/dashboard/views/sales_chart_card.h"

#include "core/theme/glyphs.h"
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
#include <QToolTip>
#include <QVBoxLayout>

#include <cmath>

namespace {
constexpr int kChartHeight = 320;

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
} // namespace

SalesChartCard::SalesChartCard(const QString& title, ChartData chart, const QString& currencyCode, MoneyFormatter money,
                               const QString& allLocations, bool rotateLabels, QWidget* parent)
    : QFrame(parent), data_(std::move(chart)), currencyCode_(currencyCode), rotateLabels_(rotateLabels),
      money_(std::move(money)), allLocations_(allLocations)
{
    setObjectName(QStringLiteral("salesChartCard"));
    const bool dark = dashboard_rules::darkPalette(palette());
    const QColor faint = dark ? QColor(0x9CA3AF) : QColor(0x6B7280);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 14, 16, 12);
    layout->setSpacing(8);

    auto* header = new QHBoxLayout;
    auto* icon = new QLabel(this);
    icon->setPixmap(glyphs::iconByName(QStringLiteral("show_chart"), QColor(0x0EA5E9), 20).pixmap(20, 20));
    header->addWidget(icon);
    title_ = new QLabel(title, this);
    title_->setObjectName(QStringLiteral("chartTitle"));
    QFont tf = title_->font();
    tf.setBold(true);
    tf.setPointSizeF(tf.pointSizeF() * 1.1);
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
    const QColor faint = dark ? QColor(0x9CA3AF) : QColor(0x6B7280);
    const QString& currencyCode = currencyCode_;
    const bool rotateLabels = rotateLabels_;
    const QLocale locale = dashboard_rules::localeOf(S::of(this));
    chart_ = new QChart;
    chart_->setObjectName(QStringLiteral("salesChart"));
    chart_->legend()->hide();
    chart_->setBackgroundVisible(false);
    chart_->setPlotAreaBackgroundVisible(false);
    // Room at the end for the last point and the last label.
    chart_->setMargins(QMargins(4, 4, 28, 4));
    chart_->layout()->setContentsMargins(0, 0, 0, 0);
    // Drawn at once: an animation would lay the chart out and paint it again
    // for every frame of every answer.
    chart_->setAnimationOptions(QChart::NoAnimation);

    valueAxis_ = new QCategoryAxis;
    valueAxis_->setObjectName(QStringLiteral("valueAxis"));
    valueAxis_->setRange(0, top_);
    valueAxis_->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    QSet<QString> usedValues;
    for (int step = 0; step <= 5; ++step) {
        const double at = top_ / 5 * step;
        valueAxis_->append(distinctLabel(dashboard_rules::compactNumber(at, locale), usedValues), at);
    }
    valueAxis_->setTitleText(QStringLiteral("Total Sales (") + currencyCode + QLatin1Char(')'));
    valueAxis_->setTitleBrush(faint);
    valueAxis_->setLabelsBrush(faint);
    valueAxis_->setLineVisible(false);
    QColor grid = dark ? QColor(255, 255, 255, 30) : QColor(0, 0, 0, 22);
    valueAxis_->setGridLinePen(QPen(grid, 1));
    valueAxis_->setGridLineVisible(true);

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
    labelAxis_->setGridLineVisible(false);
    labelAxis_->setTruncateLabels(false);
    labelAxis_->setLabelsBrush(faint);
    labelAxis_->setLinePen(QPen(grid, 1));
    if (rotateLabels)
        labelAxis_->setLabelsAngle(-43);
    QFont small = labelAxis_->labelsFont();
    small.setPointSizeF(std::max(7.0, small.pointSizeF() * 0.85));
    labelAxis_->setLabelsFont(small);
    valueAxis_->setLabelsFont(small);
    chart_->addAxis(valueAxis_, Qt::AlignLeft);
    chart_->addAxis(labelAxis_, Qt::AlignBottom);

    for (int i = 0; i < int(data_.datasets.size()); ++i) {
        auto* series = new QLineSeries;
        series->setName(dashboard_rules::seriesLabel(data_.datasets[i], allLocations_));
        QList<QPointF> pts;
        pts.reserve(data_.datasets[i].data.size());
        for (int k = 0; k < int(data_.datasets[i].data.size()); ++k)
            pts.append(QPointF(k, data_.datasets[i].data[k]));
        series->replace(pts);
        QPen pen(dashboard_rules::seriesColor(i), 2);
        series->setPen(pen);
        // A dot at every point while they stand apart; on a year of days they
        // would only thicken the line (and cost most of its drawing).
        series->setPointsVisible(data_.datasets[i].data.size() <= dashboard_rules::kMostDottedPoints);
        series->setMarkerSize(6);
        chart_->addSeries(series);
        series->attachAxis(valueAxis_);
        series->attachAxis(labelAxis_);
    }
    view_ = new QChartView(chart_, chartHost_);
    view_->setObjectName(QStringLiteral("salesChartView"));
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
