#pragma once

#include <QScrollArea>

#include <optional>

// Gives a page a minimum width on narrow windows: below 1,024 pixels of
// window width, when less than `minWidth` is available, the page is laid out
// `minWidth` wide and scrolls sideways; otherwise it fills the space as usual
// and scrolls only when its content needs more room than there is.
class MinWidthTable : public QScrollArea
{
    Q_OBJECT
public:
    explicit MinWidthTable(QWidget* child, double minWidth = 1150, QWidget* parent = nullptr);

    bool isScrolling() const { return scrolling_; }
    void setWindowWidthForTesting(std::optional<int> width);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void applyWidth();

    int minWidth_;
    bool scrolling_ = false;
    std::optional<int> windowWidthForTesting_;
};
