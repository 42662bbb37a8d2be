#include "features/reports/models/report_models.h"

#include "core/json/json_keys.h"
#include "core/json/json_readers.h"
#include "core/logging/logger.h"
#include "features/business_locations/service/business_location_service.h"

#include <QJsonDocument>
#include <QLocale>

#include <algorithm>

// The sales per subtype are kept as the server sent them: any JSON list.
static void readJsonField(const QJsonObject& o, const QString& k, std::optional<QJsonArray>& v)
{
    const std::optional<QJsonArray> array = online_record::optionalArray(o, k);
    v = array;
}

ONLINE_RECORD_DEFINITIONS(ProfitLossModuleData, PROFIT_LOSS_MODULE_DATA_FIELDS)
ONLINE_RECORD_DEFINITIONS(ProfitLossReportData, PROFIT_LOSS_REPORT_DATA_FIELDS)
ONLINE_VALUE_DEFINITIONS(ProfitLossFilter, PROFIT_LOSS_FILTER_FIELDS)
ONLINE_RECORD_DEFINITIONS(StockAdjustmentReportData, STOCK_ADJUSTMENT_REPORT_DATA_FIELDS)
ONLINE_RECORD_DEFINITIONS(TrendingProduct, TRENDING_PRODUCT_FIELDS)
ONLINE_RECORD_DEFINITIONS(ExpenseReportItem, EXPENSE_REPORT_ITEM_FIELDS)

namespace reports {
ONLINE_RECORD_DEFINITIONS(ExpenseCategory, REPORT_EXPENSE_CATEGORY_FIELDS)
} // namespace reports

QList<ProfitLossModuleData> ProfitLossReportData::shownModuleLines() const
{
    QList<ProfitLossModuleData> out;
    for (const ProfitLossModuleData& line : leftSideModuleData.value_or(QList<ProfitLossModuleData>{}))
        if (line.addToNetProfit.value_or(false))
            out.append(line);
    return out;
}

ProfitLossFilter ProfitLossFilter::currentMonth(const QDate& today)
{
    const QDate first(today.year(), today.month(), 1);
    // Day 0 of the next month: the last day of this one.
    const QDate last = first.addMonths(1).addDays(-1);
    return {std::nullopt, QDateTime(first, QTime(0, 0)), QDateTime(last, QTime(0, 0))};
}

// ---- locations ----------------------------------------------------------------

std::optional<int> reportLocationId(const QJsonValue& id)
{
    if (id.isDouble()) {
        const double d = id.toDouble();
        if (d == double(qint64(d)))
            return int(d);
        return std::nullopt;
    }
    if (id.isString()) {
        bool ok = false;
        const int n = id.toString().trimmed().toInt(&ok);
        if (ok && !id.toString().trimmed().isEmpty())
            return n;
    }
    return std::nullopt;
}

BusinessLocation reportLocationFromJson(const QJsonObject& element)
{
    // The location list answers snake_case with loosely typed flags, as the
    // locations feature reads it; the reports' own answers are camelCase already.
    return BusinessLocation::fromJson(BusinessLocationService::camelKeys(element));
}

ExpenseReportFiltersData ExpenseReportFiltersData::fromJson(const QJsonObject& data)
{
    ExpenseReportFiltersData out;
    const QJsonValue locations = data.value(QStringLiteral("business_locations"));
    if (!locations.isNull() && !locations.isUndefined()) {
        if (!locations.isArray())
            throw DataTypeError(QStringLiteral("business_locations is not a list"));
        for (const QJsonValue& e : locations.toArray()) {
            if (!e.isObject())
                continue;
            const QJsonObject element = e.toObject();
            const QString text = QString::fromUtf8(QJsonDocument(element).toJson(QJsonDocument::Compact));
            if (!reportLocationId(element.value(QStringLiteral("id")))) {
                logger().info(QStringLiteral("Skipping BusinessLocation item with invalid, empty or null ID (e.g., 'All "
                                             "locations') in ExpenseReportFiltersData: ") + text);
                continue;
            }
            try {
                out.businessLocations.append(reportLocationFromJson(element));
            } catch (const std::exception& error) {
                logger().warning(QStringLiteral("Skipping BusinessLocation in ExpenseReportFiltersData due to parsing error: ")
                                 + text + QStringLiteral(", Error: ") + QString::fromUtf8(error.what()));
            }
        }
    }
    const QJsonValue categories = data.value(QStringLiteral("expense_categories"));
    if (!categories.isArray())
        throw DataTypeError(QStringLiteral("expense_categories is not a list"));
    static const JsonKeyTypes keys{};
    for (const QJsonValue& e : categories.toArray())
        out.expenseCategories.append(
            reports::ExpenseCategory::fromJson(withCamelKeys(online_record::elementObject(e, QStringLiteral("expense_categories")), keys).toObject()));
    return out;
}

QJsonObject ExpenseReportFiltersData::toJson() const
{
    QJsonArray locations;
    for (const BusinessLocation& l : businessLocations)
        locations.append(l.toJson());
    QJsonArray categories;
    for (const reports::ExpenseCategory& c : expenseCategories)
        categories.append(c.toJson());
    return {{QStringLiteral("business_locations"), locations}, {QStringLiteral("expense_categories"), categories}};
}

QString ExpenseReportFiltersData::toString() const
{
    return QStringLiteral("ExpenseReportFiltersData(businessLocations: ") + online_record::textOf(businessLocations)
           + QStringLiteral(", expenseCategories: ") + online_record::textOf(expenseCategories) + QLatin1Char(')');
}

// ---- filters -----------------------------------------------------------------

QString reportDay(const QDateTime& moment)
{
    return QLocale(QLocale::English, QLocale::UnitedStates).toString(moment.date(), QStringLiteral("yyyy-MM-dd"));
}

ReportFilterState ReportFilterState::initial(const QDateTime& now)
{
    return {QDateTime(now.date(), QTime(0, 0)), now, std::nullopt, {}};
}

ReportApiFilters ReportFilterState::toApiFilters() const
{
    return {reportDay(startDate), reportDay(endDate),
            selectedLocation ? std::optional<int>(selectedLocation->id) : std::nullopt};
}

ExpenseReportFilterState ExpenseReportFilterState::initial(const QDateTime& now)
{
    ExpenseReportFilterState s;
    static_cast<ReportFilterState&>(s) = ReportFilterState::initial(now);
    return s;
}

ExpenseReportPageKey ExpenseReportFilterState::pageKey(int page) const
{
    return {selectedExpenseCategory ? std::optional<int>(selectedExpenseCategory->id) : std::nullopt,
            reportDay(endDate),
            selectedLocation ? std::optional<int>(selectedLocation->id) : std::nullopt,
            page,
            reportDay(startDate)};
}

TrendingProductsFilterState TrendingProductsFilterState::initial(const QDateTime& now)
{
    TrendingProductsFilterState s;
    s.startDate = QDateTime(now.date(), QTime(0, 0));
    s.endDate = now;
    return s;
}

int TrendingProductsFilterState::clampedLimit(int limit) { return std::clamp(limit, kMinLimit, kMaxLimit); }

QString TrendingProductsFilterState::toString() const
{
    const auto name = [](const auto& selection) {
        return selection ? online_record::textOf(selection->id) : QStringLiteral("null");
    };
    return QStringLiteral("TrendingProductsFilterState(startDate: %1, endDate: %2, location: %3, category: %4, brand: %5, "
                          "unit: %6, limit: %7)")
        .arg(startDate.toString(Qt::ISODate), endDate.toString(Qt::ISODate), name(selectedLocation), name(selectedCategory),
             name(selectedBrand), name(selectedUnit))
        .arg(limit);
}

TrendingProductsQuery TrendingProductsQuery::of(const TrendingProductsFilterState& s)
{
    TrendingProductsQuery q;
    q.startDate = reportDay(s.startDate);
    q.endDate = reportDay(s.endDate);
    if (s.selectedLocation)
        q.locationId = s.selectedLocation->id;
    if (s.selectedCategory)
        q.categoryId = s.selectedCategory->id;
    if (s.selectedBrand)
        q.brandId = s.selectedBrand->id;
    if (s.selectedUnit)
        q.unitId = s.selectedUnit->id;
    q.limit = s.limit;
    return q;
}
