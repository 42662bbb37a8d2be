#include "core/providers/provider_container.h"
#include "core/providers/task_scope.h"

#include "core/providers/async_work.h"
#include "core/providers/running_work.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <set>
#include <stdexcept>
#include <unordered_map>

struct ProviderElement {
    const ProviderBase* provider = nullptr;
    std::shared_ptr<void> value;
    std::unique_ptr<Ref> ref;
    std::set<ProviderElement*> dependencies;
    std::set<ProviderElement*> dependents;
    std::vector<std::function<void()>> disposers;
    QMetaObject::Connection changedConnection;
    bool building = false;
    // Dropped by the container while calls still ran in its instance: kept
    // apart, out of the graph, until they have ended.
    bool retired = false;
    // What the instance was built from (and what that was built from), kept
    // with a retired instance: its running calls still use them.
    std::vector<std::shared_ptr<void>> keptSources;
    quint64 order = 0;
};

namespace {

std::unordered_map<const void*, async_work::Hooks>& workOwners()
{
    static std::unordered_map<const void*, async_work::Hooks> owners;
    return owners;
}

std::unordered_map<const ProviderContainer*, std::unique_ptr<NotifierBase>>& endings()
{
    static std::unordered_map<const ProviderContainer*, std::unique_ptr<NotifierBase>> notifiers;
    return notifiers;
}

struct Running {
    int calls = 0;
    std::function<void()> idle;
};

std::unordered_map<const void*, Running>& runningCalls()
{
    static std::unordered_map<const void*, Running> calls;
    return calls;
}

// Instances a container dropped while calls still ran in them, by container.
using RetiredElements = std::map<quint64, std::unique_ptr<ProviderElement>>;
std::unordered_map<const ProviderContainer*, RetiredElements>& retiredElements()
{
    static std::unordered_map<const ProviderContainer*, RetiredElements> retired;
    return retired;
}

void freeRetired(const ProviderContainer* container, quint64 key)
{
    auto byContainer = retiredElements().find(container);
    if (byContainer == retiredElements().end())
        return;
    auto node = byContainer->second.extract(key);
    if (byContainer->second.empty())
        retiredElements().erase(byContainer);
    if (node.empty())
        return;
    auto disposers = std::move(node.mapped()->disposers);
    for (auto it = disposers.rbegin(); it != disposers.rend(); ++it)
        (*it)();
    // The instance before what it was built from.
    node.mapped()->value.reset();
    node.mapped().reset();
}

void keepSources(ProviderElement* element, std::vector<std::shared_ptr<void>>& kept, std::set<ProviderElement*>& seen)
{
    for (ProviderElement* dependency : element->dependencies) {
        if (!seen.insert(dependency).second)
            continue;
        kept.push_back(dependency->value);
        keepSources(dependency, kept, seen);
    }
}

// How long the end of a container waits for the callers of its database and
// network work to resume and unwind: a caller that also waits on something
// else (a timer, a dialog) must not hold the end forever.
constexpr int kSettleTimeLimitMs = 5000;

// Callers waiting on a database job or a network answer are repositories,
// notifiers and services of the container: they resume here, while all of
// them still exist, instead of later inside destroyed objects (or never,
// leaking their frames).
void settleOutstandingWork(const ProviderContainer& container, const std::vector<const void*>& instances)
{
    if (auto it = endings().find(&container); it != endings().end())
        Q_EMIT it->second->changed();
    // Resuming needs this thread's event loop: without one (after the
    // application object is gone) nothing can be resumed any more, and the
    // instances end as they are destroyed.
    QCoreApplication* app = QCoreApplication::instance();
    if (!app || app->thread() != QThread::currentThread())
        return;
    std::vector<const async_work::Hooks*> owners;
    for (const void* instance : instances)
        if (const async_work::Hooks* hooks = async_work::find(instance))
            owners.push_back(hooks);
    for (const async_work::Hooks* owner : owners)
        if (owner->stop)
            owner->stop();
    // Coroutines resume through queued calls: those already queued first.
    QCoreApplication::sendPostedEvents();
    auto busy = [&owners] {
        return std::any_of(owners.begin(), owners.end(),
                           [](const async_work::Hooks* o) { return o->busy && o->busy(); });
    };
    if (!busy())
        return;
    const QDeadlineTimer deadline(kSettleTimeLimitMs);
    QTimer wake;
    wake.setSingleShot(true);
    wake.start(kSettleTimeLimitMs);
    while (busy() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
}

} // namespace

running_work::Scope::Scope(const void* instance) : instance_(instance) { ++runningCalls()[instance].calls; }

running_work::Scope::~Scope()
{
    if (!instance_)
        return;
    auto it = runningCalls().find(instance_);
    if (it == runningCalls().end() || --it->second.calls > 0)
        return;
    std::function<void()> idle = std::move(it->second.idle);
    runningCalls().erase(it);
    if (idle)
        idle();
}

int running_work::running(const void* instance)
{
    auto it = runningCalls().find(instance);
    return it == runningCalls().end() ? 0 : it->second.calls;
}

void running_work::whenIdle(const void* instance, std::function<void()> fn)
{
    if (auto it = runningCalls().find(instance); it != runningCalls().end())
        it->second.idle = std::move(fn);
}

std::size_t running_work::keptBy(const ProviderContainer& container)
{
    auto it = retiredElements().find(&container);
    return it == retiredElements().end() ? 0 : it->second.size();
}

void async_work::add(const void* instance, Hooks hooks) { workOwners()[instance] = std::move(hooks); }

void async_work::remove(const void* instance) { workOwners().erase(instance); }

const async_work::Hooks* async_work::find(const void* instance)
{
    auto it = workOwners().find(instance);
    return it == workOwners().end() ? nullptr : &it->second;
}

NotifierBase& async_work::ending(const ProviderContainer& container)
{
    auto& notifier = endings()[&container];
    if (!notifier)
        notifier = std::make_unique<NotifierBase>();
    return *notifier;
}

namespace {
// Holds a subscription for as long as its parent QObject lives.
class SubscriptionHolder : public QObject
{
public:
    SubscriptionHolder(QObject* owner, ProviderSubscription subscription)
        : QObject(owner), subscription_(std::move(subscription))
    {
    }

private:
    ProviderSubscription subscription_;
};
} // namespace

ProviderSubscription& ProviderSubscription::operator=(ProviderSubscription&& other) noexcept
{
    if (this != &other) {
        reset();
        container_ = std::move(other.container_);
        id_ = std::exchange(other.id_, 0);
    }
    return *this;
}

void ProviderSubscription::reset()
{
    if (id_ == 0)
        return;
    const quint64 id = std::exchange(id_, 0);
    if (auto alive = container_.lock())
        (*alive)->closeSubscription(id);
    container_.reset();
}

void Ref::onDispose(std::function<void()> fn) { self_->disposers.push_back(std::move(fn)); }

void Ref::invalidateSelf()
{
    // A retired instance is already dropped: its provider now names its successor.
    if (!self_->building && !self_->retired)
        container_.invalidate(*self_->provider);
}

ProviderContainer::ProviderContainer() : alive_(std::make_shared<ProviderContainer*>(this)) {}

ProviderContainer::~ProviderContainer()
{
    destroying_ = true;
    alive_.reset();
    listeners_.clear();
    std::vector<const void*> instances;
    for (const auto& [provider, element] : elements_)
        instances.push_back(element->value.get());
    settleOutstandingWork(*this, instances);
    // What was dropped earlier goes first: it is older than what replaced it.
    while (retiredElements().count(this))
        freeRetired(this, retiredElements()[this].begin()->first);
    // Newest first, so that an instance goes before the ones it was built from.
    while (!elements_.empty()) {
        auto newest = std::max_element(elements_.begin(), elements_.end(), [](const auto& a, const auto& b) {
            return a.second->order < b.second->order;
        });
        dispose(newest->second.get());
    }
    endings().erase(this);
    // A call that waited on something of this container (a gate, a
    // notifier) was woken as it went, through the event loop: it unwinds
    // now, not never.
    task_scope::finishQueued();
}

bool ProviderContainer::exists(const ProviderBase& provider) const { return elements_.count(&provider) != 0; }

void ProviderContainer::setOverride(const ProviderBase& provider, std::function<std::shared_ptr<void>(Ref&)> build)
{
    overrides_[&provider] = std::move(build);
    if (exists(provider))
        invalidate(provider);
}

void* ProviderContainer::readErased(const ProviderBase& provider, ProviderElement* dependent)
{
    // A retired instance reads what it needs; it is no longer part of the graph.
    if (dependent && dependent->retired)
        dependent = nullptr;
    ProviderElement* element = nullptr;
    if (auto it = elements_.find(&provider); it != elements_.end()) {
        element = it->second.get();
        if (element->building)
            throw std::logic_error("Circular provider dependency: " + provider.name().toStdString());
    } else {
        element = build(provider);
    }
    if (dependent && dependent != element) {
        dependent->dependencies.insert(element);
        element->dependents.insert(dependent);
    }
    return element->value.get();
}

ProviderElement* ProviderContainer::build(const ProviderBase& provider)
{
    auto owned = std::make_unique<ProviderElement>();
    ProviderElement* element = owned.get();
    element->provider = &provider;
    element->building = true;
    element->ref.reset(new Ref(*this, element));
    elements_.emplace(&provider, std::move(owned));
    try {
        auto override = overrides_.find(&provider);
        element->value = override != overrides_.end() ? override->second(*element->ref) : provider.create(*element->ref);
        if (!element->value)
            throw std::logic_error("Provider built nothing: " + provider.name().toStdString());
        // Only a notifier may watch a notifier. An object that does work
        // (a service, a repository) reads such state when it is called:
        // rebuilt for each change, it would be freed under its running calls.
        if (!provider.notifierOf(element->value.get()))
            for (ProviderElement* dependency : element->dependencies)
                if (dependency->provider->notifierOf(dependency->value.get()))
                    throw std::logic_error("\"" + provider.name().toStdString() + "\" watches the notifier \"" +
                                           dependency->provider->name().toStdString() +
                                           "\": an object that does work reads such state when it is called, so "
                                           "that no change rebuilds it under a call that runs in it");
    } catch (...) {
        for (ProviderElement* dependency : element->dependencies)
            dependency->dependents.erase(element);
        auto disposers = std::move(element->disposers);
        elements_.erase(&provider);
        for (auto it = disposers.rbegin(); it != disposers.rend(); ++it)
            (*it)();
        throw;
    }
    element->building = false;
    // Numbered when finished, so that an instance is always newer than what it watches.
    element->order = nextOrder_++;
    if (NotifierBase* notifier = provider.notifierOf(element->value.get())) {
        const ProviderBase* key = &provider;
        element->changedConnection =
            QObject::connect(notifier, &NotifierBase::changed, notifier, [this, key] { onNotifierChanged(key); });
    }
    return element;
}

void ProviderContainer::onNotifierChanged(const ProviderBase* provider)
{
    auto it = elements_.find(provider);
    if (it == elements_.end() || destroying_)
        return;
    std::vector<const ProviderBase*> rebuild;
    const auto dependents = it->second->dependents;
    for (ProviderElement* dependent : dependents) {
        auto found = elements_.find(dependent->provider);
        if (found != elements_.end() && found->second.get() == dependent)
            invalidateCascade(dependent, rebuild);
    }
    rebuildAndNotify(rebuild);
    notifyListeners(provider);
}

void ProviderContainer::invalidate(const ProviderBase& provider)
{
    auto it = elements_.find(&provider);
    if (it == elements_.end() || destroying_)
        return;
    std::vector<const ProviderBase*> rebuild;
    invalidateCascade(it->second.get(), rebuild);
    rebuildAndNotify(rebuild);
}

void ProviderContainer::invalidateCascade(ProviderElement* element, std::vector<const ProviderBase*>& rebuild)
{
    const auto dependents = element->dependents;
    for (ProviderElement* dependent : dependents) {
        auto found = elements_.find(dependent->provider);
        if (found != elements_.end() && found->second.get() == dependent)
            invalidateCascade(dependent, rebuild);
    }
    if (hasListeners(element->provider))
        rebuild.push_back(element->provider);
    dispose(element);
}

void ProviderContainer::dispose(ProviderElement* element)
{
    QObject::disconnect(element->changedConnection);
    const void* instance = element->value.get();
    if (!destroying_ && running_work::running(instance) > 0) {
        // A call still runs in the instance: it stays, apart, with what it
        // was built from, until the call ends.
        element->retired = true;
        std::set<ProviderElement*> seen;
        keepSources(element, element->keptSources, seen);
    }
    for (ProviderElement* dependency : element->dependencies) {
        dependency->dependents.erase(element);
        if (dependency->provider->autoDispose())
            pendingUnused_.push_back(dependency->provider);
    }
    for (ProviderElement* dependent : element->dependents)
        dependent->dependencies.erase(element);
    element->dependencies.clear();
    element->dependents.clear();
    auto disposers = std::move(element->disposers);
    // Take the instance out of the map before it is destroyed, so that its
    // destructor never finds itself half-gone through the container.
    auto node = elements_.extract(element->provider);
    for (auto it = disposers.rbegin(); it != disposers.rend(); ++it)
        (*it)();
    if (element->retired) {
        static quint64 lastKey = 0;
        const quint64 key = ++lastKey;
        retiredElements()[this].emplace(key, std::move(node.mapped()));
        const ProviderContainer* self = this;
        std::weak_ptr<ProviderContainer*> alive = alive_;
        running_work::whenIdle(instance, [self, alive, key] {
            // Freed from the event loop: the call that just ended is still
            // unwinding its frame inside the instance. Without one nothing
            // resumes any more, and the container's end frees it.
            if (QCoreApplication* app = QCoreApplication::instance())
                QMetaObject::invokeMethod(
                    app,
                    [self, alive, key] {
                        if (alive.lock())
                            freeRetired(self, key);
                    },
                    Qt::QueuedConnection);
        });
        return;
    }
    node.mapped().reset();
}

void ProviderContainer::rebuildAndNotify(const std::vector<const ProviderBase*>& rebuild)
{
    std::set<const ProviderBase*> done;
    for (const ProviderBase* provider : rebuild) {
        if (!done.insert(provider).second || !hasListeners(provider))
            continue;
        if (!exists(*provider))
            build(*provider);
        notifyListeners(provider);
    }
    while (!pendingUnused_.empty()) {
        const ProviderBase* provider = pendingUnused_.back();
        pendingUnused_.pop_back();
        disposeIfUnused(provider);
    }
}

void ProviderContainer::notifyListeners(const ProviderBase* provider)
{
    std::vector<quint64> ids;
    for (const auto& [id, listener] : listeners_)
        if (listener.provider == provider)
            ids.push_back(id);
    for (quint64 id : ids) {
        auto listener = listeners_.find(id);
        auto element = elements_.find(provider);
        if (listener == listeners_.end() || element == elements_.end())
            continue;
        auto fn = listener->second.fn; // the callback may end its own subscription
        if (fn)
            fn(element->second->value.get());
    }
}

bool ProviderContainer::hasListeners(const ProviderBase* provider) const
{
    return std::any_of(listeners_.begin(), listeners_.end(),
                       [provider](const auto& entry) { return entry.second.provider == provider; });
}

void ProviderContainer::disposeIfUnused(const ProviderBase* provider)
{
    auto it = elements_.find(provider);
    if (it == elements_.end() || !provider->autoDispose() || it->second->building)
        return;
    if (!it->second->dependents.empty() || hasListeners(provider))
        return;
    dispose(it->second.get());
}

ProviderSubscription ProviderContainer::listenErased(const ProviderBase& provider, std::function<void(void*)> fn,
                                                     bool fireImmediately)
{
    void* instance = readErased(provider, nullptr);
    const quint64 id = nextListenerId_++;
    listeners_.emplace(id, Listener{&provider, fn});
    if (fireImmediately && fn)
        fn(instance);
    return ProviderSubscription(alive_, id);
}

void ProviderContainer::attachToOwner(QObject* owner, ProviderSubscription subscription)
{
    new SubscriptionHolder(owner, std::move(subscription));
}

void ProviderContainer::keepAlive(const ProviderBase& provider, QObject* owner)
{
    readErased(provider, nullptr);
    const quint64 id = nextListenerId_++;
    listeners_.emplace(id, Listener{&provider, {}});
    attachToOwner(owner, ProviderSubscription(alive_, id));
}

void ProviderContainer::closeSubscription(quint64 id)
{
    auto it = listeners_.find(id);
    if (it == listeners_.end())
        return;
    const ProviderBase* provider = it->second.provider;
    listeners_.erase(it);
    disposeIfUnused(provider);
    while (!pendingUnused_.empty()) {
        const ProviderBase* next = pendingUnused_.back();
        pendingUnused_.pop_back();
        disposeIfUnused(next);
    }
}
