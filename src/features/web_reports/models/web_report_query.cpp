/*
 * Turns a report's JSON description and the chosen filter values into ordered request parameters.
 * applyDefaults fills in the filters that have no value yet, paramsFor then maps the values to the
 * names a table or panel asks for, and tableQuery or panelQuery puts the path and its own entries
 * around them. The order of the entries matters throughout, since jsonText and the comparison of
 * two sets depend on it. The functions keep no state between calls and read missing or mistyped
 * members as empty.
 */
#include "features/web_reports/models/web_report_query.h"

#include "features/web_reports/models/web_report_text.h"

#include <QJsonDocument>

void WebReportParams::set(const QString& name, const QJsonValue& value)
{
    // A linear search keeps the list free of duplicate names without a second index. Setting a, b
    // and then a again leaves a first, with the new value.
    for (auto& entry : entries_) {
        if (entry.first == name) {
            entry.second = value;
            return;
        }
    }
    entries_.append({name, value});
}

void WebReportParams::setAll(const WebReportParams& other)
{
    for (const auto& [name, value] : other.entries_)
        set(name, value);
}

std::optional<QJsonValue> WebReportParams::value(const QString& name) const
{
    for (const auto& [key, value] : entries_)
        if (key == name)
            return value;
    return std::nullopt;
}

QString WebReportParams::jsonText() const
{
    QString out = QStringLiteral("{");
    for (qsizetype i = 0; i < entries_.size(); ++i) {
        if (i > 0)
            out += u',';
        // A one-element array writes the key's and the value's JSON alike.
        const QByteArray key = QJsonDocument(QJsonArray{entries_[i].first}).toJson(QJsonDocument::Compact);
        // The brackets are cut off again: a text x gives ["x"] and mid(1, size - 2) leaves "x",
        // quoted and escaped by Qt.
        const QByteArray value = QJsonDocument(QJsonArray{entries_[i].second}).toJson(QJsonDocument::Compact);
        out += QString::fromUtf8(key.mid(1, key.size() - 2)) + u':' + QString::fromUtf8(value.mid(1, value.size() - 2));
    }
    return out + u'}';
}

namespace web_report {

namespace {
const QString kDateFormat = QStringLiteral("yyyy-MM-dd");

QString kindOf(const QJsonObject& o) { return o.value(QStringLiteral("kind")).toString(); }
} // namespace

void applyDefaults(const QJsonObject& description, WebReportFilterValues& values, const QDate& today)
{
    for (const QJsonValue& f : description.value(QStringLiteral("filters")).toArray()) {
        const QJsonObject filter = f.toObject();
        const QString element = textOf(filter.value(QStringLiteral("element")));
        // An existing value is left alone, so a second call keeps what the user chose and fills in
        // just the new elements.
        if (values.contains(element))
            continue;
        const QString kind = kindOf(filter);
        if (kind == QLatin1String("daterange"))
            values.insert(element, WebReportDateRange{today, today});
        else if (kind == QLatin1String("checkbox"))
            values.insert(element, filter.value(QStringLiteral("value")) == QJsonValue(true));
        else
            values.insert(element, textOf(filter.value(QStringLiteral("value"))));
    }
}

WebReportParams paramsOf(const QJsonValue& params, const WebReportFilterValues& values)
{
    WebReportParams out;
    for (const QJsonValue& p : params.toArray()) {
        const QJsonObject param = p.toObject();
        const QString name = textOf(param.value(QStringLiteral("name")));
        const QString kind = kindOf(param);
        if (kind == QLatin1String("const")) {
            out.set(name, param.value(QStringLiteral("value")));
            continue;
        }
        // Looked up without inserting; the pointer stays good because `values` is not changed
        // during the call.
        const auto found = values.constFind(textOf(param.value(QStringLiteral("element"))));
        const WebReportFilterValue* value = found == values.constEnd() ? nullptr : &found.value();
        if (kind == QLatin1String("daterange")) {
            // A range only: an element of another kind sends nothing.
            const auto* range = value ? std::get_if<WebReportDateRange>(value) : nullptr;
            if (!range)
                continue;
            const bool end = param.value(QStringLiteral("part")).toString() == QLatin1String("end");
            out.set(name, (end ? range->end : range->start).toString(kDateFormat));
        } else if (kind == QLatin1String("checkbox")) {
            const auto* checked = value ? std::get_if<bool>(value) : nullptr;
            // Sent even when the element is missing or holds no bool, which then counts as 0,
            // unlike a date range, which is left out.
            out.set(name, checked && *checked ? 1 : 0);
        } else if (value) {
            // The type held decides here, not the kind: a text goes as it is, a bool as JSON true
            // or false instead of 1 or 0, and a range gives just its start date.
            if (const auto* text = std::get_if<QString>(value)) {
                if (!text->isEmpty())
                    out.set(name, *text);
            } else if (const auto* checked = std::get_if<bool>(value)) {
                out.set(name, *checked);
            } else if (const auto* range = std::get_if<WebReportDateRange>(value)) {
                out.set(name, range->start.toString(kDateFormat));
            }
        }
    }
    return out;
}

WebReportParams paramsFor(const QJsonObject& tableOrPanel, const WebReportFilterValues& values)
{
    return paramsOf(tableOrPanel.value(QStringLiteral("params")), values);
}

QString jsonTextOf(const QList<WebReportParams>& sets)
{
    QStringList parts;
    for (const WebReportParams& p : sets)
        parts << p.jsonText();
    return u'[' + parts.join(u',') + u']';
}

QJsonArray columnsOf(const QJsonObject& table) { return table.value(QStringLiteral("columns")).toArray(); }

bool isControlColumn(const QJsonObject& column)
{
    static const QStringList keys{QStringLiteral("action"), QStringLiteral("edit"), QStringLiteral("checkbox"),
                                  QStringLiteral("mass_delete")};
    return keys.contains(textOf(column.value(QStringLiteral("key"))));
}

QList<int> visibleColumns(const QJsonArray& columns)
{
    QList<int> out;
    for (qsizetype i = 0; i < columns.size(); ++i) {
        const QJsonObject c = columns.at(i).toObject();
        // Hiding needs an explicit JSON false; a missing "visible" shows the column. For the keys
        // action, date, total the result is 1, 2, the positions in the full list.
        if (!isControlColumn(c) && c.value(QStringLiteral("visible")) != QJsonValue(false))
            out.append(int(i));
    }
    return out;
}

std::optional<int> initialSortColumn(const QJsonObject& table)
{
    const QJsonValue column = table.value(QStringLiteral("order")).toObject().value(QStringLiteral("column"));
    // A missing "order" or a column given as text, such as "2", means no initial sort.
    if (!column.isDouble())
        return std::nullopt;
    return int(column.toDouble());
}

bool initialSortAscending(const QJsonObject& table)
{
    // A missing "dir" or one in other letter case, such as "ASC", reads as descending.
    return table.value(QStringLiteral("order")).toObject().value(QStringLiteral("dir")).toString() == QLatin1String("asc");
}

WebReportParams tableQuery(const QJsonObject& table, const WebReportParams& filters, const WebReportPageRequest& page)
{
    WebReportParams q;
    q.set(QStringLiteral("path"), textOf(table.value(QStringLiteral("path"))));
    // The filters come before the paging entries so that the page wins: a filter named "start"
    // keeps its place in the order but gets page.start as its value. One named "path" would
    // replace the path set above.
    q.setAll(filters);
    q.set(QStringLiteral("draw"), page.draw);
    q.set(QStringLiteral("start"), page.start);
    q.set(QStringLiteral("length"), page.length);
    q.set(QStringLiteral("search[value]"), page.search.trimmed());
    q.set(QStringLiteral("search[regex]"), QStringLiteral("false"));
    const QJsonArray columns = columnsOf(table);
    const QString trueText = QStringLiteral("true"), falseText = QStringLiteral("false");
    // Control and hidden columns are listed as well, so the index in columns[i] is the position in
    // the full list, and a sort column has to count the same way.
    for (qsizetype i = 0; i < columns.size(); ++i) {
        const QJsonObject c = columns.at(i).toObject();
        const QString at = QStringLiteral("columns[%1]").arg(i);
        q.set(at + QStringLiteral("[data]"), textOf(c.value(QStringLiteral("key"))));
        q.set(at + QStringLiteral("[name]"), textOf(c.value(QStringLiteral("name"))));
        q.set(at + QStringLiteral("[searchable]"),
              c.value(QStringLiteral("searchable")) == QJsonValue(false) ? falseText : trueText);
        q.set(at + QStringLiteral("[orderable]"),
              c.value(QStringLiteral("orderable")) == QJsonValue(false) ? falseText : trueText);
        q.set(at + QStringLiteral("[search][value]"), QString());
    }
    if (page.sortColumn) {
        q.set(QStringLiteral("order[0][column]"), *page.sortColumn);
        q.set(QStringLiteral("order[0][dir]"), page.ascending ? QStringLiteral("asc") : QStringLiteral("desc"));
    }
    return q;
}

WebReportParams panelQuery(const QJsonObject& panel, const WebReportParams& filters)
{
    WebReportParams q;
    q.set(QStringLiteral("path"), textOf(panel.value(QStringLiteral("path"))));
    q.setAll(filters);
    if (panel.value(QStringLiteral("type")).toString() == QLatin1String("html"))
        q.set(QStringLiteral("as"), QStringLiteral("sections"));
    return q;
}

std::optional<QJsonValue> valueAt(const QJsonValue& root, const QString& dottedPath)
{
    QJsonValue current = root;
    // Each part goes one object deeper: "sales.total" in {"sales":{"total":5}} steps to the inner
    // object and then to 5. A last member that is null comes back as a JSON null, not as none.
    for (const QString& part : dottedPath.split(u'.')) {
        if (!current.isObject())
            return std::nullopt;
        const QJsonObject o = current.toObject();
        const auto it = o.constFind(part);
        if (it == o.constEnd())
            return std::nullopt;
        current = it.value();
    }
    return current;
}

} // namespace web_report
