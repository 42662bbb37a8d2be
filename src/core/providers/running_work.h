#pragma once

// The calls that are running in an object a provider built. A call that
// awaits (the server, the database) and then goes on in its object holds a
// scope for as long as it runs:
//
//   QCoro::Task<SellDetailsModel> PosRepository::createSell(SaleRequest sale)
//   {
//       const running_work::Scope running = running_work::enter(this);
//       ...
//   }
//
// When the container drops such an object (an invalidation of it or of what
// it was built from) while a call runs in it, it keeps the object, and what
// the object was built from, until the last such call has ended.
//
// Everything here is used from the UI thread only, as the providers are.

#include <cstddef>
#include <functional>
#include <utility>

class ProviderContainer;

namespace running_work {

class Scope
{
public:
    explicit Scope(const void* instance);
    Scope(Scope&& other) noexcept : instance_(std::exchange(other.instance_, nullptr)) {}
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;
    Scope& operator=(Scope&&) = delete;
    ~Scope();

private:
    const void* instance_;
};

// `instance` is the address a provider hands out (the object itself).
[[nodiscard]] inline Scope enter(const void* instance) { return Scope(instance); }
// How many calls run in `instance` now.
int running(const void* instance);
// Called once, when the last call running in `instance` ends (never when none runs).
void whenIdle(const void* instance, std::function<void()> fn);
// How many dropped instances `container` still keeps for their running calls.
std::size_t keptBy(const ProviderContainer& container);

} // namespace running_work
