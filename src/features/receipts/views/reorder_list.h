#pragma once

#include <QListWidget>

namespace invoice_designer {

// A list of item widgets that the user reorders by dragging. It moves
// nothing itself: a drop reports the row dragged and the gap it was dropped
// into (0 = before the first row, count() = after the last), and the owner
// rebuilds the list from its new data. Drops from anywhere else are refused.
class ReorderList : public QListWidget
{
    Q_OBJECT
public:
    static inline const QString kMimeType = QStringLiteral("application/x-morquent-designer-row");

    explicit ReorderList(QWidget* parent = nullptr);

    // Adds a row showing `widget` (the list takes it).
    void addRow(QWidget* widget);
    QWidget* rowWidget(int row) const;
    // Follows the rows' widgets' size hints; with `fitContents` the list is as
    // tall as its rows and never scrolls.
    void updateRowSizes();
    void setFitContents(bool fit) { fitContents_ = fit; }

    // The drag data of a row, as a drag started here carries it.
    QMimeData* dragData(int row) const;
    // The gap a drop at `pos` (viewport coordinates) goes into.
    int gapAt(const QPoint& pos) const;

Q_SIGNALS:
    void moveRequested(int from, int gap);

protected:
    void startDrag(Qt::DropActions supportedActions) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    int sourceRow(const QMimeData* data) const;

    bool fitContents_ = false;
    int indicatorGap_ = -1;
};

} // namespace invoice_designer
