#pragma once

#include "core/printing/models/invoice_template.h"

#include <QFont>
#include <QString>
#include <QStringList>

#include <stdexcept>

// The font layer of every PDF drawn here: the bundled TrueType files found
// by key, registered once per process, a configuration per language that
// also fixes the document's direction, and the fallback families for the
// scripts the primary family lacks (Latin, Devanagari, CJK, symbols).

struct FontConfig {
    QString primaryFontKey;
    QString secondaryFontKey;
    Qt::LayoutDirection textDirection = Qt::LeftToRight;
    bool isRtl() const { return textDirection == Qt::RightToLeft; }
    bool operator==(const FontConfig&) const = default;
};

// Six weights of the primary family, as font families with their weights.
struct FontSet {
    QFont light, regular, medium, semiBold, bold, black;
    const QFont& of(PdfFontWeight weight) const;
};

class FontLoadError : public std::runtime_error
{
public:
    explicit FontLoadError(const QString& message) : std::runtime_error(message.toStdString()) {}
};

class PdfFontService
{
public:
    // "ar" is right-to-left; every other language is drawn left-to-right.
    FontConfig getFontConfig(const QString& language) const;
    // Throws FontLoadError when a file of the set cannot be loaded.
    FontSet loadFontSet(const FontConfig& config) const;
    // Families drawn where the primary family has no glyph, in order.
    QStringList loadAllFallbackFonts() const;
    // The family name of a font key, loading its file on first use.
    QString loadFontFromAssets(const QString& key) const;
};
