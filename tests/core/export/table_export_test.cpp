#include "core/export/widgets/table_export.h"

#include "core/export/csv_export.h"
#include "core/export/export_cells.h"
#include "core/export/pdf_export.h"
#include "core/export/xlsx_export.h"

#include "core/plugins/zip_backend.h"
#include "core/utils/app_exception.h"
#include "test_support/await_task.h"
#include "test_support/missing_module.h"
#include "test_support/wait.h"

#include <QBuffer>
#include <QFile>
#include <QPdfDocument>
#include <QPrinter>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <zip.h>

#include <cmath>
#include <limits>
#include <vector>

namespace {

// A file that cannot be opened reads as empty, so a missing export shows up as a failed comparison
// or a PDF that does not load, not as an error here.
QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The entries of a ZIP archive in their stored order, with their contents.
std::vector<std::pair<QString, QByteArray>> unzip(const QByteArray& bytes)
{
    std::vector<std::pair<QString, QByteArray>> out;
    zip_error_t error;
    zip_error_init(&error);
    // The 0 tells libzip not to free the buffer: the archive reads straight from `bytes`, which
    // must stay alive until zip_close.
    zip_source_t* source = zip_source_buffer_create(bytes.constData(), zip_uint64_t(bytes.size()), 0, &error);
    // ZIP_CHECKCONS adds stricter consistency checks, so a malformed archive fails to open and the
    // result is an empty list.
    zip_t* archive = source ? zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &error) : nullptr;
    zip_error_fini(&error);
    if (!archive) {
        // An archive that opens takes over the source, and zip_close releases it. When opening
        // fails the source still belongs to this function and is freed here.
        if (source)
            zip_source_free(source);
        return out;
    }
    const zip_int64_t count = zip_get_num_entries(archive, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_stat_t st;
        zip_stat_index(archive, zip_uint64_t(i), 0, &st);
        // The buffer gets the entry's uncompressed size up front, since zip_fread writes into
        // memory that must already be there.
        QByteArray content(qsizetype(st.size), '\0');
        zip_file_t* file = zip_fopen_index(archive, zip_uint64_t(i), 0);
        zip_fread(file, content.data(), st.size);
        zip_fclose(file);
        out.emplace_back(QString::fromUtf8(st.name), content);
    }
    zip_close(archive);
    return out;
}

// An absent entry gives empty bytes, the same as an entry without content; the checks on the text
// then fail for either.
QByteArray entry(const std::vector<std::pair<QString, QByteArray>>& entries, const QString& name)
{
    for (const auto& [n, c] : entries)
        if (n == name)
            return c;
    return {};
}

// The document reads from the caller's buffer without owning it, so the buffer has to outlive the
// document. Callers declare the buffer first, which makes it the last of the two to be destroyed.
std::unique_ptr<QPdfDocument> openPdf(const QByteArray& bytes, QBuffer& buffer)
{
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    auto doc = std::make_unique<QPdfDocument>();
    doc->load(&buffer);
    // Waiting for Error as well as Ready lets a broken PDF end the wait at once; callers then
    // assert the status before they read pages.
    waitUntil([&] { return doc->status() == QPdfDocument::Status::Ready || doc->status() == QPdfDocument::Status::Error; });
    return doc;
}

// Gives each test a temporary folder and a scripted save dialog. A test sets `answer_` before it
// starts an export and afterwards reads `suggested_`, `extension_` and `asked_` to see how the
// chooser was called.
class TableExportTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir_.isValid());
        // The chooser captures this fixture, so it must not stay installed once the fixture is
        // gone; TearDown replaces it with an empty one.
        TableExport::setSaveChooser([this](const QString& suggested, const QString& extension) -> std::optional<QString> {
            suggested_ = suggested;
            extension_ = extension;
            ++asked_;
            return answer_;
        });
    }
    void TearDown() override
    {
        TableExport::setSaveChooser({});
        TableExport::setPrintRunner({});
    }

    QTemporaryDir dir_;
    // Empty means the user cancelled, and that is the state a test starts in until it sets a path.
    std::optional<QString> answer_;
    QString suggested_, extension_;
    int asked_ = 0;
};

// Covers the main cell kinds in two rows: a whole and a fractional double, an integer, an empty
// value, and a text whose comma and quotes need CSV quoting. Each call builds an equal table, so a
// test can export one and compare with another.
TableExport sample()
{
    return TableExport(QStringLiteral("Customers"), {QStringLiteral("Name"), QStringLiteral("Due"), QStringLiteral("Count")},
                       {{QStringLiteral("Ann"), 12.0, 3}, {QStringLiteral("Bo, \"the\" best"), 2.5, QVariant()}});
}

} // namespace

TEST(TableExportText, CellTextRules)
{
    struct Case {
        QVariant value;
        const char* text;
    };
    // Whole doubles lose their decimals and others get two. The large integer is 2^53 + 1, which a
    // double cannot hold, so it comes out right only if integers are never converted to double.
    const Case cases[] = {
        {QVariant(), ""},
        {QVariant::fromValue(nullptr), ""},
        {12.0, "12"},
        {2.5, "2.50"},
        {2.005, "2.00"}, // the stored double is just below 2.005: ordinary fixed-point rounding
        {-3.0, "-3"},
        {42, "42"},
        {qlonglong(9007199254740993LL), "9007199254740993"},
        {QStringLiteral("  padded "), "  padded "},
        {true, "true"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ExportCells::cellText(c.value), QString::fromUtf8(c.text)) << c.value.toString().toStdString();
}

TEST(TableExportText, FileBaseCleansTheTitleAndStampsTheTime)
{
    // Hour 14 with minute 7 and second 9 shows a 24-hour clock and zero padding: 14-07-09.
    const QDateTime at(QDate(2026, 3, 5), QTime(14, 7, 9));
    EXPECT_EQ(ExportCells::fileBase(QStringLiteral("Register Report"), at), "Register Report 2026-03-05_14-07-09");
    // Unwanted characters are dropped, not replaced: "2026/03" becomes "202603". Inner blanks stay
    // while those at the ends go, so one blank stands before the stamp.
    EXPECT_EQ(ExportCells::fileBase(QStringLiteral("  Sales: 2026/03 (all) "), at), "Sales 202603 all 2026-03-05_14-07-09");
    // Underscore and hyphen are kept, but accented letters are dropped like symbols, so "été"
    // shrinks to "t".
    EXPECT_EQ(ExportCells::fileBase(QStringLiteral("Ventes_été-1"), at), "Ventes_t-1 2026-03-05_14-07-09");
    // Only symbols: the base is a blank and the time stamp.
    EXPECT_EQ(ExportCells::fileBase(QStringLiteral("%%/\\:*"), at), " 2026-03-05_14-07-09");
    EXPECT_EQ(ExportCells::fileBase(QStringLiteral("عملاء"), at), " 2026-03-05_14-07-09");
}

TEST(TableExportText, ColumnLettersAreBijectiveBase26)
{
    // Columns count from 0 and there is no zero digit, so the cases sit on the edges: 25 is the
    // last single letter, 26 starts AA, and 26 + 26 * 26 = 702 is the first column with three
    // letters.
    const std::pair<int, const char*> cases[] = {{0, "A"}, {25, "Z"}, {26, "AA"}, {51, "AZ"}, {52, "BA"}, {701, "ZZ"}, {702, "AAA"}};
    for (const auto& [column, letters] : cases)
        EXPECT_EQ(XlsxExport::columnLetters(column), QString::fromLatin1(letters)) << column;
}

TEST(TableExportText, PdfFontSizeFollowsHeaderCount)
{
    // The cases stand on both sides of each step: up to 9 headers give 8.5, 10 to 14 give 7, and
    // 15 or more give 6.
    const std::pair<int, double> cases[] = {{1, 8.5}, {9, 8.5}, {10, 7}, {14, 7}, {15, 6}, {40, 6}};
    for (const auto& [count, size] : cases)
        EXPECT_DOUBLE_EQ(PdfExport::fontSize(count), size) << count;
}

TEST(TableExportText, ExtensionIsAddedUnlessPresentInAnyCase)
{
    EXPECT_EQ(ExportCells::withExtension("/tmp/a.csv", "csv"), "/tmp/a.csv");
    EXPECT_EQ(ExportCells::withExtension("/tmp/A.CSV", "csv"), "/tmp/A.CSV");
    EXPECT_EQ(ExportCells::withExtension("/tmp/a", "csv"), "/tmp/a.csv");
    // A different extension is kept and the right one added after it, so the chosen name is never
    // shortened.
    EXPECT_EQ(ExportCells::withExtension("/tmp/a.txt", "csv"), "/tmp/a.txt.csv");
    // The dot belongs to the match: a name that merely ends in the letters "csv" still gets the
    // extension.
    EXPECT_EQ(ExportCells::withExtension("/tmp/acsv", "csv"), "/tmp/acsv.csv");
}

TEST_F(TableExportTest, CsvBytesHaveBomQuotingAndLineFeeds)
{
    // The cells separate what needs quotes from what does not: a comma, a quote, a line feed or a
    // carriage return does, a leading blank does not. Inner quotes are doubled and the empty value
    // leaves nothing between its commas.
    const TableExport e(QStringLiteral("T"), {QStringLiteral("Name"), QStringLiteral("Note"), QStringLiteral("Due")},
                        {{QStringLiteral("Ann"), QStringLiteral(" lead blank"), 12.0},
                         {QStringLiteral("Bo, \"the\" best"), QStringLiteral("two\nlines"), 2.5},
                         {QStringLiteral("cr\rhere"), QVariant(), 7}});
    const QByteArray expected = QByteArray("\xEF\xBB\xBF") +
                                "Name,Note,Due\n"
                                "Ann, lead blank,12\n"
                                "\"Bo, \"\"the\"\" best\",\"two\nlines\",2.50\n"
                                "\"cr\rhere\",,7\n";
    EXPECT_EQ(CsvExport::bytes(e.data()), expected);

    // A table without rows still gives the byte order mark and a header line that ends in a line
    // feed.
    const TableExport empty(QStringLiteral("T"), {QStringLiteral("A"), QStringLiteral("B")}, {});
    // The literal is split because a hex escape takes in every hex digit after it: joined up, the
    // A would be read as part of \xBF.
    EXPECT_EQ(CsvExport::bytes(empty.data()), QByteArray("\xEF\xBB\xBF" "A,B\n"));
    EXPECT_EQ(CsvExport::bytes(TableExport(QStringLiteral("T"), {QStringLiteral("Ünïcode €")}, {}).data()),
              QByteArray("\xEF\xBB\xBF") + QStringLiteral("Ünïcode €\n").toUtf8());
}

// A cell that a spreadsheet would run as a formula is written as text;
// plain signed numbers stay numbers.
TEST_F(TableExportTest, CsvCellsThatStartAFormulaAreMadeInert)
{
    // The rule covers headers as well as cells. "-12.50" is text that reads as a number and stays
    // as it is, while "-2+3" starts the same way but is an expression. In "a=b" the sign is not at
    // the start, so nothing is added.
    const TableExport e(QStringLiteral("T"), {QStringLiteral("=Header")},
                        {{QStringLiteral("=HYPERLINK(\"http://x\",\"y\")")},
                         {QStringLiteral("+1+1")},
                         {QStringLiteral("-2+3")},
                         {QStringLiteral("@SUM(A1)")},
                         {QStringLiteral("-12.50")},
                         {-7},
                         {QStringLiteral("a=b")}});
    // The apostrophe is part of the cell's text, so in a cell that also needs quoting it stands
    // inside the quotes.
    const QByteArray expected = QByteArray("\xEF\xBB\xBF") +
                                "'=Header\n"
                                "\"'=HYPERLINK(\"\"http://x\"\",\"\"y\"\")\"\n"
                                "'+1+1\n"
                                "'-2+3\n"
                                "'@SUM(A1)\n"
                                "-12.50\n"
                                "-7\n"
                                "a=b\n";
    EXPECT_EQ(CsvExport::bytes(e.data()), expected);
}

// Every language's cells are drawn, in fonts embedded in the file.
TEST_F(TableExportTest, PdfDrawsEveryLanguageInEmbeddedFonts)
{
    const TableExport e(QStringLiteral("Lang"), {QStringLiteral("Name")},
                        {{QStringLiteral("Ünïcode €")}, {QStringLiteral("عميل نقدي")}, {QStringLiteral("चाय")},
                         {QStringLiteral("绿茶")}});
    QBuffer buffer;
    auto doc = openPdf(PdfExport::bytes(e.data()), buffer);
    ASSERT_EQ(doc->status(), QPdfDocument::Status::Ready);
    const QString text = doc->getAllText(0).text();
    // Only the Latin and Chinese cells are looked for in the extracted text; Arabic and Devanagari
    // are checked below through the names of their fonts.
    for (const char* word : {"Ünïcode €", "绿茶"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(word))) << word << " in " << text.toStdString();
    const QByteArray bytes = PdfExport::bytes(e.data());
    EXPECT_FALSE(bytes.contains("/BaseFont /Helvetica")) << "an unembedded standard font";
    // FontFile2 is the PDF key under which an embedded TrueType font program is stored.
    EXPECT_TRUE(bytes.contains("FontFile2")) << "fonts are embedded";
    EXPECT_TRUE(bytes.contains("NotoSansArabic") && bytes.contains("NotoSansDevanagari") && bytes.contains("NotoSansCJK"));
}

TEST_F(TableExportTest, CsvIsSavedWhereChosenWithTheExtensionRule)
{
    struct Case {
        const char* chosen;
        const char* saved;
    };
    // The three choices are an extension in capitals, none, and a foreign one. The returned path
    // is the one really written, so the file is read back from there and not from the chosen name.
    for (const Case& c : {Case{"out.CSV", "out.CSV"}, Case{"out", "out.csv"}, Case{"out.txt", "out.txt.csv"}}) {
        answer_ = dir_.filePath(QString::fromLatin1(c.chosen));
        const std::optional<QString> path = awaitTask(sample().toCsv());
        ASSERT_TRUE(path.has_value()) << c.chosen;
        EXPECT_EQ(*path, dir_.filePath(QString::fromLatin1(c.saved)));
        EXPECT_EQ(readFile(*path), CsvExport::bytes(sample().data()));
    }
    EXPECT_EQ(extension_, "csv");
    // The stamp is taken from the current time, so only its first digits, the century, can be
    // compared.
    EXPECT_TRUE(suggested_.startsWith("Customers 20")) << suggested_.toStdString();
    EXPECT_TRUE(suggested_.endsWith(".csv"));
}

TEST_F(TableExportTest, OverwritesAnExistingFile)
{
    // The old content is far longer than the new CSV, so a write that failed to truncate would
    // leave a tail of x behind and break the comparison.
    answer_ = dir_.filePath("existing.csv");
    {
        // The inner block closes the file, which flushes it, before the export opens the same
        // path.
        QFile f(*answer_);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(10000, 'x'));
    }
    ASSERT_TRUE(awaitTask(sample().toCsv()).has_value());
    EXPECT_EQ(readFile(*answer_), CsvExport::bytes(sample().data()));
}

TEST_F(TableExportTest, CancelWritesNothingAndGivesNoPath)
{
    // Each format asks once and stops at the missing answer, hence three questions and an empty
    // folder.
    answer_ = std::nullopt;
    EXPECT_FALSE(awaitTask(sample().toCsv()).has_value());
    EXPECT_FALSE(awaitTask(sample().toExcel()).has_value());
    EXPECT_FALSE(awaitTask(sample().toPdf()).has_value());
    EXPECT_EQ(asked_, 3);
    EXPECT_TRUE(QDir(dir_.path()).entryList(QDir::Files).isEmpty());
}

TEST_F(TableExportTest, UnwritablePathIsAnError)
{
    // The parent folder does not exist and is not created by the export; the failure reaches the
    // awaiting caller as an exception, unlike a cancel, which gives an empty path.
    answer_ = dir_.filePath("missing-folder/out.csv");
    EXPECT_THROW(awaitTask(sample().toCsv()), AppException);
}

TEST_F(TableExportTest, SpreadsheetHasSixEntriesInOrderAndTypedCells)
{
    QStringList headers;
    QVariantList row;
    // 53 columns reach index 52, which is BA, so the cell references are tested past Z and past
    // AZ.
    for (int c = 0; c < 53; ++c) {
        headers << QStringLiteral("H%1").arg(c + 1);
        row << QVariant(c);
    }
    headers[0] = QStringLiteral("Name <&> \"q\"");
    // The literals are split after each hex escape because b and c are hex digits themselves and
    // would be taken into the escape.
    row[0] = QStringLiteral("a\x01" "b\x0b" "c\td\ne");
    row[1] = 12.0;
    row[2] = 2.5;
    row[3] = QVariant();
    // A spreadsheet number cell cannot hold NaN, so this value is expected as a text cell further
    // down.
    row[4] = std::numeric_limits<double>::quiet_NaN();
    const TableExport e(QStringLiteral("Wide"), headers, {row});
    answer_ = dir_.filePath("wide");
    const std::optional<QString> path = awaitTask(e.toExcel());
    ASSERT_TRUE(path.has_value());
    EXPECT_TRUE(path->endsWith("wide.xlsx"));
    EXPECT_EQ(extension_, "xlsx");

    const auto entries = unzip(readFile(*path));
    QStringList names;
    for (const auto& [n, c] : entries)
        names << n;
    EXPECT_EQ(names, QStringList({"[Content_Types].xml", "_rels/.rels", "xl/workbook.xml", "xl/_rels/workbook.xml.rels",
                                  "xl/styles.xml", "xl/worksheets/sheet1.xml"}));
    for (const auto& [n, c] : entries) {
        // The closing "><" demands that the root element follows the declaration with no line
        // break between them.
        EXPECT_TRUE(c.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?><")) << n.toStdString();
        EXPECT_FALSE(c.contains(">\n<") || c.contains("> <")) << n.toStdString();
    }

    const QString sheet = QString::fromUtf8(entry(entries, "xl/worksheets/sheet1.xml"));
    EXPECT_TRUE(sheet.contains("<pane ySplit=\"1\" topLeftCell=\"A2\" activePane=\"bottomLeft\" state=\"frozen\"/>"));
    // The index s="1" picks the second cell format in styles.xml, whose fontId 1 is the bold font;
    // the styles are checked at the end of this test.
    EXPECT_TRUE(sheet.contains("<row r=\"1\"><c r=\"A1\" t=\"inlineStr\" s=\"1\"><is><t xml:space=\"preserve\">"
                               "Name &lt;&amp;&gt; &quot;q&quot;</t></is></c>"));
    EXPECT_TRUE(sheet.contains("<c r=\"AA1\" t=\"inlineStr\" s=\"1\"><is><t xml:space=\"preserve\">H27</t></is></c>"));
    EXPECT_TRUE(sheet.contains("<c r=\"BA1\" t=\"inlineStr\" s=\"1\"><is><t xml:space=\"preserve\">H53</t></is></c>"));
    // Control characters go, tab and line feed stay; text cells carry no style.
    EXPECT_TRUE(sheet.contains("<row r=\"2\"><c r=\"A2\" t=\"inlineStr\"><is><t xml:space=\"preserve\">abc\td\ne</t></is></c>"));
    // Numbers keep their value instead of the rounded text of the CSV: 2.5 stays 2.5, and a whole
    // double is written as 12.0 while the integer in BA2 is plain 52.
    EXPECT_TRUE(sheet.contains("<c r=\"B2\"><v>12.0</v></c><c r=\"C2\"><v>2.5</v></c>"));
    // An empty value still writes a cell, with an empty text.
    EXPECT_TRUE(sheet.contains("<c r=\"D2\" t=\"inlineStr\"><is><t xml:space=\"preserve\"></t></is></c>"));
    EXPECT_TRUE(sheet.contains("<c r=\"E2\" t=\"inlineStr\"><is><t xml:space=\"preserve\">NaN</t></is></c>"));
    EXPECT_TRUE(sheet.contains("<c r=\"BA2\"><v>52</v></c></row>"));
    // Texts are written inside their cells, so no shared string table is referred to.
    EXPECT_FALSE(sheet.contains("sharedStrings") || sheet.contains("<dimension") || sheet.contains("<cols"));

    const QString styles = QString::fromUtf8(entry(entries, "xl/styles.xml"));
    EXPECT_TRUE(styles.contains("<cellXfs count=\"2\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\"/>"
                                "<xf numFmtId=\"0\" fontId=\"1\" fillId=\"0\" borderId=\"0\" xfId=\"0\" applyFont=\"1\"/>"));
    EXPECT_TRUE(styles.contains("<font><b/><sz val=\"11\"/><name val=\"Calibri\"/></font>"));
    EXPECT_TRUE(QString::fromUtf8(entry(entries, "xl/workbook.xml")).contains("<sheet name=\"Sheet1\" sheetId=\"1\" r:id=\"rId1\"/>"));
    EXPECT_TRUE(QString::fromUtf8(entry(entries, "xl/_rels/workbook.xml.rels")).contains("Target=\"styles.xml\""));
}

// An Arabic screen puts direction isolates around its values ("\u2068SKU-7\u2069"):
// the files hold the values alone, in every format, title and headers too.
TEST_F(TableExportTest, FilesHoldNoDirectionMarksOfTheScreen)
{
    auto marked = [](const char* text) { return QStringLiteral("\u2068") + QString::fromUtf8(text) + QStringLiteral("\u2069"); };
    // The isolates enclose just "12 kg" and a mark ends the phrase, so cleaning has to reach
    // inside a text and not only strip a pair around it.
    const QString phrase = QStringLiteral("\u2066") + QStringLiteral("12 kg") + QStringLiteral("\u2069 ") +
                           QString::fromUtf8("في المخزون") + QStringLiteral("\u200F");
    // With its mark gone "-5.00" reads as a plain number, so the CSV must show it without the
    // apostrophe given to formulas.
    const TableExport e(marked("تقرير"), {marked("SKU"), QStringLiteral("\u202BStock\u202C")},
                        {{marked("SKU-7"), phrase}, {QStringLiteral("\u061C-5.00"), 3.0}});
    // The class spans the Arabic letter mark, the left-to-right and right-to-left marks, the
    // embeddings and overrides, and the isolates.
    const auto marks = QRegularExpression(QStringLiteral("[\u061C\u200E\u200F\u202A-\u202E\u2066-\u2069]"));

    const QString csv = QString::fromUtf8(CsvExport::bytes(e.data()));
    EXPECT_FALSE(csv.contains(marks)) << csv.toStdString();
    EXPECT_TRUE(csv.endsWith(QStringLiteral("SKU,Stock\nSKU-7,12 kg ") + QString::fromUtf8("في المخزون") +
                             QStringLiteral("\n-5.00,3\n")))
        << csv.toStdString();

    const QString sheet = QString::fromUtf8(entry(unzip(XlsxExport::bytes(e.data())), "xl/worksheets/sheet1.xml"));
    EXPECT_FALSE(sheet.contains(marks));
    EXPECT_TRUE(sheet.contains(QStringLiteral("<t xml:space=\"preserve\">SKU-7</t>"))) << sheet.toStdString();

    QBuffer buffer;
    const QByteArray pdf = PdfExport::bytes(e.data());
    auto doc = openPdf(pdf, buffer);
    ASSERT_EQ(doc->status(), QPdfDocument::Status::Ready);
    const QString text = doc->getAllText(0).text();
    EXPECT_FALSE(text.contains(marks)) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("SKU-7"))) << text.toStdString();
    // The title goes into the PDF's metadata too and must be clean there as well.
    EXPECT_EQ(doc->metaData(QPdfDocument::MetaDataField::Title).toString(), QString::fromUtf8("تقرير"));
}

// The archive is the zip module's: without it no spreadsheet is made, and the
// error names the missing part.
TEST_F(TableExportTest, WithoutTheZipModuleASpreadsheetFailsSayingSo)
{
    const TableExport e(QStringLiteral("Stock"), {QStringLiteral("A")}, {{QStringLiteral("1")}});
    {
        // The module counts as missing while this guard lives. The inner block ends it before the
        // last check, which makes the same spreadsheet and expects its six entries.
        const MissingModule missing(kZipModule);
        try {
            XlsxExport::bytes(e.data());
            ADD_FAILURE() << "a spreadsheet was made without its archive";
        } catch (const AppException& failure) {
            EXPECT_TRUE(QString::fromUtf8(failure.what()).contains(kZipModule)) << failure.what();
        }
    }
    EXPECT_EQ(unzip(XlsxExport::bytes(e.data())).size(), 6u) << "the module found again makes it whole";
}

TEST_F(TableExportTest, SpreadsheetWithoutRowsHoldsTheHeaderRowOnly)
{
    const TableExport e(QStringLiteral("Empty"), {QStringLiteral("A")}, {});
    // The header row must be followed at once by the end of the sheet data, so no empty second row
    // is written.
    const QString sheet = QString::fromUtf8(entry(unzip(XlsxExport::bytes(e.data())), "xl/worksheets/sheet1.xml"));
    EXPECT_TRUE(sheet.endsWith("<sheetData><row r=\"1\"><c r=\"A1\" t=\"inlineStr\" s=\"1\"><is><t xml:space=\"preserve\">A</t>"
                               "</is></c></row></sheetData></worksheet>"));
}

TEST_F(TableExportTest, PdfIsA4LandscapeAndRepeatsPagesForManyRows)
{
    QList<QVariantList> rows;
    // The row number is in the name and sets the amount, so a row can be recognised by its text:
    // row 299 shows 299 * 1.5 = 448.50.
    for (int i = 0; i < 300; ++i)
        rows.append({QStringLiteral("Customer %1").arg(i), i * 1.5, i});
    const TableExport many(QStringLiteral("Many"), {QStringLiteral("Name"), QStringLiteral("Due"), QStringLiteral("No")}, rows);
    answer_ = dir_.filePath("many.PDF");
    const std::optional<QString> path = awaitTask(many.toPdf());
    ASSERT_TRUE(path.has_value());
    EXPECT_EQ(*path, dir_.filePath("many.PDF"));

    // For a look by eye: MORQUENT_SCREENSHOT_DIR=/tmp/shots ./test_core_export
    if (const QString out = qEnvironmentVariable("MORQUENT_SCREENSHOT_DIR"); !out.isEmpty())
        QFile::copy(*path, out + QStringLiteral("/table_export.pdf"));

    QBuffer buffer;
    auto doc = openPdf(readFile(*path), buffer);
    ASSERT_EQ(doc->status(), QPdfDocument::Status::Ready);
    EXPECT_GT(doc->pageCount(), 3);
    const QSizeF size = doc->pagePointSize(0);
    // A4 across is 297 by 210 mm, which at 72 points to the inch is 841.89 by 595.28 points.
    EXPECT_NEAR(size.width(), 841.89, 1.0);
    EXPECT_NEAR(size.height(), 595.28, 1.0);
    const int last = doc->pageCount() - 1;
    const QString lastText = doc->getAllText(last).text();
    // Both %1 markers take the same value, so on the last page the page number has to equal the
    // page total.
    EXPECT_TRUE(lastText.contains(QStringLiteral("Page %1 of %1").arg(doc->pageCount()))) << lastText.toStdString();
    EXPECT_TRUE(lastText.contains("Customer 299"));
    // The header row and the title come back on every page.
    EXPECT_TRUE(lastText.contains("Name") && lastText.contains("Many"));
    EXPECT_TRUE(doc->getAllText(0).text().contains("448.50") == false); // row 299 is not on page 1
    EXPECT_TRUE(doc->getAllText(0).text().contains("Page 1 of"));

    const TableExport empty(QStringLiteral("Nothing"), {QStringLiteral("Only header")}, {});
    QBuffer emptyBuffer;
    auto one = openPdf(PdfExport::bytes(empty.data()), emptyBuffer);
    ASSERT_EQ(one->status(), QPdfDocument::Status::Ready);
    EXPECT_EQ(one->pageCount(), 1);
    EXPECT_TRUE(one->getAllText(0).text().contains("Only header"));
}

TEST_F(TableExportTest, PrintClosedDialogPrintsNothingAndAcceptedDialogPrintsLandscape)
{
    QString jobName;
    // False plays the closed dialog. The job name is read inside the runner, so it must be set
    // before the dialog would open.
    TableExport::setPrintRunner([&](QPrinter& printer) {
        jobName = printer.docName();
        return false;
    });
    awaitTask(sample().printTable());
    EXPECT_EQ(jobName, "Customers");

    const QString out = dir_.filePath("printed.pdf");
    // True plays the accepted dialog. The runner turns the print into a PDF file and picks A5, as
    // a user could in the dialog.
    TableExport::setPrintRunner([&](QPrinter& printer) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(out);
        printer.setPageSize(QPageSize(QPageSize::A5));
        return true;
    });
    awaitTask(sample().printTable());
    QBuffer buffer;
    auto doc = openPdf(readFile(out), buffer);
    ASSERT_EQ(doc->status(), QPdfDocument::Status::Ready);
    const QSizeF size = doc->pagePointSize(0);
    // The page size was changed after the printer was handed over, yet the page must still lie
    // across: 210 mm wide, or 595.28 points.
    EXPECT_GT(size.width(), size.height());
    EXPECT_NEAR(size.width(), 595.28, 1.0); // A5 across
    EXPECT_TRUE(doc->getAllText(0).text().contains("Bo, \"the\" best"));
}
