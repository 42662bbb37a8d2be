/*
 * Works out which rows of an in-memory list to show: it filters by search terms, sorts, then cuts
 * out one page. Rows are handled as positions into the whole list and are never moved themselves.
 * The computeLocalListView overloads feed one another, and the last does the sorting and paging
 * for all of them. LocalListSearchText and localListSortRanks prepare the search text and the sort
 * order ahead, so that repeated queries need not build them again. Lines and terms must both be
 * lower-cased, as the matching is case-sensitive.
 */
#include "core/list_table/local_list_view.h"

#include "core/utils/formatters.h"

#include <QRegularExpression>
#include <QStringMatcher>

#include <algorithm>

// The space between texts keeps a term from matching across two columns, as a term holds no white
// space.
QString localListSearchLine(const QStringList& texts) { return texts.join(QLatin1Char(' ')).toLower(); }

// A blank query gives an empty list, which the searches here take as keeping every row.
QStringList localListSearchTerms(const QString& query)
{
    static const QRegularExpression kSpace(QStringLiteral("\\s+"));
    return query.trimmed().toLower().split(kSpace, Qt::SkipEmptyParts);
}

// The lines must come lower-cased, as from localListSearchLine, and without line breaks of their
// own.
LocalListSearchText::LocalListSearchText(int rowCount, const std::function<QString(int row)>& line)
{
    starts_.reserve(size_t(std::max(0, rowCount)));
    for (int i = 0; i < rowCount; ++i) {
        // Noted before the line is appended, so starts_ ascends and can be searched by halves in
        // matching.
        starts_.push_back(text_.size());
        text_ += line(i);
        text_ += QLatin1Char('\n');
    }
}

// Gives the kept rows in ascending order without duplicates, ready to be passed as `kept` to
// computeLocalListView.
std::vector<int> LocalListSearchText::matching(const QStringList& terms) const
{
    std::vector<int> kept;
    const int rows = rowCount();
    if (terms.isEmpty()) {
        kept.resize(size_t(rows));
        for (int i = 0; i < rows; ++i)
            kept[size_t(i)] = i;
        return kept;
    }
    const auto lineEnd = [this, rows](int row) { return row + 1 < rows ? starts_[size_t(row) + 1] : text_.size(); };
    // The first term through the whole text, one row at a time after each hit.
    const QStringMatcher first(terms.front(), Qt::CaseSensitive);
    for (qsizetype at = first.indexIn(text_, 0); at >= 0;) {
        // The row of a hit is the last one starting at or before it. With lines "ab" and "cd" the
        // starts are 0 and 3, so a hit at 4 finds no later start and belongs to row 1.
        const auto next = std::upper_bound(starts_.cbegin(), starts_.cend(), at);
        const int row = int(next - starts_.cbegin()) - 1;
        kept.push_back(row);
        if (next == starts_.cend())
            break;
        // Going on from the next row's start skips further hits in this row, so a row is kept
        // once.
        at = first.indexIn(text_, *next);
    }
    // The other terms in the rows the first kept.
    if (terms.size() > 1) {
        const QStringView all(text_);
        std::erase_if(kept, [&](int row) {
            const QStringView line = all.mid(starts_[size_t(row)], lineEnd(row) - starts_[size_t(row)]);
            for (qsizetype t = 1; t < terms.size(); ++t)
                if (!line.contains(terms[t]))
                    return true;
            return false;
        });
    }
    return kept;
}

// Rows with keys "b", "a", "B" get ranks 1, 0, 1. Sorting by rank with a stable sort then gives
// the same order as sorting by the texts.
std::vector<int> localListSortRanks(int rowCount, const std::function<QString(int row)>& key)
{
    std::vector<QString> keys(size_t(std::max(0, rowCount)));
    std::vector<int> order(keys.size());
    for (int i = 0; i < rowCount; ++i) {
        keys[size_t(i)] = key(i).toLower();
        order[size_t(i)] = i;
    }
    // This sort need not be stable, because rows with equal keys receive the same rank whatever
    // their order here.
    std::sort(order.begin(), order.end(), [&](int a, int b) { return keys[size_t(a)].compare(keys[size_t(b)]) < 0; });
    std::vector<int> ranks(keys.size(), 0);
    int rank = 0;
    for (size_t i = 0; i < order.size(); ++i) {
        if (i > 0 && keys[size_t(order[i - 1])].compare(keys[size_t(order[i])]) != 0)
            ++rank;
        ranks[size_t(order[i])] = rank;
    }
    return ranks;
}

LocalListView computeLocalListView(const std::vector<QStringList>& texts, const std::vector<bool>& numeric,
                                   const QString& query, int sortColumn, bool ascending, int perPage, int page)
{
    const int columns = texts.empty() ? int(numeric.size()) : int(texts.front().size());
    // value() gives an empty text where a row has fewer columns than the first, so uneven rows are
    // allowed.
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
    const QStringList terms = localListSearchTerms(query);
    std::vector<int> kept;
    kept.reserve(size_t(rowCount));
    QStringList line;
    for (int i = 0; i < rowCount; ++i) {
        // Without terms no text is asked for here, which keeps an unsearched list from formatting
        // its cells.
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
        kept.push_back(i);
    }
    return computeLocalListView(std::move(kept), columns, text, numeric, sortColumn, ascending, perPage, page, sortText,
                                sortNumber);
}

LocalListView computeLocalListView(std::vector<int> kept, int columns, const std::function<QString(int row, int column)>& text,
                                   const std::vector<bool>& numeric, int sortColumn, bool ascending, int perPage, int page,
                                   const std::function<QString(int row)>& sortText,
                                   const std::function<double(int row)>& sortNumber)
{
    LocalListView v;
    v.ordered = std::move(kept);
    // The keys below are indexed by position in the whole list, so they need room up to the
    // highest kept one: kept rows 2 and 5 need 6 slots.
    const int rowCount = v.ordered.empty() ? 0 : *std::max_element(v.ordered.cbegin(), v.ordered.cend()) + 1;

    const auto sortKeyText = [&](int row) { return sortText ? sortText(row) : text(row, sortColumn); };
    // A column outside the range, such as -1, leaves the rows in the order they came, even when
    // sortText or sortNumber is given.
    if (sortColumn >= 0 && sortColumn < columns) {
        const bool isNumeric = sortNumber || (size_t(sortColumn) < numeric.size() && numeric[size_t(sortColumn)]);
        if (isNumeric) {
            std::vector<double> keys(static_cast<std::size_t>(rowCount), 0.0);
            // Each key is made once per kept row before sorting, not again at each comparison.
            for (int i : v.ordered)
                keys[size_t(i)] = sortNumber ? sortNumber(i) : Formatters::parseLooseNumber(sortKeyText(i)).value_or(0.0);
            std::stable_sort(v.ordered.begin(), v.ordered.end(), [&](int a, int b) {
                // Descending swaps the operands instead of reversing the result, so equal rows
                // keep their list order in both directions.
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
    // At least 1, so the division below is never by zero. A perPage of 0, or a negative one other
    // than -1, gives pages of one row.
    const int size = perPage == -1 ? qMax(1, total) : qMax(1, perPage);
    // Rounded up: 25 rows at 10 a page give 34 / 10 = 3 pages. Asking for page 7 is pulled back to
    // 3, which covers indexes 20 to 24 and reports rows 21 to 25. An empty list still has one
    // page.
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
