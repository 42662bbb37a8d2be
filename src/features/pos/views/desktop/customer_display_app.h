#pragma once

#include <QWidget>

// Root view of the customer-display process: the second window beside the
// point of sale, showing the cart to the customer.
class CustomerDisplayApp : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kWidth = 1024;
    static constexpr int kHeight = 768;

    explicit CustomerDisplayApp(int windowId, QWidget* parent = nullptr);
    int windowId() const { return windowId_; }

private:
    int windowId_;
};
