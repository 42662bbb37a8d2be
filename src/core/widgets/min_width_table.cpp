/*
 * Wraps a page in a scroll area and decides in applyWidth, on each resize of the area, whether the
 * page keeps a minimum width and scrolls sideways.
 */
#include "core/widgets/min_width_table.h"

#include "core/widgets/app_table_layout.h"

#include <QResizeEvent>
#include <QScrollBar>

MinWidthTable::MinWidthTable(QWidget* child, double minWidth, QWidget* parent)
    : QScrollArea(parent), minWidth_(int(minWidth))
{
    setObjectName(QStringLiteral("MinWidthTable"));
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    // A page whose own content needs more room than it gets (long texts in
    // some languages, many toolbar buttons) scrolls rather than being cut.
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setWidget(child);
    applyWidth();
}

void MinWidthTable::setWindowWidthForTesting(std::optional<int> width)
{
    windowWidthForTesting_ = width;
    applyWidth();
}

void MinWidthTable::resizeEvent(QResizeEvent* event)
{
    QScrollArea::resizeEvent(event);
    applyWidth();
}

void MinWidthTable::applyWidth()
{
    const int windowWidth = windowWidthForTesting_ ? *windowWidthForTesting_ : window()->width();
    // Both limits must be missed: with a `minWidth` of 1150, an area 700 wide scrolls in a window
    // of 1000 but is squeezed to fit in a window of 1300.
    const bool scroll = windowWidth < kFixedHeightMinWindowWidth && width() < minWidth_;
    if (scroll != scrolling_ || !widget()) {
        scrolling_ = scroll;
        setHorizontalScrollBarPolicy(scroll ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAsNeeded);
    }
    // Zero lifts the minimum again; otherwise the page would stay wide after the window has grown.
    if (widget())
        widget()->setMinimumWidth(scroll ? minWidth_ : 0);
}

#include "moc_min_width_table.cpp"
