// The product labels of a purchase: which pages the document has, what each
// label shows and where, and the bars read back by a barcode reader.

#include "barcode_fixture.h"

#include "features/barcodes/labels/labels_pdf.h"
#include "features/business_details/models/business_details.h"
#include "test_support/time_bounds.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <QPdfDocument>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <cmath>

namespace {

using namespace purchase_labels;

// Passing no symbol leaves the currency itself unset, which is a different case from a currency
// with a blank symbol.
BusinessDetails business(std::optional<QString> symbol)
{
    BusinessDetails b;
    b.name = QStringLiteral("Harbour Coffee");
    b.currencyPrecision = 2;
    if (symbol) {
        BusinessDetailsCurrency c;
        c.symbol = *symbol;
        b.currency = c;
    }
    return b;
}

// Opens finished PDF bytes for reading. QPdfDocument reads from the device it was given, so the
// buffer has to stay open as long as the document is used. The members are declared in that order
// on purpose: they are destroyed in reverse, the document before its buffer.
struct Pdf {
    explicit Pdf(const QByteArray& bytes)
    {
        buffer.setData(bytes);
        buffer.open(QIODevice::ReadOnly);
        document.load(&buffer);
    }
    int pages() const { return document.pageCount(); }
    QString text(int page) { return document.getAllText(page).text(); }
    QBuffer buffer;
    QPdfDocument document;
};

// Runs the asynchronous build to its end and hands back the bytes. The defaults are a business
// with "$" and the standard switches, so a test names only what it changes. An empty result means
// that there was nothing to print.
QByteArray build(const PurchaseDetails& p, std::optional<BusinessDetails> b = business(QStringLiteral("$")),
                 LabelPrintSettings s = {})
{
    return awaitTask(buildLabelsPdf(p, std::move(b), s));
}

// What a barcode reader makes of the first page, drawn at 600 dpi.
QString scanned(const QByteArray& pdf)
{
    // A missing reader gives a text that matches no sub-SKU and is not empty either, so the
    // comparing test fails and its output says what to install, where an empty result would pass
    // for a label without bars.
    const QString reader = QStandardPaths::findExecutable(QStringLiteral("zbarimg"));
    if (reader.isEmpty())
        return QStringLiteral("<zbarimg is missing: run scripts/setup>");
    Pdf doc(pdf);
    // A PDF point is 1/72 inch, so points * 600 / 72 gives the pixels at 600 dpi: 72 points become
    // 600 pixels. Narrow bars need that resolution to stay distinct.
    const QSizeF points = doc.document.pagePointSize(0);
    QImage image = doc.document.render(0, (points * 600 / 72).toSize());
    // Parts of the rendered page may be transparent. Painting it over white gives the reader the
    // light background that the bars need.
    QImage flat(image.size(), QImage::Format_RGB32);
    flat.fill(Qt::white);
    // The painter is a temporary and ends with this statement, so the drawing is complete before
    // the image is saved.
    QPainter(&flat).drawImage(0, 0, image);
    // The directory and the picture in it are removed when this goes out of scope, so the reader
    // has to finish within this function.
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("label.png"));
    flat.save(file);
    QProcess zbar;
    // Raw output is the decoded text alone, without the name of the code type in front of it.
    zbar.start(reader, {QStringLiteral("--raw"), QStringLiteral("-q"), QStringLiteral("-Scode128.enable"), file});
    zbar.waitForFinished(20000);
    // The reader ends its output with a line break, which is trimmed. When it finds no bars the
    // result is empty, and the tests of labels without bars count on that.
    return QString::fromUtf8(zbar.readAllStandardOutput()).trimmed();
}

TEST(PurchaseLabels, OneLabelPerStartedUnitInLineOrder)
{
    struct Case {
        double quantity;
        int labels;
    };
    // A started unit gets a whole label: 2.5 gives 3 and 0.2 gives 1. The 1.0000000001 stands for
    // rounding noise in a stored quantity and must not cost a second label. Zero, negative and
    // not-a-number quantities give none.
    for (const Case& c : {Case{3, 3}, Case{2, 2}, Case{0, 0}, Case{-1, 0}, Case{2.5, 3}, Case{0.2, 1}, Case{1.0000000001, 1},
                          Case{NAN, 0}})
        EXPECT_EQ(labelsForQuantity(c.quantity), c.labels) << c.quantity;

    // The line without units sits in the middle to show that it is skipped without disturbing the
    // order: 3 + 0 + 2 makes five labels, and five pages in the document.
    const PurchaseDetails p = purchaseWith({{"Beans", "250 g", "HB-250", 3, "10"},
                                            {"Nothing", "-", "NONE", 0, "1"},
                                            {"Cups", "Large", "CUP-L", 2, "2.5"}});
    const QList<Label> labels = labelsOf(p, nullptr);
    QStringList skus;
    for (const Label& l : labels)
        skus << l.subSku;
    EXPECT_EQ(skus, (QStringList{"HB-250", "HB-250", "HB-250", "CUP-L", "CUP-L"}));
    EXPECT_EQ(Pdf(build(p)).pages(), 5);
    // The preview holds the first line only.
    EXPECT_EQ(labelsOf(firstLineOnly(p), nullptr).size(), 3);
    // With no label to print the result is empty bytes, not a document without pages, both for a
    // line of quantity 0 and for a purchase without lines.
    EXPECT_TRUE(build(purchaseWith({{"Nothing", "-", "NONE", 0, "1"}})).isEmpty());
    EXPECT_TRUE(build(purchaseWith({})).isEmpty());
    // A single product's one variation ("DUMMY") has no name to print.
    const QList<Label> single = labelsOf(purchaseWith({{"Day Candle", "DUMMY", "DAY001", 1, "9"}}), nullptr);
    ASSERT_EQ(single.size(), 1);
    EXPECT_EQ(single[0].variationName, QString());
    EXPECT_EQ(labels[0].variationName, QStringLiteral("250 g"));
}

TEST(PurchaseLabels, PriceAndCurrencyTexts)
{
    // Written as money is everywhere: the business precision, the symbol
    // before the amount in English (never "9.0 €").
    struct Case {
        std::optional<QString> symbol;
        QString price;
        int precision;
        QString expected;
    };
    // Holds the default locale of the process, which the amounts depend on and later tests share.
    // It is put back in the last line, so the checks in between are EXPECTs: an ASSERT would
    // return early and leave the English locale set.
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    // Both ways of writing the riyal become "QAR", with surrounding spaces ignored. A missing or
    // blank symbol falls back to "$". The precision sets the decimals, so "10.00" at 0 reads "10",
    // and a price that is no number prints as zero.
    for (const Case& c : {Case{QStringLiteral("﷼"), "12.5", 2, "QAR 12.50"}, Case{QStringLiteral(" ريال "), "7", 2, "QAR 7.00"},
                          Case{std::nullopt, "10", 2, "$ 10.00"}, Case{QStringLiteral("  "), "10.00", 0, "$ 10"},
                          Case{QStringLiteral(" € "), "9", 2, "€ 9.00"}, Case{QStringLiteral("€"), "0.125", 3, "€ 0.125"},
                          Case{QStringLiteral("$"), "n/a", 2, "$ 0.00"}})
        EXPECT_EQ(priceText(c.price, c.symbol, c.precision), c.expected) << c.price.toStdString();

    // The document prints it with the business's symbol.
    LabelPrintSettings withPrice;
    withPrice.showPrice = true;
    const QString page = Pdf(build(purchaseWith({{"Dates", "Box", "DT-1", 1, "12.5"}}), business(QStringLiteral("﷼")), withPrice))
                             .text(0);
    EXPECT_TRUE(page.contains("QAR 12.50")) << page.toStdString();
    QLocale::setDefault(before);
}

TEST(PurchaseLabels, TheSwitchesDecideTheLinesAndThePriceTakesTheGap)
{
    // The price is a finished text here. The layout places it as it stands, which is why "10.0 $"
    // comes back unchanged below.
    const Label label{QStringLiteral("Harbour Coffee"), QStringLiteral("Beans"), QStringLiteral("250 g"),
                      QStringLiteral("Main Street"), QStringLiteral("10.0 $"), QStringLiteral("HB-250")};
    const QString family = labelFontFamily();
    // The image is never drawn on; the layout gets it as the device to measure its fonts against.
    QImage device(10, 10, QImage::Format_ARGB32);
    device.setDotsPerMeterX(2835); // 72 dpi: a point is a unit, as in the document
    device.setDotsPerMeterY(2835);

    // The standard switches leave out the location and the price, though the label carries both.
    const LabelLayout defaults = layoutLabel(label, LabelPrintSettings{}, family, true, &device);
    QStringList texts;
    for (const LabelLine& l : defaults.lines)
        texts << l.text;
    EXPECT_EQ(texts, (QStringList{"Harbour Coffee", "Beans", "250 g"}));
    // Both are optional and are dereferenced right below, so the test has to stop here if one is
    // missing.
    ASSERT_TRUE(defaults.bars && defaults.sku);
    EXPECT_NEAR(defaults.bars->top(), defaults.lines.last().rect.bottom() + kBarcodeGap, 0.01);
    EXPECT_NEAR(defaults.sku->rect.top(), defaults.bars->bottom(), 0.01); // no gap under the bars
    EXPECT_LE(defaults.sku->rect.bottom(), kPageHeight - kMargin + 0.01);

    LabelPrintSettings priced;
    priced.showPrice = true;
    priced.showLocationName = true;
    const LabelLayout withPrice = layoutLabel(label, priced, family, true, &device);
    ASSERT_EQ(withPrice.lines.size(), 5);
    EXPECT_EQ(withPrice.lines[3].text, "Main Street");
    EXPECT_EQ(withPrice.lines[4].text, "10.0 $");
    ASSERT_TRUE(withPrice.bars);
    // With a price as the last line the bars start directly at its lower edge, without the
    // kBarcodeGap that the defaults had above them.
    EXPECT_NEAR(withPrice.bars->top(), withPrice.lines.last().rect.bottom(), 0.01);

    LabelPrintSettings noSku;
    // This switch governs the bars as well as the text under them: without the sub-SKU line there
    // is no barcode either.
    noSku.showSku = false;
    const LabelLayout bare = layoutLabel(label, noSku, family, true, &device);
    EXPECT_FALSE(bare.bars);
    EXPECT_FALSE(bare.sku);
}

// Every drawn box of the layout: the lines, the bars, the text under them.
QList<QRectF> boxesOf(const LabelLayout& layout)
{
    // The order is lines, bars, text, which helps in reading a failure: with five lines, index 5
    // is the bars and index 6 the text under them.
    QList<QRectF> boxes;
    for (const LabelLine& l : layout.lines)
        boxes << l.rect;
    if (layout.bars)
        boxes << *layout.bars;
    if (layout.sku)
        boxes << layout.sku->rect;
    return boxes;
}

TEST(PurchaseLabels, TallLinesShrinkSoNoPartsOverlapAndTheBarsStay)
{
    const Label label{QStringLiteral("Harbour Coffee"), QStringLiteral("Beans"), QStringLiteral("250 g"),
                      QStringLiteral("Main Street"), QStringLiteral("10.0 $"), QStringLiteral("HB-250")};
    const QString family = labelFontFamily();
    QImage device(10, 10, QImage::Format_ARGB32);
    // 72 dots per inch are 72 / 0.0254 = 2834.6 dots per metre, rounded to 2835.
    device.setDotsPerMeterX(2835);
    device.setDotsPerMeterY(2835);
    const LabelPrintSettings everyLine = LabelPrintSettings{}.copyWith([](LabelPrintSettings& s) {
        s.showPrice = true;
        s.showLocationName = true;
    });
    struct Case {
        const char* name;
        LabelPrintSettings settings;
        bool bars; // the page has room for bars of the least height
    };
    // The rows grow in demand on the same page. Up to sizes of 10 the lines must give way so that
    // the bars keep their least height; at 30 for each line there is no room left, and the bars
    // are dropped while the text under them stays.
    const Case cases[] = {
        {"defaults", LabelPrintSettings{}, true},
        {"every line", everyLine, true},
        {"every line, large", everyLine.copyWith([](LabelPrintSettings& s) {
             s.businessNameFontSize = s.productNameFontSize = s.priceFontSize = 10;
             s.skuFontSize = 8;
         }),
         true},
        {"every line, too large to fit", everyLine.copyWith([](LabelPrintSettings& s) {
             s.businessNameFontSize = s.productNameFontSize = s.variationNameFontSize = s.priceFontSize =
                 s.locationNameFontSize = s.skuFontSize = 30;
         }),
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const LabelLayout layout = layoutLabel(label, c.settings, family, true, &device);
        ASSERT_EQ(bool(layout.bars), c.bars);
        ASSERT_TRUE(layout.sku);
        const QList<QRectF> boxes = boxesOf(layout);
        // Each pair of boxes is compared once. Only the height of the shared area counts, because
        // boxes that merely touch share an edge of height 0, and 0.01 allows for rounding.
        for (qsizetype i = 0; i < boxes.size(); ++i)
            for (qsizetype j = i + 1; j < boxes.size(); ++j)
                EXPECT_LE(boxes[i].intersected(boxes[j]).height(), 0.01) << i << " over " << j;
        // Without bars only the overlap rule holds; the checks below would dereference an empty
        // optional.
        if (!c.bars)
            continue;
        EXPECT_GE(layout.bars->height(), kMinBarsHeight - 0.01);
        EXPECT_LE(layout.sku->rect.bottom(), kPageHeight - kMargin + 0.01);
        // The business name keeps its place above the product name.
        EXPECT_EQ(layout.lines.first().text, "Harbour Coffee");
    }
    // Shrunk lines still print every text and the bars still read back.
    const QByteArray pdf = build(purchaseWith({{"Beans", "250 g", "HB-250", 1, "10"}}), business(QStringLiteral("$")),
                                 everyLine);
    const QString page = Pdf(pdf).text(0);
    // The price prints as "$ 10.00", which contains the "10.0" looked for.
    EXPECT_TRUE(page.contains("10.0") && page.contains("Main Street") && page.contains("Harbour Coffee")) << page.toStdString();
    EXPECT_EQ(scanned(pdf), "HB-250");
}

TEST(PurchaseLabels, TheBarsReadBackAsTheSubSku)
{
    // Three kinds of text: capitals with a hyphen, digits whose leading zeros must survive, and
    // small letters with a slash and a space.
    for (const QString& sku : {QStringLiteral("HB-250"), QStringLiteral("0012345678905"), QStringLiteral("tea/green 1kg")}) {
        const QByteArray pdf = build(purchaseWith({{"Beans", "250 g", sku, 1, "10"}}));
        Pdf doc(pdf);
        ASSERT_EQ(doc.pages(), 1);
        EXPECT_NEAR(doc.document.pagePointSize(0).width(), kPageWidth, 0.5);
        EXPECT_NEAR(doc.document.pagePointSize(0).height(), kPageHeight, 0.5);
        EXPECT_EQ(scanned(pdf), sku);
    }
}

TEST(PurchaseLabels, ALabelWithoutAnEncodableSubSkuPrintsItsTextWithoutBars)
{
    // A line with an empty sub-SKU still gets its page, so two lines of one unit make two pages.
    const QByteArray pdf = build(purchaseWith({{"Loose tea", "Bulk", "", 1, "3"}, {"Beans", "250 g", "HB-250", 1, "10"}}));
    Pdf doc(pdf);
    ASSERT_EQ(doc.pages(), 2);
    EXPECT_TRUE(doc.text(0).contains("Loose tea"));
    const QByteArray first = build(purchaseWith({{"Loose tea", "Bulk", "", 1, "3"}}));
    EXPECT_EQ(scanned(first), "");
    // Code 128 cannot carry this text: the label keeps its lines and the text.
    const QByteArray unencodable = build(purchaseWith({{"Tea", "Jasmine", QStringLiteral("茉莉花茶"), 1, "3"}}));
    ASSERT_EQ(Pdf(unencodable).pages(), 1);
    EXPECT_EQ(scanned(unencodable), "");
    // The text "null" an older save left for an emptied sub-SKU is no code.
    for (const QString& stored : {QStringLiteral("null"), QStringLiteral(" NULL ")}) {
        // The stored word is recognised in any case and with spaces around it. It must be gone
        // from the printed text as well as from the bars, so the page is searched and scanned.
        const PurchaseDetails p = purchaseWith({{"Tea", "Mint", stored, 1, "3"}});
        EXPECT_EQ(labelsOf(p, nullptr).first().subSku, QString());
        const QByteArray stale = build(p);
        ASSERT_EQ(Pdf(stale).pages(), 1);
        EXPECT_FALSE(Pdf(stale).text(0).contains("null", Qt::CaseInsensitive));
        EXPECT_EQ(scanned(stale), "");
    }
}

TEST(PurchaseLabels, ThePreviewAndTheDocumentOfManyUnitsAreQuick)
{
    // 300 + 200 units make 500 labels, one page each. The time is read before the document is
    // opened for counting, so the bound covers the building alone.
    const PurchaseDetails big = purchaseWith({{"Beans", "250 g", "HB-250", 300, "10"}, {"Cups", "Large", "CUP-L", 200, "2"}});
    QElapsedTimer timer;
    timer.start();
    const QByteArray pdf = build(big);
    EXPECT_LT(timer.elapsed(), timeBoundMs(10000)); // the benchmark holds the real figure
    EXPECT_EQ(Pdf(pdf).pages(), 500);
}

} // namespace
