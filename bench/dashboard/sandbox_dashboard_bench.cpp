// The sandbox's dashboard answer with a large catalogue: two sandbox servers
// side by side, the demo catalogue and one filled up to --products (100,000)
// generated products at both locations, each asked for GET /dashboard in
// alternating rounds through the client's own HTTP pipeline. Prints each
// side's median and slowest answer and their ratio; the large catalogue's
// answer is to stay under a second.
// Run: build/bench/dashboard/sandbox_dashboard_bench [--products=N] [--rounds=N]

#include "bench_support/offline_bench.h"
#include "core/http/api_client.h"
#include "core/providers/provider_container.h"
#include "sandbox_server/routes/products.h"
#include "sandbox_server/sandbox_server.h"

#include <QElapsedTimer>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

const QString kSecret = QStringLiteral("dashboard-bench-secret-0123456789abcdef");

struct Side {
    QTemporaryDir dir;
    std::unique_ptr<sandbox::SandboxServer> server;
    ProviderContainer container;
    std::vector<double> ms;

    explicit Side(int products)
    {
        sandbox::SandboxOptions options;
        options.dataDir = dir.filePath(QStringLiteral("sandbox")).toStdString();
        options.clientSecret = kSecret.toStdString();
        server = std::make_unique<sandbox::SandboxServer>(options);
        server->start();
        if (products > 0) {
            QElapsedTimer made;
            made.start();
            sandbox::generateProductCatalogue(server->database(), 1, products, {1, 2});
            std::printf("generated %d products at both locations in %lld ms\n", products, static_cast<long long>(made.elapsed()));
        }
        offline_bench::signInToSandbox(container, QString::fromStdString(server->baseUrl()), kSecret,
                                       dir.filePath(QStringLiteral("client.sqlite")));
    }
    ~Side() { server->stop(); }

    void ask()
    {
        ApiClient& client = container.read(dioProvider);
        QElapsedTimer timer;
        timer.start();
        const ApiResponse answer = offline_bench::wait(client.get(QStringLiteral("/dashboard"), {}));
        ms.push_back(double(timer.nsecsElapsed()) / 1e6);
        if (answer.statusCode != 200) {
            std::fprintf(stderr, "GET /dashboard answered %d\n", answer.statusCode);
            std::exit(1);
        }
    }
};

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

int intArgument(int argc, char** argv, const char* name, int fallback)
{
    const QByteArray prefix = QByteArray("--") + name + '=';
    for (int i = 1; i < argc; ++i)
        if (QByteArray(argv[i]).startsWith(prefix))
            return QByteArray(argv[i]).mid(prefix.size()).toInt();
    return fallback;
}

} // namespace

int main(int argc, char** argv)
{
    offline_bench::HeadlessProgram program(argc, argv);
    const int products = intArgument(argc, argv, "products", 100000);
    const int rounds = intArgument(argc, argv, "rounds", 9);
    Side demo(0);
    Side large(products);
    // The first answer of each warms its caches; the rounds after it count.
    demo.ask();
    large.ask();
    demo.ms.clear();
    large.ms.clear();
    for (int r = 0; r < rounds; ++r) {
        if (r % 2) {
            large.ask();
            demo.ask();
        } else {
            demo.ask();
            large.ask();
        }
    }
    const double d = median(demo.ms);
    const double l = median(large.ms);
    std::printf("GET /dashboard over %d alternating rounds: demo catalogue median %.1f ms (slowest %.1f), %d products "
                "median %.1f ms (slowest %.1f): %.2fx\n",
                rounds, d, *std::max_element(demo.ms.begin(), demo.ms.end()), products, l,
                *std::max_element(large.ms.begin(), large.ms.end()), d > 0 ? l / d : 0.0);
    return l < 1000 ? 0 : 1;
}
