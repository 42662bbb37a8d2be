/*
 * Sends the report requests through the ApiClient and turns the answers into typed data, mostly
 * paired with the OnlineCopy made from the response. The stock adjustment calls and the expense
 * filters share one path: objectReport sends and checks, reportCall maps errors to texts for the
 * user, and loggedReport logs the outcome and passes it on. Trending products use the same
 * wrappers with a looser check of their own. The expense page and the profit and loss report map
 * their errors themselves, since their bodies follow other rules. Business locations are the
 * exception: a failure there becomes an empty list.
 */
#include "features/reports/repositories/report_repository.h"
#include "generated/failure_text.h"

#include "core/http/log_masking.h"
#include "core/json/json_readers.h"
#include "core/logging/logger.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <functional>

namespace {

const QString kReportTag = QStringLiteral("[ReportService] ");

// The texts of one report's failures.
struct ReportTexts {
    QString invalid;    // a refused answer without words of the server's
    QString transport;  // a transport failure without better text
    QString unexpected; // an answer that cannot be read
};

// The body as decoded already when it is JSON (decoding it again for the log
// cost as much as reading the report).
QString reportBodyText(const ApiResponse& r)
{
    // Both branches go through log_masking. Logging r.body directly elsewhere would bypass it.
    return r.data.isObject() || r.data.isArray() ? log_masking::maskedJson(r.data) : log_masking::maskedText(r.body);
}

// Called before the answer is checked, so that a refused answer is in the log too.
void logReportAnswer(const QString& what, const ApiResponse& r)
{
    logger().debug(kReportTag + what + QStringLiteral(" Response: ") + QString::number(r.statusCode)
                   + QStringLiteral(", Data: ") + reportBodyText(r));
}

enum class DataShape { object, list };

// The answer convention of the reports: status 200, a map body, "success"
// the boolean true and "data" of `shape`. Returns "data"; a refused answer
// is thrown as the transport error its failure path maps.
QJsonValue acceptedData(const ApiResponse& r, DataShape shape, const QString& invalidText)
{
    if (r.statusCode == 200 && r.data.isObject()) {
        const QJsonObject body = r.data.toObject();
        const QJsonValue data = body.value(QStringLiteral("data"));
        // An empty map passes as an object, but "data": [] does not, even though both hold
        // nothing.
        const bool shaped = shape == DataShape::object ? data.isObject() : data.isArray();
        // Compares type as well as value: "success": 1 or "success": "true" is refused, and so is
        // a body without the key.
        if (body.value(QStringLiteral("success")) == QJsonValue(true) && shaped)
            return data;
    }
    throw BaseService::handleError(r, invalidText);
}

// Runs one report call: transport failures (the refused answers included)
// through handleDioError, anything else through handleGenericError.
template <class T, class Call>
QCoro::Task<T> reportCall(Call call, ReportTexts texts)
{
    // Three outcomes: an ApiError gets the transport text as its fallback, an unreadable answer
    // gets the unexpected text, and any other AppException keeps its own words.
    try {
        // `call` is taken by value so that it lives in this coroutine's frame. The callers pass
        // lambdas that are coroutines themselves and reach their captures through the closure,
        // which must outlast the await.
        co_return co_await call();
    } catch (const ApiError& failure) {
        throw BaseService::handleDioError(failure, texts.transport);
    } catch (const AppException& error) {
        // These three are AppExceptions too, but their messages describe JSON details, so they are
        // replaced. The test must come before the plain rethrow.
        if (dynamic_cast<const JsonReadError*>(&error) || dynamic_cast<const DataTypeError*>(&error)
            || dynamic_cast<const DataFormatError*>(&error))
            throw BaseService::handleGenericError(error, texts.unexpected);
        // Rethrows the same object, so its derived type and message reach the caller.
        throw;
    } catch (const std::exception& error) {
        throw BaseService::handleGenericError(error, texts.unexpected);
    }
}

// Awaits `task`; a failure is logged with `what` and passed on unchanged.
template <class T>
QCoro::Task<T> loggedReport(QCoro::Task<T> task, QString what)
{
    try {
        // A QCoro task starts running when it is called and keeps its exception until it is
        // awaited. Failures from before this function was entered are therefore caught here as
        // well.
        co_return co_await std::move(task);
    } catch (const std::exception& error) {
        // Logs the message after reportCall has mapped it, where that was used, so this line shows
        // what the caller receives.
        logger().error(QStringLiteral("[ReportRepo] Error fetching ") + what + QStringLiteral(": ")
                       + QString::fromUtf8(error.what()));
        throw;
    }
}

// Parameters of the report requests pass through here, including the nulls from optionalId;
// online_query::sent decides how those go out.
ApiQuery reportQuery(const OnlineQuery& q) { return online_query::sent(q); }

// Only a missing id becomes null. An id of 0 is present and stays 0, because the test asks whether
// the optional holds a value.
QJsonValue optionalId(const std::optional<int>& id) { return id ? QJsonValue(*id) : QJsonValue(); }

} // namespace

QCoro::Task<ReportAnswer<ProfitLossReportData>> ReportRepository::fetchProfitLossReport(QDateTime startDate, QDateTime endDate,
                                                                                     std::optional<int> locationId) const
{
    const OnlineQuery query{{QStringLiteral("location_id"), optionalId(locationId)},
                            {QStringLiteral("start_date"), reportDay(startDate)},
                            {QStringLiteral("end_date"), reportDay(endDate)}};
    ApiClient& client = dio();
    // Declared outside the try so that the second block can read it. The two blocks keep a failed
    // request and an unreadable answer apart, each with its own text.
    ApiResponse answer;
    try {
        answer = co_await client.get(QStringLiteral("/profit-loss-report"), reportQuery(query));
    } catch (const ApiError& failure) {
        // Empty when no answer arrived at all, such as a lost connection. The body is logged if
        // there is one, otherwise the failure's message.
        const std::optional<ApiResponse>& r = failure.response();
        logger().error(QStringLiteral("Error fetching profit/loss report: ")
                       + (r && !r->body.isEmpty() ? reportBodyText(*r) : failure.message()));
        throw l10n::failure([&](const S& s) { return s.profitLoss_failure_load(failure.message()); });
    }
    // The DataTypeError thrown inside this block does not leave it: the catch below logs its
    // wording and throws the localized text instead.
    try {
        // No "success" flag here: the body must be a map whose "data" is one.
        if (!answer.data.isObject() || !answer.data.toObject().value(QStringLiteral("data")).isObject())
            throw DataTypeError(QStringLiteral("the profit/loss answer holds no data map"));
        co_return ReportAnswer<ProfitLossReportData>{
            ProfitLossReportData::fromJson(answer.data.toObject().value(QStringLiteral("data")).toObject()),
            OnlineCopy::of(answer)};
    } catch (const std::exception& error) {
        logger().error(QStringLiteral("Error fetching profit/loss report: ") + QString::fromUtf8(error.what()));
        throw l10n::failure([](const S& s) { return s.profitLoss_failure_unexpected(); });
    }
}

namespace {

// The locations a stock adjustment filter answer offers: the entry for all of
// them (no id) and unreadable entries are skipped one by one.
QList<BusinessLocation> sarFilterLocations(const QJsonObject& data)
{
    QList<BusinessLocation> locations;
    // A missing "business_locations", or one that is no array, gives an empty array here, so the
    // result is an empty list and not an error.
    for (const QJsonValue& e : data.value(QStringLiteral("business_locations")).toArray()) {
        if (!e.isObject())
            continue;
        const QJsonObject element = e.toObject();
        // Used for the log lines only; the location is read from `element`.
        const QString text = QString::fromUtf8(QJsonDocument(element).toJson(QJsonDocument::Compact));
        const QJsonValue id = element.value(QStringLiteral("id"));
        // Catches a null id, a missing id and an empty one: {"id": "", "name": "All"} is skipped.
        // Such entries are expected, hence info and not warning.
        if (id.isNull() || id.isUndefined() || jsonValueText(id).isEmpty()) {
            logger().info(QStringLiteral("Skipping BusinessLocation item with empty or null ID (likely 'All' option "
                                         "for SAR filters): ") + text);
            continue;
        }
        // The try sits inside the loop so that one unreadable entry costs only itself and the
        // others are still offered.
        try {
            locations.append(reportLocationFromJson(element));
        } catch (const std::exception& error) {
            logger().warning(QStringLiteral("Skipping BusinessLocation in SAR Filters due to parsing error: ") + text
                             + QStringLiteral(", Error: ") + QString::fromUtf8(error.what()));
        }
    }
    return locations;
}

// A report whose "data" is a map, read by `read`, on the reports' convention.
template <class T>
QCoro::Task<ReportAnswer<T>> objectReport(ApiClient& client, QString path, ApiQuery query, QString what, ReportTexts texts,
                                          std::function<T(const QJsonObject&)> read)
{
    // Captures by reference are sound because the parameters live in this coroutine's frame, and
    // the call is awaited before that frame ends. `client` is a reference even here, so the
    // ApiClient must outlive the request.
    const auto call = [&client, &path, &query, &what, &texts, &read]() -> QCoro::Task<ReportAnswer<T>> {
        const ApiResponse r = co_await client.get(path, query);
        logReportAnswer(what, r);
        const QJsonObject data = acceptedData(r, DataShape::object, texts.invalid).toObject();
        // `read` runs inside the lambda, so an exception from it passes through reportCall and is
        // reported with texts.unexpected.
        co_return ReportAnswer<T>{read(data), OnlineCopy::of(r)};
    };
    co_return co_await reportCall<ReportAnswer<T>>(call, texts);
}

} // namespace

// The values are named before the await: GCC 12 mishandles braced temporaries inside one.
QCoro::Task<ReportAnswer<QList<BusinessLocation>>> ReportRepository::getStockAdjustmentReportFilters() const
{
    // Filled by position: invalid, transport, unexpected. All three are strings, so a swapped pair
    // would compile and show the wrong text.
    const ReportTexts texts{QStringLiteral("Invalid stock adjustment report filters response."),
                            QStringLiteral("Failed to load stock adjustment report filters"),
                            QStringLiteral("An unexpected error fetching stock adjustment report filters.")};
    // Declared as a std::function because objectReport deduces T from it; a bare function name
    // would not match that parameter type.
    std::function<QList<BusinessLocation>(const QJsonObject&)> read = sarFilterLocations;
    co_return co_await loggedReport(objectReport(dio(), QStringLiteral("/reports/stock-adjustment-report-filters"), ApiQuery(),
                                                 QStringLiteral("StockAdjustmentReportFilters"), texts, read),
                                    QStringLiteral("Stock Adjustment Report Filters"));
}

QCoro::Task<ReportAnswer<StockAdjustmentReportData>> ReportRepository::getStockAdjustmentReport(ReportApiFilters filters) const
{
    const ApiQuery query = reportQuery({{QStringLiteral("start_date"), filters.startDate},
                                        {QStringLiteral("end_date"), filters.endDate},
                                        {QStringLiteral("location_id"), optionalId(filters.locationId)}});
    const ReportTexts texts{QStringLiteral("Invalid stock adjustment report response."),
                            QStringLiteral("Failed to load stock adjustment report"),
                            QStringLiteral("An unexpected error fetching stock adjustment report.")};
    // The std::function type fixes T as StockAdjustmentReportData, which in turn fixes the type of
    // the returned answer.
    std::function<StockAdjustmentReportData(const QJsonObject&)> read = &StockAdjustmentReportData::fromJson;
    co_return co_await loggedReport(objectReport(dio(), QStringLiteral("/reports/stock-adjustment-report"), query,
                                                 QStringLiteral("StockAdjustmentReport"), texts, read),
                                    QStringLiteral("Stock Adjustment Report"));
}

// The choices provider and ExpenseReportFilterNotifier both call this, each for a request of its
// own.
QCoro::Task<ReportAnswer<ExpenseReportFiltersData>> ReportRepository::getExpenseReportFilters() const
{
    const ReportTexts texts{QStringLiteral("Invalid expense report filters response."),
                            QStringLiteral("Failed to load expense report filters"),
                            QStringLiteral("An unexpected error fetching expense report filters.")};
    std::function<ExpenseReportFiltersData(const QJsonObject&)> read = &ExpenseReportFiltersData::fromJson;
    co_return co_await loggedReport(objectReport(dio(), QStringLiteral("/reports/expense-report-filters"), ApiQuery(),
                                                 QStringLiteral("ExpenseReportFilters"), texts, read),
                                    QStringLiteral("Expense Report Filters"));
}

namespace {

// Does not use objectReport, because a page needs "links" and "meta" from beside "data", and
// "data" is a list here.
QCoro::Task<ExpenseReportPage> expenseReportPage(ApiClient& client, ExpenseReportPageKey key)
{
    // The first arg() fills %1 to %4 in one pass with strings. The page is a number and needs a
    // second call, which fills the lowest marker left, %5.
    logger().info(QStringLiteral("[ReportService] Fetching Expense Report. Start: %1, End: %2, Loc: %3, Cat: %4, Page: %5")
                      .arg(key.startDate, key.endDate,
                           key.locationId ? QString::number(*key.locationId) : QStringLiteral("null"),
                           key.categoryId ? QString::number(*key.categoryId) : QStringLiteral("null"))
                      .arg(key.page));
    // The page size is the same constant in each request, which keeps page numbers comparable.
    // With a size of 20, say, page 3 would begin at row 41, but with 50 at row 101.
    const ApiQuery query = reportQuery({{QStringLiteral("start_date"), key.startDate},
                                        {QStringLiteral("end_date"), key.endDate},
                                        {QStringLiteral("location_id"), optionalId(key.locationId)},
                                        {QStringLiteral("category_id"), optionalId(key.categoryId)},
                                        {QStringLiteral("page"), key.page},
                                        {QStringLiteral("per_page"), ReportRepository::kExpenseReportPerPage}});
    ApiResponse r;
    try {
        r = co_await client.get(QStringLiteral("/reports/expense-report"), query);
    } catch (const ApiError& failure) {
        logger().error(QStringLiteral("[ReportService] DioException fetching expense report: ") + failure.message());
        throw BaseService::handleDioError(failure, QStringLiteral("Failed to load expense report due to network or server error."));
    }
    logReportAnswer(QStringLiteral("ExpenseReport"), r);
    // A 200 whose body is no map ends here too. It is wrapped as an ApiError so that it takes the
    // same mapping as a failed request.
    if (r.statusCode != 200 || !r.data.isObject()) {
        logger().error(QStringLiteral("[ReportService] API request failed or returned unexpected format. Status: %1, Data type: %2")
                           .arg(r.statusCode)
                           .arg(jsonTypeName(r.data)));
        const ApiError failure = ApiError::badResponse(
            r, QStringLiteral("API request failed with status %1 or invalid response data format.").arg(r.statusCode));
        throw BaseService::handleDioError(failure, QStringLiteral("Failed to load expense report due to network or server error."));
    }
    const QJsonObject body = r.data.toObject();
    // From here on the server did answer, so the errors thrown before the try below go to
    // loggedReport with their own text, without handleDioError.
    if (body.value(QStringLiteral("success")) != QJsonValue(true)) {
        // The server's own message is preferred; the localized text stands in when the message is
        // null or missing.
        const QJsonValue message = body.value(QStringLiteral("message"));
        if (!message.isNull() && !message.isUndefined())
            throw AppException(jsonValueText(message));
        throw l10n::failure([](const S& s) { return s.reportScreens_failure_noSuccessFlag(); });
    }
    // Checked before any row is read, so a body without its paging parts gets the paginator text
    // and not the general one.
    if (!body.value(QStringLiteral("data")).isArray() || !body.value(QStringLiteral("links")).isObject()
        || !body.value(QStringLiteral("meta")).isObject())
        throw l10n::failure([](const S& s) { return s.reportScreens_failure_badPaginator(); });
    // Rows are not skipped one by one as the filter locations are: an exception from one row
    // rejects the page, so that no shortened page passes for a full one.
    try {
        ExpenseReportPage page;
        for (const QJsonValue& e : body.value(QStringLiteral("data")).toArray())
            page.data.append(ExpenseReportItem::fromJson(online_record::elementObject(e, QStringLiteral("data"))));
        // Kept as raw JSON; nothing inside them is checked here beyond their being maps.
        page.links = body.value(QStringLiteral("links"));
        page.meta = body.value(QStringLiteral("meta"));
        page.copy = OnlineCopy::of(r);
        co_return page;
    } catch (const std::exception& error) {
        logger().error(QStringLiteral("[ReportService] Generic error in getExpenseReport: ") + QString::fromUtf8(error.what()));
        throw l10n::failure([&](const S& s) { return s.reportScreens_failure_expenseUnexpected(exceptionMessage(error)); });
    }
}

QCoro::Task<ReportAnswer<QList<TrendingProduct>>> trendingProducts(ApiClient& client, TrendingProductsQuery q)
{
    logger().info(QStringLiteral("[ReportService] Fetching Trending Products. Dates: %1-%2, Loc: %3")
                      .arg(q.startDate, q.endDate, q.locationId ? QString::number(*q.locationId) : QStringLiteral("null")));
    // An empty date is turned into null, so it is treated like an unset id and not sent on as an
    // empty string.
    const ApiQuery query = reportQuery({{QStringLiteral("start_date"), q.startDate.isEmpty() ? QJsonValue() : QJsonValue(q.startDate)},
                                        {QStringLiteral("end_date"), q.endDate.isEmpty() ? QJsonValue() : QJsonValue(q.endDate)},
                                        {QStringLiteral("location_id"), optionalId(q.locationId)},
                                        {QStringLiteral("category_id"), optionalId(q.categoryId)},
                                        {QStringLiteral("brand_id"), optionalId(q.brandId)},
                                        {QStringLiteral("unit_id"), optionalId(q.unitId)},
                                        {QStringLiteral("limit"), q.limit}});
    // `query` is copied into the closure and `client` is referenced. The closure is a local of
    // this coroutine and stays alive until the await at the end is done.
    const auto call = [&client, query]() -> QCoro::Task<ReportAnswer<QList<TrendingProduct>>> {
        const ApiResponse r = co_await client.get(QStringLiteral("/reports/trending-products"), query);
        logReportAnswer(QStringLiteral("TrendingProducts"), r);
        // Two shapes: "success" true, or no "success" at all; "data" a list either way.
        bool accepted = false;
        if (r.statusCode == 200 && r.data.isObject()) {
            const QJsonObject body = r.data.toObject();
            const QJsonValue success = body.value(QStringLiteral("success"));
            // With a list as "data", {"data": []} is accepted, as is "success": null or true.
            // "success": false is refused, and so is 1, since a number never equals a boolean.
            accepted = body.value(QStringLiteral("data")).isArray()
                       && (success == QJsonValue(true) || success.isNull() || success.isUndefined());
        } else if (r.statusCode == 200) {
            // Becomes the unexpected text in reportCall. An answer with another status skips this
            // branch and is refused below, through handleError.
            throw DataTypeError(QStringLiteral("the trending products answer is no map"));
        }
        if (!accepted)
            throw BaseService::handleError(r, QStringLiteral("Invalid trending products response."));
        // An empty list is a valid answer and gives no rows. An exception from one row fails the
        // whole report.
        QList<TrendingProduct> rows;
        for (const QJsonValue& e : r.data.toObject().value(QStringLiteral("data")).toArray())
            rows.append(TrendingProduct::fromJson(online_record::elementObject(e, QStringLiteral("data"))));
        co_return ReportAnswer<QList<TrendingProduct>>{rows, OnlineCopy::of(r)};
    };
    const ReportTexts texts{QStringLiteral("Invalid trending products response."), QStringLiteral("Failed to load trending products"),
                            QStringLiteral("An unexpected error fetching trending products.")};
    co_return co_await reportCall<ReportAnswer<QList<TrendingProduct>>>(call, texts);
}

} // namespace

QCoro::Task<ExpenseReportPage> ReportRepository::getExpenseReport(ExpenseReportPageKey key) const
{
    logger().info(QStringLiteral("[ReportRepo] Fetching Expense Report. Page: %1").arg(key.page));
    // expenseReportPage has already mapped its errors, so the wrapper only adds the log line and
    // passes them on.
    co_return co_await loggedReport(expenseReportPage(dio(), key), QStringLiteral("Expense Report"));
}

QCoro::Task<ReportAnswer<QList<TrendingProduct>>> ReportRepository::getTrendingProducts(TrendingProductsQuery query) const
{
    // The wrapper sits outside reportCall, so the error it logs already carries the text meant for
    // the user.
    co_return co_await loggedReport(trendingProducts(dio(), query), QStringLiteral("Trending Products"));
}

// Gives an empty list both when there are no locations and when the read failed, so callers cannot
// tell the two apart. The filter loads rely on this to go on with their other choices.
QCoro::Task<QList<BusinessLocation>> ReportRepository::getBusinessLocations() const
{
    try {
        const ApiResponse r = co_await dio().get(QStringLiteral("/desktopapi/api/business-locations"));
        // Only the status and the shape are tested; a "success" flag is not looked at.
        if (r.statusCode != 200 || !r.data.isObject() || !r.data.toObject().value(QStringLiteral("data")).isArray())
            co_return QList<BusinessLocation>{};
        // Filled locally and returned only when complete: an exception from one entry discards
        // those read before it, and the catch returns an empty list.
        QList<BusinessLocation> out;
        for (const QJsonValue& e : r.data.toObject().value(QStringLiteral("data")).toArray())
            out.append(reportLocationFromJson(online_record::elementObject(e, QStringLiteral("data"))));
        co_return out;
    } catch (const std::exception& error) {
        logger().error(QStringLiteral("Error fetching business locations: ") + QString::fromUtf8(error.what()));
        co_return QList<BusinessLocation>{};
    }
}
