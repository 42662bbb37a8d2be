/*
 * Shows one server-paged table of a report by giving the ListShell base its columns, sort order
 * and page sources. The base calls readPage() with a request; it sends the matching query, checks
 * the shape of the answer and returns the rows with their counts. A page meant for display also
 * refreshes the offline text and the column sums in totals_, which the footers built by
 * applyColumns() look up. A column is known throughout by its index in columns_, written as text
 * where the list needs a key.
 */
#include "features/web_reports/views/web_report_table.h"

#include "core/l10n/interface_locale.h"
#include "core/l10n/language.h"
#include "generated/phrases.h"
#include "core/utils/app_exception.h"
#include "features/web_reports/models/web_report_text.h"
#include "features/web_reports/providers/web_report_providers.h"
#include "generated/l10n/s.h"

#include <QLocale>
#include <QToolButton>

#include <cmath>

namespace {
// Accepts a number or numeric text, since a count may come as either: 57 and "57" give 57.
// Negative counts, other text and absent values give 0.
int countOf(const QJsonValue& v)
{
    if (v.isDouble())
        return int(std::max(0.0, v.toDouble()));
    bool ok = false;
    const int n = v.toString().toInt(&ok);
    return ok ? std::max(0, n) : 0;
}

// Tells a real 0 from a missing count, which countOf() alone cannot. With a "recordsTotal" of 50,
// a "recordsFiltered" of "0" gives a total of 0, while null gives 50.
bool isCount(const QJsonValue& v)
{
    if (v.isDouble())
        return true;
    bool ok = false;
    v.toString().toInt(&ok);
    return v.isString() && ok;
}
} // namespace

// columns_ is computed from table_ and visible_ from columns_, so the class must declare the three
// in that order; the order written here has no effect. The table parameter has been moved from by
// then, hence the use of the member.
WebReportTable::WebReportTable(ProviderContainer& container, QJsonObject table, WebReportParams filters,
                               QString reportTitle, QWidget* parent)
    : ListShell<QJsonObject>(std::move(reportTitle), {kPrefsKey, QStringLiteral("web_report_hidden_cols")}, parent),
      container_(container), table_(std::move(table)), columns_(web_report::columnsOf(table_)),
      visible_(web_report::visibleColumns(columns_)), filters_(std::move(filters))
{
    setObjectName(QStringLiteral("webReportTable"));
    setEmbedded();
    // The columns are the server's: nothing to choose among them here.
    columnsButton()->hide();
    setSearchPlaceholder(QStringLiteral("Search ..."), 220);
    setSearchDelay(350);
    setNewSortAscending(true);
    if (const std::optional<int> column = web_report::initialSortColumn(table_))
        setSort(QString::number(*column), web_report::initialSortAscending(table_));
    ExportPolicy policy;
    policy.pageSize = kAllRowsPageSize;
    policy.maxPages = 400;
    setExportPolicy(policy);
    applyColumns();
    // The flag tells the two sources apart: an export reads through the same code but must not
    // change the offline text or the footers of the page on show.
    setPageSource([this](ListRequest request) { return readPage(std::move(request), true); });
    setExportSource([this](ListRequest request) { return readPage(std::move(request), false); });
    start();
}

// Builds the parameters for the list's current search and sort without sending anything. It
// repeats the last draw number; only readPage() advances it.
WebReportParams WebReportTable::query(int start, int length) const
{
    const ListRequest r = request();
    WebReportPageRequest page;
    page.start = start;
    page.length = length;
    page.search = r.search;
    if (!r.sortKey.isEmpty())
        page.sortColumn = r.sortKey.toInt();
    page.ascending = r.ascending;
    page.draw = draw_;
    return web_report::tableQuery(table_, filters_, page);
}

QCoro::Task<ListPage<QJsonObject>> WebReportTable::readPage(ListRequest request, bool shown)
{
    WebReportPageRequest page;
    page.length = request.perPage;
    // Pages count from 1 and the server's offset from 0: page 3 at 25 rows starts at 50.
    page.start = (request.page - 1) * request.perPage;
    page.search = request.search;
    bool ok = false;
    const int column = request.sortKey.toInt(&ok);
    if (ok)
        page.sortColumn = column;
    page.ascending = request.ascending;
    page.draw = ++draw_;
    // Remembered before the read and compared after it, to recognise an answer that a newer
    // request has overtaken.
    const quint64 generation = this->generation();
    QPointer<WebReportTable> self(this);
    WebReportAnswer answer;
    WebReportParams query = web_report::tableQuery(table_, filters_, page);
    try {
        answer = co_await container_.read(webReportRepositoryProvider).fetch(QStringLiteral("/web-report-data"), std::move(query));
    } catch (const std::exception& e) {
        // The widget may be gone when the read fails, so self is tested before it is used for the
        // text; without it the fallback is empty.
        throw AppException(web_report::failureText(e, self ? S::of(self).webReport_dataFailed() : QString()));
    }
    const QJsonObject body = answer.body.toObject();
    if (!self)
        co_return {};
    // An answer that carries "html" holds a page and no rows, so it is reported as an error of its
    // own before "data" is looked at.
    const QJsonValue html = body.value(QStringLiteral("html"));
    if (!html.isUndefined() && !html.isNull())
        throw AppException(S::of(this).webReport_noRows());
    // A server leaves "data" out (or null) when no row matches; its counts
    // still stand. An answer that is no map (an HTML page, a text) or whose
    // "data" is of another kind is a failure, never an empty table: "no rows"
    // would read as "no sales".
    const QJsonValue rows = body.value(QStringLiteral("data"));
    const bool noRows = rows.isUndefined() || rows.isNull();
    if (!answer.body.isObject() || (!noRows && !rows.isArray()))
        throw AppException(S::of(this).webReport_dataFailed());

    ListPage<QJsonObject> out;
    const QJsonArray data = rows.toArray();
    out.rows.reserve(size_t(data.size()));
    for (const QJsonValue& row : data) {
        if (!row.isObject())
            throw AppException(S::of(this).webReport_dataFailed());
        out.rows.push_back(row.toObject());
    }
    // A count of 0 is a count: only an absent one falls back to the total.
    const QJsonValue filtered = body.value(QStringLiteral("recordsFiltered"));
    out.total = isCount(filtered) ? countOf(filtered) : countOf(body.value(QStringLiteral("recordsTotal")));
    // Rounds up so that a part-filled page counts: 51 rows at 25 a page make 3 pages. An empty
    // page names itself as the last, whatever the counts say, so paging ends there. The inner
    // max() prevents a division by zero.
    out.lastPage = out.rows.empty() ? request.page
                                    : std::max(1, int(std::ceil(double(out.total) / std::max(1, request.perPage))));
    out.offline = answer.copy.offline();
    // Only the newest request's answer changes what is shown (the list drops the others).
    if (shown && generation == this->generation()) {
        if (answer.copy.offline()) {
            const QString time = l10n::copyTimeText(*answer.copy.savedAt, l10n::localeAt(this));
            const S& s = S::of(this);
            setOfflineText(answer.copy.approximate ? s.webReport_offlineOtherFilters(time) : s.webReport_offlineSaved(time));
        }
        QList<int> totalled;
        totals_.clear();
        for (int i : visible_) {
            const QString key = web_report::textOf(columns_.at(i).toObject().value(QStringLiteral("key")));
            if (const std::optional<double> total = pageTotal(out.rows, key)) {
                totalled.append(i);
                totals_.insert(key, *total);
            }
        }
        // The columns are rebuilt only when the set of summed columns changes. If columns 2 and 3
        // have sums on this page as on the previous one, the new values in totals_ are enough,
        // because the footers read them when called.
        if (totalled != totalled_) {
            totalled_ = totalled;
            applyColumns();
        }
    }
    co_return out;
}

void WebReportTable::applyColumns()
{
    std::vector<ListColumn<QJsonObject>> out;
    const bool footers = !totalled_.isEmpty();
    bool first = true;
    // i is the index among all the server's columns, not the place on screen. With visible_
    // holding 0 and 2, the second column shown sorts by key "2", which readPage() sends as column
    // 2.
    for (int i : visible_) {
        const QJsonObject c = columns_.at(i).toObject();
        const QString key = web_report::textOf(c.value(QStringLiteral("key")));
        // Only an explicit false turns sorting off; a column without "orderable" can be sorted.
        const bool orderable = c.value(QStringLiteral("orderable")) != QJsonValue(false);
        const bool totalled = totalled_.contains(i);
        auto column = listColumn<QJsonObject>(
            QString::number(i), web_report::textOf(c.value(QStringLiteral("title"))), 150,
            [key](const QJsonObject& row) { return web_report::stripHtml(row.value(key)); },
            orderable ? std::optional<QString>(QString::number(i)) : std::nullopt, totalled);
        column.hideable = false;
        // Exports the plain number where the cell has one, so that it stays a number in the file;
        // otherwise the text without its markup, or no value at all when that text is empty.
        column.exportValue = [key](const QJsonObject& row) -> QVariant {
            const QJsonValue cell = row.value(key);
            if (const std::optional<double> n = web_report::origValue(cell))
                return *n;
            const QString text = web_report::stripHtml(cell);
            return text.isEmpty() ? QVariant() : QVariant(text);
        };
        if (footers) {
            // The "Total:" caption goes into the first visible column, unless that column has a
            // sum of its own to show there.
            const bool labelled = first && !totalled;
            // The page's sums are made once per answer, not at each paint of the footer.
            column.footer = [this, key, labelled](const std::vector<QJsonObject>&) -> QString {
                const auto total = totals_.constFind(key);
                if (total != totals_.constEnd())
                    return totalText(*total);
                return labelled ? l10n::tr(this, QStringLiteral("Total:")) : QString();
            };
        }
        first = false;
        out.push_back(std::move(column));
    }
    setColumns(std::move(out));
}

// Sums the rows of this page only, not of the whole table. Cells without a number are skipped: 10,
// none and 5 give 15. With no number at all the result is empty rather than 0, and the column gets
// no sum.
std::optional<double> WebReportTable::pageTotal(const std::vector<QJsonObject>& rows, const QString& key)
{
    std::optional<double> total;
    for (const QJsonObject& row : rows)
        if (const std::optional<double> v = web_report::origValue(row.value(key)))
            total = total.value_or(0) + *v;
    return total;
}

// The format is fixed whatever the interface language: 1234.5 is shown as "1,234.50".
QString WebReportTable::totalText(double total)
{
    return QLocale(QLocale::English, QLocale::UnitedStates).toString(total, 'f', 2);
}
