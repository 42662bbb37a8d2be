#pragma once

#include "core/online_resource/online_list_screen.h"
#include "core/providers/provider.h"

class OnlineRepository;

// The module's repository: every part's endpoints run through it, its
// records read with the module's key types (essentialsKeyTypes). Rebuilt
// with the shared HTTP client.
extern const Provider<OnlineRepository> essentialsRepositoryProvider;

// The signed-in user's rights as the module's lists read them.
const OnlineAccess& essentialsAccess();
