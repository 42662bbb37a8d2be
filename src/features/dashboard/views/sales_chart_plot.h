#pragma once

// The plot of a sales chart, painted on a plain widget: the value axis from 0
// to its top with a faint grid line and a short-number label at every fifth
// of it, the axis title turned upwards, the day or month labels along the
// bottom (turned up to the right when asked), one straight line per series
// with a dot at every point, and the values of the points nearest the pointer
// in a tooltip. Every label is measured once, when the plot is made: a resize
// only moves what is drawn.

#include "features/dashboard/models/dashboard_data.h"

#include <QColor>
#include <QFont>
#include <QPixmap>
#include <QPointer>
#include <QStaticText>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <map>
#include <optional>
#include <vector>

class QLabel;
class QLocale;

namespace sales_chart {

// A label of an axis and the value (or x) it stands at.
struct AxisLabel {
    QString text;
    double at = 0;
};

// A chart's axes, from its data alone.
struct Axes {
    // The value axis runs from 0 to `top`; x from 0 to `xMax` (at least 1).
    double top = 1;
    double xMax = 1;
    // The number of whole x: the longest series or the labels, whichever is longer.
    int points = 0;
    // The value labels from 0 up, every top / 5.
    std::vector<AxisLabel> values;
    // The bottom labels at whole x, every labelStep-th point.
    std::vector<AxisLabel> xs;
};
Axes axesOf(const ChartData& chart, const QLocale& locale);

// The series of a plot: its colour and its values at x = 0, 1, 2, …
struct Series {
    QColor color;
    std::vector<double> values;
};

// How a plot looks: the colours of the labels and of the grid, and whether
// the bottom labels are turned.
struct Look {
    QColor ink;
    QColor grid;
    bool rotateLabels = false;
};

// The angle the bottom labels are turned by, in degrees (counter-clockwise).
inline constexpr double kLabelAngle = 43;

} // namespace sales_chart

class SalesChartPlot : public QWidget
{
public:
    // `tooltip` gives the tooltip's text (rich text) for the points at x = k.
    SalesChartPlot(sales_chart::Axes axes, std::vector<sales_chart::Series> series, QString title, sales_chart::Look look,
                   std::function<QString(int)> tooltip, QWidget* parent);

    const sales_chart::Axes& axes() const { return axes_; }
    const std::vector<sales_chart::Series>& series() const { return series_; }
    const QString& axisTitle() const { return titleText_; }
    bool rotatesLabels() const { return look_.rotateLabels; }

    // Where the lines are drawn, in the widget's coordinates.
    QRectF plotArea() const;
    // The position of a value (x, y) in the widget.
    QPointF mapToPosition(QPointF value) const;
    // Where each value label and each bottom label is drawn (a turned one: the
    // box around it), in the order of the axes' labels.
    QList<QRectF> valueLabelRects() const;
    QList<QRectF> xLabelRects() const;
    // The whole x whose points lie within 10 along x of `position`, when that
    // is over the plot (or within 10 of it).
    std::optional<int> pointAt(QPointF position) const;
    // The values the pointer shows (rich text), empty while none are shown.
    QString shownTip() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    struct Prepared {
        QStaticText text;
        QSizeF size;
        double at = 0;
    };
    QRectF xLabelRect(const Prepared& label) const;
    const QPixmap& dot(const QColor& colour, int size, double ratio);
    void showTip(const QString& text, QPoint globalPosition);
    void hideTip();

    sales_chart::Axes axes_;
    std::vector<sales_chart::Series> series_;
    QString titleText_;
    sales_chart::Look look_;
    std::function<QString(int)> tooltip_;
    QFont labelFont_, titleFont_;
    std::vector<Prepared> valueLabels_, xLabels_;
    QStaticText title_;
    QSizeF titleSize_;
    // The room around the plot area for the labels and the title.
    double left_ = 0, top_ = 0, right_ = 0, bottom_ = 0;
    std::map<std::pair<QRgb, int>, QPixmap> dots_;
    // A tooltip window of the plot's own: the program's tooltips show their
    // text as it stands, and these lines are drawn in their series' colours.
    QPointer<QLabel> tip_;
};
