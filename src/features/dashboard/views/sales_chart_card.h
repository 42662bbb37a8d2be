#pragma once

// A sales chart card: the header with its icon and title, the legend at the
// end of the line, and the plot (or the empty-table text when there are no
// series).

#include "features/dashboard/models/dashboard_data.h"
#include "features/dashboard/views/dashboard_cards.h"

#include <QFrame>

#include <utility>
#include <vector>

class QLabel;
class SalesChartPlot;

class SalesChartCard : public QFrame
{
    Q_OBJECT
public:
    SalesChartCard(const QString& title, ChartData chart, const QString& currencyCode, MoneyFormatter money,
                   const QString& allLocations, bool rotateLabels, QWidget* parent = nullptr);

    QString title() const;
    // The plot; none without series.
    SalesChartPlot* plot() const { return plot_; }
    // The legend's entries, in the order of the series.
    QStringList legendTexts() const;
    // The tooltip's lines for the points at x = k (or the nearest whole x).
    QStringList tooltipLines(double x) const;
    double top() const { return top_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // One line per series with a value at x = k: the series and its text.
    std::vector<std::pair<int, QString>> pointLines(int k) const;
    // The tooltip for the points at x = k: each line centred, in its series' colour.
    QString tooltipHtml(int k) const;

    ChartData data_;
    MoneyFormatter money_;
    QString allLocations_;
    QLabel* title_ = nullptr;
    QWidget* legend_ = nullptr;
    SalesChartPlot* plot_ = nullptr;
    double top_ = 1;
};
