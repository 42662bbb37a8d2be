#pragma once

#include "core/printing/models/invoice_template.h"
#include "core/printing/pdf/pdf_font_service.h"

#include <QColor>
#include <QFont>

// One text style of a document: its font (with the fallback families and
// the size for the page type) and colour. Lines are spaced 1.2.
struct PdfTextStyle {
    QFont font;
    QColor color = Qt::black;
    double fontSize() const { return font.pointSizeF(); }
    PdfTextStyle withSize(double size) const;
    PdfTextStyle withColor(const QColor& c) const;
};

// The size factor of a page type: roll80 0.85, a4 1.0, a5 0.95, letter 1.0.
double pageTypeFactor(PdfPageType type);

PdfTextStyle createTextStyleFromSetting(const QStringList& fallbacks, const FontSet& fonts, PdfPageType type,
                                        const TextStyleSetting& setting);

struct ResponsiveLayout {
    PdfPageType pageType = PdfPageType::roll80;
    bool isThermal() const { return pageType == PdfPageType::roll80; }
};

// The text styles of one document, made from a template for a page type.
// Throws std::runtime_error when the template lacks a style drawing needs.
struct ResponsiveFontStyles {
    PdfTextStyle businessNameStyle, invoiceTitleStyle, sectionTitleStyle, customerInfoLabelStyle, infoValueStyle,
        largeValueStyle, smallValueStyle, infoLabelStyle, tableHeaderStyle, tableCellStyle, tableCellSmallStyle,
        tableCellBoldStyle, footerTextStyle, totalsValueStyle, totalPayableStyle, customTextStyle;
    QColor tableHeaderDecoration;

    static ResponsiveFontStyles build(const FontSet& fonts, const QStringList& fallbacks, PdfPageType type,
                                      const SingleInvoiceTemplate& invoiceTemplate);
};
