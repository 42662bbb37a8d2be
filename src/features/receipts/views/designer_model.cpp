/*
 * Maps block types, font weights and layout words to style keys and display names, converts
 * colours to and from hex text, and creates new blocks, sections and sample receipt data. The
 * functions keep no state of their own between calls. Translated text comes from the S passed in,
 * while words stored in the template, such as "start" or "vertical", stay the same in every
 * language. Keys from styleKeyFor() have the form withTextStyle() takes, and the words newBlock()
 * and newSection() store are among those alignmentName() and directionName() translate.
 */
#include "features/receipts/views/designer_model.h"

#include "generated/l10n/s.h"

#include <QRegularExpression>
#include <QUuid>

namespace invoice_designer {

// Several types share one key, so a style saved under "customerInfoValue" applies to all ten types
// that return it: restyling the invoice date also restyles the business address. The key need not
// match the enumerator, as invoiceHeading gives "invoiceTitle". Callers must handle nullopt, which
// means the block has no text style.
std::optional<QString> styleKeyFor(InvoiceBlockType type)
{
    using T = InvoiceBlockType;
    switch (type) {
    case T::businessName: return QStringLiteral("businessName");
    case T::invoiceHeading: return QStringLiteral("invoiceTitle");
    case T::footerText: return QStringLiteral("footerText");
    case T::customText: return QStringLiteral("customText");
    case T::businessTaxInfo: return QStringLiteral("customerInfoLabel");
    case T::businessAddress:
    case T::businessContact:
    case T::businessWebsite:
    case T::invoiceNumber:
    case T::invoiceDate:
    case T::customerInfo:
    case T::shippingAddress:
    case T::salesPerson:
    case T::customerMobile:
    case T::customerTaxNumber: return QStringLiteral("customerInfoValue");
    case T::logo:
    case T::itemsTable:
    case T::totals:
    case T::payments:
    case T::notes:
    case T::barcode:
    case T::qrCode:
    case T::emptySpace: return std::nullopt;
    }
    // Reached only by a value outside the enumerators listed above, for example one cast from a
    // number. Having no default label lets the compiler warn when a new type is not handled here.
    return std::nullopt;
}

// The barcode is not among these types, unlike the QR code. newBlock() still sets a height on
// every type, so a height in a block does not show that it is used.
bool usesHeight(InvoiceBlockType type)
{
    return type == InvoiceBlockType::logo || type == InvoiceBlockType::qrCode || type == InvoiceBlockType::emptySpace;
}

QString blockTypeName(InvoiceBlockType type, const S& s)
{
    using T = InvoiceBlockType;
    switch (type) {
    case T::logo: return s.invoiceTemplate_logo();
    case T::businessName: return s.blockType_businessName();
    case T::businessAddress: return s.blockType_businessAddress();
    case T::businessContact: return s.blockType_businessContact();
    case T::businessWebsite: return s.blockType_businessWebsite();
    case T::businessTaxInfo: return s.blockType_businessTaxInfo();
    case T::invoiceHeading: return s.invoiceTemplate_invoiceHeading();
    case T::invoiceNumber: return s.blockType_invoiceNumber();
    case T::invoiceDate: return s.blockType_invoiceDate();
    case T::customerInfo: return s.blockType_customerInfo();
    case T::shippingAddress: return s.receipt_shippingAddress();
    case T::salesPerson: return s.salesPerson();
    case T::customerMobile: return s.blockType_customerMobile();
    case T::customerTaxNumber: return s.blockType_customerTaxNumber();
    case T::itemsTable: return s.blockType_itemsTable();
    case T::totals: return s.blockType_totals();
    case T::payments: return s.blockType_payments();
    case T::notes: return s.reports_expenseNotes();
    case T::footerText: return s.invoiceTemplate_footerText();
    case T::barcode: return s.blockType_barcode();
    case T::qrCode: return s.blockType_qrCode();
    case T::emptySpace: return s.blockType_emptySpace();
    case T::customText: return s.blockType_customText();
    }
    // A value with no case above falls back to the name from invoiceBlockTypeName(), which takes
    // no S.
    return invoiceBlockTypeName(type);
}

QString fontWeightName(PdfFontWeight weight, const S& s)
{
    switch (weight) {
    case PdfFontWeight::light: return s.fontWeight_light();
    case PdfFontWeight::regular: return s.fontWeight_regular();
    case PdfFontWeight::medium: return s.fontWeight_medium();
    case PdfFontWeight::semiBold: return s.fontWeight_semiBold();
    case PdfFontWeight::bold: return s.fontWeight_bold();
    case PdfFontWeight::black: return s.fontWeight_black();
    }
    return s.fontWeight_regular();
}

// Accepts 3, 6 or 8 hex digits in either case, with or without "#". Anything else, including empty
// text or surrounding spaces, gives nullopt, so half-typed input can be told from a real colour.
std::optional<QColor> parseColorHex(const QString& text)
{
    // Static, so the pattern is built once, on the first call, and reused.
    static const QRegularExpression form(QStringLiteral("^#?([0-9a-fA-F]{3}|[0-9a-fA-F]{6}|[0-9a-fA-F]{8})$"));
    const QRegularExpressionMatch m = form.match(text);
    if (!m.hasMatch())
        return std::nullopt;
    QString digits = m.captured(1);
    // Short form: each digit is doubled, so "f80" becomes "ff8800", which is red 255, green 136,
    // blue 0.
    if (digits.size() == 3) {
        QString doubled;
        for (QChar c : digits)
            doubled += QString(2, c);
        digits = doubled;
    }
    // Needs no error check: the pattern lets only hex digits through, and eight of them at most
    // fit in 32 bits.
    const uint value = digits.toUInt(nullptr, 16);
    if (digits.size() == 6)
        return QColor::fromRgb((value >> 16) & 0xff, (value >> 8) & 0xff, value & 0xff);
    // With eight digits the alpha comes first: "80ff0000" is red at alpha 128, not a colour ending
    // in alpha 0.
    return QColor::fromRgb((value >> 16) & 0xff, (value >> 8) & 0xff, value & 0xff, (value >> 24) & 0xff);
}

// An unknown word is returned unchanged, so the user sees the stored value instead of a blank.
QString alignmentName(const QString& word, const S& s)
{
    if (word == QLatin1String("start"))
        return s.invoiceTemplate_alignment_start();
    if (word == QLatin1String("center"))
        return s.invoiceTemplate_alignment_center();
    if (word == QLatin1String("end"))
        return s.invoiceTemplate_alignment_end();
    return word;
}

QString directionName(const QString& word, const S& s)
{
    if (word == QLatin1String("vertical"))
        return s.invoiceTemplate_direction_vertical();
    if (word == QLatin1String("horizontal"))
        return s.invoiceTemplate_direction_horizontal();
    return word;
}

// Alpha is dropped: a colour parsed from "#80ff0000" comes back as "#ff0000". Each channel is
// padded to two digits, so 5 is written "05" and the result always has six, a form parseColorHex()
// reads.
QString colorHex(const QColor& color)
{
    return QStringLiteral("#%1%2%3")
        .arg(color.red(), 2, 16, QLatin1Char('0'))
        .arg(color.green(), 2, 16, QLatin1Char('0'))
        .arg(color.blue(), 2, 16, QLatin1Char('0'));
}

// Each call makes a fresh UUID, so two blocks of the same type can still be told apart by id.
InvoiceBlock newBlock(InvoiceBlockType type)
{
    InvoiceBlock b;
    b.id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    b.type = type;
    b.flex = 1;
    b.height = 80;
    b.alignment = QStringLiteral("start");
    b.visible = true;
    return b;
}

InvoiceSection newSection()
{
    InvoiceSection s;
    s.id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    s.name = QStringLiteral("New Section");
    s.direction = QStringLiteral("vertical");
    return s;
}

// Works on its own copy of the template, so the caller's stays as it was until the result is
// handed on. An existing entry keeps its place in the list.
SingleInvoiceTemplate withTextStyle(SingleInvoiceTemplate t, const QString& key, const TextStyleSetting& style)
{
    // The entry is taken by reference because the style is written into it; a copy would lose the
    // change.
    for (auto& entry : t.textStyles)
        if (entry.first == key) {
            entry.second = style;
            return t;
        }
    // Reached only when no entry has the key, so this adds no duplicate.
    t.textStyles.append({key, style});
    return t;
}

// Sample values for a receipt with no real sale behind it. Labels and some values follow the
// language of S; the rest is fixed text.
ReceiptData getDummyReceiptData(const S& s)
{
    ReceiptData d;
    d.businessDisplayName = QStringLiteral("Your Business Name / اسم شركتك");
    d.address = QStringLiteral("123 Main Street, Anytown, Country");
    d.customerPhone = QStringLiteral("+966-55-123-4567");
    d.contact = QStringLiteral("Phone: +1-202-555-0182");
    d.website = QStringLiteral("www.yourbusiness.example");
    d.taxLabel1 = QStringLiteral("VAT ID");
    d.taxInfo1 = QStringLiteral("123-456-789");
    d.invoiceHeading = s.receipt_taxInvoice();
    d.invoiceNoPrefix = QStringLiteral("INV-");
    d.invoiceNo = QStringLiteral("2024-001");
    d.dateLabel = s.receipt_date();
    d.invoiceDate = QStringLiteral("2024-07-25 10:30 AM");
    d.salesPersonLabel = s.salesPerson();
    d.salesPerson = QStringLiteral("Sarah Mitchell");
    d.customerLabel = s.printing_customer();
    d.customerInfo = s.receipt_walkInCustomer();
    d.customerTaxLabel = s.receipt_customerTaxNumber();
    d.customerTaxNumber = QStringLiteral("CUST-TAX-98765");
    d.shippingAddressLabel = s.receipt_shippingAddress();
    d.shippingAddress = QStringLiteral("456 Shipping Ln, Sometown, Country");
    d.tableProductLabel = s.receipt_table_item();
    d.tableQtyLabel = s.printing_qty();
    d.tableUnitPriceLabel = s.receipt_table_price();
    d.tableSubtotalLabel = s.printing_total();

    // The line total is quantity times unit price less the line discount: 2 × 50 − 10 = 90. The
    // second line has no variation and no discount, so both cases appear in the sample.
    ReceiptLineItem a;
    a.name = s.dummyData_productA();
    a.variation = QStringLiteral("Red");
    a.subSku = QStringLiteral("SKU-PROD-A-LG");
    a.brand = QStringLiteral("BrandX");
    a.quantity = 2;
    a.unitName = QStringLiteral("Pcs");
    a.unitPriceBeforeDiscount = 50;
    a.totalLineDiscount = 10;
    a.lineTotal = 90;
    ReceiptLineItem b;
    b.name = s.dummyData_productB();
    b.subSku = QStringLiteral("SKU-PROD-B");
    b.brand = QStringLiteral("BrandY");
    b.quantity = 1;
    b.unitName = QStringLiteral("Kg");
    b.unitPriceBeforeDiscount = 75.5;
    b.totalLineDiscount = 0;
    b.lineTotal = 75.5;
    d.lines = {a, b};

    d.subtotalLabel = s.printing_subtotal();
    d.subtotal = 250.5;
    d.shippingChargesLabel = s.receipt_total_shipping();
    d.shippingCharges = QStringLiteral("15.00");
    d.discountLabel = s.receipt_total_extraDiscount();
    d.discount = 10;
    d.totalLineDiscount = QStringLiteral("10.00");
    d.taxLabel = s.receipt_total_tax();
    d.tax = 36.08;
    d.totalLabel = s.receipt_total_payable();
    d.total = 281.58;
    // Two payments, so the list shows more than one row. They add up to the total, 200.00 + 81.58
    // = 281.58, which leaves 0.00 due; change these amounts together.
    d.payments = {{s.printing_cash(), QStringLiteral("2024-07-25"), QStringLiteral("200.00")},
                  {s.printing_card(), QStringLiteral("2024-07-25"), QStringLiteral("81.58")}};
    d.totalPaidLabel = s.receipt_total_paid();
    d.totalPaid = QStringLiteral("281.58");
    d.totalDueLabel = s.receipt_total_due();
    d.totalDue = QStringLiteral("0.00");
    d.additionalNotes = s.dummyData_additionalNotes();
    d.qrCodeText = QStringLiteral("Sample QR Code Data: INV-2024-001");
    d.footerText = s.invoiceTemplate_thankYouForYourBusiness();
    d.currencySymbol = QStringLiteral("$");
    return d;
}

} // namespace invoice_designer
