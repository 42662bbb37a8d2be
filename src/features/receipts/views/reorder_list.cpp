/*
 * Shows a column of widgets and turns a drag inside it into a request to move one row. startDrag
 * packs this list's address and the row number into the drag data, and the enter, move and drop
 * handlers read them back through sourceRow, which turns away drags from elsewhere. While a drag
 * hovers, indicatorGap_ holds the gap under the pointer for paintEvent to mark, and -1 means no
 * mark. A drop emits moveRequested and leaves the rows as they are until the owner rebuilds them.
 */
#include "features/receipts/views/reorder_list.h"

#include <QDrag>
#include <QDragEnterEvent>
#include <QMimeData>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>

namespace invoice_designer {

ReorderList::ReorderList(QWidget* parent) : QListWidget(parent)
{
    setObjectName(QStringLiteral("reorderList"));
    setDragEnabled(true);
    setAcceptDrops(true);
    // Qt's own indicator is off because paintEvent draws the gap line itself.
    setDropIndicatorShown(false);
    setDragDropMode(QAbstractItemView::DragDrop);
    setDefaultDropAction(Qt::MoveAction);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFrameShape(QFrame::NoFrame);
    setSpacing(0);
    setFocusPolicy(Qt::NoFocus);
    // The rows are cards of their own: no selection or hover look.
    setStyleSheet(QStringLiteral("QListWidget, QListWidget::item, QListWidget::item:selected, QListWidget::item:hover "
                                 "{ background: transparent; border: none; }"));
    viewport()->setAutoFillBackground(false);
}

void ReorderList::addRow(QWidget* widget)
{
    auto* item = new QListWidgetItem(this);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled);
    item->setSizeHint(widget->sizeHint());
    setItemWidget(item, widget);
}

QWidget* ReorderList::rowWidget(int row) const
{
    QListWidgetItem* it = item(row);
    return it ? itemWidget(it) : nullptr;
}

// Copies each widget's wanted height into its item, since the items do not follow their widgets by
// themselves. Rows without a widget are skipped and add nothing to the total. With fitContents_ an
// empty list shrinks to its frame alone.
void ReorderList::updateRowSizes()
{
    int total = 0;
    for (int row = 0; row < count(); ++row) {
        QListWidgetItem* it = item(row);
        QWidget* w = itemWidget(it);
        if (!w)
            continue;
        // Before the first layout the viewport may have no width, so the widget's own hint stands
        // in for it.
        const int width = viewport()->width() > 0 ? viewport()->width() : w->sizeHint().width();
        const int height = w->hasHeightForWidth() ? w->heightForWidth(width) : w->sizeHint().height();
        const QSize hint(w->sizeHint().width(), std::max(height, w->minimumSizeHint().height()));
        if (it->sizeHint() != hint)
            it->setSizeHint(hint);
        total += hint.height();
    }
    if (fitContents_) {
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setFixedHeight(total + 2 * frameWidth());
    }
    doItemsLayout();
}

QMimeData* ReorderList::dragData(int row) const
{
    auto* data = new QMimeData;
    data->setData(kMimeType, QByteArray::number(quintptr(this)) + ':' + QByteArray::number(row));
    return data;
}

// Returns -1 for null data, another format, another list's address, a malformed number or a row
// that no longer exists. With three rows, only 0 to 2 pass.
int ReorderList::sourceRow(const QMimeData* data) const
{
    if (!data || !data->hasFormat(kMimeType))
        return -1;
    const QList<QByteArray> parts = data->data(kMimeType).split(':');
    if (parts.size() != 2 || parts[0] != QByteArray::number(quintptr(this)))
        return -1;
    bool ok = false;
    const int row = parts[1].toInt(&ok);
    return ok && row >= 0 && row < count() ? row : -1;
}

// The first row whose middle lies below `pos` gives the gap. With two rows of 40 pixels from the
// top, the middles are at 19 and 59: y = 10 gives 0, y = 30 gives 1 and y = 70 gives 2. An empty
// list gives 0.
int ReorderList::gapAt(const QPoint& pos) const
{
    for (int row = 0; row < count(); ++row) {
        const QRect r = visualItemRect(item(row));
        if (pos.y() < r.center().y())
            return row;
    }
    return count();
}

void ReorderList::startDrag(Qt::DropActions)
{
    const int row = currentRow();
    if (row < 0)
        return;
    auto* drag = new QDrag(this);
    drag->setMimeData(dragData(row));
    if (QWidget* w = rowWidget(row)) {
        // The card lifted off the list: its own picture with rounded corners.
        const qreal dpr = devicePixelRatioF();
        // Sized in device pixels to stay sharp: at a ratio of 2, a 300 x 60 card needs a 600 x 120
        // pixmap.
        QPixmap shot(w->size() * dpr);
        shot.setDevicePixelRatio(dpr);
        shot.fill(Qt::transparent);
        {
            QPainter p(&shot);
            p.setRenderHint(QPainter::Antialiasing);
            QPainterPath clip;
            clip.addRoundedRect(QRectF(QPointF(0, 0), QSizeF(w->size())), 6, 6);
            p.setClipPath(clip);
            p.fillRect(QRect(QPoint(0, 0), w->size()), palette().color(QPalette::Base));
            w->render(&p, QPoint(), QRegion(), QWidget::DrawChildren);
            p.setOpacity(0.85);
        }
        drag->setPixmap(shot);
        drag->setHotSpot(w->mapFromGlobal(QCursor::pos()));
    }
    drag->exec(Qt::MoveAction, Qt::MoveAction);
    // exec returns once the drag has ended, so this also clears the mark after a cancelled drag.
    indicatorGap_ = -1;
    viewport()->update();
}

void ReorderList::dragEnterEvent(QDragEnterEvent* event)
{
    if (sourceRow(event->mimeData()) < 0) {
        event->ignore();
        return;
    }
    event->setDropAction(Qt::MoveAction);
    event->accept();
}

void ReorderList::dragMoveEvent(QDragMoveEvent* event)
{
    if (sourceRow(event->mimeData()) < 0) {
        event->ignore();
        return;
    }
    indicatorGap_ = gapAt(event->position().toPoint());
    viewport()->update();
    event->setDropAction(Qt::MoveAction);
    event->accept();
}

void ReorderList::dragLeaveEvent(QDragLeaveEvent* event)
{
    indicatorGap_ = -1;
    viewport()->update();
    QListWidget::dragLeaveEvent(event);
}

void ReorderList::dropEvent(QDropEvent* event)
{
    indicatorGap_ = -1;
    viewport()->update();
    const int from = sourceRow(event->mimeData());
    if (from < 0) {
        event->ignore();
        return;
    }
    const int gap = gapAt(event->position().toPoint());
    // Nothing is moved here: the owner rebuilds the rows once the drag is over.
    event->setDropAction(Qt::CopyAction);
    event->accept();
    // Queued, so that the owner's rebuild does not delete rows while this handler is still
    // running.
    QMetaObject::invokeMethod(this, [this, from, gap] { Q_EMIT moveRequested(from, gap); }, Qt::QueuedConnection);
}

void ReorderList::paintEvent(QPaintEvent* event)
{
    QListWidget::paintEvent(event);
    if (indicatorGap_ < 0)
        return;
    int y = 0;
    // A gap before a row is marked at that row's top. The last gap has no row after it and takes
    // the bottom of the last one.
    if (count() > 0)
        y = indicatorGap_ < count() ? visualItemRect(item(indicatorGap_)).top()
                                    : visualItemRect(item(count() - 1)).bottom();
    QPainter p(viewport());
    p.setPen(QPen(palette().color(QPalette::Highlight), 2));
    p.drawLine(4, y, viewport()->width() - 4, y);
}

} // namespace invoice_designer

#include "moc_reorder_list.cpp"
