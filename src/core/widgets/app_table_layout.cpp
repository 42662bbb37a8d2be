/*
 * Turns column specs into final widths in one pass without keeping state. In fixed-height mode
 * each step works on the widths the last one left: needs are bounded, room is shared between least
 * and wanted widths, spare room stretches the data columns, and only then is pinning decided.
 * Natural mode skips all this and just sums the base widths.
 */
#include "core/widgets/app_table_layout.h"

#include <algorithm>
#include <numeric>

TableLayout computeTableLayout(const std::vector<TableColumnSpec>& columns, double available, bool fixedHeightMode,
                               const std::vector<double>& wanted)
{
    TableLayout out;
    for (const TableColumnSpec& c : columns)
        out.widths.push_back(c.width);
    if (fixedHeightMode) {
        // What each column asks for: what its texts need where that is known
        // (less than its base width too), else its base width.
        std::vector<double> want = out.widths;
        // The lower bound is capped by the base width because std::clamp needs low <= high: for a
        // base of 10 the bounds are 10 and 25, not 48 and 25.
        for (size_t i = 0; i < columns.size() && i < wanted.size(); ++i)
            if (columns[i].key != kActionColumnKey && wanted[i] > 0)
                want[i] = std::clamp(wanted[i], std::min(kMinTextColumnWidth, columns[i].width),
                                     columns[i].width * kMaxWantedFactor);
        // At least the base width or the need, whichever is less; at most the need.
        std::vector<double> least(columns.size());
        for (size_t i = 0; i < columns.size(); ++i)
            least[i] = std::min(out.widths[i], want[i]);
        const double low = std::accumulate(least.begin(), least.end(), 0.0);
        const double high = std::accumulate(want.begin(), want.end(), 0.0);
        // Equal sums mean no column wants more than its least, and the test avoids dividing by
        // zero. With least 80+60+100, wants 80+60+200 and 300 available, share is 0.6 and the last
        // column gets 160.
        const double share = high <= low ? 1.0 : std::clamp((available - low) / (high - low), 0.0, 1.0);
        for (size_t i = 0; i < columns.size(); ++i)
            out.widths[i] = least[i] + (want[i] - least[i]) * share;
        const double total = std::accumulate(out.widths.begin(), out.widths.end(), 0.0);
        if (total > 0 && total < available) {
            double data = 0;
            for (size_t i = 0; i < columns.size(); ++i)
                if (columns[i].key != kActionColumnKey)
                    data += out.widths[i];
            if (data > 0) {
                const double factor = (available - (total - data)) / data;
                for (size_t i = 0; i < columns.size(); ++i)
                    if (columns[i].key != kActionColumnKey)
                        out.widths[i] *= factor;
            }
        }
        const double sum = std::accumulate(out.widths.begin(), out.widths.end(), 0.0);
        // The half pixel keeps rounding in the sums above from counting as overflow.
        out.pinned = sum > available + 0.5 && columns.size() > 1 && columns.front().key == kActionColumnKey;
    }
    double content = 0;
    for (size_t i = out.pinned ? 1 : 0; i < out.widths.size(); ++i)
        content += out.widths[i];
    const double floor = available - (out.pinned ? out.widths.front() : 0.0);
    out.contentWidth = std::max(content, floor);
    return out;
}
