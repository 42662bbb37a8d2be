#include "features/dashboard/views/sales_chart_plot.h"

#include "core/widgets/font_scale.h"
#include "features/dashboard/views/dashboard_rules.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScreen>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {
constexpr double kPlotGap = 6;
// Up to two months of days are drawn with a wide line.
constexpr int kMostWideLinePoints = 62;
// How near along x the pointer must come to a point to show its values.
constexpr double kPickReach = 10;

// sin and cos of the bottom labels' angle.
double labelSin() { return std::sin(sales_chart::kLabelAngle * std::numbers::pi / 180); }
double labelCos() { return std::cos(sales_chart::kLabelAngle * std::numbers::pi / 180); }
// A turned label is held at the middle of its end, and that end's upper corner
// rises above it by this much: the label hangs this much lower, so that no
// corner of it reaches into the plot area, whatever the font's line height.
double turnedLabelDrop(const QSizeF& size) { return size.height() / 2 * labelCos(); }
} // namespace

namespace sales_chart {

Axes axesOf(const ChartData& chart, const QLocale& locale)
{
    Axes axes;
    axes.top = dashboard_rules::chartTop(chart);
    for (int step = 0; step <= 5; ++step) {
        const double at = axes.top / 5 * step;
        axes.values.push_back({dashboard_rules::compactNumber(at, locale), at});
    }
    int longest = 0;
    for (const ChartDataset& d : chart.datasets)
        longest = std::max(longest, int(d.data.size()));
    axes.points = std::max(longest, int(chart.labels.size()));
    axes.xMax = std::max(1, axes.points - 1);
    // Every day of a month has its label; a longer run (a year of days) is
    // labelled at an even step, as many as stay legible side by side.
    const int step = dashboard_rules::labelStep(axes.points);
    for (int x = 0; x < axes.points; x += step)
        axes.xs.push_back({dashboard_rules::xLabel(chart.labels, x), double(x)});
    return axes;
}

} // namespace sales_chart

SalesChartPlot::SalesChartPlot(sales_chart::Axes axes, std::vector<sales_chart::Series> series, QString title,
                               sales_chart::Look look, std::function<QString(int)> tooltip, QWidget* parent)
    : QWidget(parent), axes_(std::move(axes)), series_(std::move(series)), titleText_(std::move(title)), look_(look),
      tooltip_(std::move(tooltip))
{
    setObjectName(QStringLiteral("salesChartPlot"));
    setMouseTracking(true);
    // Numbers and dates read left to right in every language.
    setLayoutDirection(Qt::LeftToRight);

    labelFont_ = scaledFont(font(), 0.85);
    if (labelFont_.pointSizeF() > 0 && labelFont_.pointSizeF() < 7)
        labelFont_.setPointSizeF(7);
    titleFont_ = font();
    const QFontMetricsF m(labelFont_);
    // Laid out once, and its size taken from that layout.
    const auto prepare = [this, &m](const sales_chart::AxisLabel& label) {
        Prepared out;
        out.text = QStaticText(label.text);
        out.text.setTextFormat(Qt::PlainText);
        out.text.prepare(QTransform(), labelFont_);
        out.size = QSizeF(out.text.size().width(), m.height());
        out.at = label.at;
        return out;
    };
    for (const sales_chart::AxisLabel& l : axes_.values)
        valueLabels_.push_back(prepare(l));
    for (const sales_chart::AxisLabel& l : axes_.xs)
        xLabels_.push_back(prepare(l));
    title_ = QStaticText(titleText_);
    title_.setTextFormat(Qt::PlainText);
    title_.prepare(QTransform(), titleFont_);
    titleSize_ = QSizeF(title_.size().width(), QFontMetricsF(titleFont_).height());

    double widest = 0, longest = 0;
    for (const Prepared& l : valueLabels_)
        widest = std::max(widest, l.size.width());
    for (const Prepared& l : xLabels_)
        longest = std::max(longest, l.size.width());
    const double line = m.height();
    // How far the first bottom label reaches left of its point, the last one right of it.
    const auto reachLeft = [&](const Prepared& l) {
        return look_.rotateLabels ? l.size.width() * labelCos() + l.size.height() / 2 * labelSin() : l.size.width() / 2;
    };
    const auto reachRight = [&](const Prepared& l) {
        return look_.rotateLabels ? l.size.height() / 2 * labelSin() : l.size.width() / 2;
    };
    left_ = std::ceil(titleSize_.height() + kPlotGap + widest + kPlotGap);
    right_ = 28;
    if (!xLabels_.empty()) {
        left_ = std::max(left_, std::ceil(reachLeft(xLabels_.front()) + 2));
        right_ = std::max(right_, std::ceil(reachRight(xLabels_.back()) + 2));
    }
    top_ = std::ceil(line / 2 + 2);
    const double below = look_.rotateLabels ? longest * labelSin() + line * labelCos() : line;
    bottom_ = std::ceil(below + kPlotGap + 2);
}

QRectF SalesChartPlot::plotArea() const
{
    return QRectF(left_, top_, std::max(0.0, width() - left_ - right_), std::max(0.0, height() - top_ - bottom_));
}

QPointF SalesChartPlot::mapToPosition(QPointF value) const
{
    const QRectF plot = plotArea();
    return {plot.left() + value.x() / axes_.xMax * plot.width(), plot.bottom() - value.y() / axes_.top * plot.height()};
}

QList<QRectF> SalesChartPlot::valueLabelRects() const
{
    QList<QRectF> out;
    const QRectF plot = plotArea();
    for (const Prepared& l : valueLabels_) {
        const double y = mapToPosition(QPointF(0, l.at)).y();
        out.append(QRectF(plot.left() - kPlotGap - l.size.width(), y - l.size.height() / 2, l.size.width(), l.size.height()));
    }
    return out;
}

QRectF SalesChartPlot::xLabelRect(const Prepared& l) const
{
    const double x = mapToPosition(QPointF(l.at, 0)).x();
    const double y = plotArea().bottom() + kPlotGap;
    if (!look_.rotateLabels)
        return QRectF(x - l.size.width() / 2, y, l.size.width(), l.size.height());
    // Turned up to the right, its end under its point.
    QTransform turn;
    turn.translate(x, y + turnedLabelDrop(l.size));
    turn.rotate(-sales_chart::kLabelAngle);
    return turn.mapRect(QRectF(-l.size.width(), -l.size.height() / 2, l.size.width(), l.size.height()));
}

QList<QRectF> SalesChartPlot::xLabelRects() const
{
    QList<QRectF> out;
    for (const Prepared& l : xLabels_)
        out.append(xLabelRect(l));
    return out;
}

std::optional<int> SalesChartPlot::pointAt(QPointF position) const
{
    const QRectF plot = plotArea();
    if (plot.isEmpty() || !plot.adjusted(-kPickReach, -kPickReach, kPickReach, kPickReach).contains(position))
        return std::nullopt;
    const int k = int(std::lround((position.x() - plot.left()) / plot.width() * axes_.xMax));
    if (k < 0 || k >= axes_.points)
        return std::nullopt;
    if (std::fabs(mapToPosition(QPointF(k, 0)).x() - position.x()) > kPickReach)
        return std::nullopt;
    return k;
}

const QPixmap& SalesChartPlot::dot(const QColor& colour, int size, double ratio)
{
    const auto key = std::pair(colour.rgba(), size);
    auto it = dots_.find(key);
    if (it != dots_.end() && it->second.devicePixelRatio() == ratio)
        return it->second;
    QPixmap picture(QSize(size, size) * ratio);
    picture.setDevicePixelRatio(ratio);
    picture.fill(Qt::transparent);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawEllipse(QRectF(0, 0, size, size));
    p.end();
    return dots_[key] = picture;
}

void SalesChartPlot::paintEvent(QPaintEvent*)
{
    const QRectF plot = plotArea();
    if (plot.isEmpty())
        return;
    QPainter p(this);
    // The grid at every value label. Filled as one-pixel rectangles: a line
    // is stroked pixel by pixel.
    const QRect across = plot.toAlignedRect();
    for (const Prepared& l : valueLabels_) {
        const int y = int(std::round(mapToPosition(QPointF(0, l.at)).y()));
        p.fillRect(QRect(across.left(), y, across.width(), 1), look_.grid);
    }

    // The lines, kept to the plot (a value below 0 is cut at its bottom).
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setClipRect(plot.adjusted(-2, -2, 2, 2));
    const double xScale = plot.width() / axes_.xMax, yScale = plot.height() / axes_.top;
    std::vector<QPolygonF> lines;
    lines.reserve(series_.size());
    for (const sales_chart::Series& s : series_) {
        QPolygonF line;
        line.reserve(qsizetype(s.values.size()));
        for (size_t k = 0; k < s.values.size(); ++k)
            line.append(QPointF(plot.left() + double(k) * xScale, plot.bottom() - s.values[k] * yScale));
        // A long run (a year of days) is drawn with the one-pixel cosmetic
        // line, its dots marking it: a wider line is rasterized segment by
        // segment.
        QPen pen(s.color, 2);
        if (line.size() > kMostWideLinePoints) {
            pen.setWidth(1);
            pen.setCosmetic(true);
        }
        pen.setJoinStyle(Qt::RoundJoin);
        p.setPen(pen);
        p.drawPolyline(line);
        lines.push_back(std::move(line));
    }
    p.setClipping(false);
    // A dot at every point: one picture per colour, drawn again. Smaller dots
    // where the points stand close together.
    const double ratio = devicePixelRatioF();
    for (size_t i = 0; i < series_.size(); ++i) {
        const QPolygonF& line = lines[i];
        const double spacing = line.size() > 1 ? plot.width() / double(line.size() - 1) : plot.width();
        const int size = spacing >= 8 ? 7 : 4;
        const QPixmap& picture = dot(series_[i].color, size, ratio);
        const double half = size / 2.0;
        for (const QPointF& at : line)
            if (at.y() <= plot.bottom() + half)
                p.drawPixmap(QPointF(at.x() - half, at.y() - half), picture);
    }
    p.restore();

    p.setPen(look_.ink);
    p.setFont(labelFont_);
    const QList<QRectF> valueRects = valueLabelRects();
    for (qsizetype i = 0; i < valueRects.size(); ++i)
        p.drawStaticText(valueRects[i].topLeft(), valueLabels_[size_t(i)].text);
    for (const Prepared& l : xLabels_) {
        const double x = mapToPosition(QPointF(l.at, 0)).x();
        if (!look_.rotateLabels) {
            p.drawStaticText(QPointF(x - l.size.width() / 2, plot.bottom() + kPlotGap), l.text);
            continue;
        }
        p.save();
        p.translate(x, plot.bottom() + kPlotGap + turnedLabelDrop(l.size));
        p.rotate(-sales_chart::kLabelAngle);
        p.drawStaticText(QPointF(-l.size.width(), -l.size.height() / 2), l.text);
        p.restore();
    }
    // The value axis' title, turned to read upwards, centred on the plot area.
    p.setFont(titleFont_);
    p.translate(0, plot.center().y());
    p.rotate(-90);
    p.drawStaticText(QPointF(-titleSize_.width() / 2, 0), title_);
}

void SalesChartPlot::mouseMoveEvent(QMouseEvent* event)
{
    QWidget::mouseMoveEvent(event);
    const std::optional<int> k = pointAt(event->position());
    const QString text = k && tooltip_ ? tooltip_(*k) : QString();
    if (text.isEmpty())
        hideTip();
    else
        showTip(text, event->globalPosition().toPoint());
}

void SalesChartPlot::leaveEvent(QEvent* event)
{
    QWidget::leaveEvent(event);
    hideTip();
}

void SalesChartPlot::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    hideTip();
}

QString SalesChartPlot::shownTip() const { return tip_ && tip_->isVisible() ? tip_->text() : QString(); }

void SalesChartPlot::showTip(const QString& text, QPoint globalPosition)
{
    if (!tip_) {
        tip_ = new QLabel(this, Qt::ToolTip | Qt::FramelessWindowHint);
        tip_->setObjectName(QStringLiteral("chartTip"));
        tip_->setTextFormat(Qt::RichText); // the series' colours around the escaped lines
        tip_->setAttribute(Qt::WA_TransparentForMouseEvents);
        tip_->setStyleSheet(QStringLiteral("QLabel#chartTip { background: palette(tool-tip-base); color: palette(tool-tip-text); "
                                           "border: 1px solid palette(mid); padding: 4px 8px; }"));
    }
    if (tip_->text() != text) {
        tip_->setText(text);
        tip_->adjustSize();
    }
    // Above the pointer and beside it on the side the line reads to, never
    // under it (the pointer would leave the plot for the tip and hide it),
    // turned to the other side or below where the screen ends.
    constexpr int gap = 12;
    const QSize size = tip_->size();
    const QPoint pointer = globalPosition;
    // The plot itself is always drawn left to right; the page around it reads either way.
    const bool rtl = parentWidget() ? parentWidget()->isRightToLeft() : isRightToLeft();
    QPoint at(rtl ? pointer.x() - gap - size.width() : pointer.x() + gap, pointer.y() - gap - size.height());
    if (const QScreen* screen = this->screen()) {
        const QRect room = screen->availableGeometry();
        if (at.x() + size.width() > room.right())
            at.setX(pointer.x() - gap - size.width());
        if (at.x() < room.left())
            at.setX(pointer.x() + gap);
        if (at.y() < room.top())
            at.setY(pointer.y() + gap);
    }
    tip_->move(at);
    tip_->show();
}

void SalesChartPlot::hideTip()
{
    if (tip_)
        tip_->hide();
}
