#pragma once

#include <QWidget>

#include <vector>

class QLabel;
class QToolButton;
class FlowLayout;

// The collapsible filter area above a list, collapsed when first shown. Its
// header counts the filters that are set and offers to clear them.
class FilterPanel : public QWidget
{
    Q_OBJECT
public:
    FilterPanel(std::vector<QWidget*> children, int activeCount, QWidget* parent = nullptr);

    void setActiveCount(int count);
    int activeCount() const { return activeCount_; }
    bool isExpanded() const;
    void setExpanded(bool expanded);

    QWidget* content() const { return content_; }
    QToolButton* clearButton() const { return clear_; }
    QLabel* badge() const { return badge_; }

Q_SIGNALS:
    // "Clear" was pressed: the screen clears every filter.
    void clearRequested();

private:
    int activeCount_ = 0;
    QToolButton* header_ = nullptr;
    QLabel* badge_ = nullptr;
    QToolButton* clear_ = nullptr;
    QWidget* content_ = nullptr;
};

// A filter field under its label (shown as given), 200 pixels wide.
QWidget* filterField(const QString& label, QWidget* field, QWidget* parent = nullptr);
