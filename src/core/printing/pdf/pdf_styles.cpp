/*
 * Turns a template's text settings into fonts and colours ready for drawing, scaled to the page
 * type. ResponsiveFontStyles::build() looks up the template's styles by key, passes them through
 * createTextStyleFromSetting() and derives variants with withSize() and withColor(). Both helpers
 * return changed copies, so a base style can be reused.
 */
#include "core/printing/pdf/pdf_styles.h"

#include <stdexcept>

PdfTextStyle PdfTextStyle::withSize(double size) const
{
    PdfTextStyle s = *this;
    s.font.setPointSizeF(size);
    return s;
}

PdfTextStyle PdfTextStyle::withColor(const QColor& c) const
{
    PdfTextStyle s = *this;
    s.color = c;
    return s;
}

double pageTypeFactor(PdfPageType type)
{
    switch (type) {
    case PdfPageType::roll80: return 0.85;
    case PdfPageType::a5: return 0.95;
    case PdfPageType::a4:
    case PdfPageType::letter: return 1.0;
    }
    return 1.0;
}

// The weight's own family stays first in the list and the fallbacks follow in their given order; a
// repeated family keeps its first place. A setting of 10 points becomes 8.5 on roll80.
PdfTextStyle createTextStyleFromSetting(const QStringList& fallbacks, const FontSet& fonts, PdfPageType type,
                                        const TextStyleSetting& setting)
{
    PdfTextStyle style;
    style.font = fonts.of(setting.fontWeight);
    QStringList families{style.font.family()};
    families += fallbacks;
    families.removeDuplicates();
    style.font.setFamilies(families);
    style.font.setPointSizeF(setting.fontSize * pageTypeFactor(type));
    style.font.setKerning(true);
    style.color = QColor::fromString(setting.colorHex);
    // An unparsable colour text gives an invalid QColor, which is replaced by black.
    if (!style.color.isValid())
        style.color = Qt::black;
    return style;
}

ResponsiveFontStyles ResponsiveFontStyles::build(const FontSet& fonts, const QStringList& fallbacks, PdfPageType type,
                                                 const SingleInvoiceTemplate& t)
{
    // A missing key throws and names the template and the key, so no half-filled set of styles is
    // returned.
    auto style = [&](const char* key) {
        const TextStyleSetting* s = t.textStyle(QString::fromLatin1(key));
        if (!s)
            throw std::runtime_error(
                QStringLiteral("The template \"%1\" has no text style \"%2\"").arg(t.id, QString::fromLatin1(key)).toStdString());
        return createTextStyleFromSetting(fallbacks, fonts, type, *s);
    };
    const double f = pageTypeFactor(type);
    const double b = t.baseFontSize;
    ResponsiveFontStyles r;
    r.businessNameStyle = style("businessName");
    r.invoiceTitleStyle = style("invoiceTitle");
    // withSize() replaces the size that was already scaled, so the factor must be applied again
    // here. With a base of 10 on roll80 this gives (10 + 3.5) * 0.85 = 11.475.
    r.sectionTitleStyle = style("invoiceTitle").withSize((b + 3.5) * f);
    r.customerInfoLabelStyle = style("customerInfoLabel");
    r.infoValueStyle = style("customerInfoValue");
    r.largeValueStyle = style("customerInfoValue").withSize((b + 1) * f);
    r.smallValueStyle = style("customerInfoValue").withSize((b - 1) * f);
    r.infoLabelStyle = style("customerInfoLabel");
    QColor headerText = QColor::fromString(t.tableHeaderTextColorHex);
    r.tableHeaderStyle = style("tableHeader").withColor(headerText.isValid() ? headerText : QColor(Qt::white));
    r.tableCellStyle = style("tableCell");
    // The base size must stay above 1.5 here, because Qt ignores a point size that is not
    // positive.
    r.tableCellSmallStyle = style("tableCell").withSize((b - 1.5) * f);
    r.tableCellBoldStyle = style("tableCellBold");
    r.footerTextStyle = style("footerText");
    r.totalsValueStyle = style("totalsValue");
    r.totalPayableStyle = style("totalPayableValue");
    // The one optional style: without it a default-constructed setting is used instead of
    // throwing.
    const TextStyleSetting* custom = t.textStyle(QStringLiteral("customText"));
    r.customTextStyle = createTextStyleFromSetting(fallbacks, fonts, type, custom ? *custom : TextStyleSetting{});
    r.tableHeaderDecoration = QColor::fromString(t.tableHeaderColorHex);
    if (!r.tableHeaderDecoration.isValid())
        r.tableHeaderDecoration = QColor(0xF5, 0xF5, 0xF5);
    return r;
}
