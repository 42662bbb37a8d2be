#pragma once

#include <QColor>

// Glyphs and colours several product screens share, glyphs as code points of
// the bundled outline icon font.
namespace product_marks {
inline constexpr char16_t kBoxGlyph = 0xe1a1;      // inventory_2
inline constexpr char16_t kHistoryGlyph = 0xe889;  // history
inline constexpr char16_t kLocationGlyph = 0xe0c8; // location_on
inline const QColor kRed(0xd1, 0x34, 0x38);
inline const QColor kGrey(0x79, 0x79, 0x79);
} // namespace product_marks
