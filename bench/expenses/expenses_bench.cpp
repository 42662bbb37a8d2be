// The expense category tree of 2,000 categories (200 roots with 9
// sub-categories each) read from the table and put on the category screen,
// and the expense dialog opened with its five loads answered locally.
// Run: build/bench/expenses/expenses_bench

#include "bench_support/offline_bench.h"
#include "core/config/config_service.h"
#include "core/connectivity/connectivity_service.h"
#include "core/connectivity/network_status_source.h"
#include "core/database/database_providers.h"
#include "core/http/http_cache_store.h"
#include "core/http/http_cache_store_provider.h"
#include "features/expenses/database/expense_categories_table.h"
#include "features/expenses/providers/expense_form_sources.h"
#include "features/expenses/providers/expense_providers.h"
#include "features/expenses/views/expense_categories.h"
#include "features/expenses/views/add_edit_expense_dialog_desktop.h"
#include "features/expenses/views/expense_form_body_desktop.h"
#include "features/schema/app_schema.h"

#include <QApplication>
#include <QCoroTask>
#include <QEventLoop>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

// Builds one stored expense and a table of categories, then times two things over them: reading
// the tree and turning it into rows on a screen, and opening the edit dialog on that expense. Both
// benchmarks get the same Setup through setup(), before their timed loops, so filling the store is
// not measured. Coroutine results are brought into plain code by await, which runs a local event
// loop while the task is unfinished. The dialog's choices come from overrides in the container,
// which must be in place before a dialog is made.
template <class T>
T await(QCoro::Task<T> task)
{
    QEventLoop loop;
    std::optional<T> out;
    // A QCoro task starts at once and runs up to its first suspension, so run() may have finished
    // before it returns.
    auto run = [&]() -> QCoro::Task<void> {
        out = co_await std::move(task);
        loop.quit();
    };
    QCoro::Task<void> running = run();
    // Only an unfinished task needs the loop. If the result is already there, quit() was called
    // before exec() and had no effect, so exec() would wait with nothing left to end it.
    if (!out)
        loop.exec();
    return std::move(*out);
}

struct Setup {
    // Declared before the container and so destroyed after it: the folder must outlast whatever
    // has the database file in it open.
    QTemporaryDir dir;
    ProviderContainer container;
    qint64 expenseId = 0;

    Setup()
    {
        // No connection: what the screen shows comes from what is stored here.
        offline_bench::prepareContainer(container, dir.filePath(QStringLiteral("bench.sqlite")));
        auto sources = std::make_unique<ExpenseFormSources>();
        // Makes a source of n choices with the ids 1 to n. The count is captured by value because
        // the inner function runs long after list() has returned.
        const auto list = [](int n) {
            return [n](ProviderContainer&) -> QCoro::Task<QList<ExpenseFormChoice>> {
                QList<ExpenseFormChoice> out;
                for (int i = 1; i <= n; ++i)
                    out.append({i, QStringLiteral("Choice %1").arg(i)});
                co_return out;
            };
        };
        sources->users = list(50);
        sources->locations = list(5);
        sources->contacts = list(500);
        sources->paymentMethods = [](ProviderContainer&) -> QCoro::Task<QList<std::pair<QString, QString>>> {
            co_return QList<std::pair<QString, QString>>{{QStringLiteral("cash"), QStringLiteral("Cash")}};
        };
        container.overrideWith(expenseFormSourcesProvider, std::move(sources));

        AppDatabase& db = container.read(localDatabaseProvider);
        db.runBlocking([](Connection& c) {
            // One counter numbers roots and sub-categories alike: group 0 gets id 1 and its items
            // 2 to 10, group 1 gets 11 and its items 12 to 20, up to 2,000.
            qint64 serverId = 0;
            for (int a = 0; a < 200; ++a) {
                ExpenseCategoriesTableCompanion root;
                root.serverId = std::optional<qint64>(++serverId);
                root.name = QStringLiteral("Group %1").arg(a);
                root.needsSync = false;
                expenseCategoriesTable.insert(c, root);
                // Kept before the counter moves on; read later, serverId would name the previous
                // item instead of the root.
                const qint64 parent = serverId;
                for (int b = 0; b < 9; ++b) {
                    ExpenseCategoriesTableCompanion sub;
                    sub.serverId = std::optional<qint64>(++serverId);
                    sub.name = QStringLiteral("Item %1-%2").arg(a).arg(b);
                    sub.parentId = std::optional<qint64>(parent);
                    sub.needsSync = false;
                    expenseCategoriesTable.insert(c, sub);
                }
            }
        });
        // Location 1 and person 1 are ids that the local sources above also hand out, so the
        // dialog can find both among its choices.
        QJsonObject payload{{QStringLiteral("location_id"), 1},
                            {QStringLiteral("transaction_date"), QStringLiteral("2025-04-01 10:00:00")},
                            {QStringLiteral("final_total"), 12.5},
                            {QStringLiteral("expense_for"), 1}};
        expenseId = await(container.read(expenseRepositoryProvider).createExpense(payload)).id;
    }
};

Setup& setup() { return offline_bench::untilExit<Setup>(); }

void BM_CategoryTreeReadAndShown(benchmark::State& state)
{
    Setup& s = setup();
    ExpenseCategoryListScreen screen(s.container, expenseCategoryList());
    screen.resize(1100, 700);
    for (auto _ : state) {
        // The database read is inside the timed loop, so each round pays for the query, the
        // building of the tree, the rows and their display.
        const QList<ExpenseCategory> tree = await(s.container.read(expenseCategoryDaoProvider).getAllCategoriesAsTree());
        const QList<ExpenseCategoryRow> rows = expense_category_list::rowsOf(tree);
        screen.showAllRows(std::vector<ExpenseCategoryRow>(rows.cbegin(), rows.cend()));
        // Handles what showAllRows left in the event queue, so that this work counts in its own
        // round and not in the next.
        QCoreApplication::processEvents();
        benchmark::DoNotOptimize(rows.size());
    }
}
BENCHMARK(BM_CategoryTreeReadAndShown)->Unit(benchmark::kMillisecond);

void BM_ExpenseDialogOpen(benchmark::State& state)
{
    Setup& s = setup();
    for (auto _ : state) {
        // The dialog lives for one round: its construction, its loads and its destruction are all
        // in the measured time.
        AddEditExpenseDialogDesktop dialog(s.container, s.expenseId);
        QEventLoop loop;
        // Sleeps until an event arrives instead of spinning, and does not wait at all if the form
        // is loaded already.
        while (!dialog.form()->isLoaded())
            loop.processEvents(QEventLoop::WaitForMoreEvents);
        benchmark::DoNotOptimize(dialog.form()->amountEdit()->text());
    }
}
BENCHMARK(BM_ExpenseDialogOpen)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return offline_bench::run(argc, argv);
}
