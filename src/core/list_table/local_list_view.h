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

// The line the search reads of a row: its texts joined by single spaces, lower-cased.
QString localListSearchLine(const QStringList& texts);
