#pragma once

// A sales chart: one straight line per series with a dot at every point, the
// value axis from 0 with five grid steps in short numbers, the day or month
// labels along the bottom, and the values of the nearest points under the
// pointer.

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
    QChart* chart() const { return chart_; }
    QChartView* chartView() const { return view_; }
    // The legend's entries, in the order of the series.
    QStringList legendTexts() const;
    // The tooltip's lines for the points nearest to x (a position on the chart).
    QStringList tooltipLines(double x) const;
    QCategoryAxis* valueAxis() const { return valueAxis_; }
    QCategoryAxis* labelAxis() const { return labelAxis_; }
    double top() const { return top_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    ChartData data_;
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
