/*
 * Tries the offline warm-up from two timers that start together when the object is made. With the
 * default timings the single-shot one fires after 2 minutes, the repeating one after 20, 40 and so
 * on.
 */
#include "core/http/offline_warmup_schedule.h"

#include "core/http/offline_warmup.h"
#include "core/providers/provider_container.h"

OfflineWarmupSchedule::OfflineWarmupSchedule(ProviderContainer& container) : OfflineWarmupSchedule(container, Timings{}) {}

OfflineWarmupSchedule::OfflineWarmupSchedule(ProviderContainer& container, Timings timings)
{
    ProviderContainer* c = &container;
    first_.setSingleShot(true);
    // The timers, declared after calls_, are destroyed before it, so no try starts while it ends.
    QObject::connect(&first_, &QTimer::timeout, &first_, [this, c] { calls_.start(OfflineWarmup::maybeRun(*c)); });
    QObject::connect(&every_, &QTimer::timeout, &every_, [this, c] { calls_.start(OfflineWarmup::maybeRun(*c)); });
    first_.start(timings.firstMs);
    every_.start(timings.intervalMs);
}

const Provider<OfflineWarmupSchedule> offlineWarmupScheduleProvider{
    QStringLiteral("offlineWarmupSchedule"),
    [](Ref& ref) { return std::make_unique<OfflineWarmupSchedule>(ref.container()); }};
