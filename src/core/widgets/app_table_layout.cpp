#include "core/widgets/app_table_layout.h"

#include <numeric>

TableLayout computeTableLayout(const std::vector<TableColumnSpec>& columns, double available, bool fixedHeightMode)
{
    TableLayout out;
    for (const TableColumnSpec& c : columns)
        out.widths.push_back(c.width);
    if (fixedHeightMode) {
        const double total = std::accumulate(out.widths.begin(), out.widths.end(), 0.0);
        if (total > 0 && total < available) {
            double data = 0;
            for (const TableColumnSpec& c : columns)
                if (c.key != kActionColumnKey)
                    data += c.width;
            if (data > 0) {
                const double factor = (available - (total - data)) / data;
                for (size_t i = 0; i < columns.size(); ++i)
                    if (columns[i].key != kActionColumnKey)
                        out.widths[i] = columns[i].width * factor;
            }
        }
        const double sum = std::accumulate(out.widths.begin(), out.widths.end(), 0.0);
        out.pinned = sum > available + 0.5 && columns.size() > 1 && columns.front().key == kActionColumnKey;
    }
    double content = 0;
    for (size_t i = out.pinned ? 1 : 0; i < out.widths.size(); ++i)
        content += out.widths[i];
    const double floor = available - (out.pinned ? out.widths.front() : 0.0);
    out.contentWidth = std::max(content, floor);
    return out;
}
