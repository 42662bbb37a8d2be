#pragma once

#include <QString>

#include <optional>

// The page types a receipt or invoice is drawn for: the 80 mm thermal roll
// (one page as long as its content) and three sheet sizes.
enum class PdfPageType { roll80, a4, a5, letter };

inline constexpr PdfPageType kAllPdfPageTypes[] = {PdfPageType::roll80, PdfPageType::a4, PdfPageType::a5,
                                                   PdfPageType::letter};

// "roll80", "a4", "a5", "letter".
QString pdfPageTypeName(PdfPageType type);
std::optional<PdfPageType> pdfPageTypeFromName(const QString& name);
