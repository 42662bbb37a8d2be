/*
 * Checks how the invoice template settings and the printer configuration are written as JSON text
 * and read back. The built-in settings are the reference document: tests serialise them, compare
 * exact pieces of the text, swap single pieces for others and read the result. Absent keys inside
 * a template take defaults, while a wrong type or an unknown name makes reading throw. Page types
 * reach their template through the map of active ids.
 */
#include "core/printing/models/invoice_template.h"
#include "core/printing/models/printer_config.h"

#include <QJsonDocument>
#include <gtest/gtest.h>

namespace {

// The text comes by value, so the caller's reference document stays intact from case to case. All
// occurrences are replaced, not just the first. The check fails the test when the searched piece
// no longer stands in the stored form; without it, an unaltered document would be read.
QByteArray withReplaced(QByteArray text, const QByteArray& from, const QByteArray& to)
{
    EXPECT_TRUE(text.contains(from)) << from.toStdString();
    return text.replace(from, to);
}

TEST(InvoiceTemplateSettings, BuiltInsRoundTripThroughTheirStoredText)
{
    const InvoiceTemplateSettings initial = InvoiceTemplateSettings::initial();
    const QByteArray text = initial.toJsonText();
    EXPECT_EQ(InvoiceTemplateSettings::fromJsonText(text), InvoiceTemplateSettings::initial());
    // Settings that compare equal must also hash equal.
    EXPECT_EQ(qHash(InvoiceTemplateSettings::fromJsonText(text)), qHash(initial));
    // Field order, reals with a fraction, absent texts as null, maps in insertion order.
    EXPECT_TRUE(text.startsWith(R"({"templates":{"a4_default":{"id":"a4_default","name":"Default A4","textStyles":{"businessName":{"fontFamily":"cairo","fontSize":22.0,)"))
        << text.left(200).toStdString();
    EXPECT_TRUE(text.contains(R"("logoPath":null)"));
    EXPECT_TRUE(text.contains(R"("flex":3,"height":80.0)"));
    EXPECT_TRUE(text.endsWith(R"("activeTemplateIds":{"a4":"a4_default","a5":"a4_default","letter":"a4_default","roll80":"roll80_default"}})"));
    // Three page types share one template: the active ids map a4, a5 and letter to a4_default.
    for (PdfPageType t : {PdfPageType::a4, PdfPageType::a5, PdfPageType::letter})
        EXPECT_EQ(initial.templateFor(t)->name, QStringLiteral("Default A4"));
    EXPECT_EQ(initial.templateFor(PdfPageType::roll80)->name, QStringLiteral("Default 80mm Roll"));
}

TEST(InvoiceTemplateSettings, MissingKeysTakeTheirDefaults)
{
    // A null font weight counts as an absent one. The flex of 2.9 is cut to 2, where rounding
    // would give 3.
    const QByteArray text = R"({"templates":{"t":{"id":"t","name":"T","textStyles":{"businessName":{"fontWeight":null}},
        "layout":[{"id":"s","name":"S","blocks":[{"id":"b","type":"qrCode","flex":2.9}]}]}},
        "activeTemplateIds":{"a4":"t"}})";
    const InvoiceTemplateSettings s = InvoiceTemplateSettings::fromJsonText(text);
    const SingleInvoiceTemplate& t = *s.templateFor(PdfPageType::a4);
    EXPECT_EQ(t.baseFontSize, 10);
    EXPECT_EQ(t.primaryColorHex, QStringLiteral("#424242"));
    EXPECT_TRUE(t.showSku);
    EXPECT_FALSE(t.showBrand);
    EXPECT_EQ(t.textStyle(QStringLiteral("businessName"))->fontWeight, PdfFontWeight::regular);
    EXPECT_EQ(t.textStyle(QStringLiteral("businessName"))->fontFamily, QStringLiteral("cairo"));
    const InvoiceSection& section = t.layout.first();
    EXPECT_EQ(section.direction, QStringLiteral("vertical"));
    const InvoiceBlock& b = section.blocks.first();
    EXPECT_EQ(b.flex, 2);
    EXPECT_EQ(b.height, 80);
    EXPECT_EQ(b.alignment, QStringLiteral("start"));
    EXPECT_TRUE(b.visible);
    // A page type without an active id gives null, with no fallback to another template.
    EXPECT_EQ(s.templateFor(PdfPageType::roll80), nullptr);

    // Both top-level keys must be present, but their maps may be empty.
    const InvoiceTemplateSettings empty = InvoiceTemplateSettings::fromJsonText(R"({"templates":{},"activeTemplateIds":{}})");
    EXPECT_TRUE(empty.templates.isEmpty());
    EXPECT_EQ(empty.templateFor(PdfPageType::a4), nullptr);
}

TEST(InvoiceTemplateSettings, StoredOrderOfTemplatesAndStylesIsKept)
{
    InvoiceTemplateSettings s = InvoiceTemplateSettings::initial();
    // Templates and styles are lists of pairs, so their order is part of equality. Both swaps
    // leave an order unlike the built-ins', which reading must not restore.
    std::swap(s.templates[0], s.templates[1]);
    std::swap(s.templates[0].second.textStyles[0], s.templates[0].second.textStyles[5]);
    EXPECT_EQ(InvoiceTemplateSettings::fromJsonText(s.toJsonText()), s);
}

// Every value of the wrong type, and every unknown enumeration name, refuses the whole value.
TEST(InvoiceTemplateSettings, WrongTypesRefuseTheWholeValue)
{
    const QByteArray good = InvoiceTemplateSettings::initial().toJsonText();
    // Each pair is one fault put into otherwise good text: the first piece is searched, the second
    // takes its place. A page type name such as a6, used as a key, is refused like a wrong value.
    const std::pair<QByteArray, QByteArray> faults[] = {
        {R"("showSku":true)", R"("showSku":"yes")"},
        {R"("baseFontSize":10.0)", R"("baseFontSize":"10")"},
        {R"("flex":3)", R"("flex":"3")"},
        {R"("type":"logo")", R"("type":"signature")"},
        {R"("type":"logo")", R"("type":null)"},
        {R"("fontWeight":"bold")", R"("fontWeight":"heavy")"},
        {R"("visible":true)", R"("visible":1)"},
        {R"("layout":[)", R"("layout":{"x":[)"},
        {R"("id":"a4_default")", R"("id":4)"},
        {R"("a5":"a4_default")", R"("a6":"a4_default")"},
        {R"("a5":"a4_default")", R"("a5":5)"},
        {R"("logoPath":null)", R"("logoPath":false)"},
    };
    for (const auto& [from, to] : faults)
        EXPECT_THROW(InvoiceTemplateSettings::fromJsonText(withReplaced(good, from, to)), InvoiceTemplateFormatError)
            << to.toStdString();
    for (const char* text : {"", "not json", "[]", R"({"templates":{}})", R"({"activeTemplateIds":{}})"})
        EXPECT_THROW(InvoiceTemplateSettings::fromJsonText(text), InvoiceTemplateFormatError) << text;
    // The loop above already proves that this text throws; here the message is examined.
    try {
        InvoiceTemplateSettings::fromJsonText(withReplaced(good, R"("type":"logo")", R"("type":"signature")"));
    } catch (const InvoiceTemplateFormatError& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("signature")));
        EXPECT_TRUE(e.message().contains(QStringLiteral("customText")));
    }
}

TEST(InvoiceTemplateSettings, BuiltInsHoldEveryStyleDrawingNeeds)
{
    const InvoiceTemplateSettings s = InvoiceTemplateSettings::initial();
    for (const auto& [id, t] : s.templates)
        for (const char* key : {"businessName", "invoiceTitle", "customerInfoLabel", "customerInfoValue", "tableHeader",
                                "tableCell", "tableCellBold", "totalsValue", "totalPayableValue", "footerText", "customText"})
            EXPECT_NE(t.textStyle(QString::fromLatin1(key)), nullptr) << id.toStdString() << " " << key;
    // The A4 spacers take width and no height.
    int spacers = 0;
    for (const InvoiceSection& section : s.templateById(QStringLiteral("a4_default"))->layout)
        for (const InvoiceBlock& b : section.blocks)
            if (b.type == InvoiceBlockType::emptySpace) {
                EXPECT_EQ(b.height, 0);
                ++spacers;
            }
    // The count keeps the loop from passing merely because it met no spacer.
    EXPECT_EQ(spacers, 2);
}

TEST(PrinterConfig, StoredFormAndStrictReading)
{
    PrinterConfig c;
    // An unset printer is written as null, not left out.
    EXPECT_EQ(c.toJsonText(), QByteArray(R"({"directPrintEnabled":false,"printerName":null})"));
    c.printerName = QStringLiteral("Kitchen");
    c.directPrintEnabled = true;
    EXPECT_EQ(PrinterConfig::fromJsonText(c.toJsonText()), c);
    // An absent key falls back to false, while a present key of the wrong type throws below.
    EXPECT_FALSE(PrinterConfig::fromJsonText(R"({"printerName":"X"})").directPrintEnabled);
    EXPECT_THROW(PrinterConfig::fromJsonText(R"({"printerName":3})"), std::runtime_error);
    EXPECT_THROW(PrinterConfig::fromJsonText(R"({"directPrintEnabled":"yes"})"), std::runtime_error);
    EXPECT_THROW(PrinterConfig::fromJsonText("oops"), std::runtime_error);
}

} // namespace
