#pragma once

#include "core/widgets/info_bar.h"

#include <optional>

class S;

// Shell-wide helpers of the screens.
class AppUtils
{
public:
    // An info bar at the top right of `context`'s window for 4 seconds, titled
    // by its severity (catalogue infoBar_info, infoBar_warning, common_error,
    // common_success: "Info", "Warning", "Error", "Success" unless `title` is
    // given); laid out long for messages over 80 characters. Returns at once
    // (the bar, or nullptr when `context` is gone or not on screen).
    static InfoBar* showInfoBar(QWidget* context, const QString& message, InfoBarSeverity severity,
                                const std::optional<QString>& title = std::nullopt);

    static QString defaultSeverityTitle(InfoBarSeverity severity);

    // What a screen says once a write is done: `sentText` when the server has
    // it or is sent it at once; while it cannot be, every write, whatever it
    // is, says the same: it is kept on this computer and sent later.
    static QString savedText(const S& s, bool keptForLater, const QString& sentText);
};
