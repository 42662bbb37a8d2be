/*
 * Builds the JSON that describes a report's filters, parameters and tables, and answers the data
 * requests made for those tables. One TableSpec serves both sides: describeTable turns it into a
 * description, and answerTable later uses it to search, sort, page and render rows that were
 * already read from the database. The column key ties them together, so the spec, the row objects
 * and the request must use the same string. Where collects SQL text and bound values in step, so
 * conditions can be chained without counting placeholders.
 */
#include "sandbox_server/routes/web_reports_kit.h"

#include "sandbox_server/routes/module_lists.h"
#include "sandbox_server/routes/presenters.h"
#include "sandbox_server/routes/route_values.h"

#include <QDateTime>
#include <QLocale>
#include <QRegularExpression>
#include <QTimeZone>

#include <algorithm>

namespace sandbox::web_reports {

// Needs the users table under the alias "u". A NULL surname takes its trailing space with it,
// since NULL || ' ' is NULL, and TRIM removes what other missing parts leave: 'Mr', 'Ann' and NULL
// give 'Mr Ann'.
const char* const kUserNameSql = "TRIM(COALESCE(u.surname || ' ', '') || COALESCE(u.first_name, '') || ' ' || COALESCE(u.last_name, ''))";

// Prefers the business name; NULLIF makes an empty one count as missing, so the contact's own name
// is used. The alias comes without a dot, and "" gives bare column names.
std::string contactNameSql(const char* alias)
{
    const std::string a = *alias ? std::string(alias) + "." : std::string();
    return "COALESCE(NULLIF(" + a + "supplier_business_name, ''), " + a + "name)";
}

// ---- filters

QJsonObject option(const QString& value, const QString& label)
{
    return QJsonObject{{"value", value}, {"label", label}};
}

// The element name is the one rangeParams refers to for both ends of the range.
QJsonObject dateRangeFilter()
{
    return QJsonObject{{"element", "date_range"}, {"kind", "daterange"}, {"label", "Date Range"}};
}

QJsonObject locationFilter(Call& call)
{
    QJsonArray options{option("", "All locations")};
    for (const QJsonValue& v : call.ctx.db().rows("SELECT id, name FROM business_locations WHERE business_id = ? AND deleted_at IS NULL "
                                                  "ORDER BY id",
                                                  {call.me().businessId}))
        options.append(option(QString::number(v.toObject().value("id").toInteger()), v.toObject().value("name").toString()));
    return choiceFilter("location_id", "Business Location", options);
}

// The value is the option chosen at first; an empty one corresponds to the "All" entry, whose
// value is empty too.
QJsonObject choiceFilter(const char* element, const char* label, const QJsonArray& options, const QString& value)
{
    return QJsonObject{{"element", element}, {"kind", "select"}, {"label", label}, {"value", value}, {"options", options}};
}

QJsonObject textFilter(const char* element, const char* label)
{
    return QJsonObject{{"element", element}, {"kind", "text"}, {"label", label}};
}

QJsonObject checkboxFilter(const char* element, const char* label, bool checked)
{
    return QJsonObject{{"element", element}, {"kind", "checkbox"}, {"label", label}, {"value", checked}};
}

namespace {

// The query must return columns called id and name. The "All" entry comes first with an empty
// value, so it sends no id to filter on.
QJsonArray optionsFrom(SandboxDatabase& db, const char* allLabel, const std::string& sql, const SqlArgs& args)
{
    QJsonArray options{option("", QString::fromUtf8(allLabel))};
    for (const QJsonValue& v : db.rows(sql, args))
        options.append(option(QString::number(v.toObject().value("id").toInteger()), v.toObject().value("name").toString()));
    return options;
}

} // namespace

QJsonArray contactOptions(Call& call, const char* allLabel, std::initializer_list<const char*> types)
{
    // Placeholders and values grow together: two types give "?, ?" and three bound values, with
    // the business id first because its placeholder stands first in the query. An empty list gives
    // IN (), which SQLite accepts and which matches nothing.
    std::string in;
    SqlArgs args{call.me().businessId};
    for (const char* t : types) {
        in += in.empty() ? "?" : ", ?";
        args.emplace_back(std::string(t));
    }
    return optionsFrom(call.ctx.db(), allLabel,
                       "SELECT id, " + contactNameSql("") + " AS name FROM contacts WHERE business_id = ? "
                       "AND deleted_at IS NULL AND type IN (" + in + ") ORDER BY name, id",
                       args);
}

QJsonArray userOptions(Call& call)
{
    return optionsFrom(call.ctx.db(), "All users",
                       std::string("SELECT u.id, ") + kUserNameSql + " AS name FROM users u WHERE u.business_id = ? AND "
                       "u.deleted_at IS NULL ORDER BY u.id",
                       {call.me().businessId});
}

// Only top-level product categories are offered, those with parent_id 0.
QJsonArray categoryOptions(Call& call)
{
    return optionsFrom(call.ctx.db(), "All categories",
                       "SELECT id, name FROM categories WHERE business_id = ? AND parent_id = 0 AND category_type = 'product' "
                       "ORDER BY name, id",
                       {call.me().businessId});
}

QJsonArray brandOptions(Call& call)
{
    return optionsFrom(call.ctx.db(), "All brands", "SELECT id, name FROM brands WHERE business_id = ? ORDER BY name, id",
                       {call.me().businessId});
}

QJsonArray customerGroupOptions(Call& call)
{
    return optionsFrom(call.ctx.db(), "All customer groups",
                       "SELECT id, name FROM customer_groups WHERE business_id = ? ORDER BY name, id", {call.me().businessId});
}

QJsonArray paymentMethodOptions(Call& call)
{
    QJsonArray options{option("", "All payment methods")};
    for (const auto& [key, label] : paymentMethods(call.ctx, call.me().businessId))
        options.append(option(key, label));
    return options;
}

QJsonObject param(const char* name, const char* element, const char* kind)
{
    return QJsonObject{{"name", name}, {"kind", kind}, {"element", element}};
}

// One date picker feeds two parameters, told apart by "part". The names start_date and end_date
// are the ones rangeOf reads back.
QJsonArray rangeParams()
{
    return QJsonArray{
        QJsonObject{{"name", "start_date"}, {"kind", "daterange"}, {"element", "date_range"}, {"part", "start"}},
        QJsonObject{{"name", "end_date"}, {"kind", "daterange"}, {"element", "date_range"}, {"part", "end"}},
        param("location_id", "location_id"),
    };
}

// The base is taken by value, so appending leaves the caller's array as it was.
QJsonArray paramsWith(QJsonArray base, std::initializer_list<QJsonObject> more)
{
    for (const QJsonObject& p : more)
        base.append(p);
    return base;
}

// ---- tables

QJsonObject describeTable(const TableSpec& table, const QJsonArray& params)
{
    QJsonArray columns;
    for (const ColumnSpec& c : table.columns) {
        // An action cell holds a link, not data, so it can be neither sorted nor searched,
        // whatever the spec says.
        const bool orderable = c.orderable && c.kind != CellKind::Action;
        columns.append(QJsonObject{{"key", c.key}, {"name", c.key}, {"title", c.title}, {"orderable", orderable},
                                   {"searchable", orderable}});
    }
    return QJsonObject{{"id", table.id},
                       {"title", table.title},
                       {"path", table.path},
                       {"params", params},
                       {"order", QJsonObject{{"column", table.orderColumn}, {"dir", table.ascending ? "asc" : "desc"}}},
                       {"columns", columns}};
}

QString amountCell(double amount)
{
    return QStringLiteral("<span class=\"display_currency\" data-orig-value=\"%1\">%2</span>")
        .arg(money(amount), QString::number(amount, 'f', 2));
}

namespace {

// The form used for searching and for comparing as text. A number gets two decimals (7 reads
// "7.00"); null or a missing value reads as empty.
QString rawText(const QJsonValue& value)
{
    if (value.isDouble())
        return QString::number(value.toDouble(), 'f', 2);
    return value.toString();
}

// A stamp as the server's local time: "yyyy-MM-dd HH:mm:ss" is local already, a
// stamp with a zone ("...Z") is moved to local time.
QDateTime localStamp(const QString& text)
{
    // A stamp that does not parse is returned invalid, and shownText then shows the original text.
    if (text.endsWith(u'Z') || text.contains(u'+')) {
        QDateTime at = QDateTime::fromString(text, Qt::ISODateWithMs);
        return at.isValid() ? at.toLocalTime() : at;
    }
    // Cutting to 19 characters drops fractions of a second, and the "T" becomes a space:
    // "2024-03-05T14:07:09.123" is read as "2024-03-05 14:07:09".
    return QDateTime::fromString(text.left(19).replace(u'T', u' '), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

// Whole quantities lose their decimals, others keep two: 3 gives "3" and 2.5 gives "2.50".
QString quantityText(double q)
{
    QString text = QString::number(q, 'f', 2);
    if (text.endsWith(QLatin1String(".00")))
        text.chop(3);
    return text;
}

QString statusLabel(const QString& status)
{
    if (status == QLatin1String("paid"))
        return QStringLiteral("Paid");
    if (status == QLatin1String("partial"))
        return QStringLiteral("Partial");
    if (status == QLatin1String("due"))
        return QStringLiteral("Due");
    return status;
}

// What a cell reads as plain text: what a search matches besides the raw value.
QString shownText(CellKind kind, const QJsonValue& value)
{
    switch (kind) {
    case CellKind::Amount:
        return QString::number(value.toDouble(), 'f', 2);
    case CellKind::Quantity:
        return quantityText(value.toDouble());
    case CellKind::Count:
        return QString::number(value.toInteger());
    case CellKind::DateTime: {
        const QDateTime at = localStamp(value.toString());
        return at.isValid() ? at.toString(QStringLiteral("dd/MM/yyyy HH:mm")) : value.toString();
    }
    case CellKind::Date: {
        const QDate day = QDate::fromString(value.toString().left(10), Qt::ISODate);
        return day.isValid() ? day.toString(QStringLiteral("dd/MM/yyyy")) : value.toString();
    }
    case CellKind::Month: {
        // A month is parsed as its first day, so "2024-03" becomes 2024-03-01 and reads "March
        // 2024". The English locale keeps the month name independent of the server's settings.
        const QDate month = QDate::fromString(value.toString().left(7) + QStringLiteral("-01"), Qt::ISODate);
        return month.isValid() ? QLocale(QLocale::English).toString(month, QStringLiteral("MMMM yyyy")) : value.toString();
    }
    case CellKind::Status:
        return statusLabel(value.toString());
    case CellKind::Action:
        return {};
    case CellKind::Text:
        break;
    }
    return rawText(value);
}

// Text from the database passes through htmlEscaped, because the cell is sent as markup; amounts
// and quantities are formatted from numbers and need no escaping.
QString cellHtml(CellKind kind, const QJsonValue& value)
{
    switch (kind) {
    case CellKind::Amount:
        return amountCell(value.toDouble());
    case CellKind::Quantity:
        // The attribute keeps four decimals while the visible text has at most two: 1.2345 is
        // shown as 1.23.
        return QStringLiteral("<span class=\"display_currency\" data-is_quantity=\"true\" data-orig-value=\"%1\">%2</span>")
            .arg(QString::number(value.toDouble(), 'f', 4), quantityText(value.toDouble()));
    case CellKind::Status: {
        const QString status = value.toString();
        // Any status other than paid or partial, known or not, gets the yellow label.
        const char* colour = status == QLatin1String("paid") ? "bg-green" : status == QLatin1String("partial") ? "bg-aqua" : "bg-yellow";
        return QStringLiteral("<span class=\"label %1\">%2</span>").arg(QLatin1String(colour), htmlEscaped(statusLabel(status)));
    }
    case CellKind::Action:
        return value.isString() && !value.toString().isEmpty()
                   ? QStringLiteral("<a href=\"%1\" class=\"btn btn-xs btn-info\">View</a>").arg(htmlEscaped(value.toString()))
                   : QString();
    default:
        return htmlEscaped(shownText(kind, value));
    }
}

// Numbers compare by value, since as text "10.00" would come before "9.00". Two missing values are
// equal. Stored dates of the form yyyy-MM-dd compare as text and still come out in time order.
bool rawLess(const QJsonValue& x, const QJsonValue& y)
{
    if (x.isDouble() && y.isDouble())
        return x.toDouble() < y.toDouble();
    if (x.isDouble() != y.isDouble() && (x.isNull() || y.isNull() || x.isUndefined() || y.isUndefined()))
        return x.isNull() || x.isUndefined(); // nothing before any number
    return rawText(x) < rawText(y);
}

} // namespace

// Takes the full row list and does the searching, sorting and paging in memory, in that order, so
// the page is cut from the sorted matches. Rows stay in the caller's order unless the request
// names an order column.
void answerTable(Call& call, const TableSpec& table, const QJsonArray& rows)
{
    const auto specOf = [&table](const QString& key) -> const ColumnSpec* {
        for (const ColumnSpec& c : table.columns)
            if (key == QLatin1String(c.key))
                return &c;
        return nullptr;
    };
    // The columns as the request names them; a request without them reads the table's own.
    std::vector<QString> keys;
    std::vector<bool> searchable;
    // Columns are numbered from 0 without gaps; the first missing index ends the list. keys and
    // searchable stay parallel, one entry each per column.
    for (int i = 0;; ++i) {
        const auto key = call.param("columns[" + std::to_string(i) + "][data]");
        if (!key)
            break;
        keys.push_back(QString::fromStdString(*key));
        searchable.push_back(call.param("columns[" + std::to_string(i) + "][searchable]").value_or("true") != "false");
    }
    if (keys.empty())
        for (const ColumnSpec& c : table.columns) {
            keys.push_back(QString::fromLatin1(c.key));
            searchable.push_back(c.kind != CellKind::Action);
        }

    const QString search = QString::fromStdString(call.param("search[value]").value_or("")).trimmed();
    std::vector<QJsonObject> kept;
    for (const QJsonValue& v : rows) {
        const QJsonObject row = v.toObject();
        bool match = search.isEmpty();
        for (std::size_t i = 0; i < keys.size() && !match; ++i) {
            const ColumnSpec* spec = specOf(keys[i]);
            // Names the table does not have are passed over, so a request cannot search row values
            // outside the spec.
            if (!searchable[i] || !spec || spec->kind == CellKind::Action)
                continue;
            const QJsonValue value = row.value(keys[i]);
            // Either form may match: a date stored as 2024-03-05 is found by "2024-03" and by
            // "05/03".
            match = rawText(value).contains(search, Qt::CaseInsensitive) ||
                    shownText(spec->kind, value).contains(search, Qt::CaseInsensitive);
        }
        if (match)
            kept.push_back(row);
    }
    if (call.param("order[0][column]")) {
        const long long i = call.intParam("order[0][column]", 0);
        // The index counts the request's columns, not the spec's, and is checked before it is used
        // on keys.
        if (i < 0 || i >= static_cast<long long>(keys.size()))
            throw HttpError::validation("order[0][column]", "The order column is not one of the columns.");
        const QString key = keys[static_cast<std::size_t>(i)];
        const bool ascending = call.param("order[0][dir]").value_or("asc") == "asc";
        // The stable sort keeps rows with equal values in the order they came in. Descending swaps
        // the arguments instead of negating the result, because a negated comparison would call
        // equal rows less than each other, which the sort does not allow.
        std::stable_sort(kept.begin(), kept.end(), [&](const QJsonObject& a, const QJsonObject& b) {
            return ascending ? rawLess(a.value(key), b.value(key)) : rawLess(b.value(key), a.value(key));
        });
    }
    const long long count = static_cast<long long>(kept.size());
    const long long start = std::max(0LL, call.intParam("start", 0));
    const long long asked = call.intParam("length", 25);
    // A negative length asks for all rows; otherwise 0 becomes 1 and 5000 becomes 1000. With 60
    // matches, start 50 and length 25, rows 50 to 59 are sent. A start past the end gives an empty
    // page.
    const long long length = asked < 0 ? count : std::clamp(asked, 1LL, 1000LL);
    QJsonArray data;
    for (long long i = start; i < std::min(count, start + length); ++i) {
        const QJsonObject& row = kept[static_cast<std::size_t>(i)];
        QJsonObject out;
        for (const ColumnSpec& c : table.columns)
            out.insert(QLatin1String(c.key), cellHtml(c.kind, row.value(QLatin1String(c.key))));
        data.append(out);
    }
    // recordsTotal counts the rows before the search and recordsFiltered those after it, both
    // before paging. The request's draw number is sent back with them.
    call.json(200, QJsonObject{{"draw", call.intParam("draw", 1)},
                               {"recordsTotal", rows.size()},
                               {"recordsFiltered", count},
                               {"data", data}});
}

// ---- what the data requests read

FigureRange rangeOf(const Call& call)
{
    return requestedRange(call, "start_date", "end_date", false);
}

// Looks in SQLite's own schema table, so a report can pass over a table not yet created instead of
// failing on it.
bool tableMade(SandboxDatabase& db, const char* name)
{
    return db.row("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?", {std::string(name)}).has_value();
}

Where Where::countedSales(const FigureRange& range, const char* alias)
{
    SqlArgs args;
    // Fills args while it returns the text, so it has its own statement: written inside the
    // constructor call, it would have no fixed order against the move of args.
    std::string sql = countedSalesWhere(range, alias, args);
    return Where(std::move(sql), std::move(args));
}

Where& Where::days(const FigureRange& range, const std::string& column)
{
    // Start is bound before end, as BETWEEN expects. Both days count in full, because date()
    // strips the time: a stamp of 18:00 on the last day is still inside.
    args_.emplace_back(range.from.toString(Qt::ISODate).toStdString());
    args_.emplace_back(range.to.toString(Qt::ISODate).toStdString());
    sql_ += " AND date(" + column + ") BETWEEN ? AND ?";
    return *this;
}

Where& Where::location(const FigureRange& range, const std::string& column)
{
    sql_ += locationClause(range, column.c_str(), args_);
    return *this;
}

Where& Where::id(const Call& call, const char* param, const std::string& column)
{
    // Without an id in the request no condition is added, which is how an "All" choice works.
    if (const std::optional<long long> id = idParam(call, param))
        also(column + " = ?", *id);
    return *this;
}

Where& Where::contains(const Call& call, const char* param, const std::string& column)
{
    const std::string text = QString::fromStdString(call.param(param).value_or("")).trimmed().toStdString();
    // Blank text adds no condition.
    if (text.empty())
        return *this;
    std::string escaped;
    for (const char c : text) {
        // Wildcards typed by the user are matched literally, and the backslash is escaped too
        // because it is the escape character: 50%_a is searched as 50\%\_a.
        if (c == '%' || c == '_' || c == '\\')
            escaped += '\\';
        escaped += c;
    }
    return also(column + " LIKE ? ESCAPE '\\'", "%" + escaped + "%");
}

// The " AND " means there must already be a condition in front. A clause that contains OR needs
// its own parentheses.
Where& Where::also(const std::string& clause)
{
    sql_ += " AND " + clause;
    return *this;
}

// The clause must hold exactly one placeholder, for the value given with it.
Where& Where::also(const std::string& clause, SqlValue value)
{
    args_.push_back(std::move(value));
    return also(clause);
}

} // namespace sandbox::web_reports
