#pragma once

// The answers of a server that is reachable but answers badly, as the list
// screens' suites drive them: each list says the failure on screen (an error
// bar) and keeps the rows it showed, never taking the server for "offline".

#include "core/widgets/info_bar.h"
#include "sandbox_server/fault_switches.h"
#include "test_support/wait.h"

#include <QWidget>

#include <string>
#include <vector>

namespace bad_answers {

struct Case {
    const char* name;
    sandbox::FaultRule rule;
};

// Every request to `path` answered so, until the rule is taken away.
inline std::vector<Case> forPath(const std::string& path)
{
    return {
        {"an HTML page", sandbox::FaultRule::html(-1, path)},
        {"malformed JSON", sandbox::FaultRule::malformed(-1, path)},
        {"a list of the wrong type", sandbox::FaultRule::mistyped(-1, path)},
        {"status 500", sandbox::FaultRule::fail(500, -1, path)},
        {"status 503", sandbox::FaultRule::fail(503, -1, path)},
    };
}

// Whether `screen` shows an error bar (waiting for one up to `ms`).
inline bool showsErrorBar(QWidget* screen, int ms = 10000)
{
    const bool shown = waitUntil([screen] {
        for (InfoBar* bar : screen->findChildren<InfoBar*>())
            if (bar->severity() == InfoBarSeverity::error)
                return true;
        return false;
    }, ms);
    if (!shown)
        for (InfoBar* bar : screen->findChildren<InfoBar*>())
            qWarning("bar %d %s", int(bar->severity()), qPrintable(bar->message()));
    return shown;
}

// Takes away the error bars on show, so that the next case sees its own.
inline void dismissBars(QWidget* screen)
{
    for (InfoBar* bar : screen->findChildren<InfoBar*>())
        delete bar;
}

} // namespace bad_answers
