#pragma once

#include <QFrame>
#include <QPointer>
#include <QTimer>

class QLabel;

enum class PosSeverity { info, warning, error, success };

// The selling screen's notice: one at a time, in the top right corner of the
// window (20 px in), at most 420 px wide, above every dialog. A new notice
// replaces the old at once and gets its own full duration.
class PosInfoBar : public QFrame
{
    Q_OBJECT
public:
    static constexpr int kMaxWidth = 420;
    static constexpr int kMargin = 20;
    static constexpr int kLongAfter = 60;

    PosInfoBar(QWidget* window, const QString& title, const QString& message, PosSeverity severity, int durationMs);
    ~PosInfoBar() override;

    // Another notice in the same bar: its texts, look and time from now.
    void showNotice(const QString& title, const QString& message, PosSeverity severity, int durationMs);

    PosSeverity severity() const { return severity_; }
    QString title() const;
    QString message() const;
    // More than 60 characters: shown over several lines.
    bool isLong() const { return long_; }
    // Follows the window's top-right corner.
    void place();

Q_SIGNALS:
    void closed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void applySeverity();
    void fit();

    QPointer<QWidget> window_;
    PosSeverity severity_;
    QLabel* icon_ = nullptr;
    QLabel* title_ = nullptr;
    QLabel* message_ = nullptr;
    QTimer timer_;
    bool long_ = false;
};
