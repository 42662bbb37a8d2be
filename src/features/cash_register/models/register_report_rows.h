#pragma once

#include "features/cash_register/models/cash_register.h"

#include <QDate>
#include <QHash>
#include <QJsonObject>
#include <QStringList>

#include <optional>
#include <utility>

// The register report's pure parts: one row per register with its sales per
// payment method, the method titles, the date ranges of the filter and the
// pager's text.
namespace register_report {

// The thirteen payment methods of the report's columns, in order.
const QStringList& methodKeys();

struct RegisterRow {
    CashRegister reg;
    // The amounts of the register's "sell" transactions by payment method
    // (a decimal comma reads as a point, as the register totals read it).
    QHash<QString, double> sums;

    static RegisterRow of(const CashRegister& reg);
    double of(const QString& method) const { return sums.value(method, 0.0); }
    // The sum over the thirteen methods; sales by any other method count nowhere.
    double total() const;
};

// A custom payment's label from the business's "payments" custom labels, when
// it has one; the screen names every other method in the user's language.
std::optional<QString> customMethodLabel(const QString& key, const std::optional<QJsonObject>& customLabels);

// The dates sent for a range key, "today" being `today`; none for "all",
// an unknown key, or "custom" without both dates. Computed in calendar days,
// so a daylight-saving change inside the range moves nothing.
std::optional<std::pair<QDate, QDate>> dateRange(const QString& key, const QDate& today,
                                                 const std::optional<QDate>& customStart,
                                                 const std::optional<QDate>& customEnd);

// The first and last entry numbers the pager shows, 25 a page.
std::pair<int, int> pagerBounds(int page, int rowsOnPage, int total);

// The business's date format ("d-m-Y" without one) as a Qt pattern, then the
// time ("hh:mm AP" for a 12-hour business, else "HH:mm").
QString dateTimeFormat(const QString& businessDateFormat, int timeFormat);
// A register time in that format: empty for none, the text unchanged when it
// is not a date-time, a UTC time turned into local time.
QString timeText(const std::optional<QString>& text, const QString& format, const QLocale& locale);

} // namespace register_report
