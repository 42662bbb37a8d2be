// The server-described reports: a page of 500 rows of 12 HTML cells read,
// stripped and shown in a report table (and the same without the screen),
// and a contact's ledger of 2,000 movements shown.
// Run: build/bench/web_reports/web_reports_bench

#include "../../tests/core/online_resource/fake_resource_server.h"
#include "bench_support/offline_bench.h"
#include "core/widgets/app_data_table.h"
#include "core/widgets/table_prefs.h"
#include "features/web_reports/views/ledger_screen_desktop.h"
#include "features/web_reports/views/web_report_table.h"
#include "features/web_reports/models/web_report_text.h"

#include <QApplication>
#include <QJsonArray>
#include <QTableView>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

// The column description and the row builder both count to this, so the keys c0 to c11 match. As a
// multiple of three it gives each kind of cell four columns.
constexpr int kColumns = 12;

QJsonObject reportTable()
{
    QJsonArray columns;
    for (int c = 0; c < kColumns; ++c)
        columns.append(QJsonObject{{"key", QStringLiteral("c%1").arg(c)}, {"name", QStringLiteral("c%1").arg(c)},
                                   {"title", QStringLiteral("Column %1").arg(c)}});
    return {{"id", "bench"}, {"path", "/reports/bench"}, {"params", QJsonArray{}}, {"columns", columns}};
}

// Both record counts equal the number of rows sent, so the answer describes a report that fits in
// one page.
QByteArray reportPage(int rows)
{
    QJsonArray data;
    for (int r = 0; r < rows; ++r) {
        QJsonObject row;
        // The column number picks the kind of cell: an amount, a link with entities and a line
        // break, or bold text with escaped brackets. Row 2, column 3 holds 6.25, both in the
        // attribute and in the text.
        for (int c = 0; c < kColumns; ++c)
            row.insert(QStringLiteral("c%1").arg(c),
                       c % 3 == 0 ? QStringLiteral("<span class=\"display_currency\" data-orig-value=\"%1.25\">%1.25</span>").arg(r * c)
                       : c % 3 == 1 ? QStringLiteral("<a href=\"/sells/%1\">INV &amp; %1</a><br><small>Main &#x26; Co</small>").arg(r)
                                    : QStringLiteral("<b>Walk-In Customer</b> &lt;%1&gt;").arg(r));
        data.append(row);
    }
    return QJsonDocument(QJsonObject{{"draw", 1}, {"recordsTotal", rows}, {"recordsFiltered", rows}, {"data", data}})
        .toJson(QJsonDocument::Compact);
}

QByteArray ledgerOf(int entries)
{
    QJsonArray ledger;
    double balance = 0;
    for (int i = 0; i < entries; ++i) {
        const bool sale = i % 2 == 0;
        const double amount = 10 + i % 97;
        // A sale adds its amount and a payment takes off half of its own: 10, then 10 - 5.5 = 4.5,
        // then 4.5 + 12 = 16.5. The debit and credit below use the same figures, so each row's
        // balance follows from the last.
        balance += sale ? amount : -amount / 2;
        // Days run from 01 to 28 and then start again, so each date is valid but the entries are
        // not in date order.
        ledger.append(QJsonObject{{"transactionDate", QStringLiteral("2026-03-%1T10:00:00").arg(1 + i % 28, 2, 10, QLatin1Char('0'))},
                                  {"refNo", QStringLiteral("INV-%1").arg(i)},
                                  {"type", sale ? "Sell" : "Payment"},
                                  {"debit", sale ? amount : 0},
                                  {"credit", sale ? 0 : amount / 2},
                                  {"balance", balance}});
    }
    // The balance due is the last entry's running balance, which agrees with a beginning balance
    // of 0.
    return QJsonDocument(QJsonObject{{"data", QJsonObject{{"ledger", ledger}, {"beginningBalance", 0}, {"balanceDue", balance}}}})
        .toJson(QJsonDocument::Compact);
}

// Runs the event loop while `busy`, then once more: the screen drawn.
void settleWhile(const std::function<bool()>& busy)
{
    // The condition must turn false through events handled on this thread, or the loop does not
    // end.
    while (busy())
        QApplication::processEvents();
    QApplication::processEvents();
}

// Read, stripped and summed without a screen: what every shown page costs.
void BM_StripAPageOf500(benchmark::State& state)
{
    // Built once outside the loop, so parsing the body is timed and making it is not.
    const QByteArray body = reportPage(500);
    for (auto _ : state) {
        const QJsonArray rows = QJsonDocument::fromJson(body).object().value("data").toArray();
        qsizetype chars = 0;
        double total = 0;
        for (const QJsonValue& r : rows) {
            const QJsonObject row = r.toObject();
            // Visits 500 x 12 = 6,000 cells in each iteration, running both functions on each; a
            // cell without a value adds 0 to the total.
            for (auto it = row.begin(); it != row.end(); ++it) {
                chars += web_report::stripHtml(it.value()).size();
                total += web_report::origValue(it.value()).value_or(0);
            }
        }
        // Uses the results, so the compiler cannot drop the work that made them.
        benchmark::DoNotOptimize(chars);
        benchmark::DoNotOptimize(total);
    }
}
BENCHMARK(BM_StripAPageOf500)->Unit(benchmark::kMillisecond);

// From the answer to the rows on screen: the request through the client's
// chain, the rows read, the totals of the page, the table drawn.
void BM_ShowAPageOf500(benchmark::State& state)
{
    // Declared before the container, so the directory is removed only after the container is
    // destroyed.
    QTemporaryDir dir;
    ProviderContainer container;
    offline_bench::prepareContainer(container, dir.filePath(QStringLiteral("bench.sqlite")));
    FakeResourceServer* server = nullptr;
    // The call fills in the server pointer, which is null until then, so answers can be set only
    // after it.
    container.overrideWith(dioProvider, fakeResourceClient(server));
    // The answer is in place before the table exists, ready for its first request.
    server->on("GET", "/web-report-data", FakeAnswer{200, reportPage(500)});
    TablePrefs::setPageSize(WebReportTable::kPrefsKey, -1);
    WebReportTable table(container, reportTable(), {}, QStringLiteral("Bench"));
    table.resize(1366, 768);
    table.show();
    // Checking hasLoaded too keeps the wait from ending before the first load has begun.
    const auto settle = [&] { settleWhile([&] { return table.isLoading() || !table.hasLoaded(); }); };
    // The first load is finished here, so the loop times reloads of a table already built and
    // shown.
    settle();
    for (auto _ : state) {
        table.reload();
        settle();
    }
    // Marks the run as failed, so that a time for an empty or partial table does not pass as a
    // result.
    if (table.rows().size() != 500 || table.totalledColumns().isEmpty())
        state.SkipWithError("the page did not show 500 rows with their totals");
}
BENCHMARK(BM_ShowAPageOf500)->Unit(benchmark::kMillisecond);

// A ledger of 2,000 movements from the answer to the grid on screen.
void BM_ShowALedgerOf2000(benchmark::State& state)
{
    QTemporaryDir dir;
    ProviderContainer container;
    offline_bench::prepareContainer(container, dir.filePath(QStringLiteral("bench.sqlite")));
    FakeResourceServer* server = nullptr;
    container.overrideWith(dioProvider, fakeResourceClient(server));
    // The 7 in the path must match the contact id set below, or the screen's request finds no such
    // answer.
    server->on("GET", "/contacts/7/ledger", FakeAnswer{200, ledgerOf(2000)});
    Contact contact;
    contact.id = 7;
    LedgerScreenDesktop screen(container, contact);
    screen.resize(1366, 768);
    screen.show();
    const auto settle = [&] { settleWhile([&] { return screen.stateName() != QLatin1String("data"); }); };
    settle();
    for (auto _ : state) {
        screen.refresh();
        settle();
    }
    // The grid must hold exactly one row for each ledger entry.
    if (screen.grid()->model()->rowCount() != 2000)
        state.SkipWithError("the ledger did not show 2,000 movements");
}
BENCHMARK(BM_ShowALedgerOf2000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return offline_bench::run(argc, argv);
}
