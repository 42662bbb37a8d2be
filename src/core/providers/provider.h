#pragma once

// Our small provider layer: named, typed, lazily built application objects with
// dependency tracking. A provider is a global constant; a ProviderContainer holds
// the instances. Everything here is used from the UI thread only.

#include "core/providers/notifier.h"

#include <QObject>
#include <QString>

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <type_traits>
#include <utility>

class ProviderContainer;
class Ref;
struct ProviderElement;

struct ProviderOptions {
    // Drop the instance when the last subscription (or dependent) goes away.
    bool autoDispose = false;
};

class ProviderBase
{
public:
    ProviderBase(QString name, ProviderOptions options) : name_(std::move(name)), options_(options) {}
    ProviderBase(const ProviderBase&) = delete;
    ProviderBase& operator=(const ProviderBase&) = delete;
    virtual ~ProviderBase() = default;

    const QString& name() const { return name_; }
    bool autoDispose() const { return options_.autoDispose; }

protected:
    friend class ProviderContainer;
    using ErasedBuild = std::function<std::shared_ptr<void>(Ref&)>;
    virtual std::shared_ptr<void> create(Ref& ref) const = 0;
    // The notifier inside an instance, when the instance is one.
    virtual NotifierBase* notifierOf(void* instance) const = 0;

private:
    QString name_;
    ProviderOptions options_;
};

template <class T>
class Provider : public ProviderBase
{
public:
    using Build = std::function<std::unique_ptr<T>(Ref&)>;

    Provider(QString name, Build build, ProviderOptions options = {})
        : ProviderBase(std::move(name), options), build_(std::move(build))
    {
    }

protected:
    std::shared_ptr<void> create(Ref& ref) const override { return std::shared_ptr<T>(build_(ref)); }
    NotifierBase* notifierOf(void* instance) const override
    {
        if constexpr (std::is_base_of_v<NotifierBase, T>)
            return static_cast<T*>(instance);
        else
            return nullptr;
    }

private:
    Build build_;
};

namespace providers_detail {
template <class Arg>
QString argName(const Arg& arg)
{
    if constexpr (std::is_convertible_v<Arg, QString>)
        return QString(arg);
    else if constexpr (std::is_arithmetic_v<Arg>)
        return QString::number(arg);
    else
        return QStringLiteral("?");
}
} // namespace providers_detail

// One provider per argument, created on first use and kept for the process.
template <class T, class Arg>
class ProviderFamily
{
public:
    using Build = std::function<std::unique_ptr<T>(Ref&, const Arg&)>;

    ProviderFamily(QString name, Build build, ProviderOptions options = {})
        : name_(std::move(name)), build_(std::move(build)), options_(options)
    {
    }

    const Provider<T>& operator()(const Arg& arg) const
    {
        std::lock_guard lock(mutex_);
        auto it = members_.find(arg);
        if (it == members_.end()) {
            auto build = build_;
            auto member = std::make_unique<Provider<T>>(
                name_ + QLatin1Char('(') + providers_detail::argName(arg) + QLatin1Char(')'),
                [build, arg](Ref& ref) { return build(ref, arg); }, options_);
            it = members_.emplace(arg, std::move(member)).first;
        }
        return *it->second;
    }

private:
    QString name_;
    Build build_;
    ProviderOptions options_;
    mutable std::mutex mutex_;
    mutable std::map<Arg, std::unique_ptr<Provider<T>>> members_;
};

// Handed to a build function. watch() records a dependency: the instance being
// built is rebuilt when that provider is invalidated or its notifier changes.
class Ref
{
public:
    template <class T>
    T& watch(const Provider<T>& provider);
    template <class T>
    T& read(const Provider<T>& provider);

    // Runs when this instance is disposed (rebuilt, auto-disposed or the container ends).
    void onDispose(std::function<void()> fn);
    // Asks for this instance to be rebuilt.
    void invalidateSelf();

    ProviderContainer& container() { return container_; }

private:
    friend class ProviderContainer;
    Ref(ProviderContainer& container, ProviderElement* self) : container_(container), self_(self) {}
    ProviderContainer& container_;
    ProviderElement* self_;
};
