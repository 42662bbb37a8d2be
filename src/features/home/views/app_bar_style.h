#pragma once

// The colours and small labels the app bar's parts share.

#include <QColor>
#include <QString>

class ProviderContainer;
class QLabel;
class QWidget;

namespace app_bar {

inline const QColor kDarkGreen(0x1B, 0x5E, 0x20);
inline const QColor kLightRed(0xEF, 0x53, 0x50);
inline const QColor kLightOrange(0xFF, 0xA7, 0x26);
inline const QColor kDarkRed(0x8B, 0x00, 0x00);
inline const QColor kPaleGreen(0xE8, 0xF5, 0xE9);
inline const QColor kAmber(0xFF, 0xD5, 0x4F);

// A glyph that lets mouse presses through to the button under it.
QLabel* glyphLabel(char16_t glyph, const QColor& color, int size, QWidget* parent = nullptr);
QLabel* textLabel(const QString& text, bool bold, QWidget* parent = nullptr);
bool themeIsDark(ProviderContainer& container);

} // namespace app_bar
