// From exec to the first window mapped on a real X display, for the client
// and for the smallest Qt Widgets program, the programs taking turns so that
// each meets the same load. The X server is the one in $DISPLAY, else an
// Xvfb started here. Each program keeps its own home across runs (the
// first, unmeasured run creates the client's files), so the figures are of a
// warm start.
// For the client it also times the exec to its sign-in screen shown (the
// screen's first-show line in the client's log), which the first window
// comes before.
// Run: build/bench/startup/startup_bench [--rounds=N] [--client=PATH]...
// Several --client options compare several builds of the client (a
// baseline and a change, say) in the same run.

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <xcb/xcb.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <memory>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

double nowMs()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
}

struct Program {
    QString label;
    QString path;
    std::unique_ptr<QTemporaryDir> home;
    std::vector<double> samples;
    bool client = false;
    std::vector<double> signInSamples;
};

// The client's log, where its sign-in screen writes a line once it shows.
QString logPathOf(const Program& p)
{
    return p.home->filePath(QStringLiteral("data/Morquent/MorquentPOS/app_log.txt"));
}

qint64 sizeOf(const QString& path)
{
    return QFileInfo(path).size();
}

// Waits until the log grows by the sign-in screen's line after `offset`; the
// ms from `start`, negative when it never came.
double waitForSignInLine(const QString& log, qint64 offset, double start)
{
    static const QByteArray line("[LoginScreenDesktop] Initial Auth Check");
    while (nowMs() - start < 30000) {
        QFile f(log);
        if (f.open(QIODevice::ReadOnly) && f.size() > offset) {
            f.seek(offset);
            if (f.readAll().contains(line))
                return nowMs() - start;
        }
        usleep(3000);
    }
    return -1;
}

// The environment of one program: its own home and, for the client, a
// configuration that points at no server.
std::vector<std::string> environmentFor(const Program& p, const QString& display)
{
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        const QByteArray entry(*e);
        if (entry.startsWith("QT_QPA_PLATFORM=") || entry.startsWith("DISPLAY=") || entry.startsWith("HOME=")
            || entry.startsWith("XDG_"))
            continue;
        env.emplace_back(*e);
    }
    const QString home = p.home->path();
    env.push_back("QT_QPA_PLATFORM=xcb");
    env.push_back("DISPLAY=" + display.toStdString());
    env.push_back("HOME=" + home.toStdString());
    env.push_back("XDG_DATA_HOME=" + (home + QStringLiteral("/data")).toStdString());
    env.push_back("XDG_CONFIG_HOME=" + (home + QStringLiteral("/config")).toStdString());
    env.push_back("XDG_CACHE_HOME=" + (home + QStringLiteral("/cache")).toStdString());
    env.push_back("XDG_RUNTIME_DIR=" + (home + QStringLiteral("/run")).toStdString());
    env.push_back("MORQUENT_CONFIG_FILE=" + (home + QStringLiteral("/config.json")).toStdString());
    env.push_back("MORQUENT_LOG_CONSOLE=0");
    return env;
}

// Starts the program and waits for a top-level window of it to be mapped;
// the time from the exec to that, in ms (negative on failure). The program
// is ended afterwards. For the client, `signIn` gets the time to its sign-in
// screen shown.
double startToMapped(xcb_connection_t* x, xcb_window_t root, Program& p, const QString& display,
                     double* signIn = nullptr)
{
    const qint64 logOffset = p.client ? sizeOf(logPathOf(p)) : 0;
    std::vector<std::string> env = environmentFor(p, display);
    std::vector<char*> envp;
    for (std::string& e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    std::string path = p.path.toStdString();
    char* argv[] = {path.data(), nullptr};

    // Events from before this start are not this start's.
    xcb_flush(x);
    while (xcb_generic_event_t* e = xcb_poll_for_event(x))
        std::free(e);

    // The program's own output is not the benchmark's.
    posix_spawn_file_actions_t quiet;
    posix_spawn_file_actions_init(&quiet);
    posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&quiet, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const double start = nowMs();
    const int spawned = posix_spawn(&pid, path.c_str(), &quiet, nullptr, argv, envp.data());
    posix_spawn_file_actions_destroy(&quiet);
    if (spawned != 0)
        return -1;
    double mapped = -1;
    const int fd = xcb_get_file_descriptor(x);
    while (mapped < 0 && nowMs() - start < 30000) {
        while (xcb_generic_event_t* e = xcb_poll_for_event(x)) {
            if ((e->response_type & 0x7f) == XCB_MAP_NOTIFY) {
                const auto* map = reinterpret_cast<xcb_map_notify_event_t*>(e);
                if (map->event == root && !map->override_redirect && mapped < 0)
                    mapped = nowMs() - start;
            }
            std::free(e);
        }
        if (mapped >= 0 || xcb_connection_has_error(x))
            break;
        pollfd pfd{fd, POLLIN, 0};
        poll(&pfd, 1, 100);
    }
    if (signIn && mapped >= 0)
        *signIn = waitForSignInLine(logPathOf(p), logOffset, start);
    kill(pid, SIGTERM);
    int status = 0;
    for (int i = 0; i < 100 && waitpid(pid, &status, WNOHANG) == 0; ++i)
        usleep(50000);
    if (waitpid(pid, &status, WNOHANG) == 0) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
    }
    return mapped;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : v[v.size() / 2];
}

double percentile(std::vector<double> v, double q)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : v[std::min(v.size() - 1, size_t(double(v.size()) * q))];
}

QString readLoad()
{
    QFile f(QStringLiteral("/proc/loadavg"));
    return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll()).section(QLatin1Char(' '), 0, 2) : QString();
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    int rounds = 15;
    QStringList clients;
    for (const QString& a : QCoreApplication::arguments().mid(1)) {
        if (a.startsWith(QLatin1String("--rounds=")))
            rounds = a.mid(9).toInt();
        else if (a.startsWith(QLatin1String("--client=")))
            clients.append(a.mid(9));
    }
    if (clients.isEmpty())
        clients.append(QStringLiteral(POS_CLIENT_BINARY));

    // The X server: the one given, else our own Xvfb.
    QString display = qEnvironmentVariable("DISPLAY");
    QProcess xvfb;
    if (display.isEmpty()) {
        xvfb.start(QStringLiteral("Xvfb"), {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                                            QStringLiteral("0"), QStringLiteral("1600x1000x24"), QStringLiteral("-nolisten"),
                                            QStringLiteral("tcp")});
        if (!xvfb.waitForStarted(10000) || !xvfb.waitForReadyRead(10000)) {
            std::fprintf(stderr, "no $DISPLAY and Xvfb could not be started\n");
            return 1;
        }
        display = QLatin1Char(':') + QString::fromLatin1(xvfb.readLine()).trimmed();
    }
    xcb_connection_t* x = xcb_connect(display.toLocal8Bit().constData(), nullptr);
    if (xcb_connection_has_error(x)) {
        std::fprintf(stderr, "cannot connect to the X display %s\n", qPrintable(display));
        return 1;
    }
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(x)).data->root;
    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(x, root, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(x);

    std::vector<Program> programs;
    programs.push_back({QStringLiteral("smallest Qt Widgets program"), QStringLiteral(POS_MINIMAL_BINARY),
                        std::make_unique<QTemporaryDir>(), {}, false, {}});
    for (const QString& c : clients) {
        Program p{c == QLatin1String(POS_CLIENT_BINARY) ? QStringLiteral("client") : c, c,
                  std::make_unique<QTemporaryDir>(), {}, true, {}};
        QFile config(p.home->filePath(QStringLiteral("config.json")));
        config.open(QIODevice::WriteOnly);
        config.write(R"({"OAUTH_BASE_URL":"http://127.0.0.1:9","OAUTH_CLIENT_SECRET":"benchsecret"})");
        config.close();
        programs.push_back(std::move(p));
    }

    const QString loadBefore = readLoad();
    // One unmeasured start each: files created, caches warm.
    for (Program& p : programs)
        if (startToMapped(x, root, p, display) < 0) {
            std::fprintf(stderr, "%s never mapped a window\n", qPrintable(p.path));
            return 1;
        }
    for (int r = 0; r < rounds; ++r)
        for (Program& p : programs) {
            double signIn = -1;
            const double ms = startToMapped(x, root, p, display, p.client ? &signIn : nullptr);
            if (ms < 0) {
                std::fprintf(stderr, "%s never mapped a window\n", qPrintable(p.path));
                return 1;
            }
            p.samples.push_back(ms);
            if (p.client && signIn < 0) {
                std::fprintf(stderr, "%s never showed its sign-in screen\n", qPrintable(p.path));
                return 1;
            }
            if (p.client)
                p.signInSamples.push_back(signIn);
        }

    std::printf("Exec to the first window mapped on X display %s, %d rounds, programs alternating; "
                "load average %s before, %s after\n",
                qPrintable(display), rounds, qPrintable(loadBefore), qPrintable(readLoad()));
    std::printf("%-60s %9s %9s %9s %8s\n", "program", "median", "p10", "p90", "ratio");
    const double yardstick = median(programs.front().samples);
    for (const Program& p : programs)
        std::printf("%-60s %7.1fms %7.1fms %7.1fms %7.2fx\n", qPrintable(p.label.right(60)), median(p.samples),
                    percentile(p.samples, 0.1), percentile(p.samples, 0.9), median(p.samples) / yardstick);
    std::printf("\nExec to the sign-in screen shown (its first-show line in the client's log)\n");
    std::printf("%-60s %9s %9s %9s\n", "program", "median", "p10", "p90");
    for (const Program& p : programs)
        if (p.client)
            std::printf("%-60s %7.1fms %7.1fms %7.1fms\n", qPrintable(p.label.right(60)), median(p.signInSamples),
                        percentile(p.signInSamples, 0.1), percentile(p.signInSamples, 0.9));
    xcb_disconnect(x);
    if (xvfb.state() != QProcess::NotRunning) {
        xvfb.terminate();
        xvfb.waitForFinished(5000);
    }
    return 0;
}
