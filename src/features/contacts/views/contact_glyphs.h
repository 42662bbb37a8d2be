#pragma once

// Glyphs of the contact screens, as code points of the bundled outline icon font.
namespace contact_glyphs {
inline constexpr char16_t kBack = 0xe5c4;     // arrow_back
inline constexpr char16_t kAdd = 0xe145;      // add
inline constexpr char16_t kSave = 0xe161;     // save
inline constexpr char16_t kPayments = 0xef63; // payments
inline constexpr char16_t kLedger = 0xef6e;   // receipt_long
inline constexpr char16_t kColumns = 0xe8ec;  // view_column
inline constexpr char16_t kPrint = 0xe8ad;    // print
inline constexpr char16_t kExport = 0xe2c4;   // file_download
inline constexpr char16_t kMore = 0xe5d4;     // more_vert
inline constexpr char16_t kGroup = 0xe7ef;    // group
} // namespace contact_glyphs
