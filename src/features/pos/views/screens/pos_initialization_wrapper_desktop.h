#pragma once

#include "core/connectivity/connectivity_service.h"
#include "core/providers/task_scope.h"
#include "features/pos/views/screens/pos_screen_desktop.h"

#include <QPointer>
#include <QWidget>

#include <memory>
#include <optional>

class PosScreenDesktop;
class ProviderContainer;
class QLabel;
class QPushButton;
class QStackedWidget;

// The page pushed whenever the selling screen is opened. It checks the
// user's cash register (the open-register step while none is open), then
// prepares the cart and the first product page, and shows the selling screen
// under a key; a change of connectivity raises the key, which replaces the
// screen and its whole state. A change of the selected location or of the
// in-stock choice prepares everything again.
class PosInitializationWrapperDesktop : public QWidget
{
    Q_OBJECT
public:
    enum class Phase { checkingRegister, registerError, noRegister, initializing, initError, ready };

    explicit PosInitializationWrapperDesktop(ProviderContainer& container, QWidget* parent = nullptr);
    ~PosInitializationWrapperDesktop() override;

    Phase phase() const { return phase_; }
    int screenKey() const { return screenKey_; }
    PosScreenDesktop* screen() const { return screen_; }
    QString errorText() const;
    QPushButton* retryButton() const { return retry_; }
    QWidget* registerPage() const { return registerPage_; }

    // Checks the register again (the retry of its error view).
    void recheckRegister();
    // Prepares the screen again (the retry of its error view); the error view
    // stays until the new attempt ends.
    void rerunInitialization(bool showLoading = true);

Q_SIGNALS:
    void phaseChanged(Phase phase);

private:
    QCoro::Task<void> checkRegister();
    QCoro::Task<void> initialize(quint64 generation);
    void showLoading(const QString& message, Phase phase);
    void showError(const QString& title, const QString& detail, Phase phase);
    void showScreen();
    void onConnectivity(const ConnectivityState& state);

    ProviderContainer& container_;
    Phase phase_ = Phase::checkingRegister;
    int screenKey_ = 0;
    quint64 registerGeneration_ = 0;
    quint64 initGeneration_ = 0;
    bool hasRegister_ = false;
    std::optional<std::optional<ConnectivityResult>> lastConnectivity_;
    std::optional<int> lastLocation_;
    bool lastInStock_ = false;
    QStackedWidget* pages_ = nullptr;
    QWidget* loadingPage_ = nullptr;
    QLabel* loadingText_ = nullptr;
    QWidget* errorPage_ = nullptr;
    QLabel* errorTitle_ = nullptr;
    QLabel* errorDetail_ = nullptr;
    QPushButton* retry_ = nullptr;
    QPointer<QWidget> registerPage_;
    QPointer<PosScreenDesktop> screen_;
    // The language the selling screen was built in.
    QString builtLanguage_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    // The reads and calls this object starts and does not await; they end with it.
    TaskScope calls_;
};
