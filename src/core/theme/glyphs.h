#pragma once

#include <QColor>
#include <QIcon>
#include <QString>

// The screens name their glyphs by the code points of the Windows icon font;
// we draw them with the bundled open icon font. This is the one table from
// each named glyph to its nearest equivalent there.
namespace glyphs {
// The icon font's ligature name for a Windows glyph code point ("help" when unknown).
QString nameFor(char16_t windowsCodePoint);
bool isKnown(char16_t windowsCodePoint);
// The glyph drawn as an icon in `color` at `size` pixels.
QIcon icon(char16_t windowsCodePoint, const QColor& color, int size = 20);
QIcon iconByName(const QString& materialName, const QColor& color, int size = 20);
} // namespace glyphs
