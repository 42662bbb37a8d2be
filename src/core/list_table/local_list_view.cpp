#include "core/list_table/local_list_view.h"

#include "core/utils/formatters.h"

#include <QRegularExpression>

#include <algorithm>

QString localListSearchLine(const QStringList& texts) { return texts.join(QLatin1Char(' ')).toLower(); }

LocalListView computeLocalListView(const std::vector<QStringList>& texts, const std::vector<bool>& numeric,
                                   const QString& query, int sortColumn, bool ascending, int perPage, int page)
{
    const int columns = texts.empty() ? int(numeric.size()) : int(texts.front().size());
    return computeLocalListView(
        int(texts.size()), columns, [&texts](int row, int column) { return texts[size_t(row)].value(column); }, numeric,
        query, sortColumn, ascending, perPage, page);
}

LocalListView computeLocalListView(int rowCount, int columns, const std::function<QString(int row, int column)>& text,
                                   const std::vector<bool>& numeric, const QString& query, int sortColumn,
                                   bool ascending, int perPage, int page,
                                   const std::function<QString(int row)>& sortText,
                                   const std::function<double(int row)>& sortNumber,
                                   const std::function<QString(int row)>& searchLine)
{
    static const QRegularExpression kSpace(QStringLiteral("\\s+"));
    const QStringList terms = query.trimmed().toLower().split(kSpace, Qt::SkipEmptyParts);

    LocalListView v;
    v.ordered.reserve(size_t(rowCount));
    QStringList line;
    for (int i = 0; i < rowCount; ++i) {
        if (!terms.isEmpty()) {
            QString haystack;
            if (searchLine) {
                haystack = searchLine(i);
            } else {
                line.clear();
                for (int c = 0; c < columns; ++c)
                    line << text(i, c);
                haystack = localListSearchLine(line);
            }
            const bool all = std::all_of(terms.begin(), terms.end(), [&](const QString& t) { return haystack.contains(t); });
            if (!all)
                continue;
        }
        v.ordered.push_back(i);
    }

    const auto sortKeyText = [&](int row) { return sortText ? sortText(row) : text(row, sortColumn); };
    if (sortColumn >= 0 && sortColumn < columns) {
        const bool isNumeric = sortNumber || (size_t(sortColumn) < numeric.size() && numeric[size_t(sortColumn)]);
        if (isNumeric) {
            std::vector<double> keys(static_cast<std::size_t>(rowCount), 0.0);
            for (int i : v.ordered)
                keys[size_t(i)] = sortNumber ? sortNumber(i) : Formatters::parseLooseNumber(sortKeyText(i)).value_or(0.0);
            std::stable_sort(v.ordered.begin(), v.ordered.end(), [&](int a, int b) {
                return ascending ? keys[size_t(a)] < keys[size_t(b)] : keys[size_t(b)] < keys[size_t(a)];
            });
        } else {
            std::vector<QString> keys(static_cast<std::size_t>(rowCount));
            for (int i : v.ordered)
                keys[size_t(i)] = sortKeyText(i).toLower();
            std::stable_sort(v.ordered.begin(), v.ordered.end(), [&](int a, int b) {
                return ascending ? keys[size_t(a)].compare(keys[size_t(b)]) < 0 : keys[size_t(b)].compare(keys[size_t(a)]) < 0;
            });
        }
    }

    const int total = int(v.ordered.size());
    const int size = perPage == -1 ? qMax(1, total) : qMax(1, perPage);
    v.pageCount = qMax(1, (total + size - 1) / size);
    v.page = std::clamp(page, 1, v.pageCount);
    const int start = size * (v.page - 1);
    const int end = qMin(total, start + size);
    for (int i = start; i < end; ++i)
        v.pageRows.push_back(v.ordered[size_t(i)]);
    v.from = total == 0 ? 0 : start + 1;
    v.to = start + int(v.pageRows.size());
    return v;
}
