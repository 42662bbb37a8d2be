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
//
// `wanted` gives, by column, the width its title and its longest text need (0
// where not known, as for a column of widgets). In fixed-height mode a data
// column then gets what it needs before any column stretches: when all needs
// fit they are the widths, the space beyond them shared as before; when they
// do not, each column starts from its base width (or its need, when that is
// less) and gets a like share of what is left towards its need, so that a
// column cuts its text only when the room runs out. A column takes at most
// kMaxWantedFactor times its base width and at least kMinTextColumnWidth.
inline constexpr double kMaxWantedFactor = 2.5;
inline constexpr double kMinTextColumnWidth = 48;
TableLayout computeTableLayout(const std::vector<TableColumnSpec>& columns, double available, bool fixedHeightMode,
                               const std::vector<double>& wanted = {});
