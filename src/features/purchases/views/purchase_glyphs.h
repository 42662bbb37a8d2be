#pragma once

#include "core/widgets/widget_icons.h"

// The icons of the purchase pages, as code points of the bundled icon font
// that WidgetIcons draws (the shared ones come from there too).
namespace purchase_glyphs {
inline constexpr char16_t kBack = 0xe5c4;  // arrow_back
inline constexpr char16_t kPrint = 0xe8ad; // print
inline constexpr char16_t kDelete = glyphs::kDelete;
inline constexpr char16_t kRefresh = glyphs::kRefresh;
} // namespace purchase_glyphs
