// Process start to the first shown window, headless.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

static void BM_StartupToFirstWindow(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString config = dir.filePath(QStringLiteral("config.json"));
    QFile file(config);
    file.open(QIODevice::WriteOnly);
    file.write(R"({"OAUTH_BASE_URL":"http://127.0.0.1:9","OAUTH_CLIENT_SECRET":"benchsecret"})");
    file.close();

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("MORQUENT_EXIT_AFTER_SHOWN"), QStringLiteral("1"));
    env.insert(QStringLiteral("MORQUENT_CONFIG_FILE"), config);
    env.insert(QStringLiteral("MORQUENT_LOG_CONSOLE"), QStringLiteral("0"));
    env.insert(QStringLiteral("HOME"), dir.path());
    env.insert(QStringLiteral("XDG_DATA_HOME"), dir.filePath(QStringLiteral("data")));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), dir.filePath(QStringLiteral("config")));

    for (auto _ : state) {
        QProcess process;
        process.setProcessEnvironment(env);
        QElapsedTimer timer;
        timer.start();
        process.start(QStringLiteral(POS_CLIENT_BINARY), {});
        bool shown = false;
        while (!shown && process.waitForReadyRead(10000)) {
            while (process.canReadLine())
                if (process.readLine().startsWith("FIRST_WINDOW_SHOWN"))
                    shown = true;
        }
        state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
        process.waitForFinished(10000);
        if (!shown) {
            state.SkipWithError("the client did not show a window");
            break;
        }
    }
}
BENCHMARK(BM_StartupToFirstWindow)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3)->Repetitions(7)->ReportAggregatesOnly(true);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
