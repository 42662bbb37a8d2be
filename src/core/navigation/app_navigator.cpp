/*
 * Keeps a stack of pages in a QStackedWidget, where the last index is the top page. Named routes
 * go through build(), which runs the registered factory, and then take the same path as ready-made
 * widgets. Showing a page needs setHost() first, and currentChanged is emitted after the host is
 * up to date.
 */
#include "core/navigation/app_navigator.h"

#include "core/logging/logger.h"

#include <QStackedWidget>

#include <stdexcept>

void AppNavigator::setHost(QStackedWidget* host) { host_ = host; }

// Registering a name again replaces its earlier factory.
void AppNavigator::registerRoute(const QString& name, Factory factory) { factories_.insert(name, std::move(factory)); }

QWidget* AppNavigator::build(const QString& route)
{
    auto it = factories_.find(route);
    if (it == factories_.end())
        throw std::logic_error("No page is registered for the route " + route.toStdString());
    QWidget* page = (*it)(container_);
    // A name the factory gave the page wins; otherwise the page is named after its route.
    page->setObjectName(page->objectName().isEmpty() ? route : page->objectName());
    return page;
}

QWidget* AppNavigator::push(const QString& route)
{
    QWidget* page = build(route);
    pushWidget(page);
    return page;
}

void AppNavigator::pushWidget(QWidget* page)
{
    if (!host_)
        throw std::logic_error("The navigator has no host");
    host_->addWidget(page);
    host_->setCurrentWidget(page);
    Q_EMIT currentChanged(page);
}

void AppNavigator::pop()
{
    if (!host_ || host_->count() <= 1)
        return;
    QWidget* top = host_->widget(host_->count() - 1);
    // removeWidget() takes the page out without deleting it. deleteLater() waits for the event
    // loop, so a page may call pop() from its own slot.
    host_->removeWidget(top);
    top->deleteLater();
    host_->setCurrentIndex(host_->count() - 1);
    Q_EMIT currentChanged(host_->currentWidget());
}

QWidget* AppNavigator::replaceAll(const QString& route)
{
    QWidget* page = build(route);
    replaceAllWith(page);
    return page;
}

void AppNavigator::replaceAllWith(QWidget* page)
{
    if (!host_)
        throw std::logic_error("The navigator has no host");
    // The old pages go after the new one is in place, so the window never shows an empty stack.
    host_->addWidget(page);
    host_->setCurrentWidget(page);
    // The new page is last, so taking index 0 until one is left removes the old ones: [A, B, C]
    // with C new becomes [B, C], then [C].
    while (host_->count() > 1) {
        QWidget* old = host_->widget(0);
        host_->removeWidget(old);
        old->deleteLater();
    }
    Q_EMIT currentChanged(page);
}

// host_ is a QPointer, so once the host is destroyed this gives null and depth() gives 0.
QWidget* AppNavigator::current() const { return host_ ? host_->currentWidget() : nullptr; }

int AppNavigator::depth() const { return host_ ? host_->count() : 0; }

const Provider<AppNavigator> appNavigatorProvider{
    QStringLiteral("appNavigator"), [](Ref& ref) { return std::make_unique<AppNavigator>(ref.container()); }};

#include "moc_app_navigator.cpp"
