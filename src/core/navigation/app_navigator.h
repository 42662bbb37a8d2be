#pragma once

#include "core/providers/provider.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QStackedWidget>
#include <QString>

#include <functional>

class ProviderContainer;
class QWidget;

// Names of the top-level pages of the root view. Each is registered by the
// root view with a factory, so that a screen can move to another without
// depending on the library that builds it.
namespace routes {
inline const QString kLogin = QStringLiteral("login");
inline const QString kInitialSync = QStringLiteral("initialSync");
inline const QString kHome = QStringLiteral("home");
// The point-of-sale entry, pushed over the main window.
inline const QString kPos = QStringLiteral("pos");
} // namespace routes

// The page stack of the root window: push a page over the current one, go
// back, or replace the whole stack. Pages are deleted when they leave it.
class AppNavigator : public QObject
{
    Q_OBJECT
public:
    using Factory = std::function<QWidget*(ProviderContainer&)>;

    explicit AppNavigator(ProviderContainer& container) : container_(container) {}

    // The stacked widget that shows the pages (the root view's).
    void setHost(QStackedWidget* host);
    QStackedWidget* host() const { return host_; }

    void registerRoute(const QString& name, Factory factory);
    bool hasRoute(const QString& name) const { return factories_.contains(name); }

    // Builds the named page and shows it above the current one.
    QWidget* push(const QString& route);
    // Shows `page` above the current one; the stack owns it from now on.
    void pushWidget(QWidget* page);
    // Removes the current page (never the last one).
    void pop();
    // Replaces every page by the named one.
    QWidget* replaceAll(const QString& route);
    // Replaces every page by `page`.
    void replaceAllWith(QWidget* page);

    QWidget* current() const;
    int depth() const;

Q_SIGNALS:
    void currentChanged(QWidget* page);

private:
    QWidget* build(const QString& route);

    ProviderContainer& container_;
    QPointer<QStackedWidget> host_;
    QHash<QString, Factory> factories_;
};

extern const Provider<AppNavigator> appNavigatorProvider;
