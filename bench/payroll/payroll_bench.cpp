// The payroll group form at its largest: 200 employees with five lines each
// (three allowances, two deductions). A keystroke in one card's box reads
// that card, recalculates its net due and repaints it; Save builds the whole
// request body.
// Run: build/bench/payroll/payroll_bench

#include "bench_support/offline_bench.h"
#include "core/providers/provider_container.h"
#include "modules/essentials/payroll/views/payroll_form_screen.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QScrollArea>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

constexpr int kEmployees = 200;

PayrollFormSources standIns()
{
    PayrollFormSources s;
    s.money = []() -> QCoro::Task<MoneyFormat> { co_return MoneyFormat{QStringLiteral("$ "), 2, QLocale(QLocale::English)}; };
    s.locations = []() -> QCoro::Task<std::vector<std::pair<int, QString>>> {
        co_return std::vector<std::pair<int, QString>>{{1, QStringLiteral("Main Store")}};
    };
    // Empty for any location, because LargeForm adds its employees itself.
    s.employees = [](int) -> QCoro::Task<QList<User>> { co_return QList<User>{}; };
    s.catalogue = []() -> QCoro::Task<QList<AllowanceDeduction>> { co_return QList<AllowanceDeduction>{}; };
    // Accepts a body and drops it, so nothing is sent or kept.
    s.store = [](QJsonObject) -> QCoro::Task<void> { co_return; };
    return s;
}

struct LargeForm {
    QTemporaryDir dir;
    ProviderContainer container;
    // Declared last, so the form is gone before the container it uses.
    std::unique_ptr<PayrollFormScreen> form;

    LargeForm()
    {
        offline_bench::prepareContainer(container, dir.filePath(QStringLiteral("bench.sqlite")));
        form = std::make_unique<PayrollFormScreen>(container, standIns());
        form->resize(1366, 768);
        form->show();
        QElapsedTimer wait;
        wait.start();
        // Waits for the sources to be read, in slices of up to 20 ms and for at most 10 seconds,
        // before the location is chosen.
        while (!form->isReady() && wait.elapsed() < 10000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        form->setLocation(1);
        for (int i = 1; i <= kEmployees; ++i) {
            User u;
            u.id = i;
            u.firstName = QStringLiteral("Employee");
            u.lastName = QString::number(i);
            form->addEmployeeRow(u);
            // The card of the employee just added is the last one.
            EmployeePayrollCard* c = form->cards().back();
            // Rates run from 40 to 99 and repeat every 60 employees: number 1 gets 41, number 60
            // gets 40.
            c->rateBox()->setText(QString::number(40 + i % 60));
            // Has the card read the typed rate now, before its lines are added.
            c->flush();
            // Fixed and percent lines are mixed among both allowances and deductions, so a
            // recalculation meets each kind on each side.
            c->addLine(payroll::kAllowance, payroll::lineOf(QStringLiteral("Transport"), payroll::kFixed, 120));
            c->addLine(payroll::kAllowance, payroll::lineOf(QStringLiteral("Night shift"), payroll::kPercent, 5));
            c->addLine(payroll::kAllowance, payroll::lineOf(QStringLiteral("Meal"), payroll::kFixed, 60));
            c->addLine(payroll::kDeduction, payroll::lineOf(QStringLiteral("Pension"), payroll::kPercent, 3));
            c->addLine(payroll::kDeduction, payroll::lineOf(QStringLiteral("Uniform"), payroll::kFixed, 25));
        }
        QCoreApplication::processEvents();
    }
};

LargeForm& largeForm() { return offline_bench::untilExit<LargeForm>(); }

void BM_KeystrokeRecalculatesAndRepaintsOneCard(benchmark::State& state)
{
    LargeForm& f = largeForm();
    // Index 100, the card of employee 101: far enough down the list that it must be scrolled to.
    EmployeePayrollCard* card = f.form->cards()[kEmployees / 2];
    card->setExpanded(true);
    // On screen, so that the repaint draws it.
    f.form->activateWindow();
    QElapsedTimer settle;
    settle.start();
    // Expanding the card can still move the layout, so the scrolling is repeated on each pass
    // until some part of the card is visible, for at most 3 seconds.
    while (card->visibleRegion().isEmpty() && settle.elapsed() < 3000) {
        if (auto* scroll = f.form->findChild<QScrollArea*>())
            scroll->ensureWidgetVisible(card, 0, 0);
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    // A card out of sight would have nothing to draw, and the time would leave out the painting.
    if (card->visibleRegion().isEmpty()) {
        state.SkipWithError("the card is not on screen");
        return;
    }
    // Gives the values 21 to 29, then 20, and so on: two rounds in a row never set the same text.
    int n = 0;
    for (auto _ : state) {
        // One keystroke: the box changes, its card is read and drawn again.
        card->durationBox()->setText(QString::number(20 + (++n % 10)));
        card->flush();
        // repaint() draws at once; update() would only ask for a paint that the event loop does
        // later, and no events are processed in this loop.
        card->repaint();
    }
    if (card->netDueBox()->text().isEmpty())
        state.SkipWithError("no net due");
}
BENCHMARK(BM_KeystrokeRecalculatesAndRepaintsOneCard)->Unit(benchmark::kMillisecond);

void BM_SaveBodyOf200Employees(benchmark::State& state)
{
    LargeForm& f = largeForm();
    f.form->nameBox()->setText(QStringLiteral("Main Store May"));
    for (auto _ : state) {
        const QJsonObject body = f.form->body();
        benchmark::DoNotOptimize(body);
        if (body.value(QStringLiteral("payrolls")).toArray().size() != kEmployees) {
            state.SkipWithError("rows missing from the body");
            // The library requires the loop to be left after SkipWithError.
            break;
        }
    }
}
BENCHMARK(BM_SaveBodyOf200Employees)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return offline_bench::run(argc, argv);
}
