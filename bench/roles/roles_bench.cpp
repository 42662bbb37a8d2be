// The role form over a catalogue of 600 permissions, 50 of them the grants of
// 50 stored business locations, opened from the catalogue stored here; and
// one search keystroke in a role list of 1,000 roles.
// Run: build/bench/roles/roles_bench

#include "bench_support/offline_bench.h"
#include "core/config/config_service.h"
#include "core/connectivity/connectivity_service.h"
#include "core/connectivity/network_status_source.h"
#include "core/database/connection.h"
#include "core/database/database_providers.h"
#include "core/http/http_cache_store.h"
#include "core/http/http_cache_store_provider.h"
#include "core/logging/logging_service.h"
#include "features/business_locations/database/business_locations_table.h"
#include "features/permissions_profile/providers/user_auth_profile_provider.h"
#include "features/roles/database/permissions_table.h"
#include "features/roles/database/roles_table.h"
#include "features/roles/providers/role_providers.h"
#include "features/roles/views/role_form_screen_desktop.h"
#include "features/roles/views/roles.h"
#include "features/schema/app_schema.h"

#include <QApplication>
#include <QJsonArray>
#include <QLineEdit>
#include <QListWidget>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

// Measures opening the role form and filtering the role list, both against rows stored in a local
// database. The Bench constructor prepares a container, fixes the signed-in user's profile and
// inserts locations, permissions and roles before any screen is created. Both benchmarks then
// create real widgets and pump the event loop until the data is visible. The form benchmark drops
// the provider results between openings so that each one loads anew, while the list benchmark
// keeps one screen open and changes its search text.
constexpr int kLocations = 50;
constexpr int kPermissions = 600;
constexpr int kRoles = 1000;

// The folder is declared before the container, so it is destroyed after it and the database file
// keeps its place for as long as the container lives.
struct Bench {
    QTemporaryDir dir;
    ProviderContainer container;

    Bench()
    {
        // No connection: what the screen shows comes from what is stored here.
        offline_bench::prepareContainer(container, dir.filePath(QStringLiteral("bench.sqlite")));
        // The profile is set on the notifier directly, with the role "Admin", so the screens find
        // a signed-in user without asking a server.
        container.overrideWithBuild(userAuthProfileProvider, [](Ref& ref) {
            auto n = std::make_unique<UserAuthProfileNotifier>(ref.read(userAuthProfileRepositoryProvider));
            n->setData(QJsonObject{{QStringLiteral("roles"), QJsonArray{QStringLiteral("Admin")}}});
            return n;
        });
        container.read(localDatabaseProvider).runBlocking([](Connection& c) {
            for (int i = 1; i <= kLocations; ++i) {
                BusinessLocationsTableCompanion place;
                place.id = i;
                place.name = std::optional<QString>(QStringLiteral("Branch %1").arg(i));
                businessLocationsTable.insert(c, place);
            }
            for (int i = 1; i <= kPermissions; ++i) {
                PermissionsTableCompanion p;
                p.id = i;
                // The first 50 names are numbered like the locations stored above, so "location.7"
                // belongs to "Branch 7". The other 550 are grouped by tens: 51 becomes
                // module_5.action_1 and 600 becomes module_60.action_0. kLocations drives both
                // loops, which keeps grants and branches matched.
                p.name = i <= kLocations ? QStringLiteral("location.%1").arg(i)
                                         : QStringLiteral("module_%1.action_%2").arg(i / 10).arg(i % 10);
                p.guardName = std::optional<QString>(QStringLiteral("web"));
                permissionsTable.insert(c, p);
            }
            for (int i = 1; i <= kRoles; ++i) {
                // Every role gets its own name and a matching display text; the last argument is
                // true for each seventh role, 142 of the 1,000.
                RolesTableCompanion r = RolesTableCompanion::insert(QStringLiteral("Role %1#1").arg(i), QStringLiteral("Role %1").arg(i),
                                                                    false, i % 7 == 0);
                // With a server id and no pending sync, the rows look like roles already known to
                // the server.
                r.serverId = std::optional<qint64>(i);
                r.needsSync = false;
                rolesTable.insert(c, r);
            }
        });
    }
};

Bench& bench() { return offline_bench::untilExit<Bench>(); }

void BM_OpenRoleFormWith600Permissions(benchmark::State& state)
{
    Bench& b = bench();
    for (auto _ : state) {
        {
            // Constructed inside the timed part, so building the widgets counts as part of opening
            // the form.
            RoleFormScreenDesktop form(b.container, std::nullopt);
            form.resize(900, 700);
            form.show();
            // Both conditions are needed: the form may be showing before its list holds all 600
            // entries. Each pass handles events for at most 5 ms before the conditions are looked
            // at again.
            while (form.stateName() != QStringLiteral("form") || form.permissionList()->count() < kPermissions)
                QApplication::processEvents(QEventLoop::AllEvents, 5);
            QApplication::processEvents();
            // Stops the clock while the form still exists, so its destruction at the closing brace
            // is not measured.
            state.PauseTiming();
        }
        // Each opening reads the catalogue again, as a new dialog does.
        b.container.invalidate(roleFormDataProvider(std::nullopt));
        b.container.invalidate(businessLocationsForRolesProvider);
        // Handles whatever the invalidation has queued while the clock is stopped, so it does not
        // spill into the next opening.
        QApplication::processEvents();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_OpenRoleFormWith600Permissions)->Unit(benchmark::kMillisecond);

void BM_RoleListSearchKeystroke(benchmark::State& state)
{
    Bench& b = bench();
    RoleListScreen screen(b.container, roleList());
    screen.resize(1366, 768);
    screen.show();
    // The table has to hold rows before the loop starts, or the first keystroke would include the
    // initial load.
    while (screen.stateName() != QStringLiteral("table") || screen.table()->rows().empty())
        QApplication::processEvents(QEventLoop::AllEvents, 5);
    // Alternates the two texts so that every setText() is a real change; QLineEdit sends no change
    // signal when given the text it already holds.
    bool flip = false;
    for (auto _ : state) {
        // One more letter, then one less: each a re-filter of every role.
        screen.searchBox()->setText(flip ? QStringLiteral("role 4") : QStringLiteral("role 42"));
        flip = !flip;
        // Filtering may finish over several passes of the event loop, so the iteration lasts until
        // loading ends; the pass after it handles the updates that follow.
        while (screen.isLoading())
            QApplication::processEvents();
        QApplication::processEvents();
    }
}
BENCHMARK(BM_RoleListSearchKeystroke)->Unit(benchmark::kMillisecond);

} // namespace

// The benchmarks have already been registered by their macros when main() starts, so only the
// shared runner is left to call.
int main(int argc, char** argv)
{
    return offline_bench::run(argc, argv);
}
