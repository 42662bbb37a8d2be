#pragma once

// The real program, started by a test with a fresh home of its own; it shows
// its first window (the sign-in screen, against a server nobody answers on)
// and quits.
#include "test_support/program_path.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>

// One run of the program in a home of its own, nothing in it yet.
struct ProgramRun {
    QTemporaryDir home;
    QProcess process;

    // `extra`: variables added to the program's environment.
    void start(const QString& program, const QProcessEnvironment& extra = {})
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        const QString root = home.path();
        for (const char* dir : {"config", "data", "cache", "state", "runtime"})
            QDir(root).mkpath(QString::fromLatin1(dir));
        env.insert(QStringLiteral("HOME"), root);
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), root + QStringLiteral("/config"));
        env.insert(QStringLiteral("XDG_DATA_HOME"), root + QStringLiteral("/data"));
        env.insert(QStringLiteral("XDG_CACHE_HOME"), root + QStringLiteral("/cache"));
        env.insert(QStringLiteral("XDG_STATE_HOME"), root + QStringLiteral("/state"));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), root + QStringLiteral("/runtime"));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("MORQUENT_LOG_CONSOLE"), QStringLiteral("0"));
        env.insert(QStringLiteral("MORQUENT_EXIT_AFTER_SHOWN"), QStringLiteral("1"));
        // A server nobody answers on: the sign-in screen comes up, its probes fail fast.
        env.insert(QStringLiteral("MORQUENT_OAUTH_BASE_URL"), QStringLiteral("http://127.0.0.1:9"));
        env.insert(QStringLiteral("MORQUENT_OAUTH_CLIENT_SECRET"), QStringLiteral("quit-test"));
        env.remove(QStringLiteral("MORQUENT_CONFIG_FILE"));
        env.remove(QStringLiteral("MORQUENT_SIGN_IN_USER"));
        env.remove(QStringLiteral("MORQUENT_SIGN_IN_PASSWORD"));
        for (const QString& key : extra.keys())
            env.insert(key, extra.value(key));
        process.setProcessEnvironment(env);
        process.setProgram(program);
        process.start();
    }
};
