#pragma once

// A sales chart: one straight line per series with a dot at every point, the
// value axis from 0 with five grid steps in short numbers, the day or month
// labels along the bottom, and the values of the nearest points under the
// pointer. The chart itself is built the first time the card comes into view,
// and its view is hidden while the card is out of view, so that a page whose
// chart is scrolled away is neither built nor laid out again for it.

#include "features/dashboard/models/dashboard_data.h"
#include "features/dashboard/views/dashboard_cards.h"

#include <QFrame>

class QChart;
class QChartView;
class QLabel;
class QLineSeries;
class QCategoryAxis;

class SalesChartCard : public QFrame
{
    Q_OBJECT
public:
    SalesChartCard(const QString& title, ChartData chart, const QString& currencyCode, MoneyFormatter money,
                   const QString& allLocations, bool rotateLabels, QWidget* parent = nullptr);

    QString title() const;
    // Whether the card shows on the screen: the chart is built when it first
    // does, and laid out only while it does.
    void setInView(bool inView);
    bool chartBuilt() const { return chart_ != nullptr; }
    // The chart and its parts, built on first use (none without series).
    QChart* chart() const;
    QChartView* chartView() const;
    // The legend's entries, in the order of the series.
    QStringList legendTexts() const;
    // The tooltip's lines for the points nearest to x (a position on the chart).
    QStringList tooltipLines(double x) const;
    QCategoryAxis* valueAxis() const;
    // Where the view draws the value labels, from the lowest up, in its coordinates.
    QList<QRectF> valueLabelRects() const;
    QCategoryAxis* labelAxis() const;
    double top() const { return top_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void buildChart();

    ChartData data_;
    QString currencyCode_;
    bool rotateLabels_ = false;
    QWidget* chartHost_ = nullptr;
    MoneyFormatter money_;
    QString allLocations_;
    QLabel* title_ = nullptr;
    QWidget* legend_ = nullptr;
    QChart* chart_ = nullptr;
    QChartView* view_ = nullptr;
    QCategoryAxis* valueAxis_ = nullptr;
    QCategoryAxis* labelAxis_ = nullptr;
    double top_ = 1;
};
