#pragma once

#include <QString>

#include <optional>
#include <vector>

// What the data table needs to know of a column to lay it out and label it.
struct TableColumnSpec {
    QString key;
    QString title;
    double width = 100;
    std::optional<QString> sortKey;
    bool numeric = false;
};

// Column widths of one build of the data table.
struct TableLayout {
    std::vector<double> widths; // by column, left to right
    bool pinned = false;        // the first ("action") column stays put while the rest scrolls
    double contentWidth = 0;    // width of the scrolling columns
};

// Below this window width the table keeps base widths and natural row heights.
inline constexpr int kFixedHeightMinWindowWidth = 1024;
inline const QString kActionColumnKey = QStringLiteral("action");

// In fixed-height mode the data columns stretch so that all columns fill
// `available` (action columns keep their width), and a leading action column is
// pinned when the columns still overflow. In natural mode the base widths stand.
TableLayout computeTableLayout(const std::vector<TableColumnSpec>& columns, double available, bool fixedHeightMode);
