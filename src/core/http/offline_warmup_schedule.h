#pragma once

#include "core/providers/provider.h"
#include "core/providers/task_scope.h"

#include <QTimer>

class ProviderContainer;

// When the offline warm-up is tried: once a while after the program starts,
// then at a steady interval. Each try runs only when someone is signed in,
// online, and a run is due (OfflineWarmup::maybeRun). The program's start-up
// makes it, whichever features the program holds; it lives as long as the
// container.
class OfflineWarmupSchedule
{
public:
    struct Timings {
        int firstMs = 120'000;
        int intervalMs = 1'200'000;
    };

    explicit OfflineWarmupSchedule(ProviderContainer& container);
    OfflineWarmupSchedule(ProviderContainer& container, Timings timings);

private:
    // The tries the timers start, held until they end.
    TaskScope calls_;
    QTimer first_;
    QTimer every_;
};

extern const Provider<OfflineWarmupSchedule> offlineWarmupScheduleProvider;
