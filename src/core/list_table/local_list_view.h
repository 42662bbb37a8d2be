#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

// What a local list shows for one state: filtered and sorted row positions and the current page.
struct LocalListView {
    std::vector<int> ordered;  // positions into the whole list, filtered and sorted
    std::vector<int> pageRows; // the slice of `ordered` on the current page
    int page = 1;              // the current page after clamping
    int pageCount = 1;
    int from = 0;              // 1-based position of the first row shown (0 when empty)
    int to = 0;
};

// Search: every whitespace-separated term of `query` (case-insensitive) must
// occur in the row's column texts joined by single spaces. Sort: by column
// `sortColumn` (numbers for numeric columns, unreadable ones as 0; else
// lower-cased text), stable. Paging: `perPage` rows (-1 for all), `page` pulled
// back into range.
LocalListView computeLocalListView(const std::vector<QStringList>& texts, const std::vector<bool>& numeric,
                                   const QString& query, int sortColumn, bool ascending, int perPage, int page);

// The same over `rowCount` rows of `columns` columns whose texts are asked for
// only when the view needs them: none without a search and a sort, the sort
// column's alone without a search. A list held whole (thousands of rows) then
// formats only what it searches, sorts and shows. `sortText`, when given,
// stands in for the sort column's text (a date sorted by its ISO form);
// `sortNumber`, when given, for both: the rows sort by that number.
// `searchLine`, when given, is what the search reads of a row: its column
// texts joined by single spaces and lower-cased (a list that keeps it makes
// it once per row, not once per keystroke).
LocalListView computeLocalListView(int rowCount, int columns, const std::function<QString(int row, int column)>& text,
                                   const std::vector<bool>& numeric, const QString& query, int sortColumn,
                                   bool ascending, int perPage, int page,
                                   const std::function<QString(int row)>& sortText = {},
                                   const std::function<double(int row)>& sortNumber = {},
                                   const std::function<QString(int row)>& searchLine = {});

// The same with the search done: `kept` the rows it keeps, in the list's order.
LocalListView computeLocalListView(std::vector<int> kept, int columns, const std::function<QString(int row, int column)>& text,
                                   const std::vector<bool>& numeric, int sortColumn, bool ascending, int perPage, int page,
                                   const std::function<QString(int row)>& sortText = {},
                                   const std::function<double(int row)>& sortNumber = {});

// The line the search reads of a row: its texts joined by single spaces, lower-cased.
QString localListSearchLine(const QStringList& texts);

// The search terms of `query`: lower-cased, split at white space.
QStringList localListSearchTerms(const QString& query);

// The search lines of a list held whole, kept as one text: a keystroke reads
// it once for its first term, not row by row, and finds the same rows as the
// row-by-row search.
class LocalListSearchText
{
public:
    LocalListSearchText() = default;
    LocalListSearchText(int rowCount, const std::function<QString(int row)>& line);

    int rowCount() const { return int(starts_.size()); }
    // The rows whose line holds every term, in row order.
    std::vector<int> matching(const QStringList& terms) const;

private:
    // One line after another, each followed by a line break: a term holds no
    // white space, so it is found within one row only.
    QString text_;
    std::vector<qsizetype> starts_;
};

// A rank for each row that orders them as the text sort of
// computeLocalListView does (rows of equal text share a rank): made once, it
// sorts any keystroke's rows without a text compared again.
std::vector<int> localListSortRanks(int rowCount, const std::function<QString(int row)>& key);
