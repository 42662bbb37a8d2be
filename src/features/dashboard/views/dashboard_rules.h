#pragma once

// The rules of the dashboard's layout and texts, apart from any widget.

#include "features/business_details/models/money_format.h"
#include "features/permissions_profile/models/user_auth_profile.h"
#include "features/dashboard/models/dashboard_data.h"
#include "features/dashboard/models/dashboard_filters.h"

#include <QColor>
#include <QLocale>
#include <QPalette>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

class S;

namespace dashboard_rules {

// Stat cards per row for a grid `width` wide: 4, 2 or 1.
int statColumns(int width);
// Whether the two payment-due cards stand side by side.
bool duesSideBySide(int width);

// The money of the answer: its currency's symbol and a blank, 2 decimals.
MoneyFormat money(const DashboardData& data, const QLocale& locale);
// The formatting locale of the catalogue's language (its digits, separators
// and names), the one the whole interface uses.
QLocale localeOf(const S& s);
// Whether a widget's palette is the dark theme's (its colours follow it).
bool darkPalette(const QPalette& palette);

// The greeting for the hour of the day and the name.
QString greeting(const S& s, int hour, const QString& name);
// What the figures below are for: the range of the filters ("Today" for
// today alone, else its day or its first and last day in the locale's words)
// and the location they read, by its name in the answer, or all of them.
QString appliedFilters(const S& s, const DashboardFilters& filters, const QList<BusinessLocation>& locations, const QDate& today);

// The value axis of a chart: from 0 to the greatest value times 1.1, or to 1
// when nothing is above 0.
double chartTop(const ChartData& chart);
// The label of the bottom axis at x: the label at a whole x within the list.
QString xLabel(const QStringList& labels, double x);
// Which whole x carry a bottom label: every one up to 31 points, else every
// n-th so that about 31 stand side by side.
int labelStep(int points);
// A value-axis label: the language's short form of the number ("1.5K" in
// English, "1.5 ألف" in Arabic).
QString compactNumber(double value, const QLocale& locale);
// The series' label, or `allLocations` for the series of all locations (its label has "all" as a word).
QString seriesLabel(const ChartDataset& dataset, const QString& allLocations);
// The colour of series i; the palette repeats after eight.
QColor seriesColor(int index);

// A shipping status as words: "partially_delivered" reads "Partially Delivered".
QString statusText(const std::optional<QString>& status);
// The share of a table's width its column takes: 5 for names, 3 otherwise.
int columnFlex(const QString& label);
// A text cell: trimmed, "-" when absent or blank.
QString cellText(const std::optional<QString>& text);
// A stock quantity: grouped digits, at most three decimals, and the unit.
QString stockText(double quantity, const QString& unit, const QLocale& locale);

// A quick action of the hero.
struct QuickAction {
    enum class Kind { newSale, sales, addProduct, newPurchase, profitLoss };
    Kind kind;
    QString (S::*label)() const;
    QStringList permissions; // any of them allows it ("Admin" allows all)
    bool primary = false;
};
// The actions `profile` allows, in their order; none while there is no profile.
std::vector<QuickAction> quickActions(const UserAuthProfile* profile);

} // namespace dashboard_rules
