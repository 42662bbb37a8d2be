#include <QApplication>
#include <QDir>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "core/logging/logging_service.h"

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
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("MorquentPOSTests"));
    QApplication::setOrganizationName(QStringLiteral("MorquentTests"));
    // Code under test logs; the log goes to the test's own temporary home.
    LoggingService::init();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
