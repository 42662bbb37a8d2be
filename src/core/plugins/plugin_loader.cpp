/*
 * Finds a module's library by name, loads it and hands out its root object. instance() walks
 * searchPath() and records the outcome in entries(), from where later calls are answered. The lock
 * is held through the loading, so two threads asking at once get the same object; as it is not
 * recursive, nothing that runs while a module loads may call instance() or isLoaded() on the same
 * thread.
 */
#include "core/plugins/plugin_loader.h"

#include "core/logging/logger.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibrary>
#include <QMutex>
#include <QMutexLocker>
#include <QThread>
#include <QPluginLoader>
#include <QSet>

#include <map>
#include <memory>

namespace plugins {

namespace {

struct Entry {
    std::unique_ptr<QPluginLoader> loader;
    QObject* root = nullptr;
};

// Modules stay loaded for the life of the process: the widgets and objects
// they made may outlive any one screen.
std::map<QString, Entry>& entries()
{
    static std::map<QString, Entry> loaded;
    return loaded;
}

// Documents are drawn on worker threads (a receipt's codes, a spreadsheet's
// archive), so the first use of a module may come from any thread.
QMutex& entriesLock()
{
    static QMutex lock;
    return lock;
}

QSet<QString>& missingForTests()
{
    static QSet<QString> names;
    return names;
}

QString fileNameOf(const QString& name)
{
#ifdef Q_OS_WIN
    return name + QStringLiteral(".dll");
#else
    return QStringLiteral("lib") + name + QStringLiteral(".so");
#endif
}

} // namespace

QStringList searchPath()
{
    // The order decides which copy of a module is tried first: the environment's directories, then
    // the one beside the program, then the build's.
    QStringList dirs;
    const QString fromEnvironment = qEnvironmentVariable("MORQUENT_PLUGIN_PATH");
    for (const QString& dir : fromEnvironment.split(QDir::listSeparator(), Qt::SkipEmptyParts))
        dirs.append(dir);
    if (QCoreApplication::instance())
        dirs.append(QCoreApplication::applicationDirPath() + QStringLiteral("/plugins"));
#ifdef POS_BUILD_PLUGIN_DIR
    dirs.append(QStringLiteral(POS_BUILD_PLUGIN_DIR));
#endif
    return dirs;
}

QObject* instance(const QString& name)
{
    const QMutexLocker locked(&entriesLock());
    // Looked at before entries(), so a module already loaded can be hidden too; isLoaded() does
    // not consult this set.
    if (missingForTests().contains(name))
        return nullptr;
    auto& all = entries();
    if (const auto it = all.find(name); it != all.end())
        return it->second.root;
    Entry entry;
    QStringList tried;
    for (const QString& dir : searchPath()) {
        const QString path = QDir(dir).filePath(fileNameOf(name));
        if (!QFileInfo::exists(path))
            continue;
        auto loader = std::make_unique<QPluginLoader>(path);
        if (QObject* root = loader->instance()) {
            // Made on a worker, it still belongs to the program's main thread,
            // which outlives every worker.
            if (QCoreApplication::instance() && root->thread() != QCoreApplication::instance()->thread())
                root->moveToThread(QCoreApplication::instance()->thread());
            entry.loader = std::move(loader);
            entry.root = root;
            break;
        }
        // A file that exists but will not load does not end the search: the next directory gets
        // its turn, and the errors gathered here are logged only if none succeeds.
        tried.append(path + QStringLiteral(": ") + loader->errorString());
    }
    if (!entry.root)
        logger().warning(QStringLiteral("[Plugins] Module ") + name + QStringLiteral(" is not available")
                         + (tried.isEmpty() ? QStringLiteral(" (not found in ") + searchPath().join(QStringLiteral(", "))
                                                  + QLatin1Char(')')
                                            : QStringLiteral(": ") + tried.join(QStringLiteral("; "))));
    QObject* root = entry.root;
    // A failure is recorded too, with a null root, so later calls return nullptr without searching
    // again or repeating the warning. A module file added afterwards is not noticed by this
    // process.
    all.emplace(name, std::move(entry));
    return root;
}

bool isLoaded(const QString& name)
{
    const QMutexLocker locked(&entriesLock());
    const auto it = entries().find(name);
    // A recorded failure has a null root and counts as not loaded. Asking never starts a load.
    return it != entries().end() && it->second.root;
}

void setMissingForTests(const QString& name, bool missing)
{
    const QMutexLocker locked(&entriesLock());
    if (missing)
        missingForTests().insert(name);
    else
        missingForTests().remove(name);
}

} // namespace plugins
