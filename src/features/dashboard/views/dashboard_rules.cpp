#include "features/dashboard/views/dashboard_rules.h"

#include "core/l10n/compact_number.h"
#include "core/l10n/interface_locale.h"
#include "generated/l10n/s.h"

#include <QJsonArray>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace {
// A number's text without the zeros that end its decimals (and the point they leave).
QString withoutTrailingZeros(QString text, const QLocale& locale)
{
    // Without a decimal point the closing zeros belong to the value, as in "1,200". With one,
    // "12.500" becomes "12.5", and "10.000" becomes "10." and then "10", since the loop stops at
    // the point.
    if (text.contains(locale.decimalPoint())) {
        while (text.endsWith(locale.zeroDigit()))
            text.chop(locale.zeroDigit().size());
        if (text.endsWith(locale.decimalPoint()))
            text.chop(locale.decimalPoint().size());
    }
    return text;
}
} // namespace

namespace dashboard_rules {

// The bounds are exclusive: a width of exactly 1000 still gets two columns, and 560 gets one.
int statColumns(int width) { return width > 1000 ? 4 : width > 560 ? 2 : 1; }

bool duesSideBySide(int width) { return width > 1100; }

MoneyFormat money(const DashboardData& data, const QLocale& locale)
{
    // Without a currency the symbol is empty; the amounts keep two decimals either way.
    return MoneyFormat{data.currency ? data.currency->symbol : QString(), 2, locale};
}

// The program's own formatting locale for the language, as the rest of the
// program formats with: Arabic with Western digits.
QLocale localeOf(const S& s) { return l10n::interfaceLocale(s.localeName()); }

// Judged by the window colour itself: lightness runs from 0 to 255, and the lower half counts as
// dark.
bool darkPalette(const QPalette& palette) { return palette.color(QPalette::Window).lightness() < 128; }

QString appliedFilters(const S& s, const DashboardFilters& filters, const QList<BusinessLocation>& locations, const QDate& today)
{
    const QLocale locale = localeOf(s);
    // Only the days are compared, so a range from morning to evening of one day reads as a single
    // date, or as "today".
    const QDate first = filters.totalsStartDate.date(), last = filters.totalsEndDate.date();
    QString range;
    if (first == last)
        range = first == today ? s.today() : locale.toString(first, QStringLiteral("dd MMM yyyy"));
    else
        range = dashboard_dates::appliedText(filters.totalsStartDate, filters.totalsEndDate, locale);
    QString location = s.dashboard_allLocationsSeries();
    if (filters.locationId) {
        // The text with the id stands when no location in the list has this id and a name.
        location = s.holidayList_locationId(QString::number(*filters.locationId));
        for (const BusinessLocation& l : locations)
            if (l.id == *filters.locationId && l.name)
                location = *l.name;
    }
    return s.dashboard_figuresShown(range, location);
}

QString greeting(const S& s, int hour, const QString& name)
{
    // Hours 0 to 11 are morning, 12 to 16 afternoon and the rest evening, so 2 at night is still
    // greeted as morning.
    if (hour < 12)
        return s.dashboard_goodMorning(name);
    if (hour < 17)
        return s.dashboard_goodAfternoon(name);
    return s.dashboard_goodEvening(name);
}

// Leaves a tenth of air above the highest value: 200 gives 220. With no data, or nothing above
// zero, the top is 1, so the axis keeps a height.
double chartTop(const ChartData& chart)
{
    // Values that are no finite number set no scale (they would leave none).
    double most = 0;
    for (const ChartDataset& d : chart.datasets)
        for (double v : d.data)
            if (std::isfinite(v))
                most = std::max(most, v);
    return most > 0 ? most * 1.1 : 1.0;
}

QString xLabel(const QStringList& labels, double x)
{
    // Positions between two points, such as 2.5, get no label, nor do those outside the list. NaN
    // differs from its own floor and ends here too, before the cast to int.
    if (std::floor(x) != x || x < 0 || x >= labels.size())
        return {};
    return labels.at(int(x));
}

// Rounds points / 31 up, so at most 31 labels are shown: 31 points give 1, 32 give 2 and 90 give
// 3. The result is at least 1, also for no points.
int labelStep(int points) { return points <= 31 ? 1 : (points + 30) / 31; }

QString compactNumber(double value, const QLocale& locale) { return l10n::compactNumber(value, locale); }

QString seriesLabel(const ChartDataset& dataset, const QString& allLocations)
{
    // "all" as a word of its own ("All locations", "ALL"): a shop whose name only holds the letters
    // ("Mall Road", "Tallinn", "Wallace St") keeps its name.
    static const QRegularExpression allWord(QStringLiteral("(?<![\\p{L}\\p{N}])all(?![\\p{L}\\p{N}])"),
                                            QRegularExpression::CaseInsensitiveOption |
                                                QRegularExpression::UseUnicodePropertiesOption);
    return allWord.match(dataset.label).hasMatch() ? allLocations : dataset.label;
}

QColor seriesColor(int index)
{
    static const QRgb palette[] = {0x7CB5EC, 0x434348, 0x90ED7D, 0xF7A35C, 0x8085E9, 0xF15C80, 0xE4D354, 0x2B908F};
    // The double remainder keeps negative indexes in the table: 9 gives entry 1, and -1 gives
    // entry 7. fromRgb() ignores the alpha byte, which these values leave at zero, and makes the
    // colour opaque.
    return QColor::fromRgb(palette[((index % 8) + 8) % 8]);
}

QString statusText(const std::optional<QString>& status)
{
    if (!status || status->isEmpty())
        return QStringLiteral("-");
    // "partially_paid" becomes "Partially Paid"; letters after the first stay as sent. Two
    // separators in a row leave an empty piece, which has no first letter to raise.
    QStringList pieces = QString(*status).replace(QLatin1Char('_'), QLatin1Char(' ')).split(QLatin1Char(' '));
    for (QString& p : pieces)
        if (!p.isEmpty())
            p[0] = p.at(0).toUpper();
    return pieces.join(QLatin1Char(' '));
}

int columnFlex(const QString& label)
{
    const QString l = label.toLower();
    // Matches inside longer labels and in any case: "Customer Name" counts 5, "Date" 3.
    for (const char* word : {"name", "customer", "product", "supplier"})
        if (l.contains(QLatin1String(word)))
            return 5;
    return 3;
}

QString cellText(const std::optional<QString>& text)
{
    // A text of blanks only counts as empty.
    const QString t = text ? text->trimmed() : QString();
    return t.isEmpty() ? QStringLiteral("-") : t;
}

QString stockText(double quantity, const QString& unit, const QLocale& locale)
{
    // Rounded to three decimals before the zeros go: 2.5 with "kg" reads "2.5 kg", 2 reads "2 kg",
    // and 0.0004 reads "0 kg".
    return withoutTrailingZeros(locale.toString(quantity, 'f', 3), locale) + QLatin1Char(' ') + unit;
}

std::vector<QuickAction> quickActions(const UserAuthProfile* profile)
{
    using K = QuickAction::Kind;
    // Built once and shared by all calls. Labels are held as pointers to members of S, not as
    // finished texts, so the table does not depend on the language.
    static const std::vector<QuickAction> all{
        {K::newSale, &S::dashboard_newSale, {QStringLiteral("direct_sell.access"), QStringLiteral("sell.create")}, true},
        {K::sales, &S::dashboard_sales,
         {QStringLiteral("sell.view"), QStringLiteral("direct_sell.access"), QStringLiteral("view_own_sell_only")}},
        {K::addProduct, &S::dashboard_addProduct, {QStringLiteral("product.create")}},
        {K::newPurchase, &S::dashboard_newPurchase, {QStringLiteral("purchase.create")}},
        {K::profitLoss, &S::dashboard_profitLoss, {QStringLiteral("profit_loss_report.view")}},
    };
    std::vector<QuickAction> out;
    // Without a profile no permission can be checked, so no action is offered.
    if (!profile)
        return out;
    // One granted permission out of an action's list is enough, and the actions come out in the
    // order of the table.
    for (const QuickAction& a : all)
        if (std::any_of(a.permissions.cbegin(), a.permissions.cend(),
                        [profile](const QString& p) { return user_auth_profile::allows(*profile, p); }))
            out.push_back(a);
    return out;
}

} // namespace dashboard_rules
