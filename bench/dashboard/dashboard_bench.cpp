// The dashboard for a year of data: five locations, each with a series of
// 365 points in both charts, and ten rows in every table card.
//   ReadTheAnswer       the answer's bytes read into DashboardData
//   AnswerToFirstPaint  read, every section built and laid out at 1366x768,
//                       and the first paint of what shows
//   ResizeRelayout      the window made narrower or wider: the sections laid
//                       out again and painted
// Each step runs until nothing is left to do, as the window system would
// drive it (posted layouts, the backing store's paint); the counters say how
// many times the body and the charts were painted in a step.
// Run: build/bench/dashboard/dashboard_bench

#include "bench_support/offline_bench.h"
#include "core/session/auth_provider.h"
#include "core/theme/app_theme.h"
#include "features/permissions_profile/providers/user_auth_profile_provider.h"
#include "features/dashboard/repositories/dashboard_repository.h"
#include "features/dashboard/views/dashboard_screen_desktop.h"

#include <QApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QScrollArea>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

QJsonObject yearChart(int points, int locations)
{
    QJsonArray labels, datasets;
    const QDate first(2026, 1, 1);
    for (int i = 0; i < points; ++i)
        labels.append(first.addDays(i).toString(QStringLiteral("d MMM")));
    for (int l = 0; l < locations; ++l) {
        QJsonArray data;
        for (int i = 0; i < points; ++i)
            data.append(100.0 * (l + 1) + (i * 37 % 500) + 0.25);
        datasets.append(QJsonObject{{"label", QStringLiteral("Location %1").arg(l + 1)}, {"data", data}});
    }
    return {{"labels", labels}, {"datasets", datasets}};
}

QByteArray yearAnswer()
{
    QJsonArray alerts, dues, purchaseDues, orders, shipments, locations;
    for (int i = 0; i < 10; ++i) {
        alerts.append(QJsonObject{{"productDisplayName", QStringLiteral("Product %1 - Size M").arg(i)}, {"location", "Main Store"},
                                  {"currentStock", i * 1.5}, {"alertQuantity", 20}, {"unit", "Pc(s)"},
                                  {"variationId", i}, {"locationId", 1}});
        dues.append(QJsonObject{{"transactionId", i}, {"invoiceNo", QStringLiteral("INV-%1").arg(1000 + i)},
                                {"customer", QStringLiteral("Customer %1").arg(i)}, {"dueAmount", 120.5 + i},
                                {"dueDate", "2026-12-14T10:00:00"}});
        purchaseDues.append(QJsonObject{{"transactionId", 100 + i}, {"refNo", QStringLiteral("PO-%1").arg(i)},
                                        {"supplier", QStringLiteral("Supplier %1").arg(i)}, {"dueAmount", 900.0 + i}});
        orders.append(QJsonObject{{"id", i}, {"invoiceNo", QStringLiteral("SO-%1").arg(i)}, {"customerName", "Jamie"},
                                  {"status", "ordered"}, {"transactionDate", "2026-12-14 09:00:00"}});
        shipments.append(QJsonObject{{"id", 50 + i}, {"invoiceNo", QStringLiteral("INV-%1").arg(i)},
                                     {"customerName", "Ana"}, {"shippingStatus", "partially_delivered"}});
    }
    for (int l = 1; l <= 5; ++l)
        locations.append(QJsonObject{{"id", l}, {"name", QStringLiteral("Location %1").arg(l)}});
    const QJsonObject data{
        {"sellsLast30Days", yearChart(365, 5)},
        {"sellsCurrentFy", yearChart(365, 5)},
        {"totals", QJsonObject{{"totalSell", 123456.78}, {"netIncome", 23456.5}, {"invoiceDue", 456.0},
                               {"totalSellReturn", 12.0}, {"totalPurchase", 98765.4}, {"purchaseDue", 321.0},
                               {"totalPurchaseReturn", 1.0}, {"totalExpense", 876.5}}},
        {"stockAlerts", alerts},
        {"purchasePaymentDues", purchaseDues},
        {"salesPaymentDues", dues},
        {"salesOrders", orders},
        {"pendingShipments", shipments},
        {"locations", locations},
        {"currency", QJsonObject{{"currency", "Euro"}, {"code", "EUR"}, {"symbol", "€"}}},
    };
    return QJsonDocument(QJsonObject{{"data", data}}).toJson(QJsonDocument::Compact);
}

DashboardAnswer readAnswer(const QByteArray& bytes)
{
    const QJsonObject body = QJsonDocument::fromJson(bytes).object();
    return DashboardAnswer{DashboardData::fromJson(body.value("data").toObject()), {}};
}

struct Fixture {
    QTemporaryDir dir;
    ProviderContainer container;
    QByteArray bytes = yearAnswer();
    Fixture()
    {
        // The program's style and style sheet, which every widget is polished with.
        AppTheme::apply(*qApp, false);
        offline_bench::prepareContainer(container, dir.filePath(QStringLiteral("bench.sqlite")));
        container.overrideWithBuild(userAuthProfileProvider, [](Ref& ref) {
            auto n = std::make_unique<UserAuthProfileNotifier>(ref.read(userAuthProfileRepositoryProvider));
            n->setData(QJsonObject{{QStringLiteral("roles"), QJsonArray{QStringLiteral("Admin")}}});
            return n;
        });
        container.overrideWithBuild(authProvider, [](Ref&) {
            User user;
            user.username = QStringLiteral("admin");
            return std::make_unique<AuthNotifier>(nullptr, nullptr, AuthState::authenticated(user));
        });
    }
};

// The scroll area the screen shows the body in, with the body of `answer`.
std::unique_ptr<QScrollArea> showBody(Fixture& f, const DashboardAnswer& answer, int width)
{
    auto area = std::make_unique<QScrollArea>();
    area->setWidgetResizable(true);
    area->resize(width, 768);
    // Made on the viewport, as the screen makes it.
    area->setWidget(new DashboardBody(f.container, answer, area->viewport()));
    area->show();
    return area;
}

// Counts the paints of the body and of the charts' views.
class PaintCounter : public QObject
{
public:
    int body = 0;
    int charts = 0;
    QObject* watched = nullptr;

protected:
    bool eventFilter(QObject* object, QEvent* event) override
    {
        if (event->type() == QEvent::Paint) {
            if (object == watched)
                ++body;
            else if (object->objectName() == QLatin1String("salesChartPlot"))
                ++charts;
        }
        return false;
    }
};
PaintCounter& paintCounter()
{
    static PaintCounter counter;
    static const bool installed = (qApp->installEventFilter(&counter), true);
    Q_UNUSED(installed);
    return counter;
}

// What the event loop does after a change until it is idle: the posted
// layouts, then the paint of the window into its backing store.
void paint(QScrollArea& area)
{
    paintCounter().watched = area.widget();
    for (int pass = 0; pass < 3; ++pass) {
        QApplication::sendPostedEvents();
        QApplication::processEvents();
    }
}

void reportPaints(benchmark::State& state)
{
    const double n = double(state.iterations());
    state.counters["bodyPaints"] = n > 0 ? paintCounter().body / n : 0;
    state.counters["chartPaints"] = n > 0 ? paintCounter().charts / n : 0;
    paintCounter().body = paintCounter().charts = 0;
}

void BM_ReadTheAnswer(benchmark::State& state)
{
    const QByteArray bytes = yearAnswer();
    for (auto _ : state)
        benchmark::DoNotOptimize(readAnswer(bytes).data.sellsCurrentFy.datasets.size());
}
BENCHMARK(BM_ReadTheAnswer)->Unit(benchmark::kMillisecond);

void BM_AnswerToFirstPaint(benchmark::State& state)
{
    Fixture f;
    for (auto _ : state) {
        auto area = showBody(f, readAnswer(f.bytes), 1366);
        paint(*area);
        state.PauseTiming();
        area.reset();
        QApplication::processEvents();
        state.ResumeTiming();
    }
    reportPaints(state);
}
BENCHMARK(BM_AnswerToFirstPaint)->Unit(benchmark::kMillisecond);

void BM_ResizeRelayout(benchmark::State& state)
{
    Fixture f;
    auto area = showBody(f, readAnswer(f.bytes), 1366);
    paint(*area);
    bool narrow = false;
    paintCounter().body = paintCounter().charts = 0;
    for (auto _ : state) {
        narrow = !narrow;
        // Across the widths where the dues cards and the stat grid change.
        area->resize(narrow ? 1024 : 1366, 768);
        paint(*area);
    }
    reportPaints(state);
}
BENCHMARK(BM_ResizeRelayout)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return offline_bench::run(argc, argv);
}
