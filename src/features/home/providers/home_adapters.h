#pragma once

// Stand-ins for providers that other areas have not published yet. Each is
// shaped like the provider it stands for, so that rewiring is a rename.

#include "core/providers/async_value.h"
#include "core/providers/provider.h"
#include "core/providers/task_scope.h"
#include "core/keyboard/virtual_keyboard_util.h"

#include <QString>

#include <optional>

// What the main window shows of the business: its name.
struct HomeBusiness {
    QString name;
    bool operator==(const HomeBusiness&) const = default;
};
using HomeBusinessValue = AsyncValue<std::optional<HomeBusiness>>;

class HomeBusinessRepository;

// Follows the sign-in state: loading until it is known, no business while
// signed out, the business while signed in: its name from the business
// profile (businessDetailsProvider), followed when that is fetched again,
// and from the local copy of the business details while the profile loads
// or could not be had (empty when none is kept yet).
class HomeBusinessNotifier : public Notifier<HomeBusinessValue>
{
public:
    HomeBusinessNotifier() : Notifier<HomeBusinessValue>(HomeBusinessValue::loading()) {}
    void set(HomeBusinessValue value) { setState(std::move(value)); }
    // The local copy's name, unless a name is shown by the time it is read;
    // the read ends with this notifier.
    void readStoredName(HomeBusinessRepository* repository);

private:
    TaskScope calls_;
};
extern const Provider<HomeBusinessNotifier> homeBusinessProvider;
