// The category list over 5,000 categories on three levels (50 at the top,
// 10 children each, 9 grandchildren each): the tree turned into rows and put
// on the page, and one search keystroke re-filtering them.
// Run: build/bench/master_data/master_data_bench

#include "bench_support/offline_bench.h"
#include "core/config/config_service.h"
#include "core/connectivity/connectivity_service.h"
#include "core/connectivity/network_status_source.h"
#include "core/database/database_providers.h"
#include "core/http/http_cache_store.h"
#include "core/http/http_cache_store_provider.h"
#include "features/categories/providers/category_providers.h"
#include "features/categories/views/category_list_screen_desktop.h"
#include "features/permissions_profile/providers/user_auth_profile_provider.h"
#include "features/schema/app_schema.h"

#include <QApplication>
#include <QJsonArray>
#include <QLineEdit>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

// Builds a three-level category tree in memory and times a desktop list screen that shows it and
// searches it. The tree is made once in Page, which hands the same list to the screen's provider
// and keeps it for the benchmarks to turn into rows. Both benchmarks work on the one screen that
// page() returns, so each begins by putting the rows it needs on it. Events are processed inside
// the rounds, so that work the screen has put off is counted.
Category category(int id, const QString& name, int parent)
{
    Category c;
    c.id = id;
    c.localId = id;
    c.name = name;
    c.shortCode = QStringLiteral("C%1").arg(id);
    c.parentId = parent;
    return c;
}

// 50 + 50 * 10 + 50 * 10 * 9 = 5,050 categories.
QList<Category> tree()
{
    QList<Category> top;
    // Ids run depth first: group 0 is 1, its first family 2, that family's items 3 to 11, the next
    // family 12. A group takes 1 + 10 + 90 = 101 ids, so group 1 starts at 102.
    int id = 0;
    for (int a = 0; a < 50; ++a) {
        Category t = category(++id, QStringLiteral("Group %1").arg(a), 0);
        for (int b = 0; b < 10; ++b) {
            Category s = category(++id, QStringLiteral("Family %1-%2").arg(a).arg(b), t.id);
            for (int c = 0; c < 9; ++c)
                s.subCategories.append(category(++id, QStringLiteral("Item %1-%2-%3").arg(a).arg(b).arg(c), s.id));
            // The append stores a copy, so the family must have all its items by now; the same
            // holds for the group below.
            t.subCategories.append(s);
        }
        top.append(t);
    }
    return top;
}

struct Page {
    QTemporaryDir dir;
    ProviderContainer container;
    // Declared after the container it was built with, so it is destroyed before it.
    std::unique_ptr<CategoryListScreenDesktop> screen;
    QList<Category> categories = tree();

    Page()
    {
        // No connection: what the screen shows comes from what is stored here.
        offline_bench::prepareContainer(container, dir.filePath(QStringLiteral("bench.sqlite")));
        // A copy of its own for the provider's function, which then needs no pointer to the Page.
        const QList<Category> rows = categories;
        container.overrideWith(productCategoryListProvider, std::make_unique<CategoryListNotifier>([rows]() -> QCoro::Task<QList<Category>> {
                                   co_return rows;
                               }));
        // Like the category list, the administrator's profile is set before the screen is built
        // from this container.
        container.overrideWithBuild(userAuthProfileProvider, [](Ref& ref) {
            auto n = std::make_unique<UserAuthProfileNotifier>(ref.read(userAuthProfileRepositoryProvider));
            n->setData(QJsonObject{{QStringLiteral("roles"), QJsonArray{QStringLiteral("Admin")}}});
            return n;
        });
        screen = std::make_unique<CategoryListScreenDesktop>(container);
        screen->resize(1366, 768);
        screen->show();
        QApplication::processEvents();
    }
};

Page& page() { return offline_bench::untilExit<Page>(); }

void BM_ShowFiveThousandCategories(benchmark::State& state)
{
    Page& p = page();
    for (auto _ : state) {
        // rowsOf is called in the loop, so flattening the tree is part of the time.
        p.screen->showAllRows(CategoryListScreenDesktop::rowsOf(p.categories));
        QApplication::processEvents();
    }
}
BENCHMARK(BM_ShowFiveThousandCategories)->Unit(benchmark::kMillisecond);

void BM_SearchKeystroke(benchmark::State& state)
{
    Page& p = page();
    // Puts the full list in place, whether or not the other benchmark has run before.
    p.screen->showAllRows(CategoryListScreenDesktop::rowsOf(p.categories));
    // The text must change in every round, since a line edit given the text it already has signals
    // no change. "Item 4-" occurs in the names of 90 items, those of group 4; "Item 4" occurs in
    // 990, as groups 40 to 49 join in.
    bool flip = false;
    for (auto _ : state) {
        // One more letter, then one less: each a re-filter of every row.
        p.screen->searchBox()->setText(flip ? QStringLiteral("Item 4") : QStringLiteral("Item 4-"));
        flip = !flip;
        // The round lasts until the screen has finished filtering, also when that does not happen
        // inside setText.
        while (p.screen->isLoading())
            QApplication::processEvents();
        QApplication::processEvents();
    }
}
BENCHMARK(BM_SearchKeystroke)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return offline_bench::run(argc, argv);
}
