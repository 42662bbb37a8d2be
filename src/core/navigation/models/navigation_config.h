#pragma once

#include <QJsonObject>
#include <QStringList>

#include <functional>

class ProviderContainer;
class QWidget;

// What the pane's action entries and screens need from the main window.
struct NavigationContext {
    // The main window (anchor for notices and dialogs); may be null in tests.
    QWidget* window = nullptr;
    ProviderContainer* container = nullptr;
    // Opens the point of sale as a new page.
    std::function<void()> openPos;
    // Opens an address in the system browser.
    std::function<void(const QString&)> openUrl;
    // "OAUTH_BASE_URL" of the configuration (empty when unset).
    QString baseUrl;
};

// The access rules of the navigation pane, over the signed-in user's
// permission profile and the connectivity of the moment. Made afresh for
// every build of the pane, so a new profile or connectivity shows at once.
//
// Comparisons are exact, letter case included. The role "Admin" passes every
// permission test, but neither the module test nor the connectivity test.
class NavigationConfig
{
public:
    NavigationConfig(QJsonObject profile, bool connected, NavigationContext context = {});

    // The profile's "roles", "permissions" and "active_modules" as texts; an
    // absent or null key, or one that holds no list, reads as an empty list.
    QStringList roles() const;
    QStringList permissions() const;
    QStringList enabledModules() const;

    bool isUserAdmin() const;
    bool hasPermission(const QString& permission) const;
    bool hasAnyPermission(const QStringList& permissions) const;
    bool isModuleEnabled(const QString& module) const;
    bool isConnected() const { return connected_; }

    const NavigationContext& context() const { return context_; }
    const QJsonObject& profile() const { return profile_; }

    // The permission lists that gate whole sections, in their order.
    static const QStringList& userManagementPermissions();
    static const QStringList& contactPermissions();
    static const QStringList& inventoryPermissions();
    static const QStringList& purchasePermissions();
    static const QStringList& salesPermissions();
    static const QStringList& stockPermissions();
    static const QStringList& expensePermissions();
    // The web reports whose definition names no permission are shown to a
    // holder of any of these.
    static const QStringList& anyReportPermissions();

private:
    QJsonObject profile_;
    bool connected_;
    NavigationContext context_;
};
