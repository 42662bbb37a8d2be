#pragma once

#include "core/widgets/table_prefs.h"

#include <QTemporaryDir>

// Keeps the preferences store of the tests in a folder of their own, empty at the start.
inline void useTemporaryPreferences()
{
    static QTemporaryDir dir;
    static bool once = [] {
        qputenv("XDG_CONFIG_HOME", dir.path().toUtf8());
        return true;
    }();
    (void)once;
    TablePrefs::resetForTesting(true);
}
