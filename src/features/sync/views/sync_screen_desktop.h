#pragma once

#include "core/providers/provider_container.h"
#include "core/providers/task_scope.h"
#include "core/sync/sync_progress.h"

#include <QCoroTask>
#include <QWidget>

class QLabel;
class QPushButton;
class QStackedWidget;
class QVariantAnimation;
class SyncProgressBar;
class SyncProgressRing;

// Draws the slow drifting dots behind the initial-sync screen: 8 dots from a
// generator seeded with 10 on every paint, so they keep their places.
class MinimalParticlePainter
{
public:
    MinimalParticlePainter(double animationValue, bool isDark) : animationValue_(animationValue), isDark_(isDark) {}
    void paint(QPainter& painter, const QSizeF& size) const;
    // The centre of dot `index` (0 to 7) on a layer of `size`.
    static QPointF dotPosition(int index, double animationValue, const QSizeF& size);

private:
    double animationValue_;
    bool isDark_;
};

// The page shown after an online sign-in: runs the initial sync, follows its
// progress, and moves on to the main window 1,500 ms after a successful run.
// After a failure it offers a retry and a way on without the data.
class SyncScreenDesktop : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kContinueDelayMs = 1500;

    explicit SyncScreenDesktop(ProviderContainer& container, QWidget* parent = nullptr);
    ~SyncScreenDesktop() override;

    // Tests shorten the pause before the main window.
    void setContinueDelayMs(int ms) { continueDelayMs_ = ms; }

    // Runs the initial sync (also the retry button); a second call while one
    // runs does nothing.
    QCoro::Task<void> startSync();

    bool isRunning() const { return running_; }

Q_SIGNALS:
    // Just before the main window replaces this page.
    void mainWindowRequested();

protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void render(const SyncProgress& progress);
    void goToMainWindow();

    ProviderContainer& container_;
    int continueDelayMs_ = kContinueDelayMs;
    bool started_ = false;
    bool running_ = false;
    bool leaving_ = false;
    double particleValue_ = 0.0;

    QWidget* content_ = nullptr;
    QStackedWidget* views_ = nullptr;
    SyncProgressRing* ring_ = nullptr;
    QLabel* percentLabel_ = nullptr;
    QLabel* checkLabel_ = nullptr;
    QLabel* title_ = nullptr;
    QLabel* message_ = nullptr;
    SyncProgressBar* bar_ = nullptr;
    QLabel* errorTitle_ = nullptr;
    QLabel* errorMessage_ = nullptr;
    QLabel* failedSteps_ = nullptr;
    QPushButton* retry_ = nullptr;
    QPushButton* continueAnyway_ = nullptr;
    QVariantAnimation* particles_ = nullptr;
    QVariantAnimation* progressGrow_ = nullptr;
    QVariantAnimation* fade_ = nullptr;
    // The reads and calls this object starts and does not await; they end with it.
    TaskScope calls_;
};
