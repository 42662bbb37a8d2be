#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

// The channel between the selling screen and the customer display process:
// a local socket whose name is scoped to the signed-in desktop user and the
// window id, carrying one compact JSON object per line:
//   {"method": "attach"}                                 the main window owns the display
//   {"method": "update_display", "argument": "<JSON>"}   cart, business and theme
//   {"method": "show"} / {"method": "close"}             bring to front / close
//   {"method": "state"}                                  answered with what the window shows
namespace customer_display {

inline constexpr char kUpdateDisplay[] = "update_display";
// A line longer than this is dropped whole (and the connection closed).
inline constexpr qsizetype kMaxLineBytes = 8 * 1024 * 1024;

// "morquent-customer-display-<user>-<window id>"; the user part keeps only
// letters, digits, "-" and "_".
QString serverName(int windowId);

QByteArray frame(const QJsonObject& message);

// Takes every complete line off the front of `buffer`; a line that is not a
// JSON object gives an empty object. None when the buffer has grown past the
// limit without a line break.
std::optional<QList<QJsonObject>> takeMessages(QByteArray& buffer);

} // namespace customer_display
