#include <QApplication>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "core/logging/logging_service.h"
#include "core/widgets/wheel_guard.h"

int main(int argc, char** argv)
{
    // Tests run headless unless a caller asked for a real display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Keep every well-known directory away from the user's real files, and
    // each test process away from the others that CTest runs beside it.
    QTemporaryDir home(QDir::tempPath() + QStringLiteral("/pos-test-XXXXXX"));
    if (home.isValid() && qEnvironmentVariableIsEmpty("MORQUENT_TEST_KEEP_HOME"))
        qputenv("HOME", home.path().toUtf8());
    QStandardPaths::setTestModeEnabled(true);
    // A binary that checks what fits on a given screen asks for one
    // (MORQUENT_TEST_SCREEN=1366x768): it then runs on the headless platform
    // with one screen of that size instead of its default, whatever display
    // the caller has.
    const QRegularExpressionMatch screen =
        QRegularExpression(QStringLiteral("^(\\d+)x(\\d+)$")).match(qEnvironmentVariable("MORQUENT_TEST_SCREEN"));
    if (screen.hasMatch() && home.isValid()) {
        const QString path = home.filePath(QStringLiteral("screen.json"));
        QFile file(path);
        if (file.open(QIODevice::WriteOnly)) {
            file.write(QStringLiteral(R"({"screens": [{"name": "test", "x": 0, "y": 0, "width": %1, "height": %2, )"
                                      R"("logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})")
                           .arg(screen.captured(1), screen.captured(2))
                           .toUtf8());
            file.close();
            qputenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + path).toUtf8());
        }
    }
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("MorquentPOSTests"));
    QApplication::setOrganizationName(QStringLiteral("MorquentTests"));
    // Code under test logs; the log goes to the test's own temporary home.
    LoggingService::init();
    // Forms meet the mouse wheel as in the program.
    wheel_guard::guardApplication();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
