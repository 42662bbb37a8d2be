// What the user meets at start-up, timed from outside on a real X display:
// from exec to the typed glyph clear in the sign-in card's user field, for
// the client and for the smallest Qt Widgets program showing a line edit in
// a window placed as the client places its own, the programs taking turns so
// that each meets the same load. From the moment a program maps its first
// window a key is typed every 40 ms (XTest, as a keyboard would, to whichever
// window has the input focus). Each program says where its field draws the
// first glyph ("FIELD_BOX", MORQUENT_REPORT_TYPED=1); those pixels of its
// window are grabbed as fast as they can be, and the first grab that shows
// the glyph (and no placeholder) is the figure. When the key reached the
// field ("KEY_TAKEN") and the exec to the first window mapped are reported
// too.
//
// With --saved-session the client instead starts signed in: a sandbox server
// answers, a keyring of the run's own keeps the session (a session bus and
// gnome-keyring-daemon started here), and the first, unmeasured start signs
// the demo administrator in with "Keep me signed in". The figure is the exec
// to the main window's dashboard painted with its figures (its body, made
// once they arrived: "PAINTED", MORQUENT_REPORT_PAINTED=dashboardBody),
// against the plain program's exec to its line edit taking a key.
//
// The X server is the one in $DISPLAY, else an Xvfb started here;
// --window-manager starts openbox on it first, where the focus goes to a
// new window as on a desktop. Each program keeps its own home across runs
// (the first, unmeasured run creates the client's files and runs on until the
// sign-in card has kept its picture for the next start): the figures are of a
// warm start, which shows that picture first.
// Run: build/bench/startup/startup_bench [--rounds=N] [--window-manager] [--saved-session] [--client=PATH]...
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

#include "test_support/x_keycode.h"

#include <xcb/xcb.h>
#include <xcb/xtest.h>

#include <algorithm>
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

constexpr double kKeyEveryMs = 40;
constexpr double kGiveUpMs = 10000;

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
    bool client = false;
    std::vector<double> mapped;
    std::vector<double> keyTaken;
    std::vector<double> painted = {}; // the typed glyph clear on the screen
    int never = 0; // starts that never got there
};

// What one start waits for and what it adds to the program's environment.
struct Start {
    QByteArray awaited = "KEY_TAKEN";
    bool typing = true;
    // The client runs on until its sign-in card has kept its picture for the
    // next start (written once the typing pauses), so that the starts after
    // this one begin from it as a user's do.
    bool keepsPicture = false;
    std::vector<std::string> env;
    double giveUpMs = kGiveUpMs;
};

struct XDisplay {
    xcb_connection_t* x = nullptr;
    xcb_window_t root = 0;
    xcb_keycode_t keyA = 0;
};

// The environment of one program: its own home and, for the client, a
// configuration that points at no server.
std::vector<std::string> environmentFor(const Program& p, const QString& display, const Start& start)
{
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        const QByteArray entry(*e);
        if (entry.startsWith("QT_QPA_PLATFORM=") || entry.startsWith("DISPLAY=") || entry.startsWith("HOME=")
            || entry.startsWith("XDG_") || entry.startsWith("DBUS_SESSION_BUS_ADDRESS="))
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
    env.push_back("MORQUENT_REPORT_TYPED=1");
    if (p.client)
        env.insert(env.end(), start.env.begin(), start.env.end());
    return env;
}

void typeA(const XDisplay& d)
{
    xcb_test_fake_input(d.x, XCB_KEY_PRESS, d.keyA, XCB_CURRENT_TIME, d.root, 0, 0, 0);
    xcb_test_fake_input(d.x, XCB_KEY_RELEASE, d.keyA, XCB_CURRENT_TIME, d.root, 0, 0, 0);
    xcb_flush(d.x);
}

// Where a program draws the first glyph typed into its field ("FIELD_BOX",
// core/utils/typed_glyph_box.h), and whether the window's pixels there show
// it: ink in at least four columns of the glyph's box (a pixel 50 levels
// darker than the brightest of its row) and none where the placeholder ends,
// so that the placeholder is not taken for typing.
struct GlyphWatch {
    xcb_window_t window = 0;
    int x0 = 0, y0 = 0, x1 = -1, y1 = -1, tail0 = -1, tail1 = -1;

    bool known() const { return window != 0; }

    bool read(const QByteArray& said)
    {
        const qsizetype at = said.indexOf("FIELD_BOX ");
        const qsizetype end = at < 0 ? -1 : said.indexOf('\n', at);
        if (end < 0)
            return false;
        const QList<QByteArray> f = said.mid(at + 10, end - at - 10).trimmed().split(' ');
        if (f.size() != 7)
            return false;
        window = xcb_window_t(f[0].toULongLong());
        x0 = f[1].toInt(), y0 = f[2].toInt(), x1 = f[3].toInt(), y1 = f[4].toInt(), tail0 = f[5].toInt(), tail1 = f[6].toInt();
        return true;
    }

    static int inkColumns(const uint8_t* pixels, int stride, int width, int height, int from, int to)
    {
        std::vector<bool> ink(size_t(std::max(0, to - from + 1)), false);
        for (int y = 0; y < height; ++y) {
            const uint8_t* row = pixels + size_t(y) * size_t(stride);
            const auto grey = [row](int x) { return (row[4 * x + 2] * 3 + row[4 * x + 1] * 6 + row[4 * x]) / 10; };
            int top = 0;
            for (int x = from; x <= to && x < width; ++x)
                top = std::max(top, grey(x));
            for (int x = from; x <= to && x < width; ++x)
                if (grey(x) < top - 50)
                    ink[size_t(x - from)] = true;
        }
        return int(std::count(ink.begin(), ink.end(), true));
    }

    bool glyphShown(xcb_connection_t* x) const
    {
        const int right = std::max(x1, tail1);
        const int w = right - x0 + 1;
        const int h = y1 - y0 + 1;
        if (w <= 0 || h <= 0)
            return false;
        auto* image = xcb_get_image_reply(
            x, xcb_get_image(x, XCB_IMAGE_FORMAT_Z_PIXMAP, window, int16_t(x0), int16_t(y0), uint16_t(w), uint16_t(h), ~0u),
            nullptr);
        if (!image)
            return false;
        // 24-bit depth comes as 32 bits a pixel, blue first.
        const uint8_t* data = xcb_get_image_data(image);
        const bool enough = xcb_get_image_data_length(image) >= w * h * 4;
        bool shown = false;
        if (enough) {
            shown = inkColumns(data, w * 4, w, h, 0, x1 - x0) >= 4
                    && (tail0 < 0 || inkColumns(data, w * 4, w, h, tail0 - x0, tail1 - x0) == 0);
        }
        std::free(image);
        return shown;
    }
};

// Starts the program, waits for its first top-level window to be mapped,
// then types until it reports the key taken. The ms from the exec to each
// (negative when it never came); the program is ended afterwards.
bool runOnce(const XDisplay& d, Program& p, const QString& display, double* mapped, double* keyTaken,
             const Start& how = {}, double* painted = nullptr)
{
    // The plain program has no sign-in: it is always timed to a typed key.
    const Start plain;
    const Start& s = p.client ? how : plain;
    std::vector<std::string> env = environmentFor(p, display, s);
    std::vector<char*> envp;
    for (std::string& e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    std::string path = p.path.toStdString();
    char* argv[] = {path.data(), nullptr};

    // Events from before this start are not this start's.
    xcb_flush(d.x);
    while (xcb_generic_event_t* e = xcb_poll_for_event(d.x))
        std::free(e);

    int out[2];
    if (pipe2(out, O_CLOEXEC) != 0)
        return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const double start = nowMs();
    const int spawned = posix_spawn(&pid, path.c_str(), &actions, nullptr, argv, envp.data());
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    if (spawned != 0) {
        close(out[0]);
        return false;
    }
    *mapped = -1;
    *keyTaken = -1;
    double glyph = -1;
    GlyphWatch watch;
    // A typing start ends once the key is taken and its glyph is on the screen.
    const auto done = [&] { return *keyTaken >= 0 && (!painted || !s.typing || glyph >= 0); };
    QByteArray said;
    double nextKey = 0;
    const int xfd = xcb_get_file_descriptor(d.x);
    while (!done() && nowMs() - start < s.giveUpMs && !xcb_connection_has_error(d.x)) {
        if (painted && s.typing && glyph < 0 && watch.known() && *mapped >= 0) {
            const double grabbed = nowMs();
            if (watch.glyphShown(d.x))
                glyph = grabbed - start;
        }
        while (xcb_generic_event_t* e = xcb_poll_for_event(d.x)) {
            if ((e->response_type & 0x7f) == XCB_MAP_NOTIFY) {
                const auto* map = reinterpret_cast<xcb_map_notify_event_t*>(e);
                if (map->event == d.root && !map->override_redirect && *mapped < 0) {
                    *mapped = nowMs() - start;
                    nextKey = nowMs();
                }
            }
            std::free(e);
        }
        if (s.typing && *mapped >= 0 && nowMs() >= nextKey) {
            typeA(d);
            nextKey += kKeyEveryMs;
        }
        pollfd fds[2] = {{xfd, POLLIN, 0}, {out[0], POLLIN, 0}};
        double wait = *mapped < 0 || !s.typing ? 100 : std::max(0.0, nextKey - nowMs());
        // The field's pixels are looked at as often as they can be grabbed.
        if (painted && s.typing && watch.known() && glyph < 0)
            wait = 0;
        poll(fds, 2, int(wait) + 1);
        if (fds[1].revents & POLLIN) {
            char buffer[512];
            const ssize_t n = read(out[0], buffer, sizeof buffer);
            if (n > 0) {
                said.append(buffer, int(n));
                if (*keyTaken < 0 && said.contains(s.awaited))
                    *keyTaken = nowMs() - start;
                if (!watch.known())
                    watch.read(said);
            } else if (n == 0) {
                break; // the program ended
            }
        }
    }
    if (p.client && s.keepsPicture && done()) {
        const QString picture = p.home->filePath(QStringLiteral("cache/Morquent/MorquentPOS/first_frame"));
        for (const double until = nowMs() + 5000; !QFileInfo::exists(picture) && nowMs() < until;)
            usleep(20000);
    }
    close(out[0]);
    kill(pid, SIGTERM);
    int status = 0;
    for (int i = 0; i < 100 && waitpid(pid, &status, WNOHANG) == 0; ++i)
        usleep(50000);
    if (waitpid(pid, &status, WNOHANG) == 0) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
    }
    if (painted)
        *painted = glyph;
    return *mapped >= 0 && *keyTaken >= 0;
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

void printFigure(const char* title, const std::vector<Program>& programs, std::vector<double> Program::*figure)
{
    std::printf("\n%s\n", title);
    std::printf("%-56s %9s %9s %9s %12s\n", "program", "median", "p10", "p90", "ratio");
    const double yardstick = median(programs.front().*figure);
    for (const Program& p : programs) {
        std::printf("%-56s %7.1fms %7.1fms %7.1fms %11.2fx", qPrintable(p.label.right(56)), median(p.*figure),
                    percentile(p.*figure, 0.1), percentile(p.*figure, 0.9), median(p.*figure) / yardstick);
        if (figure == &Program::keyTaken && p.never > 0)
            std::printf("  (%d of %zu starts never, in %.0f s)", p.never, p.mapped.size(), kGiveUpMs / 1000);
        std::printf("\n");
    }
}

// The sandbox server and a session bus with an unlocked keyring, for a
// client that starts with a saved session.
struct SavedSessionWorld {
    QTemporaryDir dir;
    QProcess bus;
    QProcess sandbox;
    QString busAddress;
    QString url;
    QString secret = QStringLiteral("startup-bench-secret");

    bool start()
    {
        bus.start(QStringLiteral("dbus-daemon"),
                  {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address=1")});
        if (!bus.waitForStarted(10000) || !bus.waitForReadyRead(10000)) {
            std::fprintf(stderr, "no session bus (dbus-daemon)\n");
            return false;
        }
        busAddress = QString::fromLatin1(bus.readLine()).trimmed();
        QProcess keyring;
        QStringList env = QProcess::systemEnvironment();
        env.append(QStringLiteral("DBUS_SESSION_BUS_ADDRESS=") + busAddress);
        env.append(QStringLiteral("XDG_RUNTIME_DIR=") + dir.filePath(QStringLiteral("run")));
        env.append(QStringLiteral("XDG_DATA_HOME=") + dir.filePath(QStringLiteral("keyring")));
        QDir(dir.path()).mkpath(QStringLiteral("run"));
        QFile::setPermissions(dir.filePath(QStringLiteral("run")), QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                                                     | QFileDevice::ExeOwner);
        keyring.setEnvironment(env);
        keyring.start(QStringLiteral("gnome-keyring-daemon"), {QStringLiteral("--unlock"), QStringLiteral("--components=secrets")});
        keyring.write("startup-bench");
        keyring.closeWriteChannel();
        if (!keyring.waitForFinished(20000) || keyring.exitCode() != 0) {
            std::fprintf(stderr, "the keyring could not be started (gnome-keyring-daemon)\n");
            return false;
        }
        QStringList sandboxEnv = QProcess::systemEnvironment();
        sandboxEnv.append(QStringLiteral("SANDBOX_CLIENT_SECRET=") + secret);
        sandboxEnv.append(QStringLiteral("SANDBOX_CLIENT_ID=1"));
        sandbox.setEnvironment(sandboxEnv);
        sandbox.start(QStringLiteral(POS_SANDBOX_BINARY),
                      {QStringLiteral("--data"), dir.filePath(QStringLiteral("sandbox")), QStringLiteral("--port"),
                       QStringLiteral("0")});
        const double started = nowMs();
        QByteArray said;
        while (nowMs() - started < 60000 && sandbox.state() != QProcess::NotRunning) {
            sandbox.waitForReadyRead(1000);
            said.append(sandbox.readAllStandardOutput());
            const qsizetype at = said.indexOf("SANDBOX_PORT ");
            if (at >= 0 && said.indexOf('\n', at) > at) {
                const QByteArray port = said.mid(at + 13, said.indexOf('\n', at) - at - 13).trimmed();
                url = QStringLiteral("http://127.0.0.1:") + QString::fromLatin1(port);
                return true;
            }
        }
        std::fprintf(stderr, "the sandbox server did not start\n");
        return false;
    }

    ~SavedSessionWorld()
    {
        for (QProcess* p : {&sandbox, &bus})
            if (p->state() != QProcess::NotRunning) {
                p->terminate();
                p->waitForFinished(5000);
            }
    }
};

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    int rounds = 15;
    bool windowManager = false;
    bool savedSession = false;
    QStringList clients;
    for (const QString& a : QCoreApplication::arguments().mid(1)) {
        if (a.startsWith(QLatin1String("--rounds=")))
            rounds = a.mid(9).toInt();
        else if (a.startsWith(QLatin1String("--client=")))
            clients.append(a.mid(9));
        else if (a == QLatin1String("--window-manager"))
            windowManager = true;
        else if (a == QLatin1String("--saved-session"))
            savedSession = true;
    }
    if (clients.isEmpty())
        clients.append(QStringLiteral(POS_CLIENT_BINARY));

    // The X server: the one given, else our own Xvfb.
    QString display = qEnvironmentVariable("DISPLAY");
    QProcess xvfb;
    if (display.isEmpty()) {
        xvfb.start(QStringLiteral("Xvfb"), {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                                            QStringLiteral("0"), QStringLiteral("1366x768x24"), QStringLiteral("-nolisten"),
                                            QStringLiteral("tcp")});
        if (!xvfb.waitForStarted(10000) || !xvfb.waitForReadyRead(10000)) {
            std::fprintf(stderr, "no $DISPLAY and Xvfb could not be started\n");
            return 1;
        }
        display = QLatin1Char(':') + QString::fromLatin1(xvfb.readLine()).trimmed();
    }
    XDisplay d;
    d.x = xcb_connect(display.toLocal8Bit().constData(), nullptr);
    if (xcb_connection_has_error(d.x)) {
        std::fprintf(stderr, "cannot connect to the X display %s\n", qPrintable(display));
        return 1;
    }
    d.root = xcb_setup_roots_iterator(xcb_get_setup(d.x)).data->root;
    d.keyA = x_keycode::of(d.x, x_keycode::kLetterA);
    if (!d.keyA) {
        std::fprintf(stderr, "the X server's keyboard map types no \"a\"\n");
        return 1;
    }
    // Without a window manager the keys go to the window under the pointer
    // (unless a program takes the keyboard itself): where both programs'
    // windows lie, the plain one at the top left corner, the client's
    // placeholder in the middle.
    xcb_warp_pointer(d.x, XCB_NONE, d.root, 0, 0, 0, 0, 200, 150);

    QProcess wm;
    if (windowManager) {
        QStringList env = QProcess::systemEnvironment();
        env.append(QStringLiteral("DISPLAY=") + display);
        wm.setEnvironment(env);
        wm.start(QStringLiteral("openbox"), {});
        if (!wm.waitForStarted(10000)) {
            std::fprintf(stderr, "openbox could not be started (scripts/setup installs it)\n");
            return 1;
        }
        // Mapped windows are the window manager's from here on: its own first.
        usleep(500000);
    }
    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(d.x, d.root, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(d.x);

    SavedSessionWorld world;
    Start counted;
    Start first;
    first.keepsPicture = true;
    if (savedSession) {
        if (!world.start())
            return 1;
        const std::string bus = "DBUS_SESSION_BUS_ADDRESS=" + world.busAddress.toStdString();
        counted.awaited = "PAINTED";
        counted.typing = false;
        counted.env = {bus, "MORQUENT_REPORT_PAINTED=dashboardBody"};
        // The first start signs in, keeps the session and runs the initial sync.
        first = counted;
        first.giveUpMs = 120000;
        first.env.insert(first.env.end(), {"MORQUENT_SIGN_IN_USER=admin", "MORQUENT_SIGN_IN_PASSWORD=admin-demo",
                                           "MORQUENT_SIGN_IN_KEEP=1"});
    }

    std::vector<Program> programs;
    programs.push_back({QStringLiteral("plain Qt Widgets program, a line edit"), QStringLiteral(POS_MINIMAL_BINARY),
                        std::make_unique<QTemporaryDir>(), false, {}, {}});
    for (const QString& c : clients) {
        Program p{c == QLatin1String(POS_CLIENT_BINARY) ? QStringLiteral("client") : c, c,
                  std::make_unique<QTemporaryDir>(), true, {}, {}};
        // KEEP_HOMES=1: the clients' homes (their logs) stay for a look.
        if (qEnvironmentVariable("KEEP_HOMES") == QLatin1String("1")) {
            p.home->setAutoRemove(false);
            std::fprintf(stderr, "%s keeps its home in %s\n", qPrintable(p.label), qPrintable(p.home->path()));
        }
        QFile config(p.home->filePath(QStringLiteral("config.json")));
        config.open(QIODevice::WriteOnly);
        if (savedSession)
            config.write(QStringLiteral(R"({"OAUTH_BASE_URL":"%1","OAUTH_CLIENT_ID":"1","OAUTH_CLIENT_SECRET":"%2"})")
                             .arg(world.url, world.secret)
                             .toUtf8());
        else
            config.write(R"({"OAUTH_BASE_URL":"http://127.0.0.1:9","OAUTH_CLIENT_SECRET":"benchsecret"})");
        config.close();
        programs.push_back(std::move(p));
    }

    const QString loadBefore = readLoad();
    // One unmeasured start each: files created, caches warm.
    double mapped = 0;
    double keyTaken = 0;
    double painted = 0;
    for (Program& p : programs)
        if (!runOnce(d, p, display, &mapped, &keyTaken, first) && (mapped < 0 || savedSession)) {
            std::fprintf(stderr, "%s never %s (mapped after %.0f ms)\n", qPrintable(p.path),
                         p.client && savedSession ? "painted its dashboard" : "took a typed key", mapped);
            return 1;
        }
    for (int r = 0; r < rounds; ++r)
        for (Program& p : programs) {
            // A start that never got there within the bound is counted as such
            // (a build whose field never takes the focus, say), not as a time.
            if (!runOnce(d, p, display, &mapped, &keyTaken, counted, &painted)) {
                if (mapped < 0) {
                    std::fprintf(stderr, "%s never mapped a window\n", qPrintable(p.path));
                    return 1;
                }
                ++p.never;
            } else {
                p.keyTaken.push_back(keyTaken);
                if (painted >= 0)
                    p.painted.push_back(painted);
            }
            p.mapped.push_back(mapped);
        }

    std::printf("X display %s%s, %d rounds, programs alternating; load average %s before, %s after\n",
                qPrintable(display), windowManager ? " with openbox" : " without a window manager", rounds,
                qPrintable(loadBefore), qPrintable(readLoad()));
    if (savedSession)
        printFigure("Exec to the main window's dashboard painted with its figures after a saved session, the sandbox "
                    "answering (the plain program: exec to its line edit taking a key, a key every 40 ms from its "
                    "window mapped)",
                    programs, &Program::keyTaken);
    else {
        printFigure("Exec to the typed glyph clear on the screen in the text field (the client's sign-in user field), "
                    "seen in the window's pixels; a key every 40 ms from the first window mapped",
                    programs, &Program::painted);
        printFigure("Exec to a typed key taken by the text field", programs, &Program::keyTaken);
    }
    printFigure("Exec to the first window mapped", programs, &Program::mapped);
    xcb_disconnect(d.x);
    if (wm.state() != QProcess::NotRunning) {
        wm.terminate();
        wm.waitForFinished(5000);
    }
    if (xvfb.state() != QProcess::NotRunning) {
        xvfb.terminate();
        xvfb.waitForFinished(5000);
    }
    return 0;
}
