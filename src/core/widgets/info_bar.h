#pragma once

#include <QFrame>
#include <QString>

class QLabel;
class QToolButton;
class QTimer;

// Severities of an info bar, in the order the system lists them.
enum class InfoBarSeverity { info, warning, error, success };

QString severityName(InfoBarSeverity severity); // "info", "warning", "error", "success"

// A transient message bar over a window: the severity's icon and colours,
// a title, the message (beside the title, or under it when laid out long) and a
// close button. It closes itself after kDurationMs.
class InfoBar : public QFrame
{
    Q_OBJECT
public:
    enum class Anchor { BottomCenter, TopRight };
    static constexpr int kDurationMs = 4000;

    InfoBar(const QString& title, const QString& message, InfoBarSeverity severity, bool longLayout,
            QWidget* parent = nullptr);

    InfoBarSeverity severity() const { return severity_; }
    bool isLongLayout() const { return long_; }
    QString title() const;
    QString message() const;
    QToolButton* closeButton() const { return close_; }
    // How long the bar stays (from now); kDurationMs unless changed.
    void setDurationMs(int ms);

    // Shows the bar over `window` at `anchor`, stacked with the bars already there.
    void showOver(QWidget* window, Anchor anchor);

private:
    InfoBarSeverity severity_;
    bool long_;
    QLabel* title_ = nullptr;
    QLabel* message_ = nullptr;
    QToolButton* close_ = nullptr;
    QTimer* timer_ = nullptr;
};

// An info bar at the bottom centre of `context`'s window with the caller's
// title, for 4 seconds; laid out long for messages over 100 characters. Returns
// at once (the bar, or nullptr when `context` is gone or not on screen).
InfoBar* showInfoBar(QWidget* context, const QString& title, const QString& message, InfoBarSeverity severity);
