/*
 * Places items in runs from left to right, starting a new run when the next item would not fit.
 * One routine, doLayout, serves both the height query and the real placement, so the reported
 * height matches what is drawn. It works in left-to-right coordinates throughout and mirrors each
 * rectangle only when handing it to its item.
 */
#include "core/widgets/flow_layout.h"

#include <QSpacerItem>
#include <QStyle>
#include <QWidget>

FlowLayout::FlowLayout(QWidget* parent, int hSpacing, int vSpacing)
    : QLayout(parent), hSpacing_(hSpacing), vSpacing_(vSpacing)
{
    setContentsMargins(0, 0, 0, 0);
}

FlowLayout::~FlowLayout()
{
    // Deletes the layout items only; the widgets belong to their parent widget.
    while (QLayoutItem* item = takeAt(0))
        delete item;
}

void FlowLayout::addItem(QLayoutItem* item) { items_.append(item); }

void FlowLayout::addStretch() { addItem(new QSpacerItem(0, 0, QSizePolicy::Expanding, QSizePolicy::Minimum)); }

QLayoutItem* FlowLayout::takeAt(int index)
{
    if (index < 0 || index >= items_.size())
        return nullptr;
    return items_.takeAt(index);
}

void FlowLayout::setGeometry(const QRect& rect)
{
    QLayout::setGeometry(rect);
    doLayout(rect, false);
}

QSize FlowLayout::sizeHint() const
{
    // As wide as all items in one run.
    int w = 0;
    int h = 0;
    int visible = 0;
    for (QLayoutItem* item : items_) {
        // Hidden widgets and spacers count as empty and add neither width nor spacing. Widths 50,
        // 30 and 20 with spacing 8 give 50 + 38 + 28 = 116.
        if (item->isEmpty())
            continue;
        const QSize s = item->sizeHint();
        w += s.width() + (visible++ ? hSpacing_ : 0);
        h = qMax(h, s.height());
    }
    const QMargins m = contentsMargins();
    return QSize(w + m.left() + m.right(), h + m.top() + m.bottom());
}

// Any item can wrap onto its own run, so the largest single item sets the minimum.
QSize FlowLayout::minimumSize() const
{
    QSize size;
    for (QLayoutItem* item : items_)
        if (!item->isEmpty())
            size = size.expandedTo(item->minimumSize());
    const QMargins m = contentsMargins();
    return size + QSize(m.left() + m.right(), m.top() + m.bottom());
}

// Returns the height needed, margins included; with testOnly no item is moved.
int FlowLayout::doLayout(const QRect& rect, bool testOnly) const
{
    const QMargins m = contentsMargins();
    const QRect area = rect.adjusted(m.left(), m.top(), -m.right(), -m.bottom());
    const Qt::LayoutDirection dir = parentWidget() ? parentWidget()->layoutDirection() : Qt::LeftToRight;

    struct Placed { QLayoutItem* item; QRect geo; bool pushed; };
    QList<Placed> run;
    int x = area.x();
    int y = area.y();
    int runHeight = 0;
    bool pushing = false; // a stretch came before

    // Reads y and runHeight by reference, so it must run before they move on to the next run. Only
    // now is the run's height known, which vertical placement needs.
    auto flush = [&] {
        if (!testOnly) {
            // The pushed items of the run move to its end.
            const int free = run.isEmpty() ? 0 : area.right() + 1 - (run.last().geo.right() + 1);
            for (const Placed& p : run) {
                QRect g = p.geo;
                if (p.pushed && free > 0)
                    g.translate(free, 0);
                if (alignBottom_)
                    g.moveTop(y + runHeight - g.height());
                else
                    g.moveTop(y + (runHeight - g.height()) / 2);
                p.item->setGeometry(QStyle::visualRect(dir, area, g));
            }
        }
        run.clear();
    };

    for (QLayoutItem* item : items_) {
        // Must come before the isEmpty test, as a spacer reports itself empty and would be
        // skipped. The flag is not reset, so items on later runs are pushed too.
        if (QSpacerItem* spacer = item->spacerItem(); spacer && (spacer->expandingDirections() & Qt::Horizontal)) {
            pushing = true;
            continue;
        }
        if (item->isEmpty())
            continue;
        const QSize s = item->sizeHint().boundedTo(QSize(qMax(1, area.width()), QWIDGETSIZE_MAX));
        // The first item of a run is placed without this test, so no run is left empty. With width
        // 100 and spacing 8, items of 60 and 40 wrap, since 68 + 40 = 108.
        if (x > area.x() && x + s.width() > area.right() + 1) {
            flush();
            y += runHeight + vSpacing_;
            x = area.x();
            runHeight = 0;
        }
        run.append({item, QRect(QPoint(x, y), s), pushing});
        x += s.width() + hSpacing_;
        runHeight = qMax(runHeight, s.height());
    }
    flush();
    return y + runHeight - rect.y() + m.bottom();
}
