// What the real program loads at start: its first window shows the program's
// first page, drawn by its module; the toolkit parts only a later screen
// needs (PDF, web view, sound, Bluetooth, printing, bar codes, zip archives,
// and Qt Quick that some of them bring) stay out until that screen asks for
// them.
#include "program_run.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QStandardPaths>

#include <gtest/gtest.h>

namespace {

// Every shared object the run loaded, as the dynamic loader reports them
// (LD_DEBUG=files: what the program links and what it opens later alike).
QSet<QString> loadedObjects(const QByteArray& loaderLog)
{
    QSet<QString> names;
    static const QRegularExpression file(QStringLiteral(R"(file=(\S+))"));
    for (auto it = file.globalMatch(QString::fromUtf8(loaderLog)); it.hasNext();)
        names.insert(QFileInfo(it.next().captured(1)).fileName());
    return names;
}

// The loader's report of one run of the program, split where its first window
// showed (the program writes that among the report).
struct LoaderReport {
    QSet<QString> beforeFirstWindow;
    QSet<QString> wholeRun;
};

LoaderReport runReportingLoads(const QString& program)
{
    ProgramRun run;
    EXPECT_TRUE(run.home.isValid());
    QProcessEnvironment loader;
    loader.insert(QStringLiteral("LD_DEBUG"), QStringLiteral("files"));
    run.start(program, loader);
    EXPECT_TRUE(run.process.waitForFinished(60000));
    EXPECT_TRUE(run.process.readAllStandardOutput().contains("FIRST_WINDOW_SHOWN"));
    const QByteArray report = run.process.readAllStandardError();
    const qsizetype shown = report.indexOf("FIRST_WINDOW_SHOWN");
    EXPECT_GE(shown, 0) << "the program reported no first window among the loader's report";
    return {loadedObjects(report.left(shown < 0 ? report.size() : shown)), loadedObjects(report)};
}

TEST(StartupLibraries, TheFirstWindowLoadsNoneOfTheLaterScreensParts)
{
#ifndef Q_OS_LINUX
    GTEST_SKIP() << "reads the GNU dynamic loader's report";
#endif
    const QString program = programPath();
    ASSERT_FALSE(program.isEmpty()) << "the program is built beside the tests (or set MORQUENT_POS_PROGRAM)";
    const LoaderReport loads = runReportingLoads(program);
    if (!loads.wholeRun.contains(QStringLiteral("libQt6Widgets.so.6")))
        GTEST_SKIP() << "this loader does not report what it loads";

    const char* const laterParts[] = {
        "libQt6Pdf.", "libQt6PdfWidgets.", "libQt6WebEngineCore.", "libQt6WebEngineWidgets.", "libQt6Multimedia.",
        "libQt6Bluetooth.", "libQt6Qml.", "libQt6Quick.", "libQt6PrintSupport.", "libzint.", "libzip.",
        // The OpenGL driver: the web view's shared context is made on its
        // first use (seen only where the platform can reach a display).
        "libGLX_mesa.", "swrast_dri.", "libLLVM",
        // The program's own modules that link them.
        "libpos_pdf.", "libpos_web_view.", "libpos_sound.", "libpos_bluetooth.", "libpos_print.", "libpos_barcode.",
        "libpos_zip.",
    };
    for (const char* part : laterParts)
        for (const QString& name : loads.wholeRun)
            EXPECT_FALSE(name.startsWith(QLatin1String(part))) << name.toStdString() << " is loaded at start";

    // The first frame is the program's first page (the sign-in card, or a
    // kept session's main window), drawn whole: the program's module is
    // loaded before the window shows.
    EXPECT_TRUE(loads.beforeFirstWindow.contains(QStringLiteral("libmorquent_app.so")))
        << "the first window showed before the program's module could draw its first page";
}

// Without its module (missing, or a file that is no module) the program still
// shows its first window, says there what is wrong, and ends with a failure.
TEST(StartupLibraries, AMissingOrBrokenProgramModuleIsReportedInTheFirstWindow)
{
    const QString program = programPath();
    ASSERT_FALSE(program.isEmpty()) << "the program is built beside the tests (or set MORQUENT_POS_PROGRAM)";
    struct Case {
        const char* file;
        QByteArray contents; // none: the file is not there
        const char* reason;
    };
    const Case cases[] = {
        {"nowhere/libmorquent_app.so", {}, "nowhere/libmorquent_app.so: not found"},
        {"libmorquent_app.so", "not a shared object", "libmorquent_app.so: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        ProgramRun run;
        ASSERT_TRUE(run.home.isValid());
        const QString module = run.home.filePath(QString::fromLatin1(c.file));
        if (!c.contents.isEmpty()) {
            QFile file(module);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(c.contents);
        }
        QProcessEnvironment env;
        env.insert(QStringLiteral("MORQUENT_APP_MODULE"), module);
        run.start(program, env);
        ASSERT_TRUE(run.process.waitForFinished(60000));
        EXPECT_TRUE(run.process.readAllStandardOutput().contains("FIRST_WINDOW_SHOWN"));
        const QString err = QString::fromUtf8(run.process.readAllStandardError());
        EXPECT_TRUE(err.contains(QStringLiteral("The program is not installed completely: its module morquent_app "
                                                "could not be loaded")))
            << err.toStdString();
        EXPECT_TRUE(err.contains(QString::fromLatin1(c.reason))) << err.toStdString();
        EXPECT_EQ(run.process.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(run.process.exitCode(), 1);
    }
}

// On an X display without a session bus (a till's bare X session), nothing
// in the program starts a bus daemon of its own: libdbus would fork the whole
// program to run dbus-launch before the first window is up, and leave the
// daemon running after it.
TEST(StartupLibraries, NoBusDaemonIsStartedWhereTheSessionHasNone)
{
#ifndef Q_OS_LINUX
    GTEST_SKIP() << "reads the GNU dynamic loader's report";
#endif
    if (QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty())
        GTEST_SKIP() << "needs Xvfb";
    if (qEnvironmentVariableIsSet("DBUS_SESSION_BUS_ADDRESS"))
        GTEST_SKIP() << "runs where the session has no bus";
    const QString program = programPath();
    ASSERT_FALSE(program.isEmpty()) << "the program is built beside the tests (or set MORQUENT_POS_PROGRAM)";
    QProcess xvfb;
    xvfb.start(QStringLiteral("Xvfb"), {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                                        QStringLiteral("0"), QStringLiteral("1024x768x24"), QStringLiteral("-nolisten"),
                                        QStringLiteral("tcp")});
    ASSERT_TRUE(xvfb.waitForStarted(10000));
    QByteArray displayNumber;
    while (!displayNumber.contains('\n') && xvfb.waitForReadyRead(20000))
        displayNumber += xvfb.readAllStandardOutput();
    ASSERT_FALSE(displayNumber.trimmed().isEmpty()) << "Xvfb named no display";

    ProgramRun run;
    ASSERT_TRUE(run.home.isValid());
    QProcessEnvironment env;
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    env.insert(QStringLiteral("DISPLAY"), QLatin1Char(':') + QString::fromLatin1(displayNumber.trimmed()));
    // Every process the run starts writes its own report (a bus daemon's
    // starter has no error output of its own).
    env.insert(QStringLiteral("LD_DEBUG"), QStringLiteral("files"));
    env.insert(QStringLiteral("LD_DEBUG_OUTPUT"), run.home.filePath(QStringLiteral("loader")));
    run.start(program, env);
    const bool finished = run.process.waitForFinished(60000);
    xvfb.kill();
    xvfb.waitForFinished(10000);
    ASSERT_TRUE(finished);
    ASSERT_TRUE(run.process.readAllStandardOutput().contains("FIRST_WINDOW_SHOWN"));
    QByteArray loaderLog;
    const QStringList reports = QDir(run.home.path()).entryList({QStringLiteral("loader.*")}, QDir::Files);
    for (const QString& name : reports) {
        QFile report(run.home.filePath(name));
        if (report.open(QIODevice::ReadOnly))
            loaderLog += report.readAll();
    }
    if (!loaderLog.contains("libQt6Widgets.so.6"))
        GTEST_SKIP() << "this loader does not report what it loads";
    EXPECT_FALSE(loaderLog.contains("dbus-launch")) << "a bus daemon was started";
}

} // namespace
