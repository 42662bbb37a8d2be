/*
 * Renders sample receipts to PDF and examines the finished bytes as an outside reader would. Most
 * tests go through render(), then take page count and size from Qt's PDF module, and text, word
 * boxes and fonts from command-line tools. A small grey image of the first page is compared with
 * an approved one. The last tests cover failure reports, the worker with its stop flag, and the
 * text and style helpers used in drawing.
 */
#include "core/printing/pdf/pdf_receipt_service.h"
#include "core/printing/pdf/pdf_text_utils.h"
#include "core/printing/pdf/pdf_styles.h"
#include "core/printing/receipt_samples.h"
#include "generated/l10n/s.h"
#include "test_support/await_task.h"

#include <QImage>
#include <QLocale>
#include <QPdfDocument>
#include <QBuffer>
#include <gtest/gtest.h>

namespace {

// Both catalogues are built on the first call and live until the program ends, so the returned
// reference stays valid for work on other threads too. Any code but "ar" gets the English texts:
// the Hindi receipt below is drawn with the language "hi" and English labels.
const S& catalogue(const char* code)
{
    static std::unique_ptr<S> en = lookupS(QLocale(QStringLiteral("en")));
    static std::unique_ptr<S> ar = lookupS(QLocale(QStringLiteral("ar")));
    return QByteArray(code) == "ar" ? *ar : *en;
}

// Draws on the calling thread, so a failure reaches the test as an exception. The built-in
// templates apply unless a test passes altered ones.
QByteArray render(PdfPageType type, const char* language, const ReceiptData& data,
                  const InvoiceTemplateSettings& settings = InvoiceTemplateSettings::initial())
{
    return PdfReceiptService().renderReceiptPdf(settings, data, QString::fromLatin1(language), type,
                                                catalogue(language));
}

// The size is in points and stays empty for a document without pages.
struct Pages {
    int count = 0;
    QSizeF firstSize;
};

Pages pagesOf(const QByteArray& pdf)
{
    // The buffer is declared before the document because the document reads from it. Destruction
    // runs in reverse order, so the device outlives its reader.
    QBuffer buffer;
    buffer.setData(pdf);
    buffer.open(QIODevice::ReadOnly);
    QPdfDocument doc;
    doc.load(&buffer);
    return {doc.pageCount(), doc.pageCount() > 0 ? doc.pagePointSize(0) : QSizeF()};
}

// The first page at a coarse resolution, grey, for a tolerant comparison.
QImage thumbnail(const QByteArray& pdf, QSize size)
{
    QBuffer buffer;
    buffer.setData(pdf);
    buffer.open(QIODevice::ReadOnly);
    QPdfDocument doc;
    doc.load(&buffer);
    return doc.render(0, size).convertToFormat(QImage::Format_Grayscale8);
}

// Mean distance in grey steps, from 0 for equal images to 255. Images of different size give 255
// at once, which fails any sensible limit and keeps the loop from reading outside the smaller one.
// For a 60 by 80 image the limit of 6.0 used below allows a sum of 28800 steps, about 113 pixels
// turned from black to white.
double meanDifference(const QImage& a, const QImage& b)
{
    if (a.size() != b.size())
        return 255;
    double sum = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            sum += std::abs(int(qGray(a.pixel(x, y))) - int(qGray(b.pixel(x, y))));
    return sum / (a.width() * a.height());
}

// The language picks the text catalogue and the sample's script, and also ends the test's name and
// the image's file name.
struct PageCase {
    PdfPageType type;
    const char* language;
};

class ReceiptPages : public ::testing::TestWithParam<PageCase>
{
};

// Every page type in English and Arabic: the text a reader extracts holds the
// invoice number, every line and the totals; the page has the format's width;
// the look is guarded against a committed coarse image (regenerate with
// MORQUENT_UPDATE_GOLDEN=1 after a wanted change, and look at it).
TEST_P(ReceiptPages, HoldTheSaleAndLookAsApproved)
{
    const PageCase c = GetParam();
    const bool arabic = QByteArray(c.language) == "ar";
    const ReceiptData data = sampleReceipt(4, arabic);
    const QByteArray pdf = render(c.type, c.language, data);
    // Everything after this reads the document, so the test stops here when there is none.
    ASSERT_TRUE(pdf.startsWith("%PDF"));

    const QString text = pdfText(pdf);
    // A5's quarter-wide number column breaks a long number; its end stands.
    if (c.type == PdfPageType::a5)
        EXPECT_TRUE(text.contains(QStringLiteral("INV-")) && text.contains(QStringLiteral("42"))) << text.toStdString();
    else
        EXPECT_TRUE(text.contains(QStringLiteral("INV-2026-0042"))) << text.toStdString();
    // Qt writes shaped Arabic as presentation forms: only Latin texts are compared.
    if (!arabic) {
        EXPECT_TRUE(text.contains(QStringLiteral("Total Payable"))) << text.toStdString();
    }
    // The total is searched with two decimals, no grouping sign and Latin digits, on the Arabic
    // pages as well.
    EXPECT_TRUE(text.contains(QString::number(data.total, 'f', 2))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("0.4"))) << "a quantity of 0.4 keeps its decimals";
    if (!arabic) {
        for (const ReceiptLineItem& l : data.lines)
            EXPECT_TRUE(text.contains(l.name)) << l.name.toStdString();
    }

    const Pages pages = pagesOf(pdf);
    if (c.type == PdfPageType::roll80)
        EXPECT_EQ(pages.count, 1);
    else
        EXPECT_GE(pages.count, 1);
    // Widths are in points; one point of tolerance absorbs rounding of the page size.
    EXPECT_NEAR(pages.firstSize.width(), PdfReceiptService::pageFormat(c.type).size.width(), 1.0);

    const QString name = QStringLiteral("%1_%2").arg(pdfPageTypeName(c.type), QString::fromLatin1(c.language));
    const QSize coarse = c.type == PdfPageType::roll80
                             ? QSize(60, int(60 * pages.firstSize.height() / pages.firstSize.width()))
                             : QSize(60, int(60 * pages.firstSize.height() / pages.firstSize.width()));
    // The image is 60 pixels wide and its height follows the page's proportions, cut to a whole
    // number. A roll that grows enough therefore changes the image size, and meanDifference
    // answers 255.
    const QImage now = thumbnail(pdf, coarse);
    // GOLDEN_DIR has to be a string literal, since it is joined with "/" at compile time.
    const QString golden = QStringLiteral(GOLDEN_DIR "/") + name + QStringLiteral(".png");
    // With this variable set, the PDF and its pages as PNG are kept for viewing. This comes before
    // the comparison, so the files also exist when the look has changed.
    if (const QByteArray shots = qgetenv("MORQUENT_SCREENSHOT_DIR"); !shots.isEmpty()) {
        QDir().mkpath(QString::fromLocal8Bit(shots));
        QFile file(QString::fromLocal8Bit(shots) + QLatin1Char('/') + name + QStringLiteral(".pdf"));
        file.open(QIODevice::WriteOnly);
        file.write(pdf);
        // Closing flushes the bytes to disk before the tool opens the file.
        file.close();
        runTool(QStringLiteral("pdftoppm"), {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("110"),
                                             file.fileName(), QString::fromLocal8Bit(shots) + QLatin1Char('/') + name});
    }
    // In update mode the new image replaces the approved one and the test ends without comparing.
    if (qEnvironmentVariableIsSet("MORQUENT_UPDATE_GOLDEN")) {
        ASSERT_TRUE(now.save(golden));
        return;
    }
    const QImage approved(golden);
    // QImage gives a null image for a missing or unreadable file; the test fails here with the
    // path.
    ASSERT_FALSE(approved.isNull()) << "no approved image " << golden.toStdString();
    EXPECT_LT(meanDifference(now, approved.convertToFormat(QImage::Format_Grayscale8)), 6.0) << name.toStdString();
}

INSTANTIATE_TEST_SUITE_P(PageTypes, ReceiptPages,
                         ::testing::Values(PageCase{PdfPageType::roll80, "en"}, PageCase{PdfPageType::roll80, "ar"},
                                           PageCase{PdfPageType::a4, "en"}, PageCase{PdfPageType::a4, "ar"},
                                           PageCase{PdfPageType::a5, "en"}, PageCase{PdfPageType::a5, "ar"},
                                           PageCase{PdfPageType::letter, "en"}, PageCase{PdfPageType::letter, "ar"}),
                         [](const auto& info) {
                             // GoogleTest needs a unique name of letters, digits and underscores
                             // for each case; page type and language together give that.
                             return pdfPageTypeName(info.param.type).toStdString() + "_" + info.param.language;
                         });

TEST(ReceiptPageFlow, RollGrowsInOnePageAndSheetsContinueOnMorePages)
{
    const Pages shortRoll = pagesOf(render(PdfPageType::roll80, "en", sampleReceipt(2)));
    const Pages longRoll = pagesOf(render(PdfPageType::roll80, "en", sampleReceipt(40)));
    EXPECT_EQ(longRoll.count, 1);
    // The long roll has 38 more lines, so 300 points ask for about 8 points of extra height per
    // line.
    EXPECT_GT(longRoll.firstSize.height(), shortRoll.firstSize.height() + 300);

    const QByteArray a4 = render(PdfPageType::a4, "en", sampleReceipt(60));
    const Pages sheets = pagesOf(a4);
    EXPECT_GE(sheets.count, 2);
    // 841.89 points is the A4 height: 297 mm / 25.4 × 72.
    EXPECT_NEAR(sheets.firstSize.height(), 841.89, 1);
    const QString text = pdfText(a4);
    // The last of the 60 lines must be printed, so the page break has not cut off the table's end.
    EXPECT_TRUE(text.contains(QStringLiteral("Arabica Coffee 60")));
    // The table's header stands again on the next page.
    EXPECT_GE(text.count(QStringLiteral("Item Discounts")), 2);
}

// Coordinates are points from the page's top left corner, with y growing downwards, so a box with
// a larger top stands lower on the page.
struct WordBox {
    QString text;
    QRectF box;
};

// The words of the first page with their boxes, as a reader finds them.
QList<WordBox> wordBoxes(const QByteArray& pdf)
{
    // The folder is deleted on return, so the tool's output is taken in full before that.
    QTemporaryDir dir;
    QFile f(dir.filePath(QStringLiteral("doc.pdf")));
    f.open(QIODevice::WriteOnly);
    f.write(pdf);
    f.close();
    const QString xml = QString::fromUtf8(runTool(
        QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), QStringLiteral("-f"), QStringLiteral("1"),
                                      QStringLiteral("-l"), QStringLiteral("1"), f.fileName(), QStringLiteral("-")}));
    // Compiled once for all calls. The fifth group takes the word as it stands in the XML, so a
    // character such as & stays in its escaped form.
    static const QRegularExpression word(QStringLiteral(
        R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re"));
    QList<WordBox> out;
    for (auto it = word.globalMatch(xml); it.hasNext();) {
        const auto m = it.next();
        // The four numbers are two opposite corners, in the order left, top, right, bottom.
        out.append({m.captured(5), QRectF(QPointF(m.captured(1).toDouble(), m.captured(2).toDouble()),
                                          QPointF(m.captured(3).toDouble(), m.captured(4).toDouble()))});
    }
    return out;
}

// The invoice number beside the date in a quarter-wide column: a number too
// long for the label's line goes under the label, and on every page type and
// in both directions it keeps clear of the words beside it (the date's label
// used to start right where a long number ended).
TEST(ReceiptInfoRows, ALongInvoiceNumberNeverRunsIntoTheNextColumn)
{
    // Whether the number stands under its label is checked for the English rows, where the label
    // can be found by its text. The gap to other words is checked for all rows.
    struct Case {
        PdfPageType type;
        const char* language;
        const char* number;
        bool underTheLabel;
    } cases[] = {
        {PdfPageType::a4, "en", "INV-7", false},
        {PdfPageType::a4, "en", "INV-2026-0042", true},
        {PdfPageType::a4, "ar", "INV-2026-0042", true},
        {PdfPageType::a4, "en", "INV-2026-000000042", true},
        {PdfPageType::a4, "ar", "INV-2026-000000042", true},
        {PdfPageType::a5, "en", "INV-2026-0042", true},
        {PdfPageType::letter, "ar", "INV-2026-000000042", true},
    };
    for (const Case& c : cases) {
        const QString label = QStringLiteral("%1 %2 %3").arg(pdfPageTypeName(c.type), QString::fromLatin1(c.language),
                                                              QString::fromLatin1(c.number));
        ReceiptData data = sampleReceipt(2, QByteArray(c.language) == "ar");
        data.invoiceNo = QString::fromLatin1(c.number);
        const QList<WordBox> words = wordBoxes(render(c.type, c.language, data));
        // The whole number must match one word. A number broken over two lines would be two words
        // and is not found.
        const auto number = std::find_if(words.begin(), words.end(),
                                         [&](const WordBox& w) { return w.text == QLatin1String(c.number); });
        ASSERT_NE(number, words.end()) << "the number is one word: " << label.toStdString();
        for (const WordBox& w : words) {
            // Skips the number itself and words on other lines. One point of overlap is tolerated:
            // with the number from 100 to 110, a word starting at 109.5 is skipped and one from
            // 105 to 115 is compared.
            if (&w == &*number || w.box.bottom() <= number->box.top() + 1 || w.box.top() >= number->box.bottom() - 1)
                continue;
            // The larger difference is the free space on whichever side the word stands, and it is
            // negative for an overlap. With the number from 100 to 160, a word from 165 to 190
            // gives max(5, -90) = 5 and passes; one from 150 to 190 gives max(-10, -90) = -10 and
            // fails.
            const double gap = std::max(w.box.left() - number->box.right(), number->box.left() - w.box.right());
            EXPECT_GE(gap, 3.0) << label.toStdString() << ": the number touches \"" << w.text.toStdString() << '"';
        }
        if (QByteArray(c.language) == "en") {
            const auto no = std::find_if(words.begin(), words.end(),
                                         [](const WordBox& w) { return w.text == QLatin1String("No.:"); });
            ASSERT_NE(no, words.end());
            // The position must match in both directions: a long number has to drop below the
            // label, and a short one has to stay beside it.
            EXPECT_EQ(number->box.top() > no->box.bottom() - 1, c.underTheLabel) << label.toStdString();
            // Under the label the number may start up to 40 points further left; beside it, more
            // than 3 points must separate the two.
            EXPECT_GT(number->box.left(), c.underTheLabel ? no->box.left() - 40 : no->box.right() + 3)
                << label.toStdString();
        }
    }
}

TEST(ReceiptDocument, EmbedsItsFontsAndDrawsOtherScriptsWithFallbacks)
{
    ReceiptData data = sampleReceipt(2);
    // One name in Devanagari and one in Chinese must remain extractable text, not just drawn
    // shapes.
    data.lines[0].name = QStringLiteral("चाय मसाला");
    data.lines[1].name = QStringLiteral("绿茶");
    const QByteArray pdf = render(PdfPageType::a4, "hi", data);
    const QString text = pdfText(pdf);
    EXPECT_TRUE(text.contains(QStringLiteral("绿茶"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("चाय"))) << text.toStdString();
    QTemporaryDir dir;
    QFile f(dir.filePath(QStringLiteral("x.pdf")));
    f.open(QIODevice::WriteOnly);
    f.write(pdf);
    f.close();
    const QString fonts = QString::fromUtf8(runTool(QStringLiteral("pdffonts"), {f.fileName()}));
    EXPECT_TRUE(fonts.contains(QStringLiteral("Cairo"))) << fonts.toStdString();
    const QStringList lines = fonts.split(QLatin1Char('\n'));
    // pdffonts prints a table with aligned columns. The place of "emb" in the heading tells where
    // to cut "yes" or "no" from the rows, so long font names do no harm.
    const qsizetype emb = lines.value(0).indexOf(QStringLiteral("emb"));
    ASSERT_GT(emb, 0) << fonts.toStdString();
    // The first two lines are the heading and its rule.
    for (const QString& line : lines.mid(2))
        if (!line.trimmed().isEmpty()) {
            EXPECT_EQ(line.mid(emb, 3), QStringLiteral("yes")) << "not embedded: " << line.toStdString();
        }
}

TEST(ReceiptDocument, FailsWholeWhenTheTemplateLacksAStyle)
{
    InvoiceTemplateSettings settings = InvoiceTemplateSettings::initial();
    // Index 1 is the roll template; the A4 template keeps its footer style, so the test has to
    // draw a roll.
    auto& styles = settings.templates[1].second.textStyles;
    styles.removeIf([](const auto& e) { return e.first == QLatin1String("footerText"); });
    try {
        render(PdfPageType::roll80, "en", sampleReceipt(1), settings);
        FAIL() << "drawn without its footer style";
    } catch (const std::exception& e) {
        // The cause is wrapped in a message with a fixed beginning, which the worker test below
        // expects too.
        EXPECT_TRUE(QString::fromUtf8(e.what()).startsWith(QStringLiteral("Failed to create PDF. Error: "))) << e.what();
    }
    // Without the optional custom-text style the template still draws.
    InvoiceTemplateSettings noCustom = InvoiceTemplateSettings::initial();
    noCustom.templates[1].second.textStyles.removeIf([](const auto& e) { return e.first == QLatin1String("customText"); });
    EXPECT_TRUE(render(PdfPageType::roll80, "en", sampleReceipt(1), noCustom).startsWith("%PDF"));
}

TEST(ReceiptDocument, AsyncDrawingGivesTheSameDocumentKind)
{
    // The temporary service lives until the end of the full expression, so it is still there while
    // awaitTask runs the drawing.
    const QByteArray pdf = awaitTask(PdfReceiptService().generateReceiptPdf(
        InvoiceTemplateSettings::initial(), sampleReceipt(3, true), QStringLiteral("ar"), PdfPageType::roll80,
        catalogue("ar")));
    EXPECT_EQ(pagesOf(pdf).count, 1);
}

TEST(ReceiptDocument, AWorkerRenderGivesTheDocumentTheFailureOrStopsWhenAsked)
{
    const PdfReceiptService service;
    // The stop flag is shared between caller and worker, so it stays alive however long the worker
    // holds it. It remains false here and serves the failing render below as well.
    auto go = std::make_shared<std::atomic_bool>(false);
    QFuture<ReceiptRenderResult> drawn = service.startReceiptRender(
        InvoiceTemplateSettings::initial(), sampleReceipt(3), QStringLiteral("en"), PdfPageType::a4, catalogue("en"), go);
    // result() blocks until the worker has finished.
    const ReceiptRenderResult done = drawn.result();
    EXPECT_TRUE(done.pdf.startsWith("%PDF"));
    EXPECT_TRUE(done.failure.isEmpty());
    EXPECT_FALSE(done.stopped);

    // The flag is set before the start, so the outcome does not depend on how fast the worker
    // draws.
    auto stop = std::make_shared<std::atomic_bool>(true);
    const ReceiptRenderResult stopped = service
                                            .startReceiptRender(InvoiceTemplateSettings::initial(), sampleReceipt(60),
                                                                QStringLiteral("en"), PdfPageType::a4, catalogue("en"), stop)
                                            .result();
    EXPECT_TRUE(stopped.stopped);
    EXPECT_TRUE(stopped.pdf.isEmpty());
    EXPECT_TRUE(stopped.failure.isEmpty()) << "a stop is no failure";

    InvoiceTemplateSettings broken = InvoiceTemplateSettings::initial();
    broken.templates[1].second.textStyles.removeIf([](const auto& e) { return e.first == QLatin1String("footerText"); });
    const ReceiptRenderResult failed = service
                                           .startReceiptRender(broken, sampleReceipt(1), QStringLiteral("en"),
                                                               PdfPageType::roll80, catalogue("en"), go)
                                           .result();
    // On the worker a failure comes back as text in the result, where renderReceiptPdf throws.
    EXPECT_TRUE(failed.failure.startsWith(QStringLiteral("Failed to create PDF. Error: "))) << failed.failure.toStdString();
    EXPECT_FALSE(failed.stopped);
}

TEST(PdfTextUtils, DirectionDigitsAndEmbedding)
{
    using namespace pdf_text_utils;
    PdfFontService fonts;
    EXPECT_EQ(fonts.getFontConfig(QStringLiteral("ar")).textDirection, Qt::RightToLeft);
    // Region suffixes and capitals in the code must not matter.
    for (const char* code : {"en_US", "EN", "es", "fr", "hi", "pt", "zh"})
        EXPECT_EQ(fonts.getFontConfig(QString::fromLatin1(code)).textDirection, Qt::LeftToRight) << code;
    // Arabic and Persian digits become Latin ones and the invisible direction marks are dropped;
    // the hyphen and the letter stay.
    EXPECT_EQ(toEnglishDigits(QStringLiteral("١٢٣-۴۵۶\u200E\u200Fx")), QStringLiteral("123-456x"));
    const QString arabic = QStringLiteral("مرحبا");
    EXPECT_EQ(formatMixedText(QStringLiteral("Hello"), false), QStringLiteral("Hello"));
    // With false, Arabic text is enclosed in U+202B and U+202C, which open and close a
    // right-to-left run. With true it comes back unchanged.
    EXPECT_EQ(formatMixedText(arabic, false), QChar(0x202B) + arabic + QChar(0x202C));
    EXPECT_EQ(formatMixedText(arabic, true), arabic);
    // One right-to-left character outweighs the Latin word and the English configuration.
    EXPECT_EQ(getTextDirection(QStringLiteral("Total ﷼"), fonts.getFontConfig(QStringLiteral("en"))), Qt::RightToLeft);
    // An unknown font name throws and is not replaced by a default font.
    EXPECT_THROW(fonts.loadFontFromAssets(QStringLiteral("comic_sans")), FontLoadError);
}

TEST(PdfStyles, PageTypeFactorsScaleTemplateSizes)
{
    PdfFontService fonts;
    const FontSet set = fonts.loadFontSet(fonts.getFontConfig(QStringLiteral("en")));
    const InvoiceTemplateSettings settings = InvoiceTemplateSettings::initial();
    const SingleInvoiceTemplate& a4 = settings.templates[0].second;
    struct Case {
        PdfPageType type;
        double cell;    // a 9.5 pt table cell
        // For the roll the factor is 0.85: (10 + 3.5) × 0.85 = 11.475. For A5 it is 0.95, giving
        // 12.825; A4 and Letter keep 13.5.
        double section; // (base 10 + 3.5) × factor
    } cases[] = {{PdfPageType::roll80, 9.5 * 0.85, 11.475}, {PdfPageType::a4, 9.5, 13.5},
                 {PdfPageType::a5, 9.5 * 0.95, 13.5 * 0.95}, {PdfPageType::letter, 9.5, 13.5}};
    for (const Case& c : cases) {
        const ResponsiveFontStyles st = ResponsiveFontStyles::build(set, {}, c.type, a4);
        EXPECT_NEAR(st.tableCellStyle.fontSize(), c.cell, 1e-6);
        EXPECT_NEAR(st.sectionTitleStyle.fontSize(), c.section, 1e-6);
    }
}

TEST(ReceiptText, QuantitiesAmountsAndMethods)
{
    using namespace receipt_text;
    // Decimals appear just where needed: 0.4 keeps its fraction and 2 has no trailing zero.
    EXPECT_EQ(quantity(0.4), QStringLiteral("0.4"));
    EXPECT_EQ(quantity(1.5), QStringLiteral("1.5"));
    EXPECT_EQ(quantity(2), QStringLiteral("2"));
    // The grouping comma must not stop the amount from being read. Zero, negative, unreadable,
    // empty and absent amounts all count as not positive.
    EXPECT_TRUE(hasPositiveAmount(QStringLiteral("1,250.00")));
    for (const char* t : {"0.00", "-5", "abc", ""})
        EXPECT_FALSE(hasPositiveAmount(QString::fromLatin1(t))) << t;
    EXPECT_FALSE(hasPositiveAmount(std::nullopt));
    const S& s = catalogue("en");
    EXPECT_EQ(translatePaymentMethod(QStringLiteral("Cash"), s), s.printing_cash());
    // A method stored in Arabic is shown in the catalogue's language; an unknown one passes
    // through as written.
    EXPECT_EQ(translatePaymentMethod(QStringLiteral("نقدي"), s), s.printing_cash());
    EXPECT_EQ(translatePaymentMethod(QStringLiteral("cheque"), s), QStringLiteral("cheque"));
}

} // namespace
