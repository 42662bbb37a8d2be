#pragma once

#include <QColor>
#include <QIcon>
#include <QPalette>

#include <optional>

// Icons of the shared components, drawn from the outline icon font at any size,
// in a palette role (so they follow the theme) or in a fixed colour.
namespace glyphs {
inline constexpr char16_t kEdit = 0xe3c9;
inline constexpr char16_t kDelete = 0xe872;
inline constexpr char16_t kSearch = 0xe8b6;
inline constexpr char16_t kFilter = 0xe152;
inline constexpr char16_t kRefresh = 0xe5d5;
inline constexpr char16_t kError = 0xe000;
inline constexpr char16_t kInfo = 0xe88e;
inline constexpr char16_t kWarning = 0xe002;
inline constexpr char16_t kSuccess = 0xe86c;
inline constexpr char16_t kClose = 0xe5cd;
inline constexpr char16_t kCalendar = 0xe935;
inline constexpr char16_t kCloudOff = 0xe2c1;
inline constexpr char16_t kChevronLeft = 0xe5cb;
inline constexpr char16_t kChevronRight = 0xe5cc;
inline constexpr char16_t kCompactRows = 0xe8ee;     // view_headline
inline constexpr char16_t kComfortableRows = 0xe8e9; // view_agenda
inline constexpr char16_t kInbox = 0xe156;
inline constexpr char16_t kConstruction = 0xe869;    // build
inline constexpr char16_t kArrowUp = 0xe5d8;
inline constexpr char16_t kArrowDown = 0xe5db;
inline constexpr char16_t kUnfold = 0xe5d7;
inline constexpr char16_t kExpandMore = 0xe5cf;
inline constexpr char16_t kExpandLess = 0xe5ce;
} // namespace glyphs

class WidgetIcons
{
public:
    // The family of the icon font.
    static QString fontFamily();
    // A glyph in a role of the application palette, resolved at paint time.
    static QIcon glyph(char16_t code, QPalette::ColorRole role = QPalette::WindowText);
    // A glyph in a fixed colour (status colours: red errors, amber warnings).
    static QIcon glyph(char16_t code, const QColor& color);
    // The glyph as text in the icon font, for labels that draw it themselves.
    static QString text(char16_t code) { return QString(QChar(code)); }
};
