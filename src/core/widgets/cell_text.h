#pragma once

#include "core/widgets/elided_label.h"

#include <optional>

// The one-line text of a table cell: blank text shows nothing; a text that
// does not fit is cut with an ellipsis and shown whole in a tooltip. The fit is
// measured on every layout, so widening the column removes the tooltip.
class CellText : public ElidedLabel
{
    Q_OBJECT
public:
    explicit CellText(const std::optional<QString>& text = {}, QWidget* parent = nullptr,
                      Qt::Alignment textAlign = Qt::AlignLeading | Qt::AlignVCenter);

    void setCellText(const std::optional<QString>& text);
    // Blank text (absent, empty or white space) counts as empty; other text is kept as it is.
    static QString shownText(const std::optional<QString>& text);

protected:
    void onElisionKnown(bool elided) override;
};
