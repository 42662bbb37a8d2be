#include "core/utils/session_bus.h"

#include <QDir>
#include <QFileInfo>

namespace session_bus {

bool exists()
{
    if (qEnvironmentVariable("MORQUENT_NO_SESSION_BUS") == QLatin1String("1"))
        return false;
    if (!qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
        return true;
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    return !runtime.isEmpty() && QFileInfo::exists(QDir(runtime).filePath(QStringLiteral("bus")));
}

void preventAutolaunch()
{
    if (exists())
        return;
    // An abstract socket nobody listens on: connecting fails with no file
    // touched and no process started.
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:abstract=morquent-no-session-bus");
    qputenv("MORQUENT_NO_SESSION_BUS", "1");
}

} // namespace session_bus
