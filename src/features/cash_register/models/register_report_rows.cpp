/*
 * Turns registers into the rows and texts of a report. RegisterRow::of groups a register's sales
 * by payment method, and total then adds up the methods that methodKeys lists, so that list
 * decides which sums count. The other functions are separate helpers for labels, filter dates and
 * pager numbers that keep nothing between calls; dateTimeFormat makes the kind of pattern that
 * timeText takes.
 */
#include "features/cash_register/models/register_report_rows.h"

#include "core/json/json_readers.h"

#include <QLocale>

namespace register_report {

const QStringList& methodKeys()
{
    static const QStringList keys{
        QStringLiteral("card"),         QStringLiteral("cheque"),       QStringLiteral("cash"),
        QStringLiteral("bank_transfer"), QStringLiteral("advance"),     QStringLiteral("custom_pay_1"),
        QStringLiteral("custom_pay_2"), QStringLiteral("custom_pay_3"), QStringLiteral("custom_pay_4"),
        QStringLiteral("custom_pay_5"), QStringLiteral("custom_pay_6"), QStringLiteral("custom_pay_7"),
        QStringLiteral("other")};
    return keys;
}

RegisterRow RegisterRow::of(const CashRegister& reg)
{
    RegisterRow row{reg, {}};
    for (const CashRegisterTransaction& t : reg.cashRegisterTransactions) {
        if (t.transactionType != QLatin1String("sell"))
            continue;
        // A method not met before starts at 0, so "cash" sales of 10 and 5 give 15. An amount that
        // cannot be read adds 0.
        row.sums[t.payMethod] += doubleFromString(QJsonValue(t.amount)).value_or(0.0);
    }
    return row;
}

double RegisterRow::total() const
{
    double sum = 0;
    for (const QString& key : methodKeys())
        sum += of(key);
    return sum;
}

std::optional<QString> customMethodLabel(const QString& key, const std::optional<QJsonObject>& customLabels)
{
    if (!key.startsWith(QLatin1String("custom_pay_")) || !customLabels)
        return std::nullopt;
    // A missing "payments" object, a missing key and a value that is not text all end as an empty
    // string here, which the next check turns into no label.
    const QString label = customLabels->value(QStringLiteral("payments")).toObject().value(key).toString().trimmed();
    if (label.isEmpty())
        return std::nullopt;
    return label;
}

std::optional<std::pair<QDate, QDate>> dateRange(const QString& key, const QDate& today,
                                                 const std::optional<QDate>& customStart,
                                                 const std::optional<QDate>& customEnd)
{
    if (key == QLatin1String("today"))
        return std::pair{today, today};
    if (key == QLatin1String("yesterday"))
        return std::pair{today.addDays(-1), today.addDays(-1)};
    // Both ends count, hence 6 and not 7: on 10 March the range is 4 to 10 March.
    if (key == QLatin1String("last_7_days"))
        return std::pair{today.addDays(-6), today};
    if (key == QLatin1String("last_30_days"))
        return std::pair{today.addDays(-29), today};
    if (key == QLatin1String("this_month"))
        return std::pair{QDate(today.year(), today.month(), 1), today};
    if (key == QLatin1String("last_month")) {
        // Stepping back from the 1st works from a day the earlier month lacks: 31 March 2024 gives
        // 1 February, and 28 more days reach the 29th.
        const QDate first = QDate(today.year(), today.month(), 1).addMonths(-1);
        return std::pair{first, first.addDays(first.daysInMonth() - 1)};
    }
    if (key == QLatin1String("this_year"))
        return std::pair{QDate(today.year(), 1, 1), today};
    if (key == QLatin1String("custom") && customStart && customEnd)
        return std::pair{*customStart, *customEnd};
    return std::nullopt;
}

std::pair<int, int> pagerBounds(int page, int rowsOnPage, int total)
{
    // Page 3 with 10 rows of 60 gives 51 and 60; an empty first page gives 0 and 0.
    return {total != 0 ? page * 25 - 24 : 0, (page - 1) * 25 + rowsOnPage};
}

QString dateTimeFormat(const QString& businessDateFormat, int timeFormat)
{
    QString f = businessDateFormat.isEmpty() ? QStringLiteral("d-m-Y") : businessDateFormat;
    f.replace(QLatin1Char('d'), QStringLiteral("dd"));
    f.replace(QLatin1Char('m'), QStringLiteral("MM"));
    f.replace(QLatin1Char('Y'), QStringLiteral("yyyy"));
    // The time is appended last, because the replacement of "m" above would turn its minutes into
    // months.
    return f + (timeFormat == 12 ? QStringLiteral(" hh:mm AP") : QStringLiteral(" HH:mm"));
}

QString timeText(const std::optional<QString>& text, const QString& format, const QLocale& locale)
{
    if (!text || text->isEmpty())
        return QString();
    const std::optional<QDateTime> t = parseRegisterTime(*text);
    if (!t)
        return *text;
    const QDateTime shown = t->timeSpec() == Qt::LocalTime ? *t : t->toLocalTime();
    return locale.toString(shown, format);
}

} // namespace register_report
