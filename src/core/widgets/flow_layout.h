#pragma once

#include <QLayout>
#include <QList>

// Lays its items out left to right (right to left in a right-to-left layout)
// and wraps them onto new runs when the width runs out. A stretch pushes the
// items after it to the end of their run, as in a box layout.
class FlowLayout : public QLayout
{
public:
    explicit FlowLayout(QWidget* parent = nullptr, int hSpacing = 8, int vSpacing = 8);
    ~FlowLayout() override;

    // Items of a run sit on its bottom edge instead of its top edge.
    void setAlignBottom(bool bottom) { alignBottom_ = bottom; }

    void addItem(QLayoutItem* item) override;
    // The items added after it stand at the end of their run.
    void addStretch();
    int count() const override { return int(items_.size()); }
    QLayoutItem* itemAt(int index) const override { return items_.value(index); }
    QLayoutItem* takeAt(int index) override;
    Qt::Orientations expandingDirections() const override { return {}; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override { return doLayout(QRect(0, 0, width, 0), true); }
    void setGeometry(const QRect& rect) override;
    QSize sizeHint() const override;
    QSize minimumSize() const override;

private:
    int doLayout(const QRect& rect, bool testOnly) const;

    QList<QLayoutItem*> items_;
    int hSpacing_;
    int vSpacing_;
    bool alignBottom_ = false;
};
