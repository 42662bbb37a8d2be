// What the real program loads before its first window: the toolkit parts only
// a later screen needs (PDF, web view, sound, Bluetooth, printing, bar codes,
// zip archives, and Qt Quick that some of them bring) stay out until that
// screen asks for them.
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

TEST(StartupLibraries, TheFirstWindowLoadsNoneOfTheLaterScreensParts)
{
#ifndef Q_OS_LINUX
    GTEST_SKIP() << "reads the GNU dynamic loader's report";
#endif
    const QString program = programPath();
    ASSERT_FALSE(program.isEmpty()) << "the program is built beside the tests (or set MORQUENT_POS_PROGRAM)";
    ProgramRun run;
    ASSERT_TRUE(run.home.isValid());
    QProcessEnvironment loader;
    loader.insert(QStringLiteral("LD_DEBUG"), QStringLiteral("files"));
    run.start(program, loader);
    ASSERT_TRUE(run.process.waitForFinished(60000));
    ASSERT_TRUE(run.process.readAllStandardOutput().contains("FIRST_WINDOW_SHOWN"));
    const QSet<QString> loaded = loadedObjects(run.process.readAllStandardError());
    if (!loaded.contains(QStringLiteral("libQt6Widgets.so.6")))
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
        for (const QString& name : loaded)
            EXPECT_FALSE(name.startsWith(QLatin1String(part))) << name.toStdString() << " is loaded at start";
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
