#pragma once

#include <QTimer>
#include <QWidget>

// A small spinning ring for work in progress, in the palette's highlight colour.
class ProgressRing : public QWidget
{
    Q_OBJECT
public:
    explicit ProgressRing(QWidget* parent = nullptr, int diameter = 20);
    QSize sizeHint() const override { return {diameter_, diameter_}; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QTimer timer_;
    int angle_ = 0;
    int diameter_;
};
