/*
 * Checks how free text is turned into a file name that stays in its folder. part() cleans one
 * piece, such as an invoice number, while fileName() cleans a whole name, keeps its extension and
 * uses a given fallback for blank text. Each result in both tables is compared with its exact text
 * and also put through expectPlain().
 */
#include "core/utils/safe_file_name.h"

#include <gtest/gtest.h>

namespace {

// Whatever the text, the name stays inside the folder it is joined to.
void expectPlain(const QString& name)
{
    EXPECT_FALSE(name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\'))) << name.toStdString();
    EXPECT_FALSE(name.contains(QStringLiteral(".."))) << name.toStdString();
    EXPECT_FALSE(name.startsWith(QLatin1Char('.')) || name.startsWith(QLatin1Char(' '))) << name.toStdString();
    EXPECT_FALSE(name.endsWith(QLatin1Char('.')) || name.endsWith(QLatin1Char(' '))) << name.toStdString();
    // Goes by UTF-16 unit, so the halves of a letter outside the basic plane count as surrogates
    // and pass.
    for (const QChar c : name)
        EXPECT_FALSE(c.category() == QChar::Other_Control || c.category() == QChar::Other_Format) << name.toStdString();
}

TEST(SafeFileName, APartKeepsLettersDigitsAndInnerBlanksOnly)
{
    struct Case {
        const char* text;
        const char* part;
    };
    // Each unfit character becomes one underscore, so the six in "../../" give six. A run of
    // blanks, tabs or line breaks becomes one space and goes at the ends. Dots are replaced too,
    // and names Windows reserves get an underscore in front.
    const Case cases[] = {
        {"INV/2026/7", "INV_2026_7"},
        {"../../etc/passwd", "______etc_passwd"},
        {"A\\B:C*?\"<>|", "A_B_C______"},
        {"  0012 ", "0012"},
        {"Sales  report\tMay", "Sales report May"},
        {"فاتورة-5", "فاتورة-5"},
        {"发票 12", "发票 12"},
        {"a\u202Egpj.exe", "a_gpj_exe"},
        {"line\nbreak\r", "line break"},
        {"CON", "_CON"},
        {"lpt1", "_lpt1"},
        {"CONSOLE", "CONSOLE"},
        {"", ""},
        {"...", "___"},
        {"\xF0\x9D\x90\x80x", "\xF0\x9D\x90\x80x"}, // a letter outside the basic plane
    };
    for (const Case& c : cases) {
        const QString out = safe_file_name::part(QString::fromUtf8(c.text));
        EXPECT_EQ(out, QString::fromUtf8(c.part)) << c.text;
        expectPlain(out);
    }
    EXPECT_EQ(safe_file_name::part(QString(500, QLatin1Char('9'))).size(), 80);
    // Three characters would be "ab ", and the blank is trimmed after the cut, so the result can
    // be shorter than the limit.
    EXPECT_EQ(safe_file_name::part(QStringLiteral("ab cd"), 3), QStringLiteral("ab")) << "no blank left at the cut";
}

TEST(SafeFileName, AWholeNameKeepsItsExtensionAndFallsBack)
{
    struct Case {
        const char* name;
        const char* fileName;
    };
    // A dot at the very start does not begin an extension: "  .pdf" is trimmed to ".pdf" and
    // becomes "_pdf", not the fallback.
    const Case cases[] = {
        {"Invoice INV_0007.pdf", "Invoice INV_0007.pdf"},
        {"Invoice_../../x.pdf", "Invoice_______x.pdf"},
        {"Report 2026-03-05_14-07-09.csv", "Report 2026-03-05_14-07-09.csv"},
        {"/etc/passwd", "_etc_passwd"},
        {".hidden", "_hidden"},
        {"CON.txt", "_CON.txt"},
        {"name.p/d\\f", "name.p_d_f"},
        {".pdf", "_pdf"},
        {"%%%.pdf", "___.pdf"},
        {"  .pdf", "_pdf"},
        {"", "receipt.pdf"},
        {"   ", "receipt.pdf"},
    };
    for (const Case& c : cases) {
        const QString out = safe_file_name::fileName(QString::fromUtf8(c.name), QStringLiteral("receipt.pdf"));
        EXPECT_EQ(out, QString::fromUtf8(c.fileName)) << c.name;
        expectPlain(out);
    }
}

} // namespace
