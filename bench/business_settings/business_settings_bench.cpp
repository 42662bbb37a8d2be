// One search keystroke in a server-defined form of 300 fields (opened from
// its stored copy), and the native settings screen shown with its loaded
// record.
// Run: build/bench/business_settings/business_settings_bench

#include "bench_support/offline_bench.h"
#include "core/connectivity/connectivity_service.h"
#include "core/providers/provider_container.h"
#include "core/secrets/secret_providers.h"
#include "features/business_settings/providers/business_settings_providers.h"
#include "features/business_settings/repositories/web_form_store.h"
#include "features/business_settings/views/business_settings_screen_desktop.h"
#include "features/business_settings/views/web_form_screen.h"
#include "features/permissions_profile/providers/user_auth_profile_provider.h"

#include <QApplication>
#include <QCoroTask>
#include <QJsonArray>
#include <QLineEdit>
#include <QTabWidget>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

// Spread evenly over ten tabs by integer division, 30 to a tab, so keep it a multiple of 10 or the
// remainder is dropped.
constexpr int kFields = 300;

QJsonObject bigForm()
{
    QJsonArray tabs;
    for (int t = 0; t < 10; ++t) {
        // Each tab opens with a heading, which has no name and is not counted among the fields: 31
        // items a tab, 30 of them fields.
        QJsonArray items{QJsonObject{{"kind", "heading"}, {"label", QString("Section %1").arg(t)}}};
        for (int i = 0; i < kFields / 10; ++i) {
            // Field numbers run on across the tabs, so names stay unique. Tab 3, i = 4 gives n =
            // 94: type 94 % 6 = 4 (password), width 6 because 94 % 3 is 1, and "Help for option 9"
            // from 94 % 17.
            const int n = t * (kFields / 10) + i;
            const char* types[] = {"text", "checkbox", "select", "textarea", "password", "radio"};
            QJsonObject item{{"type", types[n % 6]}, {"name", QString("field_%1").arg(n)},
                             {"label", QString("Setting number %1").arg(n)}, {"col", n % 3 == 0 ? 12 : 6},
                             {"help", QString("Help for option %1").arg(n % 17)}, {"value", QString("v%1").arg(n)}};
            // Index 2 of the types is "select", which gets two choices to offer.
            if (n % 6 == 2)
                item.insert("options", QJsonArray{QJsonObject{{"value", "a"}, {"label", "Alpha"}},
                                                  QJsonObject{{"value", "b"}, {"label", "Beta"}}});
            items.append(item);
        }
        tabs.append(QJsonObject{{"title", QString("Tab %1").arg(t)}, {"items", items}});
    }
    return {{"tabs", tabs}};
}

QJsonObject settingsData()
{
    QJsonObject s{{"id", 1}, {"name", "Bench Store"}, {"currencyId", 1}, {"defaultProfitPercent", 25}, {"timeZone", "UTC"},
                  {"fyStartMonth", 1}, {"accountingMethod", "fifo"}, {"sellPriceTax", "includes"}, {"enableProductExpiry", true},
                  {"stopSellingBefore", 0}, {"enableTooltip", true}, {"purchaseInDiffCurrency", false}, {"pExchangeRate", 1},
                  {"transactionEditDays", 30}, {"stockExpiryAlertDays", 30}, {"currencySymbolPlacement", "before"},
                  {"dateFormat", "d-m-Y"}, {"timeFormat", 24}, {"currencyPrecision", 2}, {"quantityPrecision", 2},
                  {"enableRp", true}, {"amountForUnitRp", 1}, {"minOrderTotalForRp", 1}, {"redeemAmountPerUnitRp", 1},
                  {"minOrderTotalForRedeem", 1}, {"isActive", true},
                  {"currency", QJsonObject{{"id", 1}, {"country", "X"}, {"currency", "Euro"}, {"code", "EUR"}, {"symbol", "€"},
                                           {"thousandSeparator", "."}, {"decimalSeparator", ","}}}};
    // insert() would replace a key that already exists; none of these is in the literal above.
    for (const char* k : {"enableBrand", "enableCategory", "enableSubCategory", "enablePriceTax", "enablePurchaseStatus",
                          "enableLotNumber", "enableSubUnits", "enableRacks", "enableRow", "enablePosition",
                          "enableEditingProductFromPurchase", "itemAdditionMethod", "enableInlineTax"})
        s.insert(k, false);
    QJsonArray units;
    // Ids start at 1, so the list runs from "Unit 1" to "Unit 50".
    for (int i = 1; i <= 50; ++i)
        units.append(QJsonObject{{"id", i}, {"businessId", 1}, {"actualName", QString("Unit %1").arg(i)}, {"shortName", "u"},
                                 {"allowDecimal", false}, {"createdBy", 1}});
    s.insert("units", units);
    QJsonArray zones;
    for (int i = 0; i < 400; ++i)
        zones.append(QString("Zone/City_%1").arg(i));
    return {{"settings", s},
            {"options", QJsonObject{{"timezones", zones}, {"allowSuperadminEmailSettings", false},
                                    {"accountingMethods", QJsonObject{{"fifo", "FIFO"}, {"lifo", "LIFO"}}}}}};
}

// The folder is declared before the container, so the container and the database it holds are
// destroyed before the folder is removed.
struct Bench {
    QTemporaryDir dir;
    ProviderContainer container;

    Bench()
    {
        offline_bench::prepareContainer(container, dir.filePath(QStringLiteral("bench.sqlite")));
        container.overrideWith(secureStoreBackendProvider, std::unique_ptr<SecureStoreBackend>(new MemorySecureStoreBackend));
        // The profile is set directly with the Admin role, so the builder itself does not load one
        // from the repository.
        container.overrideWithBuild(userAuthProfileProvider, [](Ref& ref) {
            auto n = std::make_unique<UserAuthProfileNotifier>(ref.read(userAuthProfileRepositoryProvider));
            n->setData(QJsonObject{{QStringLiteral("roles"), QJsonArray{QStringLiteral("Admin")}}});
            return n;
        });
        const BusinessSettingsResponseData data = BusinessSettingsResponseData::fromJson(settingsData());
        // The data is captured by value because the builder may run after this constructor has
        // returned and its locals are gone.
        container.overrideWithBuild(businessSettingsInitialDataProvider,
                                    [data](Ref&) { return std::make_unique<BusinessSettingsInitialDataNotifier>(data); });
        bool stored = false;
        // The lambda captures nothing and takes pointers as parameters, which are copied into the
        // coroutine's frame. Captures would live in the temporary closure, which is gone once this
        // statement ends, while the task may still be suspended.
        [](Bench* b, bool* done) -> QCoro::Task<void> {
            co_await b->container.read(webFormStoreProvider).storeDefinition(QStringLiteral("business-settings"), bigForm());
            *done = true;
        }(this, &stored);
        // The form must be stored before a screen opens it. Events are processed meanwhile so that
        // a suspended task can resume, and staying here keeps the flag it writes to alive.
        while (!stored)
            QApplication::processEvents(QEventLoop::AllEvents, 5);
    }
};

// One fixture serves both benchmarks, so a change one makes to the container is seen by the other.
// The first call must come after the QApplication exists.
Bench& bench() { return offline_bench::untilExit<Bench>(); }

void BM_WebFormSearchKeystroke300Fields(benchmark::State& state)
{
    Bench& b = bench();
    WebFormScreen screen(b.container, QStringLiteral("business-settings"), QStringLiteral("Business Settings"), nullptr);
    screen.resize(1366, 768);
    screen.show();
    // Opening the form is not timed: the loop waits for the form state, and one more pass handles
    // the events still queued.
    while (screen.stateName() != QStringLiteral("form"))
        QApplication::processEvents(QEventLoop::AllEvents, 5);
    QApplication::processEvents();
    // The two texts match the help lines very differently. "option 12" occurs in 17 of the 300,
    // while "option 1" also occurs in options 10 to 16 and so in 138. Alternating them swings
    // between a narrow and a wide result.
    bool flip = false;
    for (auto _ : state) {
        // One more letter, then one less: each a new filter of every field.
        screen.searchBox()->setText(flip ? QStringLiteral("option 1") : QStringLiteral("option 12"));
        flip = !flip;
        QApplication::processEvents();
    }
}
BENCHMARK(BM_WebFormSearchKeystroke300Fields)->Unit(benchmark::kMillisecond);

void BM_NativeSettingsScreenShown(benchmark::State& state)
{
    Bench& b = bench();
    // Switches the shared container to online, and it stays so after this benchmark ends.
    b.container.read(connectivityStateProvider).set(ConnectivityState::data(ConnectivityResult::ethernet));
    for (auto _ : state) {
        {
            // Construction, showing and the wait for the tabs are all timed, so loading the
            // prepared record into the widgets is part of the result.
            BusinessSettingsScreenDesktop screen(b.container);
            screen.resize(1366, 768);
            screen.show();
            while (screen.stateName() != QStringLiteral("tabs"))
                QApplication::processEvents(QEventLoop::AllEvents, 5);
            QApplication::processEvents();
            // The last statement of the block, so the screen's destructor runs with the clock
            // stopped.
            state.PauseTiming();
        }
        // Clears events left over from the closed screen, so that they are not charged to the next
        // one.
        QApplication::processEvents();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_NativeSettingsScreenShown)->Unit(benchmark::kMillisecond);

} // namespace

// The BENCHMARK macros register both functions before main starts, so run() needs no list of them.
int main(int argc, char** argv) { return offline_bench::run(argc, argv); }
