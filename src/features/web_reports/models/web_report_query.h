#pragma once

// What a server-described report sends: the filter values the user chose,
// the parameters each table or panel names from them, and the DataTables
// query of one table page. The screens and the offline warm-up build their
// requests here, so that a report opened offline finds the warm-up's copy.

#include "core/online_resource/online_service.h"

#include <QDate>
#include <QHash>
#include <QJsonArray>
#include <QJsonObject>

#include <optional>
#include <variant>

struct WebReportDateRange {
    QDate start;
    QDate end;
    bool operator==(const WebReportDateRange&) const = default;
};

// A filter's value: a date range, a check box's state, or a text (a choice's
// value, a typed text).
using WebReportFilterValue = std::variant<WebReportDateRange, bool, QString>;
using WebReportFilterValues = QHash<QString, WebReportFilterValue>;

// Query parameters by name in the order they were first set; setting a name
// again replaces its value where it stands. (A QJsonObject or a map sorted by
// key would reorder them.)
class WebReportParams
{
public:
    void set(const QString& name, const QJsonValue& value);
    void setAll(const WebReportParams& other);
    std::optional<QJsonValue> value(const QString& name) const;
    const OnlineQuery& entries() const { return entries_; }
    bool isEmpty() const { return entries_.isEmpty(); }
    // {"name":value,...} in their order: the identity of a view fed by them.
    QString jsonText() const;
    bool operator==(const WebReportParams&) const = default;

private:
    OnlineQuery entries_;
};

// One table page as the view asks for it.
struct WebReportPageRequest {
    int start = 0;
    int length = 50;
    QString search;
    std::optional<int> sortColumn;
    bool ascending = false;
    int draw = 1; // each request its own, so that an older answer is known
};

// The server's answer to one request of a report.
struct WebReportAnswer {
    QJsonValue body;
    OnlineCopy copy; // from the offline read cache: when it was saved
};

namespace web_report {
// The values every filter of the description starts with, for the elements
// that have none yet: today to today, a check box checked only for the JSON
// value true, else the text of "value" (empty when absent).
void applyDefaults(const QJsonObject& description, WebReportFilterValues& values, const QDate& today);

// The parameters of a "params" list from the filter values, in list order:
// "const" its own value; "daterange" the start (or, for "part" "end", the end)
// as yyyy-MM-dd, left out without a range; "checkbox" 1 or 0; any other kind
// the value itself, left out when missing or empty. A later parameter of a
// name replaces an earlier one where that stood.
WebReportParams paramsOf(const QJsonValue& params, const WebReportFilterValues& values);
// paramsOf the "params" of a table or panel.
WebReportParams paramsFor(const QJsonObject& tableOrPanel, const WebReportFilterValues& values);
// The JSON text of a list of parameter sets (the summary's identity).
QString jsonTextOf(const QList<WebReportParams>& sets);

// The table's columns; a column keyed "action", "edit", "checkbox" or
// "mass_delete" is never shown nor exported (it is still sent).
QJsonArray columnsOf(const QJsonObject& table);
bool isControlColumn(const QJsonObject& column);
// The indexes of the shown columns in the full list.
QList<int> visibleColumns(const QJsonArray& columns);
// The initial sort of "order": its column when that is a number, and "asc".
std::optional<int> initialSortColumn(const QJsonObject& table);
bool initialSortAscending(const QJsonObject& table);

// The query of one page: path, the filter parameters, draw, start, length,
// search[value], search[regex], the five entries of every column, then the
// order when a column is sorted.
WebReportParams tableQuery(const QJsonObject& table, const WebReportParams& filters, const WebReportPageRequest& page);
// The query of a panel: path, the filter parameters, and "as" "sections" for
// an "html" panel.
WebReportParams panelQuery(const QJsonObject& panel, const WebReportParams& filters);
// The value at a dotted path ("sales.total") through nested objects; none
// where a step is no object or has no such member.
std::optional<QJsonValue> valueAt(const QJsonValue& root, const QString& dottedPath);
} // namespace web_report
