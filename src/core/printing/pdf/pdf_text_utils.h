#pragma once

#include <QString>

struct FontConfig;

// Helpers for texts on a document that mixes Arabic and Latin script.
namespace pdf_text_utils {
// Holds a character of the Arabic blocks (U+0600–06FF, 0750–077F, 08A0–08FF, FB50–FDFF, FE70–FEFF).
bool containsArabic(const QString& text);
// Right-to-left when the text holds Arabic, else the document's direction.
Qt::LayoutDirection getTextDirection(const QString& text, const FontConfig& config);
// Arabic inside a left-to-right document is embedded right-to-left (U+202B … U+202C).
QString formatMixedText(const QString& text, bool documentIsRtl);
// Arabic-Indic and extended Arabic-Indic digits as ASCII digits; LRM and RLM marks removed.
QString toEnglishDigits(const QString& text);
} // namespace pdf_text_utils
