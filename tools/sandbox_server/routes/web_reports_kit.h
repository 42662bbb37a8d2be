#pragma once

// What the families of server-described reports share (routes/web_reports*.cpp):
// the pieces of a description (filters, the parameters a table or panel takes
// from them, tables with their columns), one table answered in the DataTables
// protocol from raw rows, and the registry through which "/web-report" and
// "/web-report-data" find a report, its right and its data.

#include "sandbox_server/routes/business_figures.h"
#include "sandbox_server/sandbox_context.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QString>

#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

namespace sandbox::web_reports {

// ---- filters and their parameters

QJsonObject option(const QString& value, const QString& label);
// "date_range", today to today on the client.
QJsonObject dateRangeFilter();
// "location_id": every location of the business, "All locations" first.
QJsonObject locationFilter(Call& call);
// A choice among `options` (value, label), `value` chosen at first.
QJsonObject choiceFilter(const char* element, const char* label, const QJsonArray& options, const QString& value = {});
// A text applied when the user confirms it.
QJsonObject textFilter(const char* element, const char* label);
QJsonObject checkboxFilter(const char* element, const char* label, bool checked);

// The choices of the business's own records, "All ..." first (value "").
QJsonArray contactOptions(Call& call, const char* allLabel, std::initializer_list<const char*> types);
QJsonArray userOptions(Call& call);
QJsonArray categoryOptions(Call& call);
QJsonArray brandOptions(Call& call);
QJsonArray customerGroupOptions(Call& call);
QJsonArray paymentMethodOptions(Call& call);

// A parameter fed by a filter element (kind "select", "text", "checkbox"; a
// "daterange" one names the part it takes).
QJsonObject param(const char* name, const char* element, const char* kind = "select");
// start_date and end_date from "date_range", location_id from "location_id".
QJsonArray rangeParams();
// `base` followed by `more`.
QJsonArray paramsWith(QJsonArray base, std::initializer_list<QJsonObject> more);

// ---- tables

enum class CellKind {
    Text,     // escaped text
    Amount,   // the money figure, its exact value in data-orig-value
    Quantity, // a quantity, likewise summed on the page
    Count,    // a whole number, not summed
    DateTime, // "yyyy-MM-dd HH:mm:ss" (or a UTC stamp) shown dd/MM/yyyy HH:mm
    Date,     // "yyyy-MM-dd" shown dd/MM/yyyy
    Month,    // "yyyy-MM" shown as "March 2026"
    Status,   // a payment status ("paid", "due", "partial") as a label
    Action,   // a link to the row's record: the row's raw value is its path
};

struct ColumnSpec
{
    const char* key;
    const char* title;
    CellKind kind = CellKind::Text;
    bool orderable = true;
};

struct TableSpec
{
    const char* id;
    const char* title;
    const char* path;
    std::vector<ColumnSpec> columns;
    int orderColumn = 0;
    bool ascending = false;
};

QJsonObject describeTable(const TableSpec& table, const QJsonArray& params);

// One page of `rows` (raw values by column key) in the DataTables protocol:
// searched over the requested searchable columns, in their raw and shown
// forms; sorted by the requested column's raw values; paged by start and
// length (-1: every row); each cell shown as its column's kind says.
void answerTable(Call& call, const TableSpec& table, const QJsonArray& rows);

QString amountCell(double amount);

// ---- what the data requests read

// start_date and end_date (today when absent) and location_id.
FigureRange rangeOf(const Call& call);
// Some resources make their tables at first use; a table not made yet holds nothing.
bool tableMade(SandboxDatabase& db, const char* name);

// SQL conditions joined by AND, each added with its arguments after those of the
// ones before (a chain of calls keeps that order; operands of one + would not).
class Where
{
public:
    explicit Where(std::string first, SqlArgs args = {}) : sql_(std::move(first)), args_(std::move(args)) {}
    // The counted sales of the range (final, not quotations, not deleted) under `alias`.
    static Where countedSales(const FigureRange& range, const char* alias);

    // date(<column>) within the range's days.
    Where& days(const FigureRange& range, const std::string& column);
    // <column> is the range's location, when it names one.
    Where& location(const FigureRange& range, const std::string& column);
    // <column> equals an integer parameter that is there.
    Where& id(const Call& call, const char* param, const std::string& column);
    // <column> holds a text parameter that is there, as typed (no wildcards).
    Where& contains(const Call& call, const char* param, const std::string& column);
    Where& also(const std::string& clause);
    Where& also(const std::string& clause, SqlValue value);

    const std::string& sql() const { return sql_; }
    const SqlArgs& args() const { return args_; }

private:
    std::string sql_;
    SqlArgs args_;
};

// A contact's name as the reports show it: its business name when it has one
// ("c" gives COALESCE(NULLIF(c.supplier_business_name, ''), c.name); "" the bare columns).
std::string contactNameSql(const char* alias);
// A user's name as the server shows it.
extern const char* const kUserNameSql; // over the users table aliased "u"

// ---- the registry

struct DataRoute
{
    const char* path;
    void (*answer)(Call&);
};

struct DescribedReport
{
    const char* path;
    const char* title;
    // Any of them shows the report; none: any report right does.
    std::vector<const char*> permissions;
    QJsonObject (*describe)(Call&);
    std::vector<DataRoute> data;
};

// The families, each in the order of the pane.
std::vector<DescribedReport> figureReports();  // profit and loss, purchase & sale, tax, Z report, monthly
std::vector<DescribedReport> contactReports(); // contacts, customer groups, payments by age, sales representatives
std::vector<DescribedReport> stockReports();   // stock, expiry, lots
std::vector<DescribedReport> productReports(); // items, product purchases and sales, purchase & sale per product
std::vector<DescribedReport> paymentReports(); // purchase and sell payments, the activity log

} // namespace sandbox::web_reports
