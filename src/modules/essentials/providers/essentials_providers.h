#pragma once

#include "core/online_resource/online_list_screen.h"
#include "core/providers/provider.h"
#include "modules/essentials/leave_types/leave_type.h"

class EssentialsRepository;
class EssentialsService;

// The module's client, rebuilt with the shared HTTP client.
extern const Provider<EssentialsService> essentialsServiceProvider;
// Rebuilt with the service.
extern const Provider<EssentialsRepository> essentialsRepositoryProvider;
// The leave types in the server's order; dropped when nothing watches it.
extern const Provider<FetchNotifier<QList<LeaveType>>> leaveTypesProvider;

// The signed-in user's rights as the module's lists read them.
const OnlineAccess& essentialsAccess();
