#pragma once

// Instances that coroutines can be waiting on: the database (its jobs) and the
// API client (its answers). The callers waiting there are repositories,
// notifiers and services of the same container, so they must resume while
// they still exist. When a container ends it therefore first tells waiters
// that it ends (ending()), asks every such instance it holds to stop, lets
// the waiting callers resume (with a failure) and unwind, and only then
// destroys anything.
//
// An instance makes itself known for as long as it lives:
//
//   async_work::add(this, {[this] { close(); }, [] { return resumptionsPending() > 0; }});
//   ...
//   async_work::remove(this);   // in the destructor
//
// Everything here is used from the UI thread only, as the providers are.

#include "core/providers/notifier.h"

#include <functional>

class ProviderContainer;

namespace async_work {

struct Hooks {
    // Take no new work and end what runs; the callers waiting on it resume
    // through the event loop, with a failure or the result already computed.
    std::function<void()> stop;
    // Whether a caller still waits to be resumed by this instance.
    std::function<bool()> busy;
};

// `instance` is the address a provider hands out (the object itself).
void add(const void* instance, Hooks hooks);
void remove(const void* instance);
// The hooks of `instance`; null when it made itself not known.
const Hooks* find(const void* instance);

// Emits changed() once, when `container` starts to end and before anything
// in it is destroyed: a coroutine that waits for a notifier's change wakes on
// this too, and then finds the container's lifetime() expired.
NotifierBase& ending(const ProviderContainer& container);

} // namespace async_work
