#pragma once

#include <QWidget>

#include <functional>
#include <optional>

class QLabel;
class QPushButton;

// A failed load: a red error badge, the title ("An Error Occurred" unless
// given), the message, and a "Retry" button only when there is something to retry.
class ErrorDisplayWidget : public QWidget
{
    Q_OBJECT
public:
    explicit ErrorDisplayWidget(const QString& message, std::function<void()> onRetry = {},
                                const std::optional<QString>& title = std::nullopt, QWidget* parent = nullptr);

    QString titleText() const;
    QString messageText() const;
    QPushButton* retryButton() const { return retry_; } // nullptr without onRetry

private:
    QLabel* title_ = nullptr;
    QLabel* message_ = nullptr;
    QPushButton* retry_ = nullptr;
};
