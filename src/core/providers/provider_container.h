#pragma once

#include "core/providers/provider.h"

#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

// A live subscription to a provider. While at least one lives, an auto-dispose
// provider keeps its instance. Move-only; ends when destroyed or reset().
class ProviderSubscription
{
public:
    ProviderSubscription() = default;
    ProviderSubscription(ProviderSubscription&& other) noexcept { *this = std::move(other); }
    ProviderSubscription& operator=(ProviderSubscription&& other) noexcept;
    ProviderSubscription(const ProviderSubscription&) = delete;
    ProviderSubscription& operator=(const ProviderSubscription&) = delete;
    ~ProviderSubscription() { reset(); }

    void reset();
    bool active() const { return id_ != 0 && !container_.expired(); }

private:
    friend class ProviderContainer;
    ProviderSubscription(std::weak_ptr<ProviderContainer*> container, quint64 id)
        : container_(std::move(container)), id_(id)
    {
    }
    std::weak_ptr<ProviderContainer*> container_;
    quint64 id_ = 0;
};

struct ProviderElement;

class ProviderContainer
{
public:
    ProviderContainer();
    ~ProviderContainer();
    ProviderContainer(const ProviderContainer&) = delete;
    ProviderContainer& operator=(const ProviderContainer&) = delete;

    template <class T>
    T& read(const Provider<T>& provider)
    {
        return *static_cast<T*>(readErased(provider, nullptr));
    }

    // Expires when the container starts to go: work deferred past the current
    // call (a timer, a queued call) checks it before it reads a provider.
    std::weak_ptr<ProviderContainer*> lifetime() const { return alive_; }

    // Calls `fn` with the instance whenever it is rebuilt or its notifier changes.
    template <class T>
    [[nodiscard]] ProviderSubscription listen(const Provider<T>& provider, std::function<void(T&)> fn,
                                              bool fireImmediately = false)
    {
        return listenErased(
            provider, [fn = std::move(fn)](void* instance) { fn(*static_cast<T*>(instance)); }, fireImmediately);
    }

    // The same, with the subscription tied to `owner`: it ends when owner is destroyed.
    template <class T>
    void listen(const Provider<T>& provider, QObject* owner, std::function<void(T&)> fn, bool fireImmediately = false)
    {
        attachToOwner(owner, listen(provider, std::move(fn), fireImmediately));
    }

    // Keeps an auto-dispose provider alive for as long as `owner` lives, without a callback.
    void keepAlive(const ProviderBase& provider, QObject* owner);

    // Drops the instance and every instance that watches it; listened ones rebuild at once.
    void invalidate(const ProviderBase& provider);

    template <class T>
    T& refresh(const Provider<T>& provider)
    {
        invalidate(provider);
        return read(provider);
    }

    bool exists(const ProviderBase& provider) const;

    // Tests: the provider hands out this instance instead of building one.
    template <class T>
    void overrideWith(const Provider<T>& provider, std::unique_ptr<T> instance)
    {
        std::shared_ptr<T> shared(std::move(instance));
        setOverride(provider, [shared](Ref&) -> std::shared_ptr<void> { return shared; });
    }

    // Tests: the provider is built by this function instead of its own.
    template <class T>
    void overrideWithBuild(const Provider<T>& provider, typename Provider<T>::Build build)
    {
        setOverride(provider, [build = std::move(build)](Ref& ref) -> std::shared_ptr<void> {
            return std::shared_ptr<T>(build(ref));
        });
    }

private:
    friend class Ref;
    friend class ProviderSubscription;

    void* readErased(const ProviderBase& provider, ProviderElement* dependent);
    ProviderSubscription listenErased(const ProviderBase& provider, std::function<void(void*)> fn,
                                      bool fireImmediately);
    void attachToOwner(QObject* owner, ProviderSubscription subscription);
    void closeSubscription(quint64 id);
    void setOverride(const ProviderBase& provider, std::function<std::shared_ptr<void>(Ref&)> build);

    ProviderElement* build(const ProviderBase& provider);
    void onNotifierChanged(const ProviderBase* provider);
    void invalidateCascade(ProviderElement* element, std::vector<const ProviderBase*>& rebuild);
    void dispose(ProviderElement* element);
    void rebuildAndNotify(const std::vector<const ProviderBase*>& rebuild);
    void notifyListeners(const ProviderBase* provider);
    void disposeIfUnused(const ProviderBase* provider);
    bool hasListeners(const ProviderBase* provider) const;

    struct Listener {
        const ProviderBase* provider;
        std::function<void(void*)> fn;
    };

    std::unordered_map<const ProviderBase*, std::unique_ptr<ProviderElement>> elements_;
    std::unordered_map<const ProviderBase*, std::function<std::shared_ptr<void>(Ref&)>> overrides_;
    std::map<quint64, Listener> listeners_;
    quint64 nextListenerId_ = 1;
    quint64 nextOrder_ = 1;
    std::vector<const ProviderBase*> pendingUnused_;
    std::shared_ptr<ProviderContainer*> alive_;
    bool destroying_ = false;
};

template <class T>
T& Ref::watch(const Provider<T>& provider)
{
    return *static_cast<T*>(container_.readErased(provider, self_));
}

template <class T>
T& Ref::read(const Provider<T>& provider)
{
    return container_.read(provider);
}
