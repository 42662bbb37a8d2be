#pragma once

#include "core/providers/task_scope.h"

#include <QWidget>

#include <QCoroTask>
#include <QJsonObject>

#include <functional>

class ProviderContainer;
class QLabel;
class QPushButton;
class QStackedWidget;
class QTabWidget;
class ProgressRing;
class SettingsTabBase;

// The native, tabbed editor of the business settings, shown in place of the
// server-defined form when the server offers none. It checks the right to
// the settings, waits for the settings data, and hosts six tabs that edit the
// one record of the settings notifier; "Save Settings" sends only what
// changed. Without a connection an offline notice covers the tabs: the
// edits stay and show again when the connection is back.
class BusinessSettingsScreenDesktop : public QWidget
{
    Q_OBJECT
public:
    explicit BusinessSettingsScreenDesktop(ProviderContainer& container, QWidget* parent = nullptr);
    ~BusinessSettingsScreenDesktop() override;

    // "profileLoading", "profileError", "accessDenied", "offline", "dataLoading",
    // "dataError", "settingsLoading", "settingsError" or "tabs".
    QString stateName() const { return state_; }
    QTabWidget* tabs() const { return tabs_; }
    QPushButton* saveButton() const { return save_; }
    QPushButton* reloadButton() const { return reload_; }
    QString centreText() const;
    SettingsTabBase* tab(int index) const;

    QCoro::Task<void> saveAllSettings();

    // Whether a permission profile may open the settings.
    static bool mayAccess(const QJsonObject& profile);

private:
    void render();
    void passGate();
    void buildTabs();
    void showCentre(const QString& state, const QString& text, bool retry);

    ProviderContainer& container_;
    QString state_;
    bool gatePassed_ = false;
    int selectedTab_ = 0;
    QStackedWidget* pages_ = nullptr;
    QWidget* main_ = nullptr;
    QLabel* title_ = nullptr;
    QWidget* commands_ = nullptr;
    QPushButton* save_ = nullptr;
    ProgressRing* saveRing_ = nullptr;
    QPushButton* reload_ = nullptr;
    QStackedWidget* body_ = nullptr;
    QWidget* centre_ = nullptr;
    QLabel* centreIcon_ = nullptr;
    QLabel* centreTitle_ = nullptr;
    QLabel* centreText_ = nullptr;
    QPushButton* retry_ = nullptr;
    ProgressRing* ring_ = nullptr;
    QWidget* ringPage_ = nullptr;
    QTabWidget* tabs_ = nullptr;
    std::function<void()> retryAction_;
    // The reads and calls this object starts and does not await; they end with it.
    TaskScope calls_;
};
