// The users list over 5,000 stored users: one search keystroke re-filtering
// them; and a full download of 5,000 users over 5,000 stored: the pages read
// from the server's JSON and written over the stored copy in one transaction.
// Run: build/bench/users/users_bench

#include "bench_support/offline_bench.h"
#include "core/database/database_providers.h"
#include "core/secrets/secret_providers.h"
#include "core/session/user_rights.h"
#include "features/permissions_profile/providers/profile_user_rights.h"
#include "features/permissions_profile/providers/user_auth_profile_provider.h"
#include "features/users/providers/user_providers.h"
#include "features/users/views/users.h"

#include <QApplication>
#include <QCoroTask>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QJsonArray>
#include <QLineEdit>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

constexpr int kUsers = 5000;

QJsonObject userJson(int id)
{
    return {{"id", id},
            {"userType", "user"},
            {"firstName", QStringLiteral("First%1").arg(id)},
            {"lastName", QStringLiteral("Last%1").arg(id % 97)},
            {"username", QStringLiteral("user.%1").arg(id)},
            {"email", QStringLiteral("user%1@harbour-store.test").arg(id)},
            {"contactNo", QStringLiteral("+1 555 %1").arg(id, 4, 10, QLatin1Char('0'))},
            {"businessId", 1},
            {"status", id % 11 == 0 ? "inactive" : "active"},
            {"roleId", 1 + id % 3},
            {"createdAt", "2024-01-15T09:30:00.000000Z"},
            {"updatedAt", "2024-01-15T09:30:00.000000Z"}};
}

template <class T>
T run(QCoro::Task<T> task)
{
    QEventLoop loop;
    std::optional<T> out;
    std::exception_ptr failure;
    bool done = false;
    // A failure ends the wait and is rethrown: a bench that hangs tells nothing.
    auto driver = [](QCoro::Task<T> t, std::optional<T>* o, std::exception_ptr* f, bool* d, QEventLoop* l) -> QCoro::Task<void> {
        try {
            *o = co_await std::move(t);
        } catch (...) {
            *f = std::current_exception();
        }
        *d = true;
        l->quit();
    }(std::move(task), &out, &failure, &done, &loop);
    if (!done)
        loop.exec();
    if (failure)
        std::rethrow_exception(failure);
    return std::move(*out);
}

struct Page {
    QTemporaryDir dir;
    ProviderContainer container;
    std::unique_ptr<UserListScreen> screen;
    QList<QJsonObject> answers;

    Page()
    {
        offline_bench::prepareContainer(container, dir.filePath(QStringLiteral("bench.sqlite")));
        container.overrideWith(secureStoreBackendProvider, std::unique_ptr<SecureStoreBackend>(std::make_unique<MemorySecureStoreBackend>()));
        // The rights the list reads come from the profile, as the program registers them.
        container.overrideWith(userRightsProvider, std::make_unique<UserRights>(profileUserRights()));
        container.overrideWithBuild(userAuthProfileProvider, [](Ref& ref) {
            auto n = std::make_unique<UserAuthProfileNotifier>(ref.read(userAuthProfileRepositoryProvider));
            n->setData(QJsonObject{{QStringLiteral("roles"), QJsonArray{QStringLiteral("Admin")}}});
            return n;
        });
        for (int id = 1; id <= kUsers; ++id)
            answers.append(userJson(id));
        run(download());
        screen = std::make_unique<UserListScreen>(container, userList());
        screen->resize(1366, 768);
        screen->show();
        while (screen->table()->rows().empty())
            QApplication::processEvents();
    }

    // The server's 50 pages of 100, read as the service reads them, and
    // written over the stored copy as the repository writes them.
    QCoro::Task<int> download()
    {
        QList<UsersTableCompanion> rows;
        rows.reserve(answers.size());
        const QDateTime now = QDateTime::currentDateTime();
        for (const QJsonObject& json : answers)
            rows.append(UserRepository::toCompanion(User::fromJson(json), std::nullopt, now));
        auto work = [](Connection& c, const QList<UsersTableCompanion>& list) {
            return UserDao::replaceDownloadedIn(c, list, UserDao::unsentLocalIdsIn(c), 1);
        };
        co_return co_await container.read(localDatabaseProvider).transaction(work, rows);
    }
};

Page& page() { return offline_bench::untilExit<Page>(); }

// Counts the widgets painted while it is installed.
class PaintCount : public QObject
{
public:
    int painted = 0;
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++painted;
        return false;
    }
};

void BM_SearchKeystroke(benchmark::State& state)
{
    Page& p = page();
    bool flip = false;
    double filterMs = 0;
    PaintCount count;
    qApp->installEventFilter(&count);
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        // One more letter, then one less: each a re-filter of every row.
        p.screen->searchBox()->setText(flip ? QStringLiteral("last4") : QStringLiteral("last42"));
        flip = !flip;
        while (p.screen->isLoading())
            QApplication::processEvents();
        filterMs += double(timer.nsecsElapsed()) / 1e6;
        QApplication::processEvents();
    }
    qApp->removeEventFilter(&count);
    // The rows found and put in the table, apart from the painting that follows.
    const double n = double(std::max<benchmark::IterationCount>(1, state.iterations()));
    state.counters["filter_ms"] = filterMs / n;
    state.counters["paints"] = double(count.painted) / n;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    state.counters["widgets"] = double(p.screen->findChildren<QWidget*>().size());
}
BENCHMARK(BM_SearchKeystroke)->Unit(benchmark::kMillisecond);

void BM_FullDownloadOverFiveThousandStored(benchmark::State& state)
{
    Page& p = page();
    for (auto _ : state)
        benchmark::DoNotOptimize(run(p.download()));
}
BENCHMARK(BM_FullDownloadOverFiveThousandStored)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) { return offline_bench::run(argc, argv); }
