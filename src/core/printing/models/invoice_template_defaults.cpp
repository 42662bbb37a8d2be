/*
 * Builds the built-in invoice settings from literals, reading no file and no stored value. The two
 * template functions start from a default SingleInvoiceTemplate and override some of its fields,
 * with small helpers turning rows of literals into styles, blocks and sections. initial() then
 * stores both templates under their ids and points the page types at those ids, so an id has to be
 * spelled alike in the template, the map key and the active list.
 */
#include "core/printing/models/invoice_template.h"
#include "core/printing/models/invoice_template_texts.h"

namespace {

using T = InvoiceBlockType;
using W = PdfFontWeight;

// visible and content are not parameters, so the blocks made here keep the struct defaults: shown,
// and without a text of their own.
InvoiceBlock block(const char* id, InvoiceBlockType type, int flex, double height, const char* alignment)
{
    InvoiceBlock b;
    b.id = QString::fromLatin1(id);
    b.type = type;
    b.flex = flex;
    b.height = height;
    b.alignment = QString::fromLatin1(alignment);
    return b;
}

// Fills InvoiceSection by position, in the order the struct declares its fields. The first three
// are all QString, so reordering them there would still compile and put the texts in the wrong
// places. Only the exact direction "horizontal" makes isHorizontal() true.
InvoiceSection section(const char* id, const char* name, const char* direction, QList<InvoiceBlock> blocks)
{
    return {QString::fromLatin1(id), QString::fromLatin1(name), QString::fromLatin1(direction), std::move(blocks)};
}

struct StyleRow {
    const char* key;
    double size;
    PdfFontWeight weight;
    const char* color;
};

// Rows keep their order, which becomes the order of the map in memory and in the stored text.
// Nothing here looks for a repeated key, so the callers list each key once.
OrderedMap<TextStyleSetting> styles(std::initializer_list<StyleRow> rows)
{
    OrderedMap<TextStyleSetting> out;
    for (const StyleRow& r : rows)
        out.append({QString::fromLatin1(r.key),
                     TextStyleSetting{QStringLiteral("cairo"), r.size, r.weight, QString::fromLatin1(r.color)}});
    return out;
}

// Fields not set here keep the struct defaults, among them the primary colour #424242, showSku on,
// showBrand off and the column labels unset.
SingleInvoiceTemplate a4Default()
{
    SingleInvoiceTemplate t;
    t.id = QStringLiteral("a4_default");
    t.name = QStringLiteral("Default A4");
    t.baseFontSize = 10;
    t.tableHeaderColorHex = QStringLiteral("#F5F5F5");
    t.invoiceHeading = invoice_template_texts::kFullPageHeading;
    t.footerText = invoice_template_texts::kFullPageFooter;
    t.textStyles = styles({{"businessName", 22, W::bold, "#37474F"},
                           {"invoiceTitle", 18, W::bold, "#424242"},
                           {"customerInfoLabel", 10, W::bold, "#000000"},
                           {"customerInfoValue", 10, W::regular, "#000000"},
                           {"tableHeader", 9.5, W::semiBold, "#000000"},
                           {"tableCell", 9.5, W::regular, "#000000"},
                           {"tableCellBold", 9.5, W::bold, "#000000"},
                           {"totalsLabel", 10.5, W::regular, "#000000"},
                           {"totalsValue", 10.5, W::bold, "#000000"},
                           {"totalPayableLabel", 13, W::bold, "#000000"},
                           {"totalPayableValue", 13, W::bold, "#000000"},
                           {"footerText", 9, W::regular, "#757575"},
                           {"customText", 10, W::regular, "#000000"}});
    // The header gives flex 3 to the business name and 1 to the logo. In the number and date
    // section the spacer has 2 of 4 parts, as much as the two blocks after it together. The
    // emptySpace blocks pass height 0, since leaving them at the struct default would mean 80.
    t.layout = {
        section("header", "Header Section", "horizontal",
                {block("business_name", T::businessName, 3, 80, "start"), block("header_logo", T::logo, 1, 80, "end")}),
        section("sub_header", "Sub-Header", "vertical",
                {block("business_address", T::businessAddress, 1, 80, "start"),
                 block("business_contact", T::businessContact, 1, 80, "start")}),
        section("invoice_meta_section", "Invoice Details", "horizontal",
                {block("invoice_heading", T::invoiceHeading, 2, 80, "center"),
                 block("invoice_meta_right_placeholder", T::emptySpace, 1, 0, "start")}),
        section("invoice_details_right_content", "Invoice Number/Date Content", "horizontal",
                {block("invoice_details_left_spacer", T::emptySpace, 2, 0, "start"),
                 block("invoice_num", T::invoiceNumber, 1, 80, "start"),
                 block("invoice_dt", T::invoiceDate, 1, 80, "start")}),
        section("customer_section", "Customer Info", "horizontal",
                {block("customer_details", T::customerInfo, 1, 80, "start"),
                 block("shipping_details", T::shippingAddress, 1, 80, "start")}),
        section("body", "Items Table Section", "vertical", {block("items_table", T::itemsTable, 1, 80, "start")}),
        section("totals_section", "Totals & Payments", "horizontal",
                {block("payments_block", T::payments, 1, 80, "start"), block("totals_block", T::totals, 1, 80, "start")}),
        section("footer", "Footer Section", "vertical",
                {block("footer_text", T::footerText, 1, 80, "center"), block("barcode_qr", T::qrCode, 1, 80, "center")}),
    };
    return t;
}

// Beyond the smaller type (8 to 14 instead of 9 to 22), every text style here is black.
SingleInvoiceTemplate roll80Default()
{
    SingleInvoiceTemplate t;
    t.id = QStringLiteral("roll80_default");
    t.name = QStringLiteral("Default 80mm Roll");
    t.baseFontSize = 8;
    // Replaces the struct default #F5F5F5; tableHeaderTextColorHex is not set in this function and
    // stays #FFFFFF.
    t.tableHeaderColorHex = QStringLiteral("#000000");
    t.invoiceHeading = invoice_template_texts::kRollHeading;
    t.footerText = invoice_template_texts::kRollFooter;
    t.textStyles = styles({{"businessName", 14, W::bold, "#000000"},
                           {"invoiceTitle", 12, W::bold, "#000000"},
                           {"customerInfoLabel", 9, W::bold, "#000000"},
                           {"customerInfoValue", 9, W::regular, "#000000"},
                           {"tableHeader", 8.5, W::bold, "#000000"},
                           {"tableCell", 8.5, W::regular, "#000000"},
                           {"tableCellBold", 8.5, W::bold, "#000000"},
                           {"totalsLabel", 9, W::regular, "#000000"},
                           {"totalsValue", 9, W::bold, "#000000"},
                           {"totalPayableLabel", 10, W::bold, "#000000"},
                           {"totalPayableValue", 10, W::bold, "#000000"},
                           {"footerText", 8, W::regular, "#000000"},
                           {"customText", 9, W::regular, "#000000"}});
    // Every section is vertical and every flex is 1, so nothing is set side by side. The ids end
    // in _80, which keeps them distinct from those of the A4 layout. Logo and QR code have height
    // 40, the other blocks 80.
    t.layout = {
        section("header_80", "Header", "vertical",
                {block("logo_80", T::logo, 1, 40, "center"), block("businessName_80", T::businessName, 1, 80, "center"),
                 block("address_80", T::businessAddress, 1, 80, "center"),
                 block("contact_80", T::businessContact, 1, 80, "center"),
                 block("tax_80", T::businessTaxInfo, 1, 80, "center")}),
        section("meta_80", "Invoice Meta", "vertical",
                {block("heading_80", T::invoiceHeading, 1, 80, "center"),
                 block("inv_no_80", T::invoiceNumber, 1, 80, "start"), block("date_80", T::invoiceDate, 1, 80, "start"),
                 block("customer_80", T::customerInfo, 1, 80, "start")}),
        section("body_80", "Body", "vertical", {block("items_table_80", T::itemsTable, 1, 80, "start")}),
        section("totals_80", "Totals", "vertical",
                {block("totals_block_80", T::totals, 1, 80, "start"),
                 block("payments_block_80", T::payments, 1, 80, "start")}),
        section("footer_80", "Footer", "vertical",
                {block("footer_text_80", T::footerText, 1, 80, "center"), block("qr_code_80", T::qrCode, 1, 40, "center")}),
    };
    return t;
}

} // namespace

InvoiceTemplateSettings InvoiceTemplateSettings::initial()
{
    InvoiceTemplateSettings s;
    s.templates = {{QStringLiteral("a4_default"), a4Default()}, {QStringLiteral("roll80_default"), roll80Default()}};
    // Three page types share one id: A5 leads to "a4_default" and so to the A4 template, and a
    // change to that template reaches A4, A5 and Letter together. A page type added to the enum
    // needs a row here, or templateFor() finds no template for it.
    s.activeTemplateIds = {{PdfPageType::a4, QStringLiteral("a4_default")},
                           {PdfPageType::a5, QStringLiteral("a4_default")},
                           {PdfPageType::letter, QStringLiteral("a4_default")},
                           {PdfPageType::roll80, QStringLiteral("roll80_default")}};
    return s;
}
